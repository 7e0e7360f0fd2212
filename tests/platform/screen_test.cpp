// SPDX-License-Identifier: MIT
// The view's screen: repaint requests, the invalid region, the erase, and
// the window fitting arithmetic.
#include "platform/screen.h"
#include "platform/windowfit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Three colours tell apart what last touched a pixel: magenta is the test's own starting fill,
// green is the drawing routine, and WINDOW_BACKGROUND is the erase. The screen tests send repaint
// requests to a CScreen, let it paint, then read single pixels, the invalid region and the
// counters to see which steps ran and where.
constexpr COLORREF MAGENTA = RGB(255, 0, 255);
constexpr COLORREF GREEN = RGB(0, 128, 0);

// QRgb and COLORREF keep red and blue in opposite byte positions, so the channels are repacked
// before a comparison. Alpha is dropped.
COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// A screen whose drawing routine paints everything green and records the clip
// it was given.
struct Recorder {
    CScreen screen;
    std::vector<QRegion> clips;
    int requests = 0;
    int painted = 0;
    bool draws = true;

    // The handlers capture this, so a Recorder has to stay where it was built; a copy's handlers
    // would still count into the first object.
    Recorder()
    {
        screen.image().fill(toQColor(MAGENTA));
        screen.setDrawHandler([this](CDC* dc) {
            // Recorded before the draws check, so a paint with drawing switched off still leaves
            // its clip here.
            clips.push_back(dc->clipRegion());
            // Fills the whole least client area whatever the clip is, so a pixel that stays
            // magenta shows that the clip held the fill back.
            if (draws)
                dc->FillSolidRect(0, 0, 1024, 800, GREEN);
        });
        screen.setUpdateRequestHandler([this] { ++requests; });
        screen.setPaintedHandler([this](const QRegion&) { ++painted; });
    }
};

TEST(Screen, ClientImageIsAtLeast1024By800)
{
    CScreen small(100, 100);
    EXPECT_EQ(small.image().size(), QSize(1024, 800));
    CScreen big(1200, 900);
    EXPECT_EQ(big.image().size(), QSize(1200, 900));
    // Width and height grow separately and never shrink: 500 is below 1024 and changes nothing,
    // while 1000 exceeds 800 and adds rows 800 to 999.
    small.ensureSize(500, 1000);
    EXPECT_EQ(small.image().size(), QSize(1024, 1000));
    // The new part waits for a paint with erase.
    EXPECT_EQ(small.invalidRegion(), QRegion(QRect(0, 800, 1024, 200)));
    EXPECT_TRUE(small.erasePending());
}

TEST(Screen, InvalidateRectWholeAreaWithoutErasePaintsLater)
{
    Recorder r;
    r.screen.InvalidateRect(nullptr, false);
    EXPECT_EQ(r.screen.invalidRegion(), QRegion(QRect(0, 0, 1024, 800)));
    EXPECT_FALSE(r.screen.erasePending());
    EXPECT_EQ(r.screen.paintCount(), 0);
    EXPECT_EQ(r.requests, 1);
    EXPECT_EQ(at(r.screen.image(), 500, 500), MAGENTA);

    r.screen.UpdateWindow();
    EXPECT_EQ(r.screen.paintCount(), 1);
    ASSERT_EQ(r.clips.size(), 1u);
    EXPECT_EQ(r.clips[0], QRegion(QRect(0, 0, 1024, 800)));
    EXPECT_TRUE(r.screen.invalidRegion().isEmpty());
    EXPECT_EQ(at(r.screen.image(), 500, 500), GREEN);

    // Nothing invalid: no paint.
    r.screen.UpdateWindow();
    EXPECT_EQ(r.screen.paintCount(), 1);
}

