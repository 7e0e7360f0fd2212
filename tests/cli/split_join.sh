#!/usr/bin/env bash
# Cuts a set of puzzle lines with split -l, runs each chunk on its own with
# --first-line, and checks that the chunks' results put together are the whole
# run's results. Arguments: the program, a file of puzzle lines.
set -u
cli=$1
set_file=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Comments, blank lines and a bad line among the puzzles, so that the chunks'
# line numbers are not the puzzles' own count.
{
    echo "# a set"
    head -n 150 "$set_file"
    echo
    echo "   # more"
    sed -n '151,300p' "$set_file"
} >"$work/set.txt"
{
    head -n 60 "$work/set.txt"
    echo "not a puzzle"
    tail -n +61 "$work/set.txt"
} >"$work/bad.txt"

# check INPUT LINES ARGS...: the whole run against chunks of LINES lines.
check() {
    local input=$1 size=$2
    shift 2
    rm -f "$work"/chunk.*
    split -l "$size" -d -a 4 "$input" "$work/chunk."
    "$cli" "$@" --quiet "$input" >"$work/whole" 2>"$work/whole.err"
    local want=$?
    : >"$work/joined"
    : >"$work/joined.err"
    local first=1 got=0 chunk code
    for chunk in "$work"/chunk.*; do
        "$cli" "$@" --quiet --first-line "$first" "$chunk" >>"$work/joined" 2>>"$work/joined.err"
        code=$?
        [ "$code" -gt "$got" ] && got=$code
        first=$((first + size))
    done
    if ! cmp -s "$work/whole" "$work/joined"; then
        echo "FAIL: $* in chunks of $size: the joined results differ"
        diff "$work/whole" "$work/joined" | head -n 5
        failures=$((failures + 1))
    fi
    if [ "$got" -ne "$want" ]; then
        echo "FAIL: $* in chunks of $size: exit $got, the whole run $want"
        failures=$((failures + 1))
    fi
    if [ ! -s "$work/whole" ]; then
        echo "FAIL: $* gave no results"
        failures=$((failures + 1))
    fi
}

check "$work/set.txt" 37 batch
check "$work/set.txt" 37 batch --json --echo
check "$work/set.txt" 100 count --solution --echo
check "$work/set.txt" 1 count --json --jobs 2
check "$work/bad.txt" 25 batch --keep-going --echo

# Without --keep-going the bad line's message names its line in the whole
# input, from whichever chunk holds it.
split -l 25 -d -a 4 "$work/bad.txt" "$work/part."
"$cli" batch --quiet --first-line 51 "$work/part.0002" >/dev/null 2>"$work/err"
if ! grep -q ":61: " "$work/err"; then
    echo "FAIL: the bad line is not named as line 61: $(cat "$work/err")"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "all chunked runs join to the whole"
exit "$failures"
