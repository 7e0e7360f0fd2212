// SPDX-License-Identifier: MIT
// The board window's keys: the one table of them, and keyboard play. Every
// key runs the play action that the matching mouse press runs, so modes, the
// history and the repaints stay those of the mouse; the cell cursor is the
// keyboard's pointer and is drawn over the screen image, never into it.
#include "view/keys.h"

#include "paint/layout.h"
#include "play/game.h"
#include "play/play.h"
#include "play/texts.h"
#include "view/accessible.h"
#include "view/commands.h"
#include "view/view.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace {

KeyBinding command(QKeyCombination key, unsigned id) { return {key, KeyAct::COMMAND, id}; }
KeyBinding onBoard(QKeyCombination key, KeyAct act) { return {key, act}; }
KeyBinding digitKey(Qt::Key key, int digit) { return {key, KeyAct::DIGIT, 0, digit}; }
// Ctrl+C stays the copy command; with Shift it reaches the board as note 12.
KeyBinding noteKey(Qt::Key key, int digit) { return {Qt::CTRL | key, KeyAct::NOTE, 0, digit}; }

}  // namespace

const std::vector<KeyRow>& keyTable()
{
    using namespace texts;
    using enum KeyAct;
    // The accelerators are made in this order, each key a shortcut of the
    // main window. The specified ones are Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+P,
    // Ctrl+Z, Alt+Backspace, Ctrl+X, Shift+Delete, Ctrl+C, Ctrl+Insert,
    // Ctrl+V, Shift+Insert, F6 and Shift+F6; the cut and pane keys have no
    // handler and do nothing. F1 stays free for help.
    static const std::vector<KeyRow> table = {
        {KEYS_ARROWS,
         KEYS_ARROWS_MEANING,
         {onBoard(Qt::Key_Left, STEP_LEFT), onBoard(Qt::Key_Right, STEP_RIGHT), onBoard(Qt::Key_Up, STEP_UP),
          onBoard(Qt::Key_Down, STEP_DOWN)}},
        {KEYS_CTRL_ARROWS,
         KEYS_CTRL_ARROWS_MEANING,
         {onBoard(Qt::CTRL | Qt::Key_Left, EDGE_LEFT), onBoard(Qt::CTRL | Qt::Key_Right, EDGE_RIGHT),
          onBoard(Qt::CTRL | Qt::Key_Up, EDGE_TOP), onBoard(Qt::CTRL | Qt::Key_Down, EDGE_BOTTOM)}},
        {KEYS_HOME_END, KEYS_HOME_END_MEANING, {onBoard(Qt::Key_Home, ROW_START), onBoard(Qt::Key_End, ROW_END)}},
        {KEYS_CTRL_HOME_END,
         KEYS_CTRL_HOME_END_MEANING,
         {onBoard(Qt::CTRL | Qt::Key_Home, FIRST_CELL), onBoard(Qt::CTRL | Qt::Key_End, LAST_CELL)}},
        {KEYS_DIGITS,
         KEYS_DIGITS_MEANING,
         {digitKey(Qt::Key_1, 1), digitKey(Qt::Key_2, 2), digitKey(Qt::Key_3, 3), digitKey(Qt::Key_4, 4),
          digitKey(Qt::Key_5, 5), digitKey(Qt::Key_6, 6), digitKey(Qt::Key_7, 7), digitKey(Qt::Key_8, 8),
          digitKey(Qt::Key_9, 9), digitKey(Qt::Key_A, 10), digitKey(Qt::Key_B, 11), digitKey(Qt::Key_C, 12),
          digitKey(Qt::Key_D, 13), digitKey(Qt::Key_E, 14), digitKey(Qt::Key_F, 15), digitKey(Qt::Key_G, 16)}},
        {KEYS_CLEAR,
         KEYS_CLEAR_MEANING,
         {onBoard(Qt::Key_Delete, CLEAR), onBoard(Qt::Key_Backspace, CLEAR), onBoard(Qt::Key_0, CLEAR),
          onBoard(Qt::Key_Period, CLEAR)}},
        {KEYS_DIGIT_BAR,
         KEYS_DIGIT_BAR_MEANING,
         {onBoard(Qt::Key_PageUp, DIGIT_UP), onBoard(Qt::Key_PageDown, DIGIT_DOWN), onBoard(Qt::Key_Minus, DIGIT_UP),
          onBoard(Qt::Key_Plus, DIGIT_DOWN)}},
        {KEYS_F2, KEYS_F2_MEANING, {onBoard(Qt::Key_F2, UPPER_BUTTON)}},
        {KEYS_F3, KEYS_F3_MEANING, {onBoard(Qt::Key_F3, LOWER_BUTTON)}},
        {KEYS_NEW, KEYS_NEW_MEANING, {command(Qt::CTRL | Qt::Key_N, ID_FILE_NEW)}},
        // Ours: T for today. Ctrl+D stays free for the notes of digit 13.
        {KEYS_DAILY, KEYS_DAILY_MEANING, {command(Qt::CTRL | Qt::Key_T, ID_FILE_DAILY)}},
        // Ours: R for resume.
        {KEYS_RESUME, KEYS_RESUME_MEANING, {command(Qt::CTRL | Qt::Key_R, ID_FILE_RESUME)}},
        {nullptr, nullptr, {command(Qt::CTRL | Qt::Key_O, ID_FILE_OPEN)}},
        {nullptr, nullptr, {command(Qt::CTRL | Qt::Key_S, ID_FILE_SAVE)}},
        {nullptr, nullptr, {command(Qt::CTRL | Qt::Key_P, ID_FILE_PRINT)}},
        {KEYS_UNDO,
         KEYS_UNDO_MEANING,
         {command(Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO), command(Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO)}},
        {KEYS_REDO,
         KEYS_REDO_MEANING,
         {command(Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO), command(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, ID_EDIT_REDO)}},
        {nullptr,
         nullptr,
         {command(Qt::CTRL | Qt::Key_X, ID_EDIT_CUT), command(Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT)}},
        {KEYS_COPY, KEYS_COPY_MEANING, {command(Qt::CTRL | Qt::Key_C, ID_EDIT_COPY)}},
        {nullptr, nullptr, {command(Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY)}},
        {KEYS_PASTE, KEYS_PASTE_MEANING, {command(Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE)}},
        {nullptr, nullptr, {command(Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE)}},
        {nullptr,
         nullptr,
         {command(QKeyCombination(Qt::Key_F6), ID_NEXT_PANE), command(Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE)}},
        {KEYS_ESC, KEYS_ESC_MEANING, {onBoard(Qt::Key_Escape, ESCAPE)}},
        // The hint menu's keys (ours).
        {KEYS_HINT, KEYS_HINT_MEANING, {command(QKeyCombination(Qt::Key_H), ID_AID_HINT)}},
        {KEYS_HINT_STAGED, KEYS_HINT_STAGED_MEANING, {command(Qt::SHIFT | Qt::Key_H, ID_AID_HINT_STAGED)}},
        {KEYS_CHECK, KEYS_CHECK_MEANING, {command(QKeyCombination(Qt::Key_F4), ID_AID_CHECK)}},
        {KEYS_BACK_TO_MISTAKE,
         KEYS_BACK_TO_MISTAKE_MEANING,
         {command(QKeyCombination(Qt::Key_F5), ID_AID_BACK_TO_MISTAKE)}},
        {KEYS_COUNT, KEYS_COUNT_MEANING, {command(QKeyCombination(Qt::Key_F7), ID_AID_COUNT)}},
        // The player's notes (ours).
        {KEYS_NOTES_MODE, KEYS_NOTES_MODE_MEANING, {command(QKeyCombination(Qt::Key_N), ID_NOTES_MODE)}},
        {KEYS_NOTE_DIGITS,
         KEYS_NOTE_DIGITS_MEANING,
         {noteKey(Qt::Key_1, 1), noteKey(Qt::Key_2, 2), noteKey(Qt::Key_3, 3), noteKey(Qt::Key_4, 4),
          noteKey(Qt::Key_5, 5), noteKey(Qt::Key_6, 6), noteKey(Qt::Key_7, 7), noteKey(Qt::Key_8, 8),
          noteKey(Qt::Key_9, 9), noteKey(Qt::Key_A, 10), noteKey(Qt::Key_B, 11), noteKey(Qt::Key_C, 12),
          noteKey(Qt::Key_D, 13), noteKey(Qt::Key_E, 14), noteKey(Qt::Key_F, 15), noteKey(Qt::Key_G, 16)}},
        {KEYS_FILL_NOTES, KEYS_FILL_NOTES_MEANING, {command(QKeyCombination(Qt::Key_M), ID_FILL_NOTES)}},
        // The play clock's pause (ours); Ctrl+Shift+P for keyboards without Pause.
        {KEYS_CLOCK_PAUSE,
         KEYS_CLOCK_PAUSE_MEANING,
         {command(QKeyCombination(Qt::Key_Pause), ID_CLOCK_PAUSE),
          command(Qt::CTRL | Qt::SHIFT | Qt::Key_P, ID_CLOCK_PAUSE)}},
        // The keys that speak (ours): R for the row, L for the line down
        // (the column), W for the box (its frame, waku); I for the counts.
        {KEYS_SPEAK_UNIT,
         KEYS_SPEAK_UNIT_MEANING,
         {command(QKeyCombination(Qt::Key_R), ID_SPEAK_ROW), command(QKeyCombination(Qt::Key_L), ID_SPEAK_COLUMN),
          command(QKeyCombination(Qt::Key_W), ID_SPEAK_BOX)}},
        {KEYS_SPEAK_MISSING,
         KEYS_SPEAK_MISSING_MEANING,
         {command(Qt::SHIFT | Qt::Key_R, ID_SPEAK_ROW_MISSING), command(Qt::SHIFT | Qt::Key_L, ID_SPEAK_COLUMN_MISSING),
          command(Qt::SHIFT | Qt::Key_W, ID_SPEAK_BOX_MISSING)}},
        {KEYS_SPEAK_COUNTS, KEYS_SPEAK_COUNTS_MEANING, {command(QKeyCombination(Qt::Key_I), ID_SPEAK_COUNTS)}},
        // Ours: Tab reaches the view as the window's focus key (focusInEvent,
        // focusNextPrevChild) rather than as a key press; both show the cursor.
        {KEYS_TAB, KEYS_TAB_MEANING, {onBoard(Qt::Key_Tab, SHOW_CURSOR)}},
    };
    return table;
}