TEST(Screen, RedrawWindowRectangleInvalidatesOnlyThatRectangle)
{
    Recorder r;
    const CRect cell(50, 60, 77, 87);
    r.screen.RedrawWindow(&cell, RDW_INVALIDATE);
    // CRect's right and bottom are exclusive, while QRect takes a width and height: 77 - 50 = 27
    // and 87 - 60 = 27, so the last column is 76 and the last row 86.
    EXPECT_EQ(r.screen.invalidRegion(), QRegion(QRect(50, 60, 27, 27)));
    EXPECT_FALSE(r.screen.erasePending());
    EXPECT_EQ(r.screen.paintCount(), 0);
    r.screen.UpdateWindow();
    // The drawing routine painted everything, the clip kept only the cell:
    // its right column and bottom row are outside.
    EXPECT_EQ(at(r.screen.image(), 50, 60), GREEN);
    EXPECT_EQ(at(r.screen.image(), 76, 86), GREEN);
    EXPECT_EQ(at(r.screen.image(), 77, 70), MAGENTA);
    EXPECT_EQ(at(r.screen.image(), 60, 87), MAGENTA);
    EXPECT_EQ(at(r.screen.image(), 49, 60), MAGENTA);
}

TEST(Screen, RequestsAddUpUntilThePaint)
{
    Recorder r;
    const CRect a(0, 0, 10, 10), b(100, 100, 110, 120);
    r.screen.RedrawWindow(&a, RDW_INVALIDATE);
    r.screen.InvalidateRect(&b, false);
    r.screen.UpdateWindow();
    ASSERT_EQ(r.clips.size(), 1u);
    // One paint serves both requests, and its clip is their exact union, not the bounding
    // rectangle from (0, 0) to (110, 120).
    EXPECT_EQ(r.clips[0], QRegion(QRect(0, 0, 10, 10)) + QRegion(QRect(100, 100, 10, 20)));
    // Requests outside the client area are cut to it.
    const CRect outside(1000, 790, 2000, 900);
    r.screen.InvalidateRect(&outside, false);
    // Cut at 1024 x 800, which leaves 1024 - 1000 = 24 columns and 800 - 790 = 10 rows.
    EXPECT_EQ(r.screen.invalidRegion(), QRegion(QRect(1000, 790, 24, 10)));
}

TEST(Screen, PaintAllNowErasesAndPaintsBeforeReturning)
{
    Recorder r;
    r.draws = false;  // show the erase alone
    r.screen.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(r.screen.paintCount(), 1);
    EXPECT_EQ(r.painted, 1);
    EXPECT_EQ(r.requests, 0);  // nothing left for later
    EXPECT_TRUE(r.screen.invalidRegion().isEmpty());
    EXPECT_FALSE(r.screen.erasePending());
    EXPECT_EQ(at(r.screen.image(), 0, 0), WINDOW_BACKGROUND);
    EXPECT_EQ(at(r.screen.image(), 1023, 799), WINDOW_BACKGROUND);
}

