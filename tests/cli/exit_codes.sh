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

# render and print say nothing on standard error, whatever runtime folder the
# environment names (none, a missing one, one that is not private), and
# leave no folder of their own behind.
if [ -x "$(dirname "$cli")/dolkamine-cli-qt" ]; then
    mkdir -p "$work/tmp" "$work/open"
    chmod 755 "$work/open"
    for runtime in unset "$work/missing" "$work/open"; do
        for cmd in render print; do
            out=$work/page.$([ $cmd = render ] && echo png || echo pdf)
            if [ "$runtime" = unset ]; then
                expect 0 "$cmd without XDG_RUNTIME_DIR" env -u XDG_RUNTIME_DIR TMPDIR="$work/tmp" "$cli" $cmd "$line" -o "$out"
            else
                expect 0 "$cmd with XDG_RUNTIME_DIR=$runtime" env XDG_RUNTIME_DIR="$runtime" TMPDIR="$work/tmp" "$cli" $cmd "$line" -o "$out"
            fi
            [ -s "$work/err" ] && { echo "FAIL: $cmd ($runtime) wrote to stderr: $(cat "$work/err")"; failures=$((failures + 1)); }
            [ -s "$out" ] || { echo "FAIL: $cmd ($runtime) wrote no $out"; failures=$((failures + 1)); }
            rm -f "$out"
        done
    done
    [ -z "$(ls -A "$work/tmp")" ] || { echo "FAIL: left in TMPDIR: $(ls -A "$work/tmp")"; failures=$((failures + 1)); }
    [ -e "$work/missing" ] && { echo "FAIL: a missing runtime folder was made"; failures=$((failures + 1)); }
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all exit codes as expected"