const KeyBinding* boardKey(int key, bool ctrl)
{
    const QKeyCombination pressed(ctrl ? Qt::ControlModifier : Qt::NoModifier, static_cast<Qt::Key>(key));
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& b : row.keys)
            if (b.act != KeyAct::COMMAND && b.key == pressed)
                return &b;
    return nullptr;
}

QKeyCombination menuKeyOf(unsigned id)
{
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& b : row.keys)
            if (b.act == KeyAct::COMMAND && b.command == id)
                return b.key;
    return QKeyCombination();
}

std::vector<std::string> keyHelpLines()
{
    std::vector<std::string> lines;
    for (const KeyRow& row : keyTable())
        if (row.names)
            lines.push_back(std::string(row.names) + texts::KEY_HELP_SEPARATOR + row.meaning);
    return lines;
}

void CDolkamineView::setCursorCell(int col, int row, bool shown)
{
    // The frame sits inside the cell's tile: repainting the tile's square of
    // the widget from the screen image takes an old frame away.
    const auto tile = [this](int c, int r) {
        return toWidget(QRect(layout::cellX(c), layout::cellY(r), layout::TILE, layout::TILE));
    };
    if (cursorShown_)
        update(tile(cursorCol_, cursorRow_));
    cursorCol_ = col;
    cursorRow_ = row;
    cursorShown_ = shown;
    if (cursorShown_)
        update(tile(cursorCol_, cursorRow_));
    // The digit lit may follow the cursor.
    if (tintShowing())
        updateAidsEverywhere();
    access_->cursorMoved();
}

