// SPDX-License-Identifier: MIT
// The display scale's arithmetic: which board pixel each device pixel shows,
// the scaled picture against Qt's own nearest-neighbour upscaling, the teal
// beyond the painted area, the default that follows the device pixel ratio,
// and the window fit at a scale.
#include "platform/displayscale.h"
#include "platform/windowfit.h"

#include <gtest/gtest.h>

#include <QColor>

namespace {

using namespace displayscale;

TEST(DisplayScale, DevicePixelsMapBackToTheBoardPixelTheyShow)
{
    struct Case {
        int percent;
        int firstDevice[6];  // the first device pixel of board pixels 0 .. 5
    };
    // 150 %: every other board pixel is shown twice (1, 2, 1, 2 ...).
    const Case cases[] = {
        {100, {0, 1, 2, 3, 4, 5}},
        {150, {0, 1, 3, 4, 6, 7}},
        {200, {0, 2, 4, 6, 8, 10}},
        {300, {0, 3, 6, 9, 12, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(toDevice(i, c.percent), c.firstDevice[i]) << i;
        // Every device pixel shows the board pixel whose run it is in, over
        // a width larger than any screen.
        int board = 0;
        for (int x = 0; x < 8000; ++x) {
            if (toDevice(board + 1, c.percent) == x)
                ++board;
            ASSERT_EQ(toBoard(x, c.percent), board) << "device pixel " << x;
        }
        // A whole factor shows every board pixel the same number of times.
        if (c.percent % 100 == 0) {
            for (int i = 0; i < 100; ++i)
                ASSERT_EQ(toDevice(i + 1, c.percent) - toDevice(i, c.percent), c.percent / 100);
        }
    }
}

TEST(DisplayScale, DefaultFollowsTheDevicePixelRatio)
{
    const std::pair<double, int> cases[] = {{0.5, 100},  {1.0, 100}, {1.2, 100}, {1.25, 100}, {1.4, 150}, {1.5, 150},
                                            {1.75, 150}, {1.9, 200}, {2.0, 200}, {2.5, 200},  {3.0, 300}, {4.0, 300}};
    for (const auto& [ratio, percent] : cases)
        EXPECT_EQ(forDevicePixelRatio(ratio), percent) << ratio;
}

// A picture with a pixel pattern that shows any shift or stretch.
QImage pattern(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb((x * 37 + y * 11) & 255, (x * 5 + y * 71) & 255, (x ^ y) & 255));
    return img;
}

TEST(DisplayScale, WholeFactorsAreQtsNearestUpscalingForAnyPart)
{
    const QImage img = pattern(64, 48);
    const QRect all = img.rect();
    for (int percent : {100, 200, 300}) {
        SCOPED_TRACE(percent);
        const int k = percent / 100;
        const QImage expected = img.scaled(img.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        EXPECT_TRUE(scaledPart(img, QRect(QPoint(0, 0), expected.size()), percent, all, 0) == expected);
        // A part that starts and ends inside a board pixel, as a repaint of
        // an odd widget rectangle asks for.
        const QRect part(7, 5, 41, 29);
        EXPECT_TRUE(scaledPart(img, part, percent, all, 0) == expected.copy(part));
    }
}

TEST(DisplayScale, BeyondThePaintedAreaTheFillColour)
{
    const QImage img = pattern(40, 30);
    const QRgb teal = qRgb(0, 128, 128);
    const QRect painted(0, 0, 32, 24);
    for (int percent : {100, 150, 200, 300}) {
        SCOPED_TRACE(percent);
        // Larger than the picture itself too.
        const QImage shown = scaledPart(img, QRect(0, 0, 140, 110), percent, painted, teal);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const int bx = toBoard(x, percent), by = toBoard(y, percent);
                const QRgb want = painted.contains(bx, by) ? img.pixel(bx, by) : teal;
                ASSERT_EQ(shown.pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(WindowFit, AtADisplayScaleTheViewGrowsAndTheFrameAndMenuDoNot)
{
    struct Case {
        const char* what;
        QMargins frame;
        QSize aroundView;
        double scale;
        QSize window;
        QSize view;
    };
    const Case cases[] = {
        {"1: as without a scale", {4, 24, 4, 4}, {0, 22}, 1.0, {515, 345}, {515, 323}},
        {"2", {4, 24, 4, 4}, {0, 22}, 2.0, {1030, 668}, {1030, 646}},
        {"1.5, rounded up", {4, 24, 4, 4}, {0, 22}, 1.5, {773, 507}, {773, 485}},
        {"3, no frame", {}, {0, 0}, 3.0, {1569, 1119}, {1569, 1119}},
        {"0.5 (100 % on a screen of ratio 2)", {}, {0, 20}, 0.5, {262, 197}, {262, 177}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowFit fit = fitWindow({523, 373}, c.frame, c.aroundView, {495, 305}, c.scale);
        EXPECT_EQ(fit.windowSize, c.window);
        EXPECT_EQ(fit.viewSize, c.view);
    }
    // The view's least size is kept before the scale applies.
    const WindowFit thick = fitWindow({523, 373}, {20, 60, 20, 20}, {0, 30}, {495, 305}, 2.0);
    EXPECT_EQ(thick.viewSize, QSize(990, 610));
}

}  // namespace
