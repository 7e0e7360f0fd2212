// SPDX-License-Identifier: MIT
// The mouse input of the board window: each press is hit-tested against the
// layout and handed to the play action of the area it hit; the view then asks
// for the repaint that the action returns. Every action happens on a press;
// releases only end the capture.
#include "paint/layout.h"
#include "play/game.h"
#include "play/play.h"
#include "view/view.h"

#include <QMouseEvent>

void CDolkamineView::SetCapture() { capture_ = true; }

void CDolkamineView::ReleaseCapture() { capture_ = false; }

void CDolkamineView::applyRepaint(const play::Repaint& repaint)
{
    const int n = g_size;
    switch (repaint.kind) {
    case play::Repaint::NONE: break;
    case play::Repaint::CELL: {
        const CRect cell = layout::cellRect(repaint.col, repaint.row);
        RedrawWindow(&cell, RDW_INVALIDATE);
        break;
    }
    case play::Repaint::DIGIT_BAR: {
        const CRect bar = layout::digitBarRect(n);
        RedrawWindow(&bar, RDW_INVALIDATE);
        break;
    }
    case play::Repaint::BOARD: {
        const CRect board = layout::boardRect(n);
        RedrawWindow(&board, RDW_INVALIDATE);
        break;
    }
    case play::Repaint::ALL: InvalidateRect(nullptr, false); break;
    }
    // The tint follows the digit lit, and the rings every digit on the board.
    if (repaint.kind != play::Repaint::NONE && (tintShowing() || showClashes_))
        updateAidsEverywhere();
}

void CDolkamineView::OnLButtonDown(QPoint point)
{
    SetCapture();
    dismissOverlay();
    const int n = g_size;
    const int x = point.x(), y = point.y();
    // The areas do not overlap, so at most one of these acts.
    if (layout::strictlyInside(layout::digitBarHitArea(n), x, y))
        applyRepaint(play::selectDigit(layout::digitAt(y)));
    if (layout::strictlyInside(layout::boardHitArea(n), x, y))
        pressCell(layout::colAt(x), layout::rowAt(y));
    if (layout::strictlyInside(layout::lowerButtonHitArea(n), x, y))
        pressLowerButton();
    if (layout::strictlyInside(layout::upperButtonHitArea(n), x, y))
        pressUpperButton();
}

void CDolkamineView::pressCell(int col, int row)
{
    // In the notes mode an empty cell of answer mode takes a note; anything
    // else is pressed as always.
    if (notesMode_ && game::canNote(col, row)) {
        toggleNoteAt(col, row, g_digit);
        return;
    }
    play::Repaint repaint;
    {
        game::StepScope step;
        repaint = game::enterDigit(col, row);
    }
    applyRepaint(repaint);
    if (repaint.kind == play::Repaint::NONE)
        noteRefusal(col, row);
    else
        gameChanged();
}

void CDolkamineView::clearCellAt(int col, int row)
{
    play::Repaint repaint;
    {
        game::StepScope step;
        repaint = play::clearCell(col, row);
    }
    applyRepaint(repaint);
    if (repaint.kind != play::Repaint::NONE)
        gameChanged();
}

void CDolkamineView::OnLButtonUp() { ReleaseCapture(); }

void CDolkamineView::OnRButtonDown(QPoint point)
{
    SetCapture();
    dismissOverlay();
    const int x = point.x(), y = point.y();
    if (layout::strictlyInside(layout::boardHitArea(g_size), x, y))
        clearCellAt(layout::colAt(x), layout::rowAt(y));
}

void CDolkamineView::OnRButtonUp() { ReleaseCapture(); }

// Qt's implicit grab sends the release to the widget that took the press, so
// a press on the view always reaches its release here, wherever the pointer
// is by then.
void CDolkamineView::mousePressEvent(QMouseEvent* event)
{
    // In board pixels: at a display scale the press hits what it shows.
    const QPoint point = toBoard(event->position());
    held_ |= event->button();
    // While the work runs off the window's thread, presses are dropped, not
    // kept for later.
    if (isBusy()) {
        event->accept();
        return;
    }
    // A press on the board takes the cell cursor away; the next key shows it
    // again on the pressed cell.
    if (layout::strictlyInside(layout::boardHitArea(g_size), point.x(), point.y()))
        setCursorCell(layout::colAt(point.x()), layout::rowAt(point.y()), false);
    switch (event->button()) {
    case Qt::LeftButton: OnLButtonDown(point); break;
    case Qt::RightButton: OnRButtonDown(point); break;
    default: QWidget::mousePressEvent(event); return;
    }
    event->accept();
}

void CDolkamineView::mouseReleaseEvent(QMouseEvent* event)
{
    held_ &= ~event->button();
    switch (event->button()) {
    case Qt::LeftButton: OnLButtonUp(); break;
    case Qt::RightButton: OnRButtonUp(); break;
    default: QWidget::mouseReleaseEvent(event); return;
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
