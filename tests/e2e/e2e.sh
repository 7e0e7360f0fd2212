#!/usr/bin/env bash
# The real program in a real X server: Xvfb is started here (its pid kept and
# stopped by pid at the end), dolkamine is driven with xdotool and looked at
# with ImageMagick's import.
#
#   e2e.sh DOLKAMINE DOLKAMINE_CLI DATA_DIR OUT_DIR [openbox]
#
# With "openbox" the session runs under that window manager (started after
# Xvfb, stopped by pid): the window sizes are then checked as the outer size,
# the client area plus the frame the manager reports (_NET_FRAME_EXTENTS).
#
# Steps: start (window 523 x 373, empty board), enter a puzzle's givens with
# the digit bar, save them, clear the board and type the same givens with
# keys (the two saved files must match), switch to answer mode, let the
# program solve it (the exit item then asks about the solved board, and Esc
# keeps it), change the size to 16 x 16 through the Settings menu, the size
# question and the close question, paste a sparse 16 x 16 diagonal puzzle and start its long automatic
# answer (the window repaints when it is hidden and shown again meanwhile,
# and a click on the lower button meanwhile is dropped), load a .dlk with
# Ctrl+O and the file dialog, make a new puzzle with Ctrl+N and its dialog
# (saved, and checked with DOLKAMINE_CLI), leave a second one cancelled, and
# quit through the File menu without being asked to save. Screenshots of each step stay in OUT_DIR. The program's
# remembered choices go to OUT_DIR too, never to the user's configuration.
#
# Every step waits for what it needs (a window mapped, a menu or dialog open
# and holding the keyboard, the clipboard filled, a pixel that changed), up to
# E2E_TIMEOUT seconds (default 30), never for a fixed time alone, so that a
# slow or busy machine gives the same verdict.
set -euo pipefail

app=$1
cli=$2
data=$3
out=$4
wm=${5:-}

# The programs this script calls, with their Debian packages: a missing one
# stops the run here, named, instead of failing later on a pixel.
need=(Xvfb:xvfb xdpyinfo:x11-utils xdotool:xdotool xclip:xclip import:imagemagick convert:imagemagick taskset:util-linux)
[ "$wm" = openbox ] && need+=(openbox:openbox xprop:x11-utils)
for n in "${need[@]}"; do
  if ! command -v "${n%%:*}" >/dev/null 2>&1; then
    echo "E2E FAILED: this test needs ${n%%:*} (Debian package ${n#*:}); scripts/install-deps.sh installs it" >&2
    exit 1
  fi
done
timeout_s=${E2E_TIMEOUT:-30}
. "$(dirname "$0")/../support/xsession.sh"

rm -rf "$out"
mkdir -p "$out"
session_folders "$out"

xvfb_pid=
app_pid=
wm_pid=
clip_pid=
busy_pid=
cleanup() {
  [ -n "$busy_pid" ] && kill "$busy_pid" 2>/dev/null || true
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$clip_pid" ] && kill "$clip_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "E2E FAILED: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  echo "screenshots in $out" >&2
  exit 1
}

start_xvfb 90 140 "$out/xvfb.log"

if [ "$wm" = openbox ]; then
  openbox --sm-disable >"$out/openbox.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || fail "openbox did not start"
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not take the screen"
  echo "ok: openbox runs (pid $wm_pid)"
fi


