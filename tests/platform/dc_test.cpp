// SPDX-License-Identifier: MIT
// The drawing layer's pixel rules, read back from QImages.
#include "platform/dc.h"
#include "support/qtapp.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTransform>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Draws through CDC onto small in-memory images and compares the resulting pixels with exact
// expectations. A typical test makes an image with blank() or page(), puts a CDC on it, selects
// pens, brushes, fonts or bitmaps, draws, and reads colours back through at(). Copies between
// bitmaps go through a second, memory CDC. The application environment is registered during static
// initialisation, before the tests run, because Qt's font and painting code needs an application
// object; GoogleTest takes ownership of it.
const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF TEAL = RGB(0, 128, 128);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

QImage blank(int w = 60, int h = 60, COLORREF c = WHITE)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(toQColor(c));
    return img;
}

// Rebuilds the colour channel by channel, because a QRgb also carries an alpha byte and a plain
// cast would not equal the RGB() constants.
COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// Used in comparisons so that a failure prints a readable colour: TEAL becomes "#008080". That is
// seven characters and a terminator, well within the buffer.
std::string hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// ------------------------------------------------------------ objects

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectOfItsKind)
{
    QImage img = blank();
    CDC dc(&img);
    CPen a(PS_SOLID, 2, RED), b(PS_SOLID, 3, BLUE);
    CBrush brush(TEAL);

    // The first selection hands back the default pen, black and one unit wide. Keeping that
    // pointer is what allows the default to be selected again below.
    CPen* stock = dc.SelectObject(&a);
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->width(), 1);
    EXPECT_EQ(stock->color(), RGB(0, 0, 0));
    EXPECT_EQ(dc.SelectObject(&b), &a);
    EXPECT_EQ(dc.SelectObject(stock), &b);
    EXPECT_EQ(dc.currentPen(), stock);

    CBrush* stockBrush = dc.SelectObject(&brush);
    ASSERT_NE(stockBrush, nullptr);
    EXPECT_EQ(stockBrush->color(), WHITE);
    EXPECT_EQ(dc.SelectObject(stockBrush), &brush);

    // Bitmaps go only into memory device contexts.
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(4, 4));
    EXPECT_EQ(dc.SelectObject(&bmp), nullptr);
    // Declared after bmp and therefore destroyed before it, so the bitmap outlives the device
    // context it was selected into.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap* stockBitmap = mem.SelectObject(&bmp);
    ASSERT_NE(stockBitmap, nullptr);
    EXPECT_EQ(mem.SelectObject(stockBitmap), &bmp);
}

TEST(DeviceContext, TextStateSettersReturnThePreviousValue)
{
    QImage img = blank();
    CDC dc(&img);
    // Each setter is called twice: the first result shows the default, the second shows that the
    // first call took effect.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetBkMode(OPAQUE), TRANSPARENT);
    EXPECT_EQ(dc.SetBkColor(TEAL), WHITE);
    EXPECT_EQ(dc.SetBkColor(RED), TEAL);
    EXPECT_EQ(dc.SetTextColor(BLUE), RGB(0, 0, 0));
    EXPECT_EQ(dc.SetTextColor(RED), BLUE);
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_LOMETRIC);
}

// ------------------------------------------------------------ rectangles and lines

// Rectangle(10, 10, 30, 30) with a red pen of width w and a teal brush, read
// along the row y = 20: which x are pen, brush or untouched.
struct RectCase {
    // A pen of width w covers w pixels starting w / 2, rounded down, before the edge line. With w
    // = 3 the left edge at 10 gives 9 to 11 and the right edge at 29 gives 28 to 30. The right
    // edge is at 29 because the coordinate 30 is exclusive.
    int width;
    int firstPen;  // leftmost pen pixel
    int lastLeftPen;
    int firstRightPen;
    int lastPen;  // rightmost pen pixel
};

