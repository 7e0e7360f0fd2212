#!/usr/bin/python3
# The board window as a screen reader reads it, through AT-SPI with pyatspi:
# the table and every cell's name, value and description at 9 x 9 and at a
# pasted 16 x 16, the focus following the cell cursor, the buttons' press
# actions, and what is announced after a hint, a move and a verdict. The
# expected words are made here from the puzzle lines and from dolkamine-cli,
# never copied from the program.
#
#   a11y_tree.py DOLKAMINE DOLKAMINE_CLI DATA_DIR OUT_DIR
import json
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

app_path, cli, data, out = sys.argv[1:5]
TIMEOUT = float(os.environ.get("A11Y_TIMEOUT", "30"))
events = []
failures = []


def on_event(e):
    try:
        name = e.source.name
        role = e.source.getRoleName()
    except Exception:  # the source went away meanwhile
        name, role = "", ""
    events.append((e.type, role, name, str(e.any_data) if e.any_data is not None else "", e.detail1))


def pump():
    ctx = GLib.MainContext.default()
    while ctx.pending():
        ctx.iteration(False)


def wait_for(what, cond):
    """Runs the event loop until cond() holds; fails after TIMEOUT seconds."""
    deadline = time.monotonic() + TIMEOUT
    while True:
        pump()
        try:
            result = cond()
        except Exception:
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            if os.environ.get("A11Y_DEBUG"):
                def show(o, d):
                    print("  " * d, o.getRoleName(), repr(o.name), file=sys.stderr)
                    if d < 4 and o.getRole() != pyatspi.ROLE_TABLE:
                        for i in range(o.childCount):
                            show(o.getChildAtIndex(i), d + 1)
                show(app, 0)
            raise SystemExit(f"timed out waiting for {what}")
        time.sleep(0.05)


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}", file=sys.stderr)


