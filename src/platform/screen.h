// SPDX-License-Identifier: MIT
// The view's screen: the client area kept as an image, with the region that
// waits to be painted and whether it is to be erased first. Repaint requests
// only grow the region; painting runs the view's drawing routine on the image,
// clipped to the region, after filling the region with the window background
// when an erase was asked. The window then shows the image.
#pragma once

#include "platform/dc.h"

#include <QImage>
#include <QRegion>

#include <functional>
#include <vector>

inline QRect toQRect(const CRect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Flags of RedrawWindow.
constexpr unsigned RDW_INVALIDATE = 0x0001;  // add the rectangle to the invalid region
constexpr unsigned RDW_ERASE = 0x0004;       // erase the invalid region before painting
constexpr unsigned RDW_UPDATENOW = 0x0100;   // paint the invalid region before returning

// One repaint request as the screen received it. The screen keeps the latest
// few, so a test can check which requests an action made.
struct RepaintRequest {
    enum Call { INVALIDATE_RECT, REDRAW_WINDOW };
    Call call = INVALIDATE_RECT;
    bool whole = true;   // no rectangle: the whole client area
    CRect rect;          // the rectangle, when not whole
    unsigned flags = 0;  // RedrawWindow: its RDW_* flags; InvalidateRect: RDW_ERASE when erase was asked
    friend bool operator==(const RepaintRequest&, const RepaintRequest&) = default;
};

// The background of the view's window class.
constexpr COLORREF WINDOW_BACKGROUND = RGB(255, 255, 255);

class CScreen {
public:
    static constexpr int MIN_WIDTH = 1024;
    static constexpr int MIN_HEIGHT = 800;

    explicit CScreen(int width = MIN_WIDTH, int height = MIN_HEIGHT);

    // The routine that paints the client area (the view's OnDraw).
    void setDrawHandler(std::function<void(CDC*)> draw) { draw_ = std::move(draw); }
    // Called when the invalid region grows without an immediate paint: the
    // window schedules a paint for later.
    void setUpdateRequestHandler(std::function<void()> request) { request_ = std::move(request); }
    // Called after a paint with the region that changed on the image.
    void setPaintedHandler(std::function<void(const QRegion&)> painted) { painted_ = std::move(painted); }

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    QRect clientRect() const { return image_.rect(); }
    const QRegion& invalidRegion() const { return invalid_; }
    bool erasePending() const { return erase_; }
    // Number of paints run so far.
    int paintCount() const { return paints_; }

    // Makes the client area at least this big (never below 1024 x 800); a
    // new part is invalid and erased, as a freshly uncovered window area.
    void ensureSize(int width, int height);

    // rect null: the whole client area. erase: erase before the next paint.
    void InvalidateRect(const CRect* rect, bool erase);
    // flags: RDW_INVALIDATE, RDW_ERASE, RDW_UPDATENOW (see above).
    void RedrawWindow(const CRect* rect, unsigned flags);
    // Paints the invalid region now, if there is one.
    void UpdateWindow();

    // The latest repaint requests (at most REQUEST_LOG_SIZE), oldest first.
    static constexpr size_t REQUEST_LOG_SIZE = 64;
    const std::vector<RepaintRequest>& requestLog() const { return requests_; }
    void clearRequestLog() { requests_.clear(); }

private:
    void invalidate(const CRect* rect);
    void logRequest(RepaintRequest::Call call, const CRect* rect, unsigned flags);

    QImage image_;
    QRegion invalid_;
    bool erase_ = false;
    int paints_ = 0;
    std::vector<RepaintRequest> requests_;
    std::function<void(CDC*)> draw_;
    std::function<void()> request_;
    std::function<void(const QRegion&)> painted_;
};
