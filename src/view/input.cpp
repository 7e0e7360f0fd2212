// The mouse input of the board window and the mode machine: the digit bar,
// the cells, the two buttons of the right-hand column, the move history with
// its undo, and the repaint request that follows each change. Every action
// happens on a press; releases only end the capture. Puzzle rules are not
// decided here: conflicts, resets, clearing and solving are the board's and
// the solver's operations.
#include "board/board.h"
#include "solver/solver.h"
#include "view/layout.h"
#include "view/view.h"

#include <QMouseEvent>

namespace {

// Appends one record to the move history. The record that would be the 200th
// empties the history instead: every move stays on the board, but none of
// them can be taken back any more. A count at or past the capacity never
// comes from the program (the data file refuses one); it is taken as an
// empty history rather than writing past the arrays.
void appendHistory(int col, int row, int digit)
{
    if (g_historyLen >= HISTORY_CAPACITY)
        g_historyLen = 0;
    g_historyCol[g_historyLen] = static_cast<uint8_t>(col);
    g_historyRow[g_historyLen] = static_cast<uint8_t>(row);
    g_historyDigit[g_historyLen] = static_cast<uint8_t>(digit);
    ++g_historyLen;
    if (g_historyLen > HISTORY_CAPACITY - 1)
        g_historyLen = 0;
}

// Takes back the newest record. A column byte below REMOVAL_OFFSET is an
// entered answer, which is emptied again; otherwise it is a removed answer,
// which comes back as an answer (never as a given). Only the column byte
// tells the two apart. Taking back the last record returns to answer mode
// with an empty history.
void undoLastMove()
{
    if (g_historyLen == 0)
        return;
    const int i = g_historyLen - 1;
    const int n = g_size;
    if (g_historyCol[i] < REMOVAL_OFFSET) {
        const int col = g_historyCol[i], row = g_historyRow[i];
        // A record that points off the board is never written by the
        // program; it is dropped without touching any cell.
        if (col < n && row < n)
            g_board[col][row].code = 0;
    } else {
        const int col = g_historyCol[i] - REMOVAL_OFFSET, row = g_historyRow[i] - REMOVAL_OFFSET;
        const int digit = g_historyDigit[i];
        if (col < n && row >= 0 && row < n && digit >= 1 && digit <= n)
            g_board[col][row].code = static_cast<uint8_t>(ANSWER_BASE + digit);
    }
    --g_historyLen;
    if (g_historyLen == 0)
        g_mode = MODE_ANSWER;
}

}  // namespace

void CDolkamineView::SetCapture() { capture_ = true; }

void CDolkamineView::ReleaseCapture() { capture_ = false; }

