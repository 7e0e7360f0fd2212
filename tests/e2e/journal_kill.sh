#!/usr/bin/env bash
# The journal under kill -9. A scripted game (givens in setup mode, answer
# mode, answers, notes, a removal, undo and redo) is played once to learn the
# game after each move, as the journal holds it (journal_dump's digest). Then
# the program is killed with kill -9 at random points of the same script
# (after a random number of completed moves, or right while the keys of the
# next one are on their way), started again with --resume each time and
# played on from where it resumed, at least KILLS (default 50) times. Each
# time the game it resumes must be exactly the one after the last completed
# move, or after the move being made when it died: never another, never a
# mixed one, never a journal it cannot read.
#
#   journal_kill.sh DOLKAMINE JOURNAL_DUMP OUT_DIR
#
# Every wait is for a condition (a window mapped, the journal holding a new
# record), up to E2E_TIMEOUT seconds (default 30). The random points come
# from KILL_SEED (default: the time), printed so that a failure can be run
# again.
set -euo pipefail

app=$1
dump=$2
out=$3
kills_wanted=${KILLS:-50}
timeout_s=${E2E_TIMEOUT:-30}
. "$(dirname "$0")/../support/xsession.sh"
seed=${KILL_SEED:-$(date +%s)}
RANDOM=$seed
echo "kill seed $seed"

need=(Xvfb:xvfb xdpyinfo:x11-utils xdotool:xdotool find:findutils)
for n in "${need[@]}"; do
  if ! command -v "${n%%:*}" >/dev/null 2>&1; then
    echo "E2E FAILED: this test needs ${n%%:*} (Debian package ${n#*:}); scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done

rm -rf "$out"
mkdir -p "$out"
session_folders "$out"
journals="$XDG_STATE_HOME/dolkamine"

xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill -9 "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "E2E FAILED: $* (kill seed $seed)" >&2
  exit 1
}

start_xvfb 141 190 "$out/xvfb.log"


# The script. A valid 9x9 solution gives every digit: S(c, r).
solution() { echo $(((($2 * 3 + $2 / 3 + $1) % 9) + 1)); }
# The keys that take the cursor to (c, r) from anywhere.
to_cell() {
  local keys="ctrl+Home" i
  for ((i = 0; i < $1; ++i)); do keys+=" Right"; done
  for ((i = 0; i < $2; ++i)); do keys+=" Down"; done
  echo "$keys"
}
moves=()
put() { moves+=("$(to_cell "$1" "$2") $(solution "$1" "$2")"); }
note() { moves+=("$(to_cell "$1" "$2") ctrl+$3"); }
for cell in "0 0" "4 0" "8 0" "1 1" "5 2" "2 3" "6 4" "3 5" "7 6" "0 7" "4 8" "8 8"; do
  # shellcheck disable=SC2086
  put $cell
done
moves+=("F3")  # answer mode
put 1 0; put 2 0; note 8 4 3; put 3 0
moves+=("ctrl+z" "ctrl+y")
put 5 0
moves+=("$(to_cell 5 0) Delete")
put 5 0; note 7 7 2; note 7 7 6
put 0 1; put 2 1; put 3 1; put 4 1
moves+=("ctrl+z" "ctrl+z")
put 6 1; put 0 2; put 1 2; put 2 2; put 3 2; note 8 4 3; put 4 2; put 6 2
last=${#moves[@]}

record() { "$dump" "$journals"; }
sequence() { record | awk '$1 ~ /^[0-9]+$/ { print $1; exit } { print 0 }'; }
digest() { record | awk '$1 ~ /^[0-9]+$/ { print $2; exit } { print $1 }'; }

WID=
start() {  # arguments
  "$app" "$@" >>"$out/app.log" 2>&1 &
  app_pid=$!
  waitfor xdotool search --onlyvisible --pid "$app_pid" --name "解答ツール" || fail "the main window did not appear"
  WID=$(xdotool search --onlyvisible --pid "$app_pid" --name "解答ツール" | head -1)
  xdotool windowfocus --sync "$WID" || true
}
stop() {
  kill -9 "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=
}
send() {  # move number (1 ..)
  # shellcheck disable=SC2086
  xdotool key --clearmodifiers --delay 2 ${moves[$(($1 - 1))]}
}
digest_is() { [ "$(digest)" = "$1" ]; }
digest_is_not() { [ "$(digest)" != "$1" ]; }
sequence_above() { [ "$(sequence)" -gt "$1" ]; }

# The reference game: the journal's game after each move.
declare -a game=()
game[0]=none
start
for ((i = 1; i <= last; ++i)); do
  send "$i"
  waitfor digest_is_not "${game[$((i - 1))]}" || fail "move $i (${moves[$((i - 1))]}) changed nothing in the journal"
  game[$i]=$(digest)
  [[ "${game[$i]}" =~ ^[0-9a-f]{16}$ ]] || fail "move $i left a journal that reads ${game[$i]}"
done
stop
echo "ok: the reference game of $last moves"

# Killed and resumed. done_ is the last move known to be in the journal,
# sent the last move whose keys went out.
done_=$last
sent=$last
kills=0
resumed=0
while [ "$kills" -lt "$kills_wanted" ]; do
  before=$(sequence)
  start --resume
  if [ "$(digest)" = none ]; then
    # Killed before the first move reached the journal: nothing to resume.
    [ "$done_" -eq 0 ] || fail "kill $kills: no journal after move $done_"
  else
    # The resumed game is written back at once by the program that took it.
    waitfor sequence_above "$before" ||
      fail "kill $kills: the resumed program wrote no journal after $before (it reads $(record); done $done_, sent $sent; $(ls -a "$journals" | tr '\n' ' '))"
    now=$(digest)
    if [ "$now" = "${game[$done_]}" ]; then
      :
    elif [ "$sent" -gt "$done_" ] && [ "$now" = "${game[$sent]}" ]; then
      done_=$sent
    else
      fail "kill $kills: resumed $now, not the game after move $done_ (${game[$done_]}) or $sent (${game[$sent]:-})"
    fi
    # What a write cut short left behind is gone once the journal is taken.
    left=$(find "$journals" -maxdepth 1 -name '.*' -type f | wc -l)
    [ "$left" -eq 0 ] || fail "kill $kills: $left temporary files left in $journals"
    resumed=$((resumed + 1))
  fi
  # Back to the start once the script is played out: a fresh game.
  if [ "$done_" -eq "$last" ]; then
    stop
    rm -rf "$journals"
    done_=0
    sent=0
    start
  fi
  n=$((RANDOM % 4))
  for ((j = 0; j < n && done_ < last; ++j)); do
    send $((done_ + 1))
    waitfor digest_is "${game[$((done_ + 1))]}" || fail "kill $kills: move $((done_ + 1)) did not reach the journal"
    done_=$((done_ + 1))
  done
  sent=$done_
  if [ $((RANDOM % 2)) -eq 1 ] && [ "$done_" -lt "$last" ]; then
    send $((done_ + 1))
    sent=$((done_ + 1))
  fi
  stop
  kills=$((kills + 1))
done
echo "ok: $kills kills with kill -9, $resumed resumed games each the one after the last completed move"