# The mean red, green and blue (0 to 1) of a rectangle of the view.
mean_rgb() {  # image x y w h
  convert "$1" -crop "$4x$5+$2+$(($3 + OY))" +repage -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]' info:
}
# True when awk's condition holds for the mean colour r g b of a rectangle.
rgb_meets() {  # image x y w h condition
  local rgb
  rgb=$(mean_rgb "$1" "$2" "$3" "$4" "$5")
  awk -v c="$rgb" "BEGIN { split(c, v, \" \"); r = v[1]; g = v[2]; b = v[3]; exit !($6) }"
}
# Fails unless awk's condition holds for the mean colour r g b of a rectangle
# of a screenshot. A screenshot of the window (one taken by shot, named
# $out/NAME.png) is taken again until the condition holds, so a window that
# has yet to paint is waited for.
expect_rgb() {  # what image x y w h condition
  local name deadline
  name=$(basename "$2" .png)
  if [ "$2" = "$out/$name.png" ] && [ -n "${shot_of[$name]:-}" ]; then
    deadline=$(($(date +%s) + timeout_s))
    until rgb_meets "$2" "$3" "$4" "$5" "$6" "$7" || [ "$(date +%s)" -ge "$deadline" ]; do
      sleep 0.1
      import -window "${shot_of[$name]}" "$2"
    done
  fi
  rgb_meets "$2" "$3" "$4" "$5" "$6" "$7" ||
    fail "$1: mean colour $(mean_rgb "$2" "$3" "$4" "$5" "$6") at $3,$4 ${5}x$6 of $2 does not meet $7"
  echo "ok: $1 ($(mean_rgb "$2" "$3" "$4" "$5" "$6"))"
}

# The outer size: the client window plus the frame the window manager
# reports around it (none on bare Xvfb).
window_size() {
  local client frame
  client=$(xdotool getwindowgeometry "$WID" | awk '/Geometry/ { print $2 }')
  frame=$(xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/=/ { print $2 }' | tr -d ' ')
  [ -n "$frame" ] || frame=0,0,0,0
  awk -v c="$client" -v f="$frame" 'BEGIN { split(c, s, "x"); split(f, e, ","); printf "%dx%d\n", s[1] + e[1] + e[2], s[2] + e[3] + e[4] }'
}
size_is() { [ "$(window_size)" = "$1" ]; }
expect_size() {  # what WxH
  waitfor size_is "$2" || true
  [ "$(window_size)" = "$2" ] || fail "$1: window is $(window_size), not $2"
  echo "ok: $1 ($2)"
}

# A screenshot of the main window, remembered so that expect_rgb can take it
# again until the window shows what it expects.
declare -A shot_of=()
shot() {
  shot_of[$1]=$WID
  import -window "$WID" "$out/$1.png"
}

# A press on the view at (x, y) in its own pixels (the events queue up in
# order; nothing to wait for between them).
click() {
  xdotool mousemove --window "$WID" "$1" "$(($2 + OY))" click 1
}

# The program's visible windows: the main window alone, or with a menu or a
# dialog over it.
windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }
# Opens a menu with its Alt key and waits until it shows (the next key goes to
# the menu, not the board).
open_menu() {  # key
  xdotool windowfocus --sync "$WID" || true
  xdotool key --clearmodifiers "alt+$1"
  waitfor sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -ge 2 ]" || fail "the alt+$1 menu did not open"
}
# Waits until a dialog of the program shows and holds the keyboard.
dialog_has_focus() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [ "$focus" != "$WID" ] && xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -qx "$focus"
}
wait_dialog() {  # what
  waitfor dialog_has_focus || fail "the $1 did not appear or did not take the keyboard"
}
# Waits until only the main window is left.
wait_closed() {  # what
  waitfor sh -c "[ \$(xdotool search --onlyvisible --pid $app_pid | wc -l) -le 1 ]" || fail "the $1 did not close"
}
# Every input sent so far has been handled: a menu opened and closed again
# answers only after the events before it.
settle() {
  open_menu s
  xdotool key Escape
  wait_closed "Settings menu"
}

cp "$data/worked_example.dlk" "$out/puzzle.dlk"
"$app" >"$out/app.log" 2>&1 &
app_pid=$!
waitfor xdotool search --name "解答ツール" || fail "the main window did not appear"
WID=$(xdotool search --name "解答ツール" | head -1)
[ "$(xdotool getwindowname "$WID")" = "ドルカミーネ - 解答ツール" ] || fail "caption is $(xdotool getwindowname "$WID")"
expect_size "first paint fits the window to 9 x 9" 523x373
xdotool windowfocus --sync "$WID" || true