bool CDolkamineView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (isBusy()) {
        // Esc cancels whatever modifiers are held; every other key is
        // dropped while the work runs.
        const KeyBinding* b = boardKey(key, false);
        if (b && b->act == KeyAct::ESCAPE && !cancelled_)
            cancelWork();
        return true;
    }
    const int n = g_size;
    if (n == 0)
        return false;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    const KeyBinding* b = boardKey(key, ctrl);
    if (!b)
        return false;
    // The cursor may stand outside a board that has shrunk since.
    int col = std::min(cursorCol_, n - 1), row = std::min(cursorRow_, n - 1);
    const auto moveTo = [this](int c, int r) {
        setCursorCell(c, r, true);
        return true;
    };
    // A step while the cursor is hidden only shows it where it stands (the
    // last cell pressed, at first the top-left one).
    const auto step = [&](int c, int r) { return cursorShown_ ? moveTo(c, r) : moveTo(col, row); };
    switch (b->act) {
    case KeyAct::STEP_LEFT: return step((col + n - 1) % n, row);
    case KeyAct::STEP_RIGHT: return step((col + 1) % n, row);
    case KeyAct::STEP_UP: return step(col, (row + n - 1) % n);
    case KeyAct::STEP_DOWN: return step(col, (row + 1) % n);
    case KeyAct::EDGE_LEFT: return moveTo(0, row);
    case KeyAct::EDGE_RIGHT: return moveTo(n - 1, row);
    case KeyAct::EDGE_TOP: return moveTo(col, 0);
    case KeyAct::EDGE_BOTTOM: return moveTo(col, n - 1);
    case KeyAct::ROW_START: return moveTo(0, row);
    case KeyAct::ROW_END: return moveTo(n - 1, row);
    case KeyAct::FIRST_CELL: return moveTo(0, 0);
    case KeyAct::LAST_CELL: return moveTo(n - 1, n - 1);
    case KeyAct::SHOW_CURSOR: return moveTo(col, row);
    case KeyAct::ESCAPE:
        if (overlay_.empty() && overlay_.hintStage == 0)
            return false;
        dismissOverlay();
        return true;
    case KeyAct::DIGIT_UP:
        dismissOverlay();
        applyRepaint(play::selectDigit(g_digit <= 1 ? n : g_digit - 1));
        return true;
    case KeyAct::DIGIT_DOWN:
        dismissOverlay();
        applyRepaint(play::selectDigit(g_digit >= n ? 1 : g_digit + 1));
        return true;
    case KeyAct::UPPER_BUTTON:
        dismissOverlay();
        pressButtonByKey(true);
        return true;
    case KeyAct::LOWER_BUTTON:
        dismissOverlay();
        pressButtonByKey(false);
        return true;
    case KeyAct::DIGIT:
        // The press on the digit's bar tile, then the press on the cursor's
        // cell.
        if (b->digit > n)
            return false;
        dismissOverlay();
        setCursorCell(col, row, true);
        applyRepaint(play::selectDigit(b->digit));
        pressCell(col, row);
        return true;
    case KeyAct::NOTE:
        if (b->digit > n)
            return false;
        dismissOverlay();
        setCursorCell(col, row, true);
        toggleNoteAt(col, row, b->digit);
        return true;
    case KeyAct::CLEAR:
        dismissOverlay();
        setCursorCell(col, row, true);
        clearCellAt(col, row);
        return true;
    case KeyAct::COMMAND: break;  // the main window's shortcuts
    }
    return false;
}

