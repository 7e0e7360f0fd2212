// SPDX-License-Identifier: MIT
#include "view/view.h"

#include "board/board.h"
#include "platform/windowfit.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "view/accessible.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

CDolkamineView::CDolkamineView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Keys reach the board (keyboard play) without a click first.
    setFocusPolicy(Qt::StrongFocus);
    screen_.setDrawHandler([this](CDC* dc) { OnDraw(dc); });
    a11y::installFactory();
    access_ = new a11y::BoardAccess(this);
    // Every change of the state repaints: the accessible board follows the
    // same requests.
    screen_.setUpdateRequestHandler([this] {
        update();
        access_->changed();
    });
    screen_.setPaintedHandler([this](const QRegion& region) {
        // A paint made at once (not from our own paint event) is shown at
        // once too, so the window shows it while a long task runs.
        if (!inPaintEvent_ && isVisible())
            repaint(toWidget(region));
    });
    connect(this, &CDolkamineView::gameMoved, this, &CDolkamineView::onGameMoved);
    connect(this, &CDolkamineView::gameMoved, access_, [this] { access_->changed(true); });
    connect(this, &CDolkamineView::busyChanged, access_, &a11y::BoardAccess::busyChanged);
    // A new window is invalid and erased as a whole.
    screen_.InvalidateRect(nullptr, true);
}

void CDolkamineView::OnDraw(CDC* pDC)
{
    paintBoard(pDC, [this](int cx, int cy) { fitMainWindow(cx, cy, g_size); });
}

void CDolkamineView::InvalidateRect(const CRect* rect, bool erase) { screen_.InvalidateRect(rect, erase); }

void CDolkamineView::RedrawWindow(const CRect* rect, unsigned flags) { screen_.RedrawWindow(rect, flags); }

QSize CDolkamineView::sizeHint() const
{
    const int n = g_size ? g_size : 9;
    return toWidget(QRect(0, 0, layout::paintedWidth(n), layout::paintedHeight(n))).size();
}

void CDolkamineView::fitMainWindow(int cx, int cy, int n)
{
    lastFit_ = QSize(cx, cy);
    ++fits_;
    // A board grown beyond the screen at this scale is shown at the largest
    // one that fits. The screen image follows at the next paint: this may run
    // inside one, while the image is being drawn on.
    const int fitting = largestFittingScale(n, scale_);
    if (fitting != scale_) {
        scale_ = fitting;
        updateGeometry();
        update();
    }
    QWidget* top = window();
    const QSize aroundView = (top == this) ? QSize(0, 0) : top->size() - size();
    const QSize minView(layout::paintedWidth(n), layout::paintedHeight(n));
    QWindow* handle = top->windowHandle();
    const WindowFit fit = fitWindow(QSize(cx, cy), handle ? handle->frameMargins() : QMargins(),
                                    aroundView.expandedTo(QSize(0, 0)), minView, viewPerBoard());
    top->resize(fit.windowSize);
}

void CDolkamineView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    if (!isBusy()) {
        const QSize board = boardSizeOfWidget();
        screen_.ensureSize(board.width(), board.height());
        inPaintEvent_ = true;
        screen_.UpdateWindow();
        inPaintEvent_ = false;
        shownSize_ = g_size;
        shadedSize_ = shadeDiagonals_ && g_diagonal == 1 ? g_size : 0;
        takeShownNotes();
        // A paint may change the board itself (the reset of a new size).
        access_->changed();
    }
    // While the work runs off the window's thread nothing is drawn anew: the
    // kept picture is shown (after Esc during a solve, the one of before the
    // press).
    const QImage& picture = isSolving() && cancelled_ ? beforeSolveImage_ : screen_.image();
    // The aids lie on the board's cells: there the window shows the picture
    // with them drawn over it, made afresh for the part being painted in a
    // buffer of our own (a pixel or two beyond, for the pixels a scale shares
    // between neighbours). The rest of the buffer is never shown.
    QRect board;
    if (aidsShowing()) {
        board = toQRect(layout::boardRect(shownSize_));
        if (notesMode_)
            board |= notesLabelRect();
        board &= picture.rect();
    }
    QRegion plain(event->rect());
    QRegion withAids = board.isEmpty() ? QRegion() : plain & toWidget(board);
    if (!withAids.isEmpty()) {
        if (shown_.size() != picture.size() || shown_.format() != picture.format())
            shown_ = QImage(picture.size(), picture.format());
        const QRect painted = withAids.boundingRect();
        const QRect fresh =
            QRect(toBoard(painted.topLeft()), toBoard(painted.bottomRight())).adjusted(-2, -2, 2, 2) & picture.rect();
        {
            QPainter copy(&shown_);
            copy.setCompositionMode(QPainter::CompositionMode_Source);
            copy.drawImage(fresh.topLeft(), picture, fresh);
        }
        drawAids(shown_, fresh);
        plain -= withAids;
    }
    showPart(p, picture, picture, plain);
    showPart(p, shown_, picture, withAids);
}

void CDolkamineView::showPart(QPainter& p, const QImage& image, const QImage& picture, const QRegion& widgetRegion)
{
    for (const QRect& r : widgetRegion) {
        if (scaled()) {
            paintScaled(p, image, picture, r);
            continue;
        }
        const QRect inside = r & image.rect();
        p.drawImage(inside.topLeft(), image, inside);
        // A window grown since a solve began shows the window background beyond.
        for (const QRect& beyond : QRegion(r).subtracted(QRegion(image.rect())))
            p.fillRect(beyond, toQColor(WINDOW_BACKGROUND));
    }
}

bool CDolkamineView::aidsShowing() const
{
    const bool marks = !overlay_.empty() && !blinkHidden_;
    const bool cursor = cursorShown_ && cursorCol_ < shownSize_ && cursorRow_ < shownSize_;
    return marks || cursor || shadedSize_ != 0 || notesShowing();
}

QImage CDolkamineView::composeShown(const QImage& picture) const
{
    QImage shown = picture.copy();
    drawAids(shown, shown.rect());
    return shown;
}

void CDolkamineView::drawAids(QImage& image, const QRect& clip) const
{
    {
        QPainter p(&image);
        p.setClipRect(clip);
        drawNotes(p, clip);
        drawNotesLabel(p);
    }
    if (!overlay_.empty() && !blinkHidden_) {
        CDC dc(&image);
        dc.setClipRegion(QRegion(clip));
        drawOverlay(&dc);
    }
    QPainter p(&image);
    p.setClipRect(clip);
    drawDiagonalShade(p);
    if (cursorShown_ && cursorCol_ < shownSize_ && cursorRow_ < shownSize_)
        drawCursor(p);
}

void CDolkamineView::drawCursor(QPainter& p) const
{
    // The keyboard's cell cursor: a white line round a blue frame, inside
    // the cell's borders, so it reads on every tile colour. At a display
    // scale it grows with the board.
    drawCursorFrame(p, layout::cellX(cursorCol_), layout::cellY(cursorRow_), shownNotes_[cursorCol_][cursorRow_] != 0,
                    boardLook() != BoardLook::STANDARD);
}

void CDolkamineView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize board = boardSizeOfWidget();
    screen_.ensureSize(board.width(), board.height());
}

void CDolkamineView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The scales offered follow the screen the window is on.
    QWindow* handle = window()->windowHandle();
    if (!handle || handle == watchedWindow_)
        return;
    watchedWindow_ = handle;
    connect(handle, &QWindow::screenChanged, this, &CDolkamineView::watchScreen);
    watchScreen(handle->screen());
}