TEST(DeviceContext, RectangleFillsAndStrokesItsOutermostPixelLines)
{
    const RectCase cases[] = {
        {1, 10, 10, 29, 29},  // a 1-unit pen lies on the outermost pixels
        {2, 9, 10, 28, 29},   // bands l-1 .. l and r-2 .. r-1
        {3, 9, 11, 28, 30},   // bands centred on l and on r-1
        {4, 8, 11, 27, 30},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE("pen width " + std::to_string(c.width));
        QImage img = blank();
        CDC dc(&img);
        CPen pen(PS_SOLID, c.width, RED);
        CBrush brush(TEAL);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        dc.Rectangle(10, 10, 30, 30);
        // Runs over the whole row, not just the rectangle, so that ink outside the expected bands
        // fails as well.
        for (int x = 0; x < 60; ++x) {
            COLORREF want = WHITE;
            if ((x >= c.firstPen && x <= c.lastLeftPen) || (x >= c.firstRightPen && x <= c.lastPen))
                want = RED;
            else if (x > c.lastLeftPen && x < c.firstRightPen)
                want = TEAL;
            EXPECT_EQ(hex(at(img, x, 20)), hex(want)) << "x = " << x;
            // The same rule along the column x = 20.
            EXPECT_EQ(hex(at(img, 20, x)), hex(want)) << "y = " << x;
        }
    }
}

TEST(DeviceContext, NullPenAndNullBrushLeaveTheirPartAlone)
{
    QImage img = blank();
    CDC dc(&img);
    CPen none(PS_NULL, 1, RED);
    CBrush teal(TEAL);
    dc.SelectObject(&none);
    dc.SelectObject(&teal);
    dc.Rectangle(10, 10, 20, 20);
    // With no pen the fill also takes the border pixels: it covers 10 to 19 in both directions,
    // and 20 stays outside.
    EXPECT_EQ(at(img, 10, 10), TEAL);
    EXPECT_EQ(at(img, 19, 19), TEAL);
    EXPECT_EQ(at(img, 20, 20), WHITE);

    QImage img2 = blank();
    CDC dc2(&img2);
    CPen red(PS_SOLID, 1, RED);
    dc2.SelectObject(&red);
    dc2.SelectObject(CBrush::nullBrush());
    dc2.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(at(img2, 10, 15), RED);
    EXPECT_EQ(at(img2, 15, 15), WHITE);
}

TEST(DeviceContext, ThickLinesAreCentredBandsReachingPastTheirEnds)
{
    struct LineCase {
        int width;
        int x1, y1, x2, y2;
        // QRect built from two points includes both corners. A thick pen acts like a square of its
        // width set on both end points: width 3 from 10 to 40 covers 9 to 41, while width 2 covers
        // 9 to 40, since the square at 40 spans 39 and 40.
        QRect covered;  // exactly these pixels turn red
    };
    const LineCase cases[] = {
        {3, 10, 20, 40, 20, QRect(QPoint(9, 19), QPoint(41, 21))},
        {3, 20, 5, 20, 50, QRect(QPoint(19, 4), QPoint(21, 51))},
        {3, 40, 20, 10, 20, QRect(QPoint(9, 19), QPoint(41, 21))},  // drawn backwards
        {2, 10, 20, 40, 20, QRect(QPoint(9, 19), QPoint(40, 20))},
        {1, 10, 20, 40, 20, QRect(QPoint(10, 20), QPoint(39, 20))},  // end point not drawn
        {1, 20, 40, 20, 10, QRect(QPoint(20, 11), QPoint(20, 40))},  // upwards: start drawn, end not
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + " from (" + std::to_string(c.x1) + "," +
                     std::to_string(c.y1) + ") to (" + std::to_string(c.x2) + "," + std::to_string(c.y2) + ")");
        QImage img = blank();
        CDC dc(&img);
        CPen pen(PS_SOLID, c.width, RED);
        dc.SelectObject(&pen);
        dc.MoveTo(c.x1, c.y1);
        dc.LineTo(c.x2, c.y2);
        // Counts missing and surplus red pixels together, so one number covers the whole image and
        // a failure does not print thousands of lines.
        int wrong = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                if ((at(img, x, y) == RED) != c.covered.contains(x, y))
                    ++wrong;
        EXPECT_EQ(wrong, 0);
    }
}

TEST(DeviceContext, MoveToReturnsTheOldPositionAndLineToMovesIt)
{
    QImage img = blank();
    CDC dc(&img);
    EXPECT_EQ(dc.MoveTo(5, 6), QPoint(0, 0));
    dc.LineTo(15, 6);
    // The position is the end point passed to LineTo, although a one-unit pen does not paint that
    // pixel.
    EXPECT_EQ(dc.MoveTo(1, 1), QPoint(15, 6));
}