void CDolkamineView::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CDolkamineView::pressButtonByKey(bool upper)
{
    // A key is pressed by accident more easily than a button: before the
    // player's answers or notes go, the key asks (Ctrl+Z brings them back
    // all the same). The buttons themselves never ask.
    const char* question = nullptr;
    if (upper) {
        if (play::upperButtonSolves() && (game::anyNotes() || game::canUndo()))
            question = texts::ASK_AUTO_ANSWER;
    } else if (g_mode == MODE_ANSWERING) {
        question = texts::ASK_BACK_TO_START;
    } else if (g_mode == MODE_ANSWER && game::anyNotes()) {
        question = texts::ASK_TO_SETUP;
    }
    if (question && prompts_.confirmKeyLoss && !prompts_.confirmKeyLoss(question))
        return;
    if (upper)
        pressUpperButton();
    else
        pressLowerButton();
}

void CDolkamineView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    const Qt::FocusReason why = event->reason();
    if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::ShortcutFocusReason)
        showCursorForKeys();
}

bool CDolkamineView::focusNextPrevChild(bool next)
{
    const bool moved = QWidget::focusNextPrevChild(next);
    // Nothing else in the window takes the focus: Tab stays on the board.
    if (hasFocus()) {
        showCursorForKeys();
        return true;
    }
    return moved;
}

void CDolkamineView::showCursorForKeys()
{
    const int n = g_size;
    if (n == 0 || isBusy() || cursorShown_)
        return;
    setCursorCell(std::min(cursorCol_, n - 1), std::min(cursorRow_, n - 1), true);
}