# The view starts below the menu bar: its first row is the first teal row
# (looked for until the window has painted).
OY=
find_view() {
  shot start
  local y
  for y in $(seq 0 60); do
    if [ "$(convert "$out/start.png" -format "%[pixel:p{5,$y}]" info:)" = "srgb(0,128,128)" ]; then
      OY=$y
      return 0
    fi
  done
  return 1
}
waitfor find_view || true
[ -n "$OY" ] || fail "no teal board window below the menu bar"
echo "ok: the view starts $OY pixels below the top of the window"
expect_rgb "empty top-left cell is white" "$out/start.png" 52 62 24 24 "r > 0.95 && g > 0.95 && b > 0.95"

# A puzzle with one solution, row by row.
puzzle="53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79"
for d in 1 2 3 4 5 6 7 8 9; do
  click 357 $((60 + 27 * (d - 1) + 13))   # the digit on the bar
  for i in $(seq 0 80); do
    if [ "${puzzle:$i:1}" = "$d" ]; then
      click $((50 + 27 * (i % 9) + 13)) $((60 + 27 * (i / 9) + 13))
    fi
  done
done
shot givens
expect_rgb "given 5 top-left is blue" "$out/givens.png" 52 62 24 24 "b > r + 0.1 && b > g + 0.1"
expect_rgb "cell (2,0) is still empty" "$out/givens.png" 106 62 24 24 "r > 0.95 && g > 0.95"

# "ﾃﾞｰﾀを保存する(&A)" saves the board made by mouse; "全クリア" by its key (F2) empties
# it; the same givens typed with keys (the cursor starts top-left, digits
# enter at it, Right wraps round the row, Down goes to the next) must save
# the same bytes.
save_as() {  # path
  open_menu f
  xdotool key a
  wait_dialog "save dialog for $1"
  xdotool type --delay 20 "$1"
  xdotool key Return
  if ! waitfor test -s "$1"; then
    xdotool key Return  # the completer's list took the first Return
  fi
  waitfor test -s "$1" || fail "$1 was not saved"
  wait_closed "save dialog for $1"
}
save_as "$out/by-mouse.dlk"
xdotool windowfocus --sync "$WID" || true
xdotool key F2
shot cleared-by-key
expect_rgb "F2 in setup clears the board" "$out/cleared-by-key.png" 52 62 24 24 "r > 0.95 && g > 0.95 && b > 0.95"
keys=(ctrl+Home)
for i in $(seq 0 80); do
  c=${puzzle:$i:1}
  [ "$c" != . ] && keys+=("$c")
  keys+=(Right)
  [ $((i % 9)) -eq 8 ] && keys+=(Down)
done
xdotool key --delay 15 "${keys[@]}"
shot typed
expect_rgb "typed: given 5 top-left is blue" "$out/typed.png" 52 62 24 24 "b > r + 0.1 && b > g + 0.1"
save_as "$out/by-keys.dlk"
cmp "$out/by-mouse.dlk" "$out/by-keys.dlk" || fail "the typed puzzle saved other bytes than the clicked one"
echo "ok: the puzzle typed with keys saves the same bytes as the clicked one"
# A press on the board hides the cursor again before the mouse goes on (a
# right press on an empty cell, which changes nothing in setup mode).
xdotool mousemove --window "$WID" 117 $((73 + OY)) click 3
cursor_gone() {
  shot cursor-hidden
  cmp -s <(convert "$out/cursor-hidden.png" -crop 24x24+52+$((62 + OY)) rgb:-) \
    <(convert "$out/givens.png" -crop 24x24+52+$((62 + OY)) rgb:-)
}
waitfor cursor_gone || fail "the cursor is still drawn after a press on the board"
echo "ok: a press on the board hides the cursor"

click 443 258   # "解答モードへ"
shot answer
expect_rgb "answer mode shows the green digit bar" "$out/answer.png" 345 89 24 24 "g > b + 0.05"

click 443 158   # "自動解答"
shot solved
expect_rgb "solved: cell (2,0) holds a green answer" "$out/solved.png" 106 62 24 24 "g > b + 0.05 && g > r + 0.05"
expect_rgb "the verdict is written in yellow" "$out/solved.png" 30 35 150 14 "r > 0.08"