TEST(DeviceContext, DrawingStaysInsideTheClipRegion)
{
    QImage img = blank();
    CDC dc(&img);
    dc.setClipRegion(QRegion(QRect(0, 0, 20, 60)));
    CBrush teal(TEAL);
    dc.SelectObject(&teal);
    dc.Rectangle(5, 5, 50, 50);
    // The rectangle would reach x = 49, but the clip ends after x = 19. The probes avoid the
    // rectangle's own border, which the default pen draws in black.
    EXPECT_EQ(at(img, 15, 30), TEAL);
    EXPECT_EQ(at(img, 19, 30), TEAL);
    EXPECT_EQ(at(img, 20, 30), WHITE);
    EXPECT_EQ(at(img, 45, 30), WHITE);
}

// ------------------------------------------------------------ arcs

TEST(DeviceContext, ArcWithCoincidingEndsIsAFullEllipseInsideItsRectangle)
{
    QImage img = blank();
    CDC dc(&img);
    CPen pen(PS_SOLID, 2, RED);
    dc.SelectObject(&pen);
    // The last four numbers are the start and end points that fix the arc's angles as seen from
    // the centre. Both are (10, 10), which has to mean a full turn, not an empty arc.
    dc.Arc(10, 10, 38, 38, 10, 10, 10, 10);
    QRect ink;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (at(img, x, y) == RED)
                ink |= QRect(x, y, 1, 1);
    // The circle touches all four sides of its 28 x 28 box and stays inside.
    EXPECT_EQ(ink, QRect(10, 10, 28, 28));
    EXPECT_EQ(at(img, 24, 24), WHITE);  // hollow
    // Closed: every row between top and bottom has ink on both halves.
    for (int y = 11; y < 37; ++y) {
        bool left = false, right = false;
        for (int x = 10; x < 24; ++x)
            left = left || at(img, x, y) == RED;
        for (int x = 24; x < 38; ++x)
            right = right || at(img, x, y) == RED;
        EXPECT_TRUE(left && right) << "y = " << y;
    }
}

TEST(DeviceContext, ArcRunsCounterClockwiseFromStartToEnd)
{
    // From the right-hand point to the top point: the upper right quarter.
    QImage img = blank();
    CDC dc(&img);
    CPen pen(PS_SOLID, 1, RED);
    dc.SelectObject(&pen);
    // The centre is (30, 30), so (60, 30) points to the right and (30, 0) upwards. Running the
    // other way round would draw the remaining three quarters and fill the elsewhere count.
    dc.Arc(10, 10, 50, 50, 60, 30, 30, 0);
    int upperRight = 0, elsewhere = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (at(img, x, y) == RED)
                (x >= 29 && y <= 31 ? upperRight : elsewhere)++;
    // A quarter circle of radius 20 is about 31 units long, so more than 20 pixels means a real
    // arc and not a fragment. The limits 29 and 31 in the loop leave one pixel of slack around the
    // centre.
    EXPECT_GT(upperRight, 20);
    EXPECT_EQ(elsewhere, 0);
}

// ------------------------------------------------------------ bitmaps

QImage pattern(int w, int h, uint32_t seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A linear congruential step in unsigned arithmetic, which wraps by definition, so a
            // seed gives the same picture on every run. The colour comes from the upper 24 bits,
            // since the lowest bits of such a generator repeat after short periods.
            s = s * 1664525u + 1013904223u;
            img.setPixel(x, y, 0xff000000u | (s >> 8));
        }
    return img;
}

