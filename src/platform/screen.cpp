// SPDX-License-Identifier: MIT
#include "platform/screen.h"

#include <algorithm>

// Keeps the client area as an image and gathers the region to repaint until UpdateWindow draws it.
// InvalidateRect and RedrawWindow log the request and grow invalid_, then ask for a later paint or
// run one at once; ensureSize adds newly gained area without logging. UpdateWindow runs the draw
// handler, then passes the region to the painted handler.
CScreen::CScreen(int width, int height)
        : image_(std::max(width, MIN_WIDTH), std::max(height, MIN_HEIGHT), QImage::Format_RGB32)
{
    image_.fill(toQColor(WINDOW_BACKGROUND));
}

void CScreen::ensureSize(int width, int height)
{
    width = std::max(width, MIN_WIDTH);
    height = std::max(height, MIN_HEIGHT);
    if (width <= image_.width() && height <= image_.height())
        return;
    const QRect old = image_.rect();
    // Each side takes the larger value, so the image never shrinks: 1200 x 800 asked of a 1024 x
    // 900 image gives 1200 x 900.
    QImage grown(std::max(width, old.width()), std::max(height, old.height()), QImage::Format_RGB32);
    grown.fill(toQColor(WINDOW_BACKGROUND));
    for (int y = 0; y < old.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), old.width(),
                    reinterpret_cast<QRgb*>(grown.scanLine(y)));
    image_ = std::move(grown);
    invalid_ |= QRegion(image_.rect()).subtracted(QRegion(old));
    erase_ = true;
    if (request_)
        request_();
}

void CScreen::invalidate(const CRect* rect)
{
    QRegion add = rect ? QRegion(toQRect(*rect)) : QRegion(image_.rect());
    // Clipped to the image, so a rectangle wholly outside it adds nothing and causes no paint by
    // itself.
    invalid_ |= add & QRegion(image_.rect());
}

void CScreen::logRequest(RepaintRequest::Call call, const CRect* rect, unsigned flags)
{
    if (requests_.size() >= REQUEST_LOG_SIZE)
        requests_.erase(requests_.begin());
    RepaintRequest r;
    r.call = call;
    r.whole = rect == nullptr;
    if (rect)
        r.rect = *rect;
    r.flags = flags;
    requests_.push_back(r);
}

void CScreen::InvalidateRect(const CRect* rect, bool erase)
{
    logRequest(RepaintRequest::INVALIDATE_RECT, rect, erase ? RDW_ERASE : 0);
    invalidate(rect);
    if (erase)
        erase_ = true;
    if (request_ && !invalid_.isEmpty())
        request_();
}

void CScreen::RedrawWindow(const CRect* rect, unsigned flags)
{
    logRequest(RepaintRequest::REDRAW_WINDOW, rect, flags);
    if (flags & RDW_INVALIDATE)
        invalidate(rect);
    // Tested after the invalidation above, so an area added by this same call counts.
    if ((flags & RDW_ERASE) && !invalid_.isEmpty())
        erase_ = true;
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    else if (request_ && !invalid_.isEmpty())
        request_();
}

void CScreen::UpdateWindow()
{
    if (invalid_.isEmpty())
        return;
    // Take the request first: a repaint asked for while drawing waits for
    // the next paint, as on any window.
    const QRegion region = invalid_;
    const bool erase = erase_;
    invalid_ = QRegion();
    erase_ = false;
    {
        CDC dc(&image_);
        dc.setClipRegion(region);
        // QRect::right() and bottom() are the last pixels inside, while CRect excludes its edges,
        // hence the + 1: columns 0 to 9 are passed as 0 and 10.
        if (erase)
            for (const QRect& r : region)
                dc.FillSolidRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1, WINDOW_BACKGROUND);
        if (draw_)
            draw_(&dc);
    }
    ++paints_;
    if (painted_)
        painted_(region);
}