# File menu, "終了(&X)" with a solved board that was never saved: the close
# question comes up; Esc keeps the window and the board.
open_menu f
xdotool key x
waitfor xdotool search --onlyvisible --name "^簡易ドルカミーネ\$" || fail "no close question for a changed board"
QID=$(xdotool search --onlyvisible --name "^簡易ドルカミーネ\$" | head -1)
wait_dialog "close question"
import -window "$QID" "$out/close-question.png"
xdotool key Escape
waitfor sh -c "! xdotool search --onlyvisible --name '^簡易ドルカミーネ\$'" || fail "the close question did not go on Esc"
kill -0 "$app_pid" || fail "the program ended although the question was cancelled"
shot after-question
expect_rgb "after Cancel the answer is still there" "$out/after-question.png" 106 62 24 24 "g > b + 0.05 && g > r + 0.05"

# Help menu, the rules: a modal dialog that changes nothing.
open_menu h
xdotool key r
waitfor xdotool search --name "ルール説明" || fail "the rules dialog did not appear"
HID=$(xdotool search --name "ルール説明" | head -1)
wait_dialog "rules dialog"
import -window "$HID" "$out/rules-dialog.png"
xdotool key Return
waitfor sh -c "! xdotool search --onlyvisible --name ルール説明" || fail "the rules dialog did not close on Return"
shot after-help
expect_rgb "after the rules the answer is still there" "$out/after-help.png" 106 62 24 24 "g > b + 0.05 && g > r + 0.05"

# Settings menu, "16*16  (&L)", then the size question and the close question.
open_menu s
if [ -n "$wm" ]; then
  import -window root "$out/settings-menu.png"
else
  import -window root -crop 700x400+0+0 "$out/settings-menu.png"
fi
xdotool key l
waitfor xdotool search --name "サイズ変更確認" || fail "the size question did not appear"
DID=$(xdotool search --name "サイズ変更確認" | head -1)
wait_dialog "size dialog"
import -window "$DID" "$out/size-dialog.png"
[ -n "$wm" ] && import -window root "$out/size-dialog-frame.png"
xdotool key Return
# The solved board was never saved: the close question comes before the
# board is emptied, and "保存しない(&N)" lets the size change go on.
waitfor xdotool search --onlyvisible --name "^簡易ドルカミーネ\$" || fail "no close question before the size change"
wait_dialog "close question before the size change"
import -window root "$out/size-question.png"
xdotool key --clearmodifiers alt+n
expect_size "16 x 16 board fits the window" 712x562
shot size16
expect_rgb "16 x 16: cell (15,15) is an empty cell" "$out/size16.png" $((50 + 27 * 15 + 2)) $((60 + 27 * 15 + 2)) 24 24 "r > 0.95 && g > 0.95 && b > 0.95"
expect_rgb "16 x 16: cell (2,0) was emptied" "$out/size16.png" 106 62 24 24 "r > 0.95 && g > 0.95 && b > 0.95"

# The view's pixels of one rectangle, as raw bytes (for comparing shots).
pixels() {  # image x y w h
  convert "$1" -crop "$4x$5+$2+$(($3 + OY))" +repage rgb:-
}

