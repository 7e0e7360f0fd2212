// SPDX-License-Identifier: MIT
// The display scale of ours: the view paints its screen image in board pixels
// exactly as at 100 %, and the widget shows it bigger, each board pixel as
// scale / 100 device pixels (platform/displayscale). Presses are mapped back
// to board pixels before they are hit-tested, repaint requests forward to the
// widget's pixels that show them, and the window is fitted to the board at
// the scaled size. Beyond the area the board painting covers (1024 x 800
// board pixels) a scaled window shows the board's ground (teal as
// painted). From 150 % on the solver's candidates and the notes are drawn
// again from outlines at the device's size, since their few pixels repeated
// stay blocky and, in a 16 x 16 cell, the candidates' images overlap.
// Here too: the high-contrast choice, which picks the painting's look.
#include "board/board.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "platform/displayscale.h"
#include "platform/windowfit.h"
#include "view/view.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace {

// The ink of each candidate's image in a sheet (index k, 1 to 16), read from
// the sheet itself so the outlines keep the look's colours.
const std::array<QRgb, 17>& candidateInks(int sheetId)
{
    static std::map<int, std::array<QRgb, 17>> made;
    auto it = made.find(sheetId);
    if (it != made.end())
        return it->second;
    std::array<QRgb, 17> inks{};
    CBitmap sheet;
    sheet.LoadBitmap(sheetId);
    const QImage img = sheet.image().convertToFormat(QImage::Format_RGB32);
    for (int k = 1; k <= 16; ++k) {
        const int x0 = sprites::MARK_X, y0 = sprites::markY(k);
        const QRgb ground = img.pixel(x0 + 13, y0 + 8) | 0xff000000u;  // no image's pixel
        inks[static_cast<size_t>(k)] = ground;
        for (int y = 1; y < layout::TILE - 1 && inks[static_cast<size_t>(k)] == ground; ++y)
            for (int x = 1; x < layout::TILE - 1; ++x)
                if ((img.pixel(x0 + x, y0 + y) | 0xff000000u) != ground) {
                    inks[static_cast<size_t>(k)] = img.pixel(x0 + x, y0 + y) | 0xff000000u;
                    break;
                }
    }
    return made.emplace(sheetId, inks).first->second;
}

// Text drawn from its outline filling box, as tall as the box and narrowed
// where it would be wider.
void fillText(QPainter& p, const QString& text, const QRectF& box, const QColor& color)
{
    // The outlines are made once per text: a full board asks for thousands.
    static std::map<QString, QPainterPath> made;
    auto it = made.find(text);
    if (it == made.end()) {
        QFont font;
        font.setPixelSize(100);
        font.setBold(true);
        QPainterPath path;
        path.addText(0, 0, font, text);
        it = made.emplace(text, path).first;
    }
    const QPainterPath& path = it->second;
    const QRectF ink = path.boundingRect();
    const double sy = box.height() / ink.height();
    const double sx = std::min(sy, box.width() / ink.width());
    QTransform t;
    t.translate(box.center().x() - ink.center().x() * sx, box.center().y() - ink.center().y() * sy);
    t.scale(sx, sy);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    const QTransform before = p.transform();
    p.setTransform(t, true);
    p.drawPath(path);
    p.setTransform(before);
}

}  // namespace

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

void CDolkamineView::paintScaled(QPainter& p, const QImage& shown, const QImage& picture, const QRect& widgetRect)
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
    if (scale_ >= 150) {
        drawCandidatesAtScale(part, device, shown, picture);
        if (&shown == &shown_)
            drawNotesAtScale(part, device, shown);
    }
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

void CDolkamineView::drawCandidatesAtScale(QImage& part, const QRect& device, const QImage& shown,
                                           const QImage& picture) const
{
    const int n = shownSize_;
    if (n != 9 && n != 16)
        return;
    const LookColours look = lookColours(boardLook());
    const std::array<QRgb, 17>& inks = candidateInks(look.sheetId);
    const QRgb boxLine = toQColor(look.boxLine).rgb();
    const int per = n == 9 ? 3 : 4;
    const auto dev = [this](int board) { return displayscale::toDevice(board, scale_); };
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const uint32_t open = shownCandidates_[c][r];
            if (open == 0)
                continue;
            // The cell inside its borders, where its candidates' images lie.
            const int bx = layout::cellX(c) + 1, by = layout::cellY(r) + 1, side = layout::TILE - 2;
            const QRect inside(QPoint(dev(bx), dev(by)), QPoint(dev(bx + side) - 1, dev(by + side) - 1));
            const QRect here = inside & device;
            if (here.isEmpty())
                continue;
            // The cell's ground, as the picture shows it at the one pixel of
            // the inside that no candidate's image uses (13, 8 of the tile).
            const QPoint free(layout::cellX(c) + 13, layout::cellY(r) + 8);
            if (!picture.rect().contains(free))
                continue;
            const QRgb ground = picture.pixel(free) | 0xff000000u;
            // The outlines, drawn on a layer of the cell's size.
            QImage layer(inside.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(ground);
            {
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing, true);
                lp.setPen(Qt::NoPen);
                const double slotW = inside.width() / double(per), slotH = inside.height() / double(per);
                for (int k = 1; k <= n; ++k) {
                    if (!(open & (1u << (k - 1))))
                        continue;
                    const QRectF slot((k - 1) % per * slotW, (k - 1) / per * slotH, slotW, slotH);
                    // A device pixel clear on every side, so no two touch.
                    const QRectF box = slot.adjusted(1, 1, -1, -1);
                    fillText(lp, QString::number(k), box, QColor::fromRgb(inks[static_cast<size_t>(k)]));
                }
            }
            // Onto the pixels whose board pixel shows the picture as painted:
            // the aids drawn over the cell stay as they are. On the inside's
            // outer ring a box line may lie (no two images overlap there),
            // and stays.
            for (int y = here.top(); y <= here.bottom(); ++y) {
                const int py = displayscale::toBoard(y, scale_);
                const bool edgeRow = py == by || py == by + side - 1;
                QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y - device.top()));
                const QRgb* layerRow = reinterpret_cast<const QRgb*>(layer.constScanLine(y - inside.top()));
                for (int x = here.left(); x <= here.right(); ++x) {
                    const int px = displayscale::toBoard(x, scale_);
                    if (!shown.rect().contains(px, py) || !picture.rect().contains(px, py) ||
                        shown.pixel(px, py) != picture.pixel(px, py))
                        continue;
                    if ((edgeRow || px == bx || px == bx + side - 1) &&
                        (picture.pixel(px, py) | 0xff000000u) == boxLine)
                        continue;
                    row[x - device.left()] = layerRow[x - inside.left()] | 0xff000000u;
                }
            }
        }
}

