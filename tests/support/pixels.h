// SPDX-License-Identifier: MIT
// Reading painted pixels in tests: colours, and the committed sprite sheet
// to compare tiles with.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "platform/dc.h"
#include "paint/layout.h"
#include "paint/paint.h"

inline COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Pixels of colour c in r (both edges included).
inline int countColour(const QImage& img, const QRect& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) == c)
                ++n;
    return n;
}

inline const QImage& sheet()
{
    static const QImage img = [] {
        initViewResources();
        CBitmap b;
        EXPECT_TRUE(b.LoadBitmap(sprites::SHEET_ID));
        return b.image();
    }();
    return img;
}

// Pixels of img in the w x h area at (x, y) that differ from the sheet's area
// at (sx, sy).
inline int diffFromSheet(const QImage& img, int x, int y, int w, int h, int sx, int sy)
{
    int wrong = 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if ((img.pixel(x + i, y + j) & 0xffffff) != (sheet().pixel(sx + i, sy + j) & 0xffffff))
                ++wrong;
    return wrong;
}