TEST(Screen, EraseOnlyWhenAsked)
{
    Recorder r;
    r.draws = false;
    const CRect a(10, 10, 20, 20);
    r.screen.RedrawWindow(&a, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(at(r.screen.image(), 15, 15), MAGENTA);  // painted, not erased
    r.screen.InvalidateRect(&a, true);
    r.screen.UpdateWindow();
    EXPECT_EQ(at(r.screen.image(), 15, 15), WINDOW_BACKGROUND);
    EXPECT_EQ(at(r.screen.image(), 25, 15), MAGENTA);  // only the invalid region
}

TEST(Screen, ARequestMadeWhilePaintingWaitsForTheNextPaint)
{
    CScreen screen;
    int paints = 0;
    screen.setDrawHandler([&](CDC*) {
        // Only the first paint asks again, so the second one leaves nothing new behind.
        if (++paints == 1)
            screen.InvalidateRect(nullptr, false);
    });
    screen.InvalidateRect(nullptr, false);
    screen.UpdateWindow();
    EXPECT_EQ(paints, 1);
    // The request made inside the handler must outlive the paint that was running. Emptying the
    // invalid region after the handler returns would lose it.
    EXPECT_FALSE(screen.invalidRegion().isEmpty());
    screen.UpdateWindow();
    EXPECT_EQ(paints, 2);
}

TEST(Screen, RequestLogKeepsEachCallAsMadeAndOnlyTheLatest)
{
    Recorder r;
    const CRect a(1, 2, 3, 4);
    r.screen.InvalidateRect(nullptr, false);
    r.screen.InvalidateRect(&a, true);
    r.screen.RedrawWindow(&a, RDW_INVALIDATE);
    r.screen.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    r.screen.UpdateWindow();  // a paint is no request
    const std::vector<RepaintRequest>& log = r.screen.requestLog();
    ASSERT_EQ(log.size(), 4u);
    // The log keeps the form of the call: a null rectangle becomes the flag with an empty CRect,
    // and InvalidateRect's erase argument becomes RDW_ERASE alone, without RDW_INVALIDATE.
    const RepaintRequest expected[] = {
        {RepaintRequest::INVALIDATE_RECT, true, CRect(), 0},
        {RepaintRequest::INVALIDATE_RECT, false, a, RDW_ERASE},
        {RepaintRequest::REDRAW_WINDOW, false, a, RDW_INVALIDATE},
        {RepaintRequest::REDRAW_WINDOW, true, CRect(), RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW},
    };
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_TRUE(log[i] == expected[i]) << "request " << i;

    // A long-running window keeps only the latest requests.
    for (int i = 0; i < 100; ++i) {
        const CRect cell(i, 0, i + 1, 1);
        r.screen.RedrawWindow(&cell, RDW_INVALIDATE);
    }
    ASSERT_EQ(r.screen.requestLog().size(), CScreen::REQUEST_LOG_SIZE);
    EXPECT_EQ(r.screen.requestLog().back().rect, CRect(99, 0, 100, 1));
    // Each request's left edge is its number, 0 to 99, so the oldest one kept is 100 less the
    // log's size; a limit of 40 would give 60. This needs a limit of at most 100, or the four
    // earlier requests would still be in front.
    EXPECT_EQ(r.screen.requestLog().front().rect.left, static_cast<int>(100 - CScreen::REQUEST_LOG_SIZE));
    r.screen.clearRequestLog();
    EXPECT_TRUE(r.screen.requestLog().empty());
}

TEST(WindowFit, OuterSizeLessFrameUnlessTheViewWouldBeTooSmall)
{
    struct Case {
        const char* what;
        QSize outer;
        QMargins frame;
        QSize aroundView;
        QSize minView;
        QSize window;
        QSize view;
    };
    // With frame and menu bar, the window is 523 - 4 - 4 = 515 by 373 - 24 - 4 = 345, and the view
    // loses 22 more rows, giving 323. With the thick frame, 523 - 40 = 483 and 373 - 80 - 30 = 263
    // fall below the least view of 495 x 305, so the view takes that size and the window is built
    // back up from it: 305 + 30 = 335.
    const Case cases[] = {
        {"no frame reported", {523, 373}, {}, {0, 0}, {495, 305}, {523, 373}, {523, 373}},
        {"frame and menu bar", {523, 373}, {4, 24, 4, 4}, {0, 22}, {495, 305}, {515, 345}, {515, 323}},
        {"16 x 16 board", {712, 562}, {4, 24, 4, 4}, {0, 22}, {684, 494}, {704, 534}, {704, 512}},
        {"thick frame: the view keeps the painted area",
         {523, 373},
         {20, 60, 20, 20},
         {0, 30},
         {495, 305},
         {495, 335},
         {495, 305}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No scale is passed, so these sizes also pin down what the default scale gives.
        const WindowFit fit = fitWindow(c.outer, c.frame, c.aroundView, c.minView);
        EXPECT_EQ(fit.windowSize, c.window);
        EXPECT_EQ(fit.viewSize, c.view);
    }
}

}  // namespace
