// SPDX-License-Identifier: MIT
// The display scale of ours: the view paints its screen image in board pixels
// exactly as at 100 %, and the widget shows it bigger, each board pixel as
// scale / 100 device pixels (platform/displayscale). Presses are mapped back
// to board pixels before they are hit-tested, repaint requests forward to the
// widget's pixels that show them, and the window is fitted to the board at
// the scaled size. Beyond the area the board painting covers (1024 x 800
// board pixels) a scaled window shows the board's ground (teal as
// painted).
#include "board/board.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "platform/displayscale.h"
#include "platform/windowfit.h"
#include "view/view.h"

#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <iterator>

bool CDolkamineView::scaled() const { return scale_ != 100 || devicePixelRatio() != 1.0; }

double CDolkamineView::viewPerBoard() const { return scale_ / (100.0 * devicePixelRatio()); }

void CDolkamineView::setDisplayScale(int percent)
{
    if (percent == scale_ || std::find(std::begin(displayscale::CHOICES), std::end(displayscale::CHOICES), percent) ==
                                 std::end(displayscale::CHOICES))
        return;
    scale_ = percent;
    const QSize board = boardSizeOfWidget();
    screen_.ensureSize(board.width(), board.height());
    updateGeometry();
    update();
    // The board shown at the new scale gets a window of that size; before
    // the first paint there is no board yet, and the first paint fits it.
    if (isVisible() && g_size != 0)
        fitMainWindow(layout::windowWidth(g_size), layout::windowHeight(g_size), g_size);
}

void CDolkamineView::OnUpdateDisplayScale(CCmdUI* pCmdUI)
{
    const int percent = scaleOfCommand(pCmdUI->m_nID);
    pCmdUI->SetCheck(percent == scale_);
    pCmdUI->Enable(displayScaleFits(percent));
}

bool CDolkamineView::displayScaleFits(int percent) const { return scaleFits(g_size ? g_size : 9, percent); }

QSize CDolkamineView::windowSizeAt(int n, int percent) const
{
    // As the window fit computes it, at that scale.
    const QWidget* top = window();
    const QSize aroundView = (top == this) ? QSize(0, 0) : (top->size() - size()).expandedTo(QSize(0, 0));
    const QWindow* handle = top->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const WindowFit fit =
        fitWindow(QSize(layout::windowWidth(n), layout::windowHeight(n)), frame, aroundView,
                  QSize(layout::paintedWidth(n), layout::paintedHeight(n)), percent / (100.0 * devicePixelRatio()));
    return fit.windowSize.grownBy(frame);
}

bool CDolkamineView::scaleFits(int n, int percent) const
{
    const QScreen* where = window()->screen();
    if (percent == 100 || !where)
        return true;
    const QSize outer = windowSizeAt(n, percent);
    const QSize room = where->availableGeometry().size();
    return outer.width() <= room.width() && outer.height() <= room.height();
}

int CDolkamineView::largestFittingScale(int n, int percent) const
{
    int best = 100;
    for (int c : displayscale::CHOICES)
        if (c <= percent && c > best && scaleFits(n, c))
            best = c;
    return best;
}

void CDolkamineView::watchScreen(QScreen* screen)
{
    disconnect(screenRoom_);
    if (screen)
        screenRoom_ = connect(screen, &QScreen::availableGeometryChanged, this, &CDolkamineView::fitToScreen,
                              Qt::QueuedConnection);
    // Once the move that brought the window here has been dealt with: a
    // resize made while the move is being reported does not hold.
    QMetaObject::invokeMethod(this, &CDolkamineView::fitToScreen, Qt::QueuedConnection);
}

void CDolkamineView::fitToScreen()
{
    // The size shown, not g_size: this may come while a solve owns the puzzle
    // variables. Before the first paint there is nothing to fit.
    const int n = shownSize_;
    if (n == 0 || largestFittingScale(n, scale_) == scale_)
        return;
    fitMainWindow(layout::windowWidth(n), layout::windowHeight(n), n);
}

QPoint CDolkamineView::toBoard(QPointF widgetPoint) const
{
    if (!scaled())
        return widgetPoint.toPoint();
    const double ratio = devicePixelRatio();
    const auto axis = [this, ratio](double w) {
        const double device = std::floor(w * ratio);
        return device < 0 ? -1 : displayscale::toBoard(static_cast<int>(device), scale_);
    };
    return QPoint(axis(widgetPoint.x()), axis(widgetPoint.y()));
}

