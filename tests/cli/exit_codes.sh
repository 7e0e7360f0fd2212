#!/usr/bin/env bash
# Runs the real dolkamine-cli and checks its exit codes, its streams and that a
# failed write leaves no file behind. Arguments: the program, the test data folder.
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
line=53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79

# expect CODE DESCRIPTION COMMAND...: runs the command, stdout and stderr into files.
expect() {
    local want=$1 what=$2
    shift 2
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $what: exit $got, expected $want"
        sed 's/^/  stderr: /' "$work/err"
        failures=$((failures + 1))
    fi
}

expect 0 "help" "$cli" --help
expect 0 "solve help" "$cli" solve --help
expect 2 "no command" "$cli"
expect 2 "unknown command" "$cli" frobnicate
expect 2 "unknown option" "$cli" batch --fast
expect 3 "short line" "$cli" solve "${line:1}"
grep -q "has 80" "$work/err" || { echo "FAIL: short line message: $(cat "$work/err")"; failures=$((failures + 1)); }
expect 3 "missing data file" "$cli" text "$work/missing.dlk"
expect 0 "solve from a pipe" sh -c "echo $line | '$cli' solve --json -"
grep -q '"status":"solved"' "$work/out" || { echo "FAIL: solve from a pipe printed: $(cat "$work/out")"; failures=$((failures + 1)); }

# count and generate as a shell sees them.
expect 0 "count from a pipe" sh -c "echo $line | '$cli' count --solution"
grep -q "^1	1	" "$work/out" || { echo "FAIL: count printed: $(cat "$work/out")"; failures=$((failures + 1)); }
expect 5 "generate out of time" "$cli" generate --size 16 --diagonal --stars 5 --budget 0.000001
grep -q "time budget used up" "$work/err" || { echo "FAIL: generate out of time said: $(cat "$work/err")"; failures=$((failures + 1)); }
expect 0 "generate a data file" "$cli" generate --stars 3 --seed 1 -o "$work/new.dlk"
[ "$(wc -c <"$work/new.dlk")" -eq 825 ] || { echo "FAIL: generate wrote $(wc -c <"$work/new.dlk") bytes"; failures=$((failures + 1)); }

# Output that cannot be written.
if [ -w /dev/full ]; then
    expect 4 "stdout on a full disk" sh -c "'$cli' text '$data/worked_example.dlk' >/dev/full"
    expect 4 "batch into a full disk" sh -c "echo $line | '$cli' batch >/dev/full"
fi
expect 4 "output in a missing folder" "$cli" solve -o "$work/none/x.dlk" "$line"
[ -e "$work/none" ] && { echo "FAIL: a folder appeared"; failures=$((failures + 1)); }

# A failed save keeps the old file and leaves no temporary file.
printf 'old' >"$work/keep.txt"
mkdir "$work/dir.txt"
expect 4 "output is a folder" "$cli" text "$data/worked_example.dlk" -o "$work/dir.txt"
expect 0 "convert" "$cli" convert "$data/worked_example.dlk" "$work/keep.txt"
[ "$(cat "$work/keep.txt")" = "5................................................................................" ] ||
    { echo "FAIL: convert wrote: $(cat "$work/keep.txt")"; failures=$((failures + 1)); }
leftovers=$(find "$work" -name '.*' -type f | wc -l)
[ "$leftovers" -eq 0 ] || { echo "FAIL: $leftovers temporary files left"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all exit codes as expected"