TEST(DeviceContext, BitBltSrcAndIsDestinationAndSourceOnEveryPixel)
{
    const QImage dstBefore = pattern(60, 60, 1);
    CBitmap bmp;
    bmp.image() = pattern(40, 40, 2);
    // Qt images share their data until one is written to, so drawing on dst leaves dstBefore as
    // the reference.
    QImage dst = dstBefore;
    CDC dc(&dst);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bmp);
    ASSERT_TRUE(dc.BitBlt(10, 12, 28, 28, &mem, 5, 6, SRCAND));
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // Outside the target area the old pixel must survive; inside, target (10, 12) is
            // combined with source (5, 6), and so on. The comparison masks out the top byte, so
            // alpha does not matter.
            QRgb want = dstBefore.pixel(x, y);
            if (x >= 10 && x < 38 && y >= 12 && y < 40)
                want &= bmp.image().pixel(x - 10 + 5, y - 12 + 6);
            if ((dst.pixel(x, y) & 0xffffff) != (want & 0xffffff))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(DeviceContext, BitBltSrcCopyCopiesExactlyAndOnlyInsideClipAndImage)
{
    CBitmap bmp;
    bmp.image() = pattern(40, 40, 3);
    QImage dst = blank();
    CDC dc(&dst);
    // A region with a hole, 20 to 24 in both directions, tests that the copy respects a clip that
    // is not a single rectangle.
    dc.setClipRegion(QRegion(QRect(0, 0, 50, 60)) - QRegion(QRect(20, 20, 5, 5)));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bmp);
    // 40 wide from x = 30 would leave the source after 10 columns: the copy
    // is cut at the source's edge; the clip cuts it at x = 50.
    ASSERT_TRUE(dc.BitBlt(15, 15, 40, 40, &mem, 30, 0, SRCCOPY));
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            // Source columns 30 to 39 exist, which makes target columns 15 to 24; all 40 source
            // rows fit, which makes rows 15 to 54. The hole in the clip is taken out, and pixels
            // not copied must still be white.
            const bool copied = x >= 15 && x < 25 && y >= 15 && y < 55 && !(x >= 20 && x < 25 && y >= 20 && y < 25);
            const QRgb want = copied ? bmp.image().pixel(x - 15 + 30, y - 15) : qRgb(255, 255, 255);
            if ((dst.pixel(x, y) & 0xffffff) != (want & 0xffffff))
                ++wrong;
        }
    EXPECT_EQ(wrong, 0);
}

TEST(DeviceContext, DrawingAfterABitBltContinuesWithTheSameClip)
{
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(10, 10, RED));
    QImage dst = blank();
    CDC dc(&dst);
    dc.setClipRegion(QRegion(QRect(0, 0, 30, 60)));
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bmp);
    CBrush teal(TEAL);
    dc.SelectObject(&teal);
    // Drawing before and after the copy shows that BitBlt does not disturb the clip for later
    // calls: both rectangles are 60 wide, yet must end at x = 29.
    dc.Rectangle(0, 0, 60, 5);
    dc.BitBlt(0, 10, 10, 10, &mem, 0, 0, SRCCOPY);
    dc.Rectangle(0, 30, 60, 35);
    EXPECT_EQ(at(dst, 5, 15), RED);
    EXPECT_EQ(at(dst, 25, 32), TEAL);
    EXPECT_EQ(at(dst, 35, 32), WHITE);
    EXPECT_EQ(at(dst, 35, 2), WHITE);
}