QRect CDolkamineView::toWidget(const QRect& boardRect) const
{
    if (!scaled() || boardRect.isEmpty())
        return boardRect;
    const double ratio = devicePixelRatio();
    const auto from = [this, ratio](int i) {
        return static_cast<int>(std::floor(displayscale::toDevice(i, scale_) / ratio));
    };
    const auto to = [this, ratio](int i) {
        return static_cast<int>(std::ceil(displayscale::toDevice(i, scale_) / ratio));
    };
    return QRect(QPoint(from(boardRect.left()), from(boardRect.top())),
                 QPoint(to(boardRect.right() + 1) - 1, to(boardRect.bottom() + 1) - 1));
}

QRegion CDolkamineView::toWidget(const QRegion& boardRegion) const
{
    if (!scaled())
        return boardRegion;
    QRegion out;
    for (const QRect& r : boardRegion)
        out |= toWidget(r);
    return out;
}

QSize CDolkamineView::boardSizeOfWidget() const
{
    if (!scaled())
        return size();
    const double ratio = devicePixelRatio();
    const auto axis = [this, ratio](int w) {
        const int device = static_cast<int>(std::ceil(w * ratio));
        return device > 0 ? displayscale::toBoard(device - 1, scale_) + 1 : 0;
    };
    return QSize(axis(width()), axis(height()));
}

void CDolkamineView::paintScaled(QPainter& p, const QImage& shown, const QRect& widgetRect)
{
    const double ratio = devicePixelRatio();
    const QRect device(QPoint(static_cast<int>(std::floor(widgetRect.left() * ratio)),
                              static_cast<int>(std::floor(widgetRect.top() * ratio))),
                       QPoint(static_cast<int>(std::ceil((widgetRect.right() + 1) * ratio)) - 1,
                              static_cast<int>(std::ceil((widgetRect.bottom() + 1) * ratio)) - 1));
    // At 100 % the picture is shown whole, the window background beyond it;
    // bigger, the board's own area is, and its ground beyond it.
    const bool asPainted = scale_ == 100;
    const QRect painted = asPainted ? shown.rect() : QRect(0, 0, layout::PAINT_LIMIT_W, layout::PAINT_LIMIT_H);
    const QRgb beyond = toQColor(asPainted ? WINDOW_BACKGROUND : lookColours(boardLook()).ground).rgb();
    QImage part = displayscale::scaledPart(shown, device, scale_, painted, beyond);
    part.setDevicePixelRatio(ratio);
    p.drawImage(QPointF(device.left() / ratio, device.top() / ratio), part);
}

void CDolkamineView::setShadeDiagonals(bool on)
{
    shadeDiagonals_ = on;
    update();
}

void CDolkamineView::drawDiagonalShade(QPainter& p) const
{
    const int n = shadedSize_;
    if (n == 0)
        return;
    // Multiplied in: white tiles turn a pale amber, the digits and the black
    // lines keep their colour.
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QColor shade(255, 236, 196);
    for (int i = 0; i < n; ++i) {
        p.fillRect(QRect(layout::cellX(i), layout::cellY(i), layout::PITCH, layout::PITCH), shade);
        if (n - 1 - i != i)
            p.fillRect(QRect(layout::cellX(n - 1 - i), layout::cellY(i), layout::PITCH, layout::PITCH), shade);
    }
    p.restore();
}

CDolkamineView::Contrast CDolkamineView::contrastOfCommand(unsigned id)
{
    switch (id) {
    case ID_CONTRAST_ON: return Contrast::ON;
    case ID_CONTRAST_FOLLOW: return Contrast::FOLLOW;
    default: return Contrast::OFF;
    }
}

void CDolkamineView::setContrast(Contrast choice)
{
    contrast_ = choice;
    applyContrast();
}

void CDolkamineView::applyContrast()
{
    BoardLook look = BoardLook::STANDARD;
    if (contrast_ == Contrast::ON)
        look = BoardLook::CONTRAST;
    else if (contrast_ == Contrast::FOLLOW) {
        // A dark palette draws its text lighter than its window.
        const QPalette& pal = palette();
        const bool dark = pal.color(QPalette::Window).lightness() < pal.color(QPalette::WindowText).lightness();
        look = dark ? BoardLook::CONTRAST_DARK : BoardLook::CONTRAST;
    }
    if (look == boardLook())
        return;
    setBoardLook(look);
    // Busy, the kept picture stays; the next paint after the work shows it.
    screen_.InvalidateRect(nullptr, true);
    update();
}

void CDolkamineView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && contrast_ == Contrast::FOLLOW)
        applyContrast();
}