# A long automatic answer: the diagonal rule on (Settings menu), a sparse
# 16 x 16 diagonal puzzle pasted from the clipboard (Ctrl+V, answer mode),
# then "自動解答". While the solver runs the window is hidden and shown
# again and must paint itself anew, and a click on the lower button (after
# the answer it is "最初に戻る") must be dropped, not run afterwards.
open_menu s
xdotool key n
wait_closed "Settings menu"
# Line 16 of the benchmark set is one of its slowest. The solver spreads its
# trial searches over the processors and takes about a second on two of them,
# so for this answer the program gets one processor, shared with a busy
# loop: a machine that is slower or busier than this one.
long=$(sed -n 16p "$data/../../bench/data/16x16_diag_clues90_50.txt")
[ ${#long} -eq 256 ] || fail "no 16 x 16 line in the benchmark data"
printf '%s\n' "$long" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip_pid=$!
clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$long" ]; }
waitfor clipboard_holds || fail "xclip did not fill the clipboard"
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers ctrl+v
shot pasted16
expect_rgb "pasted: cell (3,0) holds the given A" "$out/pasted16.png" $((50 + 27 * 3 + 2)) 62 24 24 "b > r + 0.1 && b > g + 0.1"
expect_rgb "pasted: cell (0,0) is empty" "$out/pasted16.png" 52 62 24 24 "r > 0.95 && g > 0.95 && b > 0.95"
kill "$clip_pid" 2>/dev/null || true
wait "$clip_pid" 2>/dev/null || true
clip_pid=
taskset -a -p -c 0 "$app_pid" >/dev/null || fail "the program could not be held to one processor"
taskset -c 0 sh -c 'while :; do :; done' &
busy_pid=$!
click 632 158   # "自動解答"
start_ns=$(date +%s%N)
shot solving
expect_rgb "the analysing message is shown" "$out/solving.png" 30 35 90 14 "r > 0.08"
click 632 258   # the lower button, during the solve
# Hidden and shown again: without a window manager the window is unmapped
# and mapped, under one it is minimised and activated.
if [ -n "$wm" ]; then
  xdotool windowminimize --sync "$WID" || fail "the window could not be minimised"
  xdotool windowactivate --sync "$WID" 2>/dev/null || true
else
  xdotool windowunmap --sync "$WID"
  xdotool windowmap --sync "$WID"
fi
# Still solving when shown again: the status line as right after the press
# (a window that did not paint itself would be black there), once the
# window has had its expose.
status_line_back() {
  import -window "$WID" "$out/exposed.png"
  cmp -s <(pixels "$out/solving.png" 0 0 490 60) <(pixels "$out/exposed.png" 0 0 490 60)
}
waitfor status_line_back ||
  fail "the status line differs $((($(date +%s%N) - start_ns) / 1000000)) ms after the press: not repainted, or the solve ended too soon (choose a longer puzzle)"
mid_ms=$((($(date +%s%N) - start_ns) / 1000000))
expect_rgb "exposed during the solve: cell (0,0) still empty" "$out/exposed.png" 52 62 24 24 "r > 0.95 && g > 0.95 && b > 0.95"
cmp <(pixels "$out/solving.png" 0 0 712 500) <(pixels "$out/exposed.png" 0 0 712 500) ||
  fail "the window hidden and shown again during the solve does not show its picture"
echo "ok: the window repainted itself during the solve (${mid_ms} ms after the press)"
# The answer ends (within 90 s, also under the sanitizers): cell (0,0) gets
# its green digit.
solved=
deadline=$(($(date +%s) + 90))
while [ "$(date +%s)" -lt "$deadline" ]; do
  import -window "$WID" "$out/solved16.png"
  if [ "$(mean_rgb "$out/solved16.png" 52 62 24 24 | awk '{ print ($2 > $3 + 0.05 && $2 > $1 + 0.05) }')" = 1 ]; then
    solved=1
    break
  fi
  sleep 0.25
done
[ -n "$solved" ] || fail "the long automatic answer did not end"
echo "ok: the long automatic answer ended after about $((($(date +%s%N) - start_ns) / 1000000)) ms"
kill "$busy_pid" 2>/dev/null || true
wait "$busy_pid" 2>/dev/null || true
busy_pid=
taskset -a -p -c "0-$(($(nproc) - 1))" "$app_pid" >/dev/null || true
# Whatever the click during the solve left queued has been handled by now.
settle
shot solved16-later
expect_rgb "the click during the solve was dropped: cell (0,0) still answered" "$out/solved16-later.png" 52 62 24 24 "g > b + 0.05 && g > r + 0.05"
expect_rgb "the click during the solve was dropped: the verdict stays" "$out/solved16-later.png" 30 35 150 14 "r > 0.08"

# Ctrl+O: the open dialog, a typed path, Return. (Without a window manager
# the focus does not come back by itself after a dialog.)
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers ctrl+o
wait_dialog "open dialog"
import -window root "$out/open-dialog.png"
xdotool type --delay 20 "$out/puzzle.dlk"
xdotool key Return
if ! waitfor size_is 523x373; then
  xdotool key Return  # the completer's list took the first Return
fi
expect_size "the loaded 9 x 9 file fits the window" 523x373
shot loaded
expect_rgb "loaded: the given 5 top-left" "$out/loaded.png" 52 62 24 24 "b > r + 0.1 && b > g + 0.1"

# Ctrl+N on the loaded (unchanged) board: the new-puzzle dialog, 2 stars
# chosen with keys (the stars list has the focus; Home, then one down),
# Return makes the puzzle. The board is 9 x 9 with the diagonal rule still on
# from above, so the puzzle must be a diagonal one.
newpuzzle_shown() { xdotool search --onlyvisible --name '^新しい問題$'; }
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers ctrl+n
waitfor newpuzzle_shown || fail "the new-puzzle dialog did not appear"
wait_dialog "new-puzzle dialog"
import -window "$(newpuzzle_shown | head -1)" "$out/newpuzzle-dialog.png"
xdotool key --delay 50 Home Down Return
# The dialog and then the progress dialog (both named as above) are gone,
# twice in a row: a single look could fall between the two.
newpuzzle_done() { ! newpuzzle_shown && sleep 0.2 && ! newpuzzle_shown; }
waitfor newpuzzle_done || fail "the new-puzzle dialog or its progress did not go"
shot newpuzzle
save_as "$out/newpuzzle.dlk"
grep -qx 'stars=2' "$XDG_CONFIG_HOME/dolkamine/dolkamine.conf" || fail "the chosen stars were not remembered"
# Checked by the command-line program: exactly one solution under the
# diagonal rule, the automatic answer solves it at exactly 2 stars, and the
# file holds a new puzzle in answer mode (mode 1, digit 1, no moves, blank
# status) whose cells are the givens of its own line and nothing else: the
# same cell bytes as the setup-mode file made from that line.
line=$("$cli" convert "$out/newpuzzle.dlk" -) || fail "newpuzzle.dlk could not be read back"
[ ${#line} -eq 81 ] || fail "the new puzzle is not 9 x 9: $line"
[ "$(printf '%s\n' "$line" | "$cli" count --diagonal --limit 2 - 2>/dev/null)" = "$(printf '1\t1')" ] ||
  fail "the new puzzle $line has not exactly one solution under the diagonal rule"
verdict=$("$cli" solve --diagonal --json "$out/newpuzzle.dlk")
case $verdict in
  *'"status":"solved"'*'"stars":2,'*) ;;
  *) fail "the automatic answer of $line is not solved at 2 stars: $verdict" ;;
esac
[ "$(head -c 8 "$out/newpuzzle.dlk" | cut -c 1-2,4-5,8)" = 31100 ] ||
  fail "newpuzzle.dlk does not start as a 9 x 9 puzzle in answer mode: $(head -c 8 "$out/newpuzzle.dlk")"
printf '%s\n' "$line" >"$out/newpuzzle.txt"
"$cli" convert "$out/newpuzzle.txt" "$out/newpuzzle-setup.dlk" || fail "no setup file from $line"
cmp <(tail -c +9 "$out/newpuzzle.dlk" | head -c 810) <(tail -c +9 "$out/newpuzzle-setup.dlk" | head -c 810) ||
  fail "the cells of newpuzzle.dlk are not the givens of $line alone"
echo "ok: Ctrl+N made $line (one solution, solved at 2 stars, answer mode, givens only)"
# The window shows that puzzle: blue given cells and white empty ones where
# the line has them (each cell's inside, row by row), and the answer mode's
# green digit bar.
cells=$(convert "$out/newpuzzle.png" -crop "243x243+50+$((60 + OY))" +repage -crop 27x27 +repage -crop 24x24+2+2 \
  -format '%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]\n' info:)
drawn=$(awk '{ if ($3 > $1 + 0.1 && $3 > $2 + 0.1) printf "g"; else if ($1 > 0.95 && $2 > 0.95 && $3 > 0.95) printf "."; else printf "?" }' <<<"$cells")
[ "$drawn" = "$(tr '1-9' 'g' <<<"$line")" ] || fail "the window does not show $line: it shows $drawn (g given, . empty)"
expect_rgb "the new puzzle is in answer mode (green digit bar)" "$out/newpuzzle.png" 345 89 24 24 "g > b + 0.05"

# File menu, "新しい問題(&N)...", then Esc in the dialog: nothing changes,
# a second save writes the same bytes.
open_menu f
xdotool key n
waitfor newpuzzle_shown || fail "the new-puzzle dialog did not appear from the File menu"
wait_dialog "new-puzzle dialog"
xdotool key Escape
waitfor newpuzzle_done || fail "the new-puzzle dialog did not close on Esc"
save_as "$out/newpuzzle-kept.dlk"
cmp "$out/newpuzzle.dlk" "$out/newpuzzle-kept.dlk" || fail "a cancelled new-puzzle dialog changed the board"
echo "ok: the new-puzzle dialog cancelled with Esc keeps the board"

# The new puzzle played to its end by keys: M fills the notes (grey in an
# empty cell), the notes mode (N) notes and un-notes a digit, then every
# empty cell gets its digit of the solution; the last one brings the
# completion box ("完成"), which Esc closes.
solution=$("$cli" solve --diagonal --json "$line" | sed -n 's/.*"board":"\([^"]*\)".*/\1/p')
[ ${#solution} -eq 81 ] || fail "no solution of $line from the command line"
first=$(awk -v l="$line" 'BEGIN { print index(l, ".") - 1 }')
fc=$((first % 9)) fr=$((first / 9))
fx=$((50 + 27 * fc + 2)) fy=$((60 + 27 * fr + 2))
# The cursor to the first empty cell and the notes filled; then the notes
# mode on and its digit noted off and on again: the cell is as filled, and
# the key took no answer.
keys=(ctrl+Home)
for _ in $(seq 1 "$fc"); do keys+=(Right); done
for _ in $(seq 1 "$fr"); do keys+=(Down); done
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers --delay 15 "${keys[@]}" m
settle
shot notes-filled
expect_rgb "M wrote notes in the first empty cell ($fc,$fr)" "$out/notes-filled.png" $((fx + 2)) $((fy + 2)) 20 20 "r < 0.97 && r > 0.6 && (r - b) < 0.05 && (b - r) < 0.05"
xdotool key --delay 15 n "${solution:$first:1}" "${solution:$first:1}" n
settle
shot notes-toggled
cmp <(pixels "$out/notes-filled.png" $fx $fy 24 24) <(pixels "$out/notes-toggled.png" $fx $fy 24 24) ||
  fail "a note toggled twice in the notes mode changed the cell"
keys=(ctrl+Home)
for i in $(seq 0 80); do
  [ "${line:$i:1}" = . ] && keys+=("${solution:$i:1}")
  keys+=(Right)
  [ $((i % 9)) -eq 8 ] && keys+=(Down)
done
done_shown() { xdotool search --onlyvisible --name '^完成$'; }
xdotool key --delay 15 "${keys[@]}"
waitfor done_shown || fail "the completion box did not come after the last answer"
wait_dialog "completion box"
import -window "$(done_shown | head -1)" "$out/completion-box.png"
xdotool key Escape
wait_closed "completion box (on Esc)"
shot played
expect_rgb "played: the first empty cell holds its green answer" "$out/played.png" $fx $fy 24 24 "g > b + 0.05 && g > r + 0.05"
echo "ok: the new puzzle played by keys to its end, notes used, the completion box seen"

# A 16 x 16 diagonal puzzle pasted with the line that says so, noted with
# Ctrl+3 and the note taken back with Ctrl+Z (asked first: the played board
# is not saved, and "保存しない" lets the paste go on).
open_menu s
xdotool key f   # the diagonal rule off: the pasted line turns it on again
wait_closed "Settings menu"
shot rule-off
diag16=$(sed -n 1p "$data/../../bench/data/16x16_diag_clues90_50.txt")
printf '%s\n# diagonal\n' "$diag16" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
clip_pid=$!
clipboard_holds() { xclip -selection clipboard -o 2>/dev/null | grep -qx '# diagonal'; }
waitfor clipboard_holds || fail "xclip did not fill the clipboard"
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers ctrl+v
waitfor xdotool search --onlyvisible --name "^簡易ドルカミーネ\$" || fail "no close question before the paste"
wait_dialog "close question before the paste"
xdotool key --clearmodifiers alt+n
expect_size "the pasted 16 x 16 board fits the window" 712x562
kill "$clip_pid" 2>/dev/null || true
wait "$clip_pid" 2>/dev/null || true
clip_pid=
# The rule's label beside the board (right-hand column, y 100) is back.
shot pasted-diag16
cmp -s <(pixels "$out/rule-off.png" $((27 * 9 + 150)) 100 100 20) <(pixels "$out/pasted-diag16.png" $((27 * 16 + 150)) 100 100 20) &&
  fail "the pasted line did not turn the diagonal rule on (no label)"
save_as "$out/pasted-diag16.dlk"
[ "$(head -c 8 "$out/pasted-diag16.dlk" | cut -c 1-2)" = 41 ] || fail "the pasted puzzle is not 16 x 16"
first=$(awk -v l="$diag16" 'BEGIN { print index(l, ".") - 1 }')
fc=$((first % 16)) fr=$((first / 16))
fx=$((50 + 27 * fc + 2)) fy=$((60 + 27 * fr + 2))
keys=(ctrl+Home)
for _ in $(seq 1 "$fc"); do keys+=(Right); done
for _ in $(seq 1 "$fr"); do keys+=(Down); done
xdotool windowfocus --sync "$WID" || true
xdotool key --delay 15 "${keys[@]}"
settle
shot diag16-before
xdotool key --clearmodifiers ctrl+3
settle
shot diag16-noted
cmp -s <(pixels "$out/diag16-before.png" $fx $fy 24 24) <(pixels "$out/diag16-noted.png" $fx $fy 24 24) &&
  fail "Ctrl+3 drew no note in the cell ($fc,$fr)"
xdotool key --clearmodifiers ctrl+z
settle
shot diag16-undone
cmp <(pixels "$out/diag16-before.png" $fx $fy 24 24) <(pixels "$out/diag16-undone.png" $fx $fy 24 24) ||
  fail "Ctrl+Z did not take the note back"
# The saved file holds the pasted puzzle's givens.
[ "$("$cli" convert "$out/pasted-diag16.dlk" -)" = "$diag16" ] || fail "the saved board is not the pasted puzzle"
echo "ok: a 16 x 16 diagonal puzzle pasted, noted and the note undone"

# The print dialog (Ctrl+P) and the print preview (File menu): Qt's own
# dialogs, in Japanese. Each is looked at and closed with Esc.
modal_shot() {  # name: waits for a dialog of the program with the keyboard, shoots the screen, Esc
  wait_dialog "$1"
  import -window root "$out/$1.png"
  xdotool key Escape
  wait_closed "$1 (on Esc)"
  echo "ok: $1 shown and closed"
}
xdotool windowfocus --sync "$WID" || true
xdotool key --clearmodifiers ctrl+p
modal_shot print-dialog
open_menu f
xdotool key v
modal_shot preview-dialog

# File menu, "終了(&X)": the program ends without asking anything.
open_menu f
xdotool key x
waitfor sh -c "! kill -0 $app_pid" || fail "the program did not end after the exit command"
wait "$app_pid" && code=0 || code=$?
app_pid=
[ "$code" -eq 0 ] || fail "the program ended with code $code"
echo "ok: exit without a question"
echo "E2E PASSED; screenshots in $out"
