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
expect 0 "help of a painted command" "$cli" help render
grep -q '^Usage: dolkamine-cli render' "$work/out" || { echo "FAIL: help render printed: $(head -c 200 "$work/out")"; failures=$((failures + 1)); }
expect 0 "version" "$cli" --version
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

# check DESCRIPTION CONDITION...: counts a failure when the test command fails.
check() {
    local what=$1
    shift
    "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
dlk=$data/worked_example.dlk

# Outputs that are not ordinary files: written through or refused, never
# replaced. Everything lives in the scratch folder; the machine's /dev is not
# touched.
mkfifo "$work/fifo"
expect 4 "FIFO nobody reads" timeout 10 "$cli" text "$dlk" -o "$work/fifo"
check "FIFO kept" test -p "$work/fifo"
mkfifo "$work/fifo2"
timeout 10 cat "$work/fifo2" >"$work/from-fifo" &
reader=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
    "$cli" text "$dlk" -o "$work/fifo2" 2>/dev/null && break  # until the reader has opened it
    sleep 0.2
done
wait "$reader"
check "FIFO written through" test -p "$work/fifo2" -a -s "$work/from-fifo"
ln -s "$work/nowhere" "$work/dangling"
expect 4 "dangling link" "$cli" text "$dlk" -o "$work/dangling"
check "dangling link kept" test -L "$work/dangling" -a ! -e "$work/nowhere"
ln -s "$work/loop2" "$work/loop1"
ln -s "$work/loop1" "$work/loop2"
expect 4 "link loop" "$cli" text "$dlk" -o "$work/loop1"
check "link loop kept" test -L "$work/loop1"
ln -s /proc/self/fd/1 "$work/stdout"
bytes=$("$cli" text "$dlk" -o "$work/stdout" | wc -c)
check "link to standard output written through ($bytes bytes)" test "$bytes" -gt 0
check "link to standard output kept" test -L "$work/stdout"
if [ "$(id -u)" -eq 0 ]; then
    mknod "$work/null" c 1 3
    expect 0 "character device" "$cli" text "$dlk" -o "$work/null"
    check "character device kept" test -c "$work/null"
else
    echo "skipped: the character device needs root for mknod"
fi
printf 'old' >"$work/read-only.txt"
chmod 0444 "$work/read-only.txt"
expect 4 "read-only file" "$cli" text "$dlk" -o "$work/read-only.txt"
check "read-only file kept" test "$(cat "$work/read-only.txt")" = old
long=$(printf '%0251d.txt' 0)
expect 0 "a name of 255 bytes" "$cli" text "$dlk" -o "$work/$long"

# Standard input that cannot be read: closed, or a folder.
for command in "solve -" "batch" "convert - $work/in.dlk" "text -" "print - -o $work/p.pdf"; do
    # shellcheck disable=SC2086
    expect 3 "$command with standard input closed" "$cli" $command <&-
    grep -q "standard input" "$work/err" || { echo "FAIL: $command <&-: $(cat "$work/err")"; failures=$((failures + 1)); }
    # shellcheck disable=SC2086
    expect 3 "$command with a folder as standard input" "$cli" $command <"$work"
done

# Inputs without an end, and a huge file: refused at once.
ln -s /dev/zero "$work/zero.dlk"
expect 3 "solve an endless file" timeout 20 "$cli" solve /dev/zero
grep -q "NUL" "$work/err" || { echo "FAIL: endless file message: $(cat "$work/err")"; failures=$((failures + 1)); }
expect 3 "solve a data file linked to an endless one" timeout 20 "$cli" solve "$work/zero.dlk"
expect 3 "batch an endless file" timeout 20 "$cli" batch /dev/zero
expect 3 "an endless pipe of lines" timeout 20 sh -c "yes '$line' | '$cli' solve -"
grep -q "more than one puzzle line" "$work/err" || { echo "FAIL: endless pipe: $(cat "$work/err")"; failures=$((failures + 1)); }
truncate -s 1G "$work/huge.dlk"
expect 3 "a 1 GB data file" timeout 20 "$cli" text "$work/huge.dlk"
grep -q "longer than any data file" "$work/err" || { echo "FAIL: huge file: $(cat "$work/err")"; failures=$((failures + 1)); }
rm -f "$work/huge.dlk"

# A byte-order mark is skipped; a NUL is named.
expect 0 "a line after a byte-order mark" sh -c "printf '\357\273\277%s\n' '$line' | '$cli' solve -"
expect 3 "a line with a NUL after it" sh -c "printf '%s\000\n' '$line' | '$cli' solve -"
grep -q "control byte 0x00 (NUL) at position 82" "$work/err" || { echo "FAIL: NUL message: $(cat "$work/err")"; failures=$((failures + 1)); }

# The input of a running batch cut short: an error or the results of what was
# read, never a crash.
yes "$line" | head -n 100000 >"$work/many.txt"
"$cli" batch --jobs 2 "$work/many.txt" >/dev/null 2>&1 &
batch=$!
: >"$work/many.txt"
wait "$batch"
got=$?
check "batch whose input was truncated: exit $got" test "$got" -lt 128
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
    # TMPDIR naming a folder that is not there: the private folder goes to
    # /tmp, and Qt makes none of its own (at the root, "/runtime-USER").
    qtDefault=/runtime-$(id -un)
    [ -e "$qtDefault" ] && hadDefault=1 || hadDefault=0
    for cmd in render print; do
        out=$work/page.$([ $cmd = render ] && echo png || echo pdf)
        expect 0 "$cmd with a missing TMPDIR" env -u XDG_RUNTIME_DIR TMPDIR="$work/no-tmp" "$cli" $cmd "$line" -o "$out"
        [ -s "$work/err" ] && { echo "FAIL: $cmd (missing TMPDIR) wrote to stderr: $(cat "$work/err")"; failures=$((failures + 1)); }
        [ -s "$out" ] || { echo "FAIL: $cmd (missing TMPDIR) wrote no $out"; failures=$((failures + 1)); }
        rm -f "$out"
    done
    [ -e "$work/no-tmp" ] && { echo "FAIL: the missing TMPDIR was made"; failures=$((failures + 1)); }
    [ "$hadDefault" = 0 ] && [ -e "$qtDefault" ] && { echo "FAIL: $qtDefault was made"; failures=$((failures + 1)); }
    [ -z "$(ls -A "$work/tmp")" ] || { echo "FAIL: left in TMPDIR: $(ls -A "$work/tmp")"; failures=$((failures + 1)); }
    [ -e "$work/missing" ] && { echo "FAIL: a missing runtime folder was made"; failures=$((failures + 1)); }
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all exit codes as expected"