void CDolkamineView::OnLButtonDown(QPoint point)
{
    SetCapture();
    const int n = g_size;
    const int x = point.x(), y = point.y();

    // The digit bar selects the digit that the next press on a cell enters,
    // in every mode.
    if (layout::strictlyInside(layout::digitBarHitArea(n), x, y)) {
        g_digit = static_cast<uint8_t>(layout::digitAt(y));
        const CRect bar = layout::digitBarRect(n);
        RedrawWindow(&bar, RDW_INVALIDATE);
    }

    // A cell: an empty one takes the selected digit unless the digit already
    // stands in its row, column or box. Anything else is refused silently.
    if (layout::strictlyInside(layout::boardHitArea(n), x, y)) {
        const int col = layout::colAt(x), row = layout::rowAt(y);
        Cell& cell = g_board[col][row];
        if (cell.code == 0 && !digitConflicts(col, row)) {
            const CRect cellRect = layout::cellRect(col, row);
            if (g_mode == MODE_SETUP) {
                cell.code = static_cast<uint8_t>(GIVEN_BASE + g_digit);
                RedrawWindow(&cellRect, RDW_INVALIDATE);
            } else {
                g_mode = MODE_ANSWERING;
                cell.code = static_cast<uint8_t>(ANSWER_BASE + g_digit);
                appendHistory(col, row, g_digit);
                // The first recorded move changes the buttons as well.
                if (g_historyLen == 1)
                    InvalidateRect(nullptr, false);
                else
                    RedrawWindow(&cellRect, RDW_INVALIDATE);
            }
        }
    }

    // The lower button: "解答モードへ", "作成モードへ" or "最初に戻る".
    if (layout::strictlyInside(layout::lowerButtonHitArea(n), x, y)) {
        switch (g_mode) {
        case MODE_SETUP:
            // A status message that is showing stays.
            g_mode = MODE_ANSWER;
            g_historyLen = 0;
            break;
        case MODE_ANSWER:
            g_status = STATUS_NONE;
            g_mode = MODE_SETUP;
            break;
        case MODE_ANSWERING:
        case MODE_SOLVED:
            clearAnswers();
            g_mode = MODE_ANSWER;
            g_status = STATUS_NONE;
            g_historyLen = 0;
            break;
        default:
            break;
        }
        InvalidateRect(nullptr, false);
    }

    // The upper button: "全クリア", "自動解答" or "1つ戻る".
    if (layout::strictlyInside(layout::upperButtonHitArea(n), x, y)) {
        switch (g_mode) {
        case MODE_SETUP:
        case MODE_SOLVED:
            resetBoard();
            g_status = STATUS_NONE;
            g_mode = MODE_SETUP;
            break;
        case MODE_ANSWER:
            // The solver runs inside this press and nothing else is painted
            // until it returns, so the analysing message is painted (with an
            // erase) before it starts and stays on screen while it runs.
            g_status = STATUS_ANALYSING;
            RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            g_status = STATUS_NONE;
            solvePuzzle();
            g_mode = MODE_SOLVED;
            break;
        case MODE_ANSWERING:
            undoLastMove();
            break;
        default:
            break;
        }
        // With an empty history the buttons may have changed; otherwise only
        // the board has.
        if (g_historyLen == 0) {
            InvalidateRect(nullptr, false);
        } else {
            const CRect board = layout::boardRect(n);
            RedrawWindow(&board, RDW_INVALIDATE);
        }
    }
}

void CDolkamineView::OnLButtonUp() { ReleaseCapture(); }

void CDolkamineView::OnRButtonDown(QPoint point)
{
    SetCapture();
    const int n = g_size;
    const int x = point.x(), y = point.y();
    if (!layout::strictlyInside(layout::boardHitArea(n), x, y))
        return;
    const int col = layout::colAt(x), row = layout::rowAt(y);
    Cell& cell = g_board[col][row];
    const CRect cellRect = layout::cellRect(col, row);
    switch (g_mode) {
    case MODE_SETUP:
        // Empties any occupied cell, given or not; its marks stay.
        if (cell.code != 0) {
            cell.code = 0;
            RedrawWindow(&cellRect, RDW_INVALIDATE);
        }
        break;
    case MODE_ANSWERING:
        // Removes an answer and records the removal; a given stays.
        if (cell.code > ANSWER_BASE) {
            appendHistory(col + REMOVAL_OFFSET, row + REMOVAL_OFFSET, cell.code - ANSWER_BASE);
            cell.code = 0;
            RedrawWindow(&cellRect, RDW_INVALIDATE);
        }
        break;
    default:
        // Before the first move and after the solver nothing is removed.
        break;
    }
}

void CDolkamineView::OnRButtonUp() { ReleaseCapture(); }

// Qt's implicit grab sends the release to the widget that took the press, so
// a press on the view always reaches its release here, wherever the pointer
// is by then.
void CDolkamineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    held_ |= event->button();
    switch (event->button()) {
    case Qt::LeftButton:
        OnLButtonDown(point);
        break;
    case Qt::RightButton:
        OnRButtonDown(point);
        break;
    default:
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
}

void CDolkamineView::mouseReleaseEvent(QMouseEvent* event)
{
    held_ &= ~event->button();
    switch (event->button()) {
    case Qt::LeftButton:
        OnLButtonUp();
        break;
    case Qt::RightButton:
        OnRButtonUp();
        break;
    default:
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
}

// Every press acts once, however fast it follows the one before. Qt reports
// the second press of a double click as a double-click event in place of a
// press, so that event is handled as the press it stands for. Should a
// platform report the press itself as well, the button is already down and
// the double-click event is dropped.
void CDolkamineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (held_ & event->button()) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}