def puzzle_lines():
    nine = sixteen = None
    with open(os.path.join(data, "crosscheck_puzzles.txt"), encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 2 or parts[0] != "N":
                continue
            if len(parts[1]) == 81 and nine is None:
                nine = parts[1]
            if len(parts[1]) == 256 and sixteen is None:
                sixteen = parts[1]
    return nine, sixteen


def digit_of(ch):
    if ch in ".0":
        return 0
    return int(ch, 17) if ch.isdigit() else ord(ch.upper()) - ord("A") + 10


def place(row, col):
    return f"{row + 1}行{col + 1}列"


def cell_name(row, col, n):
    b = 3 if n == 9 else 4
    return f"{place(row, col)}，左上から{row // b * b + col // b + 1}番目の枠"


def value_of(cell):
    return cell.queryText().getText(0, -1)


for kind in ("object:property-change:accessible-name", "object:text-changed", "object:state-changed:focused",
             "focus:"):
    pyatspi.Registry.registerEventListener(on_event, kind)
pump()

nine, sixteen = puzzle_lines()
env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
app_proc = subprocess.Popen([app_path], env=env, stdout=open(os.path.join(out, "app.log"), "w"),
                            stderr=subprocess.STDOUT)
clip = None


def x(*args):
    subprocess.run(["xdotool", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def keys(*names):
    x("windowfocus", "--sync", wid)
    x("key", "--clearmodifiers", *names)


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        a = desktop.getChildAtIndex(i)
        if a is not None and a.get_process_id() == app_proc.pid:
            return a
    return None


def find(root, pred, depth=0):
    if pred(root):
        return root
    if depth > 6:
        return None
    for i in range(root.childCount):
        c = root.getChildAtIndex(i)
        if c is not None:
            r = find(c, pred, depth + 1)
            if r is not None:
                return r
    return None


def announced(start, pred):
    """An announcer text announced since event index start."""
    for t, role, name, data, _ in events[start:]:
        if role == "notification" and t.startswith("object:text-changed:insert") and pred(data):
            return data
    return None


try:
    app = wait_for("the program on the accessibility bus", find_app)
    board = wait_for("the board's table", lambda: find(app, lambda o: o.getRole() == pyatspi.ROLE_TABLE))
    view = board.parent
    wid = wait_for("the main window", lambda: subprocess.run(
        ["xdotool", "search", "--pid", str(app_proc.pid), "--name", "解答ツール"], capture_output=True,
        text=True).stdout.split()[0])
    part = {view.getChildAtIndex(i).getRoleName() + ":" + str(i): view.getChildAtIndex(i)
            for i in range(view.childCount)}
    roles = [view.getChildAtIndex(i).getRoleName() for i in range(view.childCount)]
    check(roles == ["table", "list", "push button", "push button", "label", "status bar", "notification"],
          f"the board window's parts are {roles}")
    digit_bar, upper, lower, mode, status, announcer = (view.getChildAtIndex(i) for i in range(1, 7))

    def dump(path, n, limit_rows):
        with open(path, "w", encoding="utf-8") as f:
            def line(o, depth):
                f.write(f"{'  ' * depth}[{o.getRoleName()}] name={o.name!r} description={o.description!r}")
                if o.getRole() == pyatspi.ROLE_TABLE_CELL:
                    f.write(f" value={value_of(o)!r}")
                f.write("\n")
            line(view, 0)
            for i in range(view.childCount):
                c = view.getChildAtIndex(i)
                line(c, 1)
                if c.getRole() == pyatspi.ROLE_TABLE:
                    t = c.queryTable()
                    for r in range(min(limit_rows, n)):
                        for k in range(n):
                            line(t.getAccessibleAt(r, k), 2)
                    f.write(f"    ... {n * n} cells in all\n")
                elif c.getRole() == pyatspi.ROLE_LIST:
                    for k in range(c.childCount):
                        item = c.getChildAtIndex(k)
                        sel = item.getState().contains(pyatspi.STATE_SELECTED)
                        f.write(f"    [{item.getRoleName()}] name={item.name!r}{' selected' if sel else ''}\n")

    def check_cells(line, n, answers=None):
        t = board.queryTable()
        check((t.nRows, t.nColumns, board.childCount) == (n, n, n * n),
              f"the table is {t.nRows} x {t.nColumns} with {board.childCount} children at {n} x {n}")
        wrong = []
        for r in range(n):
            for k in range(n):
                cell = t.getAccessibleAt(r, k)
                d = digit_of(line[r * n + k])
                a = answers[r * n + k] if answers else 0
                want = (cell_name(r, k, n), str(d) if d else (str(a) if a else "空き"),
                        "問題の数字" if d else ("答え" if a else ""))
                got = (cell.name, value_of(cell), cell.description)
                if got != want:
                    wrong.append(f"{place(r, k)}: {got} != {want}")
        check(not wrong, f"{len(wrong)} cells read wrong at {n} x {n}: {wrong[:3]}")

    def paste(line):
        global clip
        if clip:
            clip.kill()
            clip.wait()
        clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"], stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        clip.stdin.write(line.encode())
        clip.stdin.close()
        wait_for("the clipboard", lambda: subprocess.run(
            ["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True).stdout == line)
        keys("ctrl+v")

    # The empty board as the program starts: every cell named and empty.
    check_cells("." * 81, 9)
    check((upper.name, lower.name, mode.name) == ("全クリア", "解答モードへ", "作成モード"),
          f"setup mode's buttons and label read {upper.name!r}, {lower.name!r}, {mode.name!r}")

    # A pasted 9 x 9 puzzle: the givens named, the rest empty.
    paste(nine)
    first = next(i for i, ch in enumerate(nine) if digit_of(ch))
    wait_for("the pasted givens", lambda: value_of(board.queryTable().getAccessibleAt(first // 9, first % 9))
             == str(digit_of(nine[first])))
    check_cells(nine, 9)
    check((upper.name, lower.name, mode.name) == ("自動解答", "作成モードへ", "解答モード"),
          f"answer mode's buttons and label read {upper.name!r}, {lower.name!r}, {mode.name!r}")
    selected = [digit_bar.getChildAtIndex(i).name for i in range(digit_bar.childCount)
                if digit_bar.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]
    check(digit_bar.childCount == 9 and selected == ["1"], f"the digit bar has {digit_bar.childCount} items, {selected} selected")
    dump(os.path.join(out, "tree-9x9.txt"), 9, 2)

    # The focus follows the cell cursor: the first arrow shows it at the
    # top-left cell, the next ones move it.
    for key, (r, k) in (("Right", (0, 0)), ("Right", (0, 1)), ("Down", (1, 1)), ("ctrl+End", (8, 8))):
        start = len(events)
        keys(key)
        got = wait_for(f"the focus at {place(r, k)}", lambda: [e for e in events[start:]
                                                              if e[0] == "object:state-changed:focused" and e[4] == 1])
        check(got[-1][2] == cell_name(r, k, 9), f"after {key} the focus went to {got[-1][2]!r}")

    # A key that speaks: the cursor's row read in order, through the
    # announcer's text.
    start = len(events)
    keys("r")
    row9 = "，".join(str(digit_of(ch)) if digit_of(ch) else "空き" for ch in nine[72:81])
    wait_for("the row read", lambda: announced(start, lambda t: t == "9行目：" + row9))
    check(announcer.queryText().getText(0, -1) == "9行目：" + row9, "the announcer's text holds the row read")

    # A note on an empty cell shows in its description.
    empty = next(i for i, ch in enumerate(nine) if not digit_of(ch))
    keys("ctrl+Home", *(["Right"] * (empty % 9)), *(["Down"] * (empty // 9)))
    cell = board.queryTable().getAccessibleAt(empty // 9, empty % 9)
    start = len(events)
    keys("ctrl+3")
    wait_for("the note in the description", lambda: cell.description == "メモ 3")
    wait_for("the note's phrase", lambda: announced(start, lambda t: t == place(empty // 9, empty % 9) + "のメモに3"))
    start = len(events)
    keys("ctrl+3")
    wait_for("the note taken away", lambda: cell.description == "")
    wait_for("the note's phrase", lambda: announced(start, lambda t: t == place(empty // 9, empty % 9) + "のメモから3"))

    # The hint: its sentence announced, its cell marked in the description;
    # the second press enters the digit, announced as a move.
    start = len(events)
    keys("h")
    sentence = wait_for("the hint's sentence", lambda: announced(start, lambda t: "マス" in t or "入る" in t))
    t = board.queryTable()
    hinted = [(r, k) for r in range(9) for k in range(9) if "ヒントのマス" in t.getAccessibleAt(r, k).description]
    check(len(hinted) == 1 and place(*hinted[0]) in sentence,
          f"the hint said {sentence!r} and marked {hinted}")
    r, k = hinted[0]
    start = len(events)
    keys("h")
    move = wait_for("the move's phrase", lambda: announced(start, lambda t: t.startswith(place(r, k) + "に")))
    digit = move[len(place(r, k)) + 1:]
    check(value_of(t.getAccessibleAt(r, k)) == digit and t.getAccessibleAt(r, k).description == "答え",
          f"after {move!r} the cell reads {value_of(t.getAccessibleAt(r, k))!r}, {t.getAccessibleAt(r, k).description!r}")
    # Undo and redo are moves too.
    start = len(events)
    keys("ctrl+z")
    wait_for("the undo's phrase", lambda: announced(start, lambda t: t == place(r, k) + "を空きに"))
    start = len(events)
    keys("ctrl+y")
    wait_for("the redo's phrase", lambda: announced(start, lambda t: t == move))
    # The answer check says its sentence too (the one answer is right).
    start = len(events)
    keys("F4")
    wait_for("the check's sentence", lambda: announced(start, lambda t: t == "間違った答えはありません。"))

    # The buttons' press actions do what a click does: the lower one takes
    # the answers away, the upper one then solves, and the verdict is
    # announced as the status line says it.
    check((upper.name, lower.name) == ("1つ戻る", "最初に戻る"),
          f"after a move the buttons read {upper.name!r}, {lower.name!r}")
    for b in (upper, lower):
        acts = b.queryAction()
        check(acts.nActions == 1 and acts.getName(0).lower() == "press", f"{b.name!r} has actions "
              f"{[acts.getName(i) for i in range(acts.nActions)]}")
    lower.queryAction().doAction(0)
    wait_for("the restart", lambda: (upper.name, lower.name) == ("自動解答", "作成モードへ"))
    check(value_of(t.getAccessibleAt(r, k)) == "空き", "the restart left the hinted answer")
    solved = json.loads(subprocess.run([cli, "solve", "--json", nine], capture_output=True, text=True,
                                       check=True).stdout)
    stars = "★" * solved["stars"] + "☆" * (5 - solved["stars"])
    start = len(events)
    upper.queryAction().doAction(0)
    verdict = wait_for("the verdict", lambda: announced(start, lambda t: t.startswith("解けました")))
    check(verdict.endswith(stars) and status.name == verdict, f"the verdict said {verdict!r}, the status line "
          f"{status.name!r}; the command line rates it {stars}")
    answers = [digit_of(ch) for ch in solved["board"]]
    check_cells(nine, 9, answers)

    # A pasted 16 x 16 puzzle: the table grows and every cell reads anew.
    # The solved board is a changed one: the close question comes first,
    # answered through its own accessible buttons (not saved).
    paste(sixteen)

    def no_button():
        question = find(app, lambda o: o.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT))
        if question is None:
            return None
        return find(question, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and
                    o.name.startswith("保存しない"))
    wait_for("the close question's No button", no_button).queryAction().doAction(0)
    wait_for("the 16 x 16 table", lambda: board.queryTable().nRows == 16)
    first = next(i for i, ch in enumerate(sixteen) if digit_of(ch))
    wait_for("the pasted 16 x 16 givens", lambda: value_of(board.queryTable().getAccessibleAt(first // 16, first % 16))
             == str(digit_of(sixteen[first])))
    check_cells(sixteen, 16)
    check(digit_bar.childCount == 16, f"the 16 x 16 digit bar has {digit_bar.childCount} items")
    start = len(events)
    keys("ctrl+End")
    got = wait_for("the focus at the last cell", lambda: [e for e in events[start:]
                                                         if e[0] == "object:state-changed:focused" and e[4] == 1])
    check(got[-1][2] == cell_name(15, 15, 16), f"the 16 x 16 focus went to {got[-1][2]!r}")
    dump(os.path.join(out, "tree-16x16.txt"), 16, 1)
    with open(os.path.join(out, "events.txt"), "w", encoding="utf-8") as f:
        for e in events:
            f.write(f"{e}\n")
finally:
    app_proc.kill()
    app_proc.wait()
    if clip:
        clip.kill()
        clip.wait()

if failures:
    sys.exit(f"{len(failures)} checks failed")
print("ok: the accessible board read through AT-SPI at 9 x 9 and 16 x 16")