void CDolkamineView::drawNotesAtScale(QImage& part, const QRect& device, const QImage& shown) const
{
    const int n = shownSize_;
    if ((n != 9 && n != 16) || !anyNoteShown_)
        return;
    const QRgb ink = noteInk().rgb();
    const QColor inkColor = noteInk();
    const auto dev = [this](int board) { return displayscale::toDevice(board, scale_); };
    const auto toDevice = [&dev](const QRect& r) {
        return QRect(QPoint(dev(r.left()), dev(r.top())), QPoint(dev(r.right() + 1) - 1, dev(r.bottom() + 1) - 1));
    };
    struct Slot {
        QRect device;
        QRgb ground;
    };
    std::vector<Slot> drawn;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const game::NoteMask mask = shownNotes_[c][r];
            const QRect tile(layout::cellX(c), layout::cellY(r), layout::TILE, layout::TILE);
            const QRect cell = toDevice(tile);
            if (mask == 0 || !cell.intersects(device) || !shown.rect().contains(tile))
                continue;
            // One layer for the cell's notes, the size of the tile.
            QImage layer(cell.size(), QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            drawn.clear();
            {
                QPainter lp(&layer);
                lp.setRenderHint(QPainter::Antialiasing, true);
                lp.translate(-cell.left(), -cell.top());
                for (int d = 1; d <= n; ++d) {
                    if (!(mask & (1u << (d - 1))))
                        continue;
                    const QRect slot = noteSlot(tile.left(), tile.top(), d, n);
                    // The slot's own ground (the cell's, or the tint): its
                    // most common colour besides the note's ink.
                    std::array<std::pair<QRgb, int>, 8> seen{};
                    size_t kinds = 0;
                    for (int y = slot.top(); y <= slot.bottom(); ++y)
                        for (int x = slot.left(); x <= slot.right(); ++x) {
                            const QRgb px = shown.pixel(x, y) | 0xff000000u;
                            if (px == ink)
                                continue;
                            size_t i = 0;
                            while (i < kinds && seen[i].first != px)
                                ++i;
                            if (i == kinds && kinds < seen.size())
                                seen[kinds++] = {px, 0};
                            if (i < kinds)
                                ++seen[i].second;
                        }
                    if (kinds == 0)
                        continue;
                    const QRgb ground =
                        std::max_element(seen.begin(), seen.begin() + static_cast<long>(kinds), [](auto& a, auto& b) {
                            return a.second < b.second;
                        })->first;
                    const QRect inDevice = toDevice(slot);
                    drawn.push_back({inDevice, ground});
                    lp.fillRect(inDevice, QColor::fromRgb(ground));
                    const QString text = n == 9 || d < 10 ? QString::number(d) : QString(QChar(u'A' + (d - 10)));
                    fillText(lp, text, QRectF(inDevice).adjusted(1, 1, -1, -1), inkColor);
                }
            }
            // Over each slot's ground and the note's repeated pixels; what
            // else lies there (the cursor, a clash ring) stays.
            for (const Slot& slot : drawn) {
                const QRect here = slot.device & device;
                for (int y = here.top(); y <= here.bottom(); ++y) {
                    QRgb* row = reinterpret_cast<QRgb*>(part.scanLine(y - device.top()));
                    const QRgb* layerRow = reinterpret_cast<const QRgb*>(layer.constScanLine(y - cell.top()));
                    for (int x = here.left(); x <= here.right(); ++x) {
                        QRgb& px = row[x - device.left()];
                        const QRgb was = px | 0xff000000u;
                        if (was == slot.ground || was == ink)
                            px = layerRow[x - cell.left()] | 0xff000000u;
                    }
                }
            }
        }
}