TEST(DeviceContext, MissingBitmapResourceFailsCleanly)
{
    CBitmap bmp;
    EXPECT_FALSE(bmp.LoadBitmap(999999));
    EXPECT_TRUE(bmp.isNull());
    QImage dst = blank();
    CDC dc(&dst);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    mem.SelectObject(&bmp);
    // Even with an empty bitmap selected, the copy has to report failure and leave the target
    // untouched.
    EXPECT_FALSE(dc.BitBlt(0, 0, 10, 10, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(at(dst, 5, 5), WHITE);
}

// ------------------------------------------------------------ text

// The colours present in a rectangle of the image.
std::set<COLORREF> colours(const QImage& img, const QRect& r)
{
    std::set<COLORREF> out;
    // QRect's right() and bottom() are the last pixels inside, hence the inclusive comparison.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            out.insert(at(img, x, y));
    return out;
}

TEST(DeviceContext, OpaqueTextFillsItsCellAndUsesOnlyTwoColours)
{
    QImage img = blank(200, 40);
    CDC dc(&img);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(TEAL);
    dc.SetTextColor(RGB(255, 255, 0));
    dc.TextOut(10, 5, "解けました．");
    const QFontMetrics fm(CDC::defaultFont());
    const int w = fm.horizontalAdvance(QStringLiteral("解けました．"));
    // Six full-width characters, 14 pixels each, in the default font.
    EXPECT_EQ(w, 6 * 14);
    const QRect cell(10, 5, w, fm.height());
    // The exact set rules out smoothed glyph edges, which would add blends of the two colours, and
    // gaps in the background, which would add white.
    EXPECT_EQ(colours(img, cell), (std::set<COLORREF>{TEAL, RGB(255, 255, 0)}));
    // Nothing outside the cell.
    EXPECT_EQ(colours(img, QRect(0, 0, 200, 5)), std::set<COLORREF>{WHITE});
    // The text is 84 pixels wide from x = 10, so this strip starts at x = 94, directly beside the
    // cell.
    EXPECT_EQ(colours(img, QRect(10 + w, 0, 200 - 10 - w, 40)), std::set<COLORREF>{WHITE});
}

TEST(DeviceContext, TransparentTextLeavesTheBackground)
{
    QImage img = blank(200, 40);
    CDC dc(&img);
    dc.SetBkMode(TRANSPARENT);
    // Set on purpose although the mode is transparent: if the background were painted after all,
    // teal would appear as a third colour.
    dc.SetBkColor(TEAL);
    dc.SetTextColor(RED);
    dc.TextOut(10, 5, "1234");
    const auto c = colours(img, QRect(0, 0, 200, 40));
    EXPECT_EQ(c, (std::set<COLORREF>{WHITE, RED}));
}

// ------------------------------------------------------------ 0.1 mm units

// An image of 254 dots per inch: one pixel is exactly 0.1 mm.
QImage page(int w, int h)
{
    QImage img = blank(w, h);
    // 10000 dots per metre is 254 per inch, so logical units and pixels have the same size in the
    // tests below and differ just in the direction of y.
    img.setDotsPerMeterX(10000);
    img.setDotsPerMeterY(10000);
    return img;
}

TEST(DeviceContext, LoMetricMapsTenthsOfMillimetresWithYUpwards)
{
    QImage img = page(400, 400);
    CDC dc(&img);
    dc.SetMapMode(MM_LOMETRIC);
    CPen thick(PS_SOLID, 10, RED);
    dc.SelectObject(&thick);
    dc.MoveTo(100, -300);
    dc.LineTo(380, -300);
    // A band 10 units thick centred on device row 300.
    EXPECT_EQ(at(img, 200, 295), RED);
    EXPECT_EQ(at(img, 200, 304), RED);
    EXPECT_EQ(at(img, 200, 293), WHITE);
    EXPECT_EQ(at(img, 200, 306), WHITE);

    CPen thin(PS_SOLID, 2, BLUE);
    dc.SelectObject(&thin);
    dc.SelectObject(CBrush::nullBrush());
    dc.Rectangle(100, -100, 180, -180);  // a cell: y from -100 down to -180
    // The cell spans rows 100 to 179 and the two-unit pen covers rows 99 to 100 and 178 to 179, so
    // both probes hit its inner or outer line.
    EXPECT_EQ(at(img, 140, 100), BLUE);
    EXPECT_EQ(at(img, 140, 179), BLUE);
    EXPECT_EQ(at(img, 140, 140), WHITE);
    EXPECT_EQ(at(img, 100, 140), BLUE);
}

TEST(DeviceContext, ClipRegionIsInDevicePixelsWhateverTheMapping)
{
    for (bool clipFirst : {true, false}) {
        SCOPED_TRACE(clipFirst ? "clip, then mapping" : "mapping, then clip");
        QImage img = page(200, 200);
        CDC dc(&img);
        CBrush teal(TEAL);
        dc.SelectObject(&teal);
        if (clipFirst)
            dc.setClipRegion(QRegion(QRect(0, 0, 50, 200)));
        dc.SetMapMode(MM_LOMETRIC);
        // Because drawing has already begun here, the second pass sets the clip in the middle of
        // painting, not before it.
        dc.Rectangle(0, 0, 10, -10);  // begins the painter
        if (!clipFirst)
            dc.setClipRegion(QRegion(QRect(0, 0, 50, 200)));
        dc.Rectangle(0, 0, 150, -150);
        // A clip sent through the mapping would be flipped above the page along with y, and this
        // pixel would stay white.
        EXPECT_EQ(at(img, 40, 100), TEAL);
        EXPECT_EQ(at(img, 60, 100), WHITE);
    }
}

TEST(DeviceContext, LoMetricTextIsUpright)
{
    // The same text at the same device point, once through the 0.1 mm
    // mapping and once in pixels, gives the same pixels.
    CFont font;
    // One font object serves both pages. Its height of 60 means 60 pixels in either mapping, as a
    // unit is a pixel here.
    font.CreateFont(60, 700, false, QStringLiteral("IPAGothic"));
    QImage a = page(300, 120), b = page(300, 120);
    {
        // The block ends the device context before the image is compared.
        CDC dc(&a);
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectObject(&font);
        dc.SetTextColor(BLUE);
        dc.TextOut(20, -30, "12 解");
    }
    {
        CDC dc(&b);
        dc.SelectObject(&font);
        dc.SetTextColor(BLUE);
        dc.TextOut(20, 30, "12 解");
    }
    EXPECT_TRUE(a == b);
    // And there is text: blue ink below the top-left point.
    EXPECT_TRUE(colours(a, QRect(20, 30, 200, 60)).count(BLUE));
}

TEST(DeviceContext, AnActivePainterCanBeDrawnThroughAndKeepsItsState)
{
    // The page drawn through a painter someone else began gives the same
    // pixels as drawn on the image directly, and the painter's own state is
    // back afterwards.
    auto drawPage = [](CDC& dc) {
        dc.SetMapMode(MM_LOMETRIC);
        CPen thick(PS_SOLID, 10, RED);
        CPen* old = dc.SelectObject(&thick);
        dc.MoveTo(30, -30);
        dc.LineTo(250, -30);
        // Puts the default pen back for the rectangle that follows, and before the local pen goes
        // out of scope while still selected.
        dc.SelectObject(old);
        dc.Rectangle(30, -60, 110, -140);
        dc.SetTextColor(BLUE);
        dc.TextOut(40, -70, "7");
    };
    QImage direct = page(300, 200), through = page(300, 200);
    {
        CDC dc(&direct);
        drawPage(dc);
    }
    QPainter p(&through);
    // A pen colour that drawPage never uses, so it can be recognised afterwards as the painter's
    // own.
    p.setPen(Qt::green);
    {
        CDC dc(&p);
        drawPage(dc);
    }
    EXPECT_EQ(p.pen().color(), QColor(Qt::green));
    EXPECT_TRUE(p.worldTransform().isIdentity());
    // The painter has to finish before the image is compared.
    p.end();
    EXPECT_TRUE(direct == through);
    // Two blank pages would also be equal; this pixel in the line's band, rows 25 to 34, proves
    // that something was drawn.
    EXPECT_EQ(at(through, 100, 30), RED);
}

TEST(DeviceContext, TextScalesWithAScaledPainterLikeTheLines)
{
    // The blue ink of a text drawn through a painter scaled by s is s times
    // as tall as without the scale, as the lines around it are.
    const auto inkHeight = [](double scale) {
        QImage img = page(400, 300);
        QPainter p(&img);
        p.setWorldTransform(QTransform::fromScale(scale, scale));
        {
            CDC dc(&p);
            CFont font;
            font.CreateFont(200, 700, false, QStringLiteral("IPAGothic"));
            dc.SelectObject(&font);
            dc.SetTextColor(BLUE);
            dc.TextOut(10, 10, "8");
        }
        p.end();
        // Rows are scanned from the top, so the first blue pixel fixes top and the last one leaves
        // bottom. The height counts both rows, and no ink at all gives 0.
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(img, x, y) == BLUE) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
        return top < 0 ? 0 : bottom - top + 1;
    };
    const int full = inkHeight(1.0);
    // Guards the loop below: if no text were drawn, every height would be 0 and the proportions
    // would hold trivially.
    ASSERT_GT(full, 100);
    for (double s : {0.5, 0.25}) {
        const int scaled = inkHeight(s);
        // The tolerance is 8 percent of the unscaled height at both scales. With a height of 150,
        // scale 0.25 expects 37.5 give or take 12, which leaves room for rounding to whole pixels.
        EXPECT_NEAR(scaled, full * s, full * 0.08) << "scale " << s;
    }
}

}  // namespace
