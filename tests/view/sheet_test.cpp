// SPDX-License-Identifier: MIT
// The committed sprite sheet against its layout: every image where the
// painting copies it from, in its colours, and white everywhere else.
#include "platform/dc.h"
#include "support/qtapp.h"
#include "paint/layout.h"
#include "paint/paint.h"

#include <QGuiApplication>
#include <QImage>

#include <set>
#include <string>

namespace {

using namespace sprites;

const QRgb WHITE = qRgb(255, 255, 255), BLACK = qRgb(0, 0, 0), TEAL = qRgb(0, 128, 128), BLUE = qRgb(0, 0, 255),
           NAVY = qRgb(0, 0, 128), GREEN = qRgb(0, 128, 0), LIME = qRgb(0, 255, 0), RED = qRgb(255, 0, 0),
           MAROON = qRgb(128, 0, 0), YELLOW = qRgb(255, 255, 0), OLIVE = qRgb(128, 128, 0), CYAN = qRgb(0, 255, 255);

// The helpers below measure rectangles of one sheet image, loaded once and shared by the suite;
// the tests only read it.
class Sheet : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        initViewResources();
        CBitmap b;
        ASSERT_TRUE(b.LoadBitmap(SHEET_ID));
        img = new QImage(b.image());
    }
    static void TearDownTestSuite()
    {
        delete img;
        img = nullptr;
    }
    static QImage* img;

    // Forces the alpha byte to 255, as qRgb does for the constants above, so that comparisons rest
    // on red, green and blue alone.
    static QRgb px(int x, int y) { return img->pixel(x, y) | 0xff000000u; }
    // Comparing this set for equality checks two things at once: no other colour occurs in the
    // rectangle, and each expected one occurs at least once.
    static std::set<QRgb> colours(const QRect& r)
    {
        std::set<QRgb> out;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                out.insert(px(x, y));
        return out;
    }
    static int count(const QRect& r, QRgb c)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += px(x, y) == c;
        return n;
    }
    // Bounding box of the pixels of colour c in r.
    static QRect ink(const QRect& r, QRgb c)
    {
        // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so the box
        // is not stretched to 0,0. If the colour does not occur the box stays null, with width and
        // height 0.
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (px(x, y) == c)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
    // A tile is 28 x 28 with a border one pixel wide, at offsets 0 and 27; the 26 x 26 pixels from
    // offset 1 are left to the caller.
    static void expectTileBorder(int x, int y)
    {
        for (int i = 0; i < 28; ++i) {
            EXPECT_EQ(px(x + i, y), BLACK) << "top at " << x + i << "," << y;
            EXPECT_EQ(px(x + i, y + 27), BLACK) << "bottom at " << x + i << "," << y + 27;
            EXPECT_EQ(px(x, y + i), BLACK) << "left at " << x << "," << y + i;
            EXPECT_EQ(px(x + 27, y + i), BLACK) << "right at " << x + 27 << "," << y + i;
        }
    }
};

QImage* Sheet::img = nullptr;

// Initialised before main runs, so the environment is registered by the time the tests start;
// GoogleTest then owns and deletes it.
const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);

TEST_F(Sheet, SizeAndPalette)
{
    EXPECT_EQ(img->size(), QSize(SHEET_W, SHEET_H));
    // Checked one way only: a colour outside this list fails, a listed one that the sheet does not
    // use goes unnoticed.
    const std::set<QRgb> allowed = {
        WHITE, BLACK, TEAL, BLUE, NAVY, GREEN, LIME, RED, MAROON, YELLOW, OLIVE, CYAN, qRgb(192, 192, 192)};
    for (QRgb c : colours(img->rect()))
        EXPECT_TRUE(allowed.count(c)) << std::hex << c;
}

TEST_F(Sheet, DigitTilesShowTheirNumberCentredInTheirColours)
{
    struct Column {
        int x;
        QRgb face, number;
    };
    const Column columns[] = {{GIVEN_X, WHITE, BLUE}, {ANSWER_X, WHITE, GREEN}, {HIGHLIGHT_X, CYAN, RED}};
    for (const Column& c : columns)
        for (int k = 1; k <= 17; ++k) {
            SCOPED_TRACE("column " + std::to_string(c.x) + " tile " + std::to_string(k));
            const int y = digitY(k);
            expectTileBorder(c.x, y);
            const QRect inside(c.x + 1, y + 1, 26, 26);
            // The last tile has no number and is white in all three columns, the cyan one
            // included, so it is not compared with c.face. There is no ink to measure after that.
            if (k == 17) {
                EXPECT_EQ(colours(inside), std::set<QRgb>{WHITE});
                continue;
            }
            // Exactly two colours, so the edges of the figures may not be smoothed with shades in
            // between.
            EXPECT_EQ(colours(inside), (std::set<QRgb>{c.face, c.number}));
            // Bold figures about 13 x 20 (two condensed ones about 22 wide),
            // centred in the tile.
            const QRect box = ink(inside, c.number);
            EXPECT_EQ(box.height(), 20);
            // Compares the margins on opposite sides. A box 20 high from offset 4 ends at 23,
            // leaving 4 above and 27 - 23 = 4 below. A box 13 wide leaves 15 columns, at best 7
            // and 8, which is why a difference of 1 must pass.
            EXPECT_LE(std::abs((box.top() - y) - (y + 27 - box.bottom())), 1);
            EXPECT_LE(std::abs((box.left() - c.x) - (c.x + 27 - box.right())), 1);
            if (k == 1)
                EXPECT_GE(box.width(), 6);
            else if (k < 10)
                EXPECT_EQ(box.width(), 13);
            else
                EXPECT_GE(box.width(), 18);
            EXPECT_LE(box.width(), 22);
            EXPECT_GT(count(inside, c.number), 50);
        }
}

TEST_F(Sheet, PencilMarksStayInTheirOwnFields)
{
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE("mark " + std::to_string(k));
        const int y = markY(k);
        expectTileBorder(MARK_X, y);
        QRgb colour;
        QRect field;
        // Marks 1 to 12 fill three rows of four, 7 pixels apart across and 9 down. Mark 7 has k -
        // 1 = 6, so column 2 and row 1: its field starts at offset 15,10 in the tile.
        if (k <= 12) {
            colour = RED;
            field = QRect(MARK_X + 1 + 7 * ((k - 1) % 4), y + 1 + 9 * ((k - 1) / 4), 5, 7);
        } else {
            // Marks 13 to 16 form two rows of two. Mark 15 has k - 13 = 2, so left column and
            // lower row: offset 5,15. These fields cut across the red ones, which are separate
            // tiles on the sheet.
            colour = BLUE;
            field = QRect(MARK_X + ((k - 13) % 2 == 0 ? 5 : 18), y + ((k - 13) / 2 == 0 ? 6 : 15), 5, 7);
        }
        const QRect inside(MARK_X + 1, y + 1, 26, 26);
        EXPECT_EQ(colours(inside), (std::set<QRgb>{WHITE, colour}));
        const QRect box = ink(inside, colour);
        // Together with the height below, the ink must fill all 7 rows of its field and be 3 to 5
        // pixels wide.
        EXPECT_TRUE(field.contains(box)) << "ink " << box.x() << "," << box.y() << " " << box.width() << "x"
                                         << box.height();
        EXPECT_EQ(box.height(), 7);
        EXPECT_GE(box.width(), 3);
    }
}

TEST_F(Sheet, ButtonsInTheirColours)
{
    struct Button {
        int y;
        QRgb face, shade, caption;
    };
    const Button buttons[] = {
        {BUTTON_TO_ANSWER_Y, BLUE, NAVY, WHITE}, {BUTTON_TO_SETUP_Y, BLUE, NAVY, WHITE},
        {BUTTON_RESTART_Y, LIME, GREEN, RED},    {BUTTON_CLEAR_Y, RED, MAROON, WHITE},
        {BUTTON_UNDO_Y, LIME, GREEN, BLACK},     {BUTTON_SOLVE_Y, YELLOW, OLIVE, BLUE},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE("button at " + std::to_string(b.y));
        const QRect r(BUTTON_X, b.y, 101, 35);
        // Teal corners, white highlight on the upper left, shade on the lower right.
        for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
            EXPECT_EQ(px(corner.x(), corner.y()), TEAL);
        // The edges are sampled at their middle, column 50 of 101 and row 17 of 35, well away from
        // the teal corners.
        EXPECT_EQ(px(r.left() + 50, r.top()), WHITE);
        EXPECT_EQ(px(r.left(), r.top() + 17), WHITE);
        EXPECT_EQ(px(r.left() + 50, r.bottom()), b.shade);
        EXPECT_EQ(px(r.right(), r.top() + 17), b.shade);
        EXPECT_GT(count(r, b.face), 101 * 35 / 2);
        // The caption, centred, inside the face.
        const QRect inner = r.adjusted(3, 3, -3, -3);
        const QRect text = ink(inner, b.caption);
        EXPECT_GT(count(inner, b.caption), 60);
        EXPECT_LE(std::abs((text.left() - r.left()) - (r.right() - text.right())), 3);
    }
}

TEST_F(Sheet, LabelsSeparatorsAndBanner)
{
    const QRect setup(BUTTON_X, LABEL_SETUP_Y, 101, 22), answer(BUTTON_X, LABEL_ANSWER_Y, 101, 22),
        diagonal(BUTTON_X, LABEL_DIAGONAL_Y, 101, 22), blank(BUTTON_X, LABEL_BLANK_Y, 101, 22);
    EXPECT_GT(count(setup, YELLOW), 20);  // the question mark
    EXPECT_GT(count(setup, WHITE), 60);   // "作成モード"
    EXPECT_GT(count(answer, RED), 20);    // the pencil
    EXPECT_GT(count(answer, WHITE), 60);  // "解答モード"
    EXPECT_GT(count(diagonal, WHITE), 60);
    // Unlike the two mode labels, this one has no coloured picture beside its text.
    EXPECT_EQ(colours(diagonal), (std::set<QRgb>{TEAL, WHITE}));
    EXPECT_EQ(colours(blank), std::set<QRgb>{TEAL});
    // Between neighbouring lines lie 22 rows, such as 211 to 232, the height of a label; 256 and
    // 257, like 280 and 281, are double lines.
    for (int y : {210, 233, 256, 257, 280, 281, 304})
        EXPECT_EQ(colours(QRect(BUTTON_X, y, 101, 1)), std::set<QRgb>{BLACK}) << "row " << y;
    EXPECT_EQ(colours(QRect(185, 0, 1, 460)), std::set<QRgb>{BLACK});
    const QRect banner(BANNER_X, BANNER_Y, BANNER_W, BANNER_H);
    EXPECT_EQ(colours(banner), (std::set<QRgb>{TEAL, WHITE}));
    EXPECT_GT(count(banner, WHITE), 150);
}

TEST_F(Sheet, EverythingElseIsWhite)
{
    // The areas the other tests look at, as whole blocks: three columns of 28 make 84, the
    // buttons' 101 reach 185, and row 304 with the last separator ends the 305 rows. An image
    // added to the sheet outside them needs its own rectangle here.
    QRegion used;
    used += QRect(0, 0, 84, 460);    // three digit columns
    used += QRect(84, 0, 101, 305);  // buttons, labels, separators
    used += QRect(185, 0, 1, 460);   // separator column
    used += QRect(186, 0, 28, 433);  // pencil marks
    used += QRect(BANNER_X, BANNER_Y, BANNER_W, BANNER_H);
    const QRegion rest = QRegion(img->rect()) - used;
    // A region iterates as rectangles that do not overlap, so each remaining pixel is looked at
    // once.
    for (const QRect& r : rest)
        EXPECT_EQ(colours(r), std::set<QRgb>{WHITE}) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

// Does not use the Sheet fixture, so it calls initViewResources() itself and does not depend on
// that suite having run.
TEST(Icons, BothAre32By32InThePalette)
{
    initViewResources();
    for (const char* path : {":/icon/128", ":/icon/129"}) {
        const QImage icon(QString::fromLatin1(path));
        ASSERT_FALSE(icon.isNull()) << path;
        EXPECT_EQ(icon.size(), QSize(32, 32)) << path;
    }
    // Icon 128: white squares in a black grid, with black figures in three.
    const QImage icon(QStringLiteral(":/icon/128"));
    // Counts the black pixels of one 8 x 8 square, with alpha masked off. The squares start at 2,
    // 12 and 22, so the two pixels between neighbours belong to the grid and are not counted.
    auto black = [&](int x0, int y0) {
        int n = 0;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                n += (icon.pixel(x, y) & 0xffffff) == 0;
        return n;
    };
    EXPECT_GT(black(22, 2), 5);   // 7 top right
    EXPECT_GT(black(2, 12), 5);   // 3 middle left
    EXPECT_GT(black(12, 22), 5);  // 1 bottom middle
    // The squares on the main diagonal are empty; a count of exactly 0 also shows that the grid
    // lines stay outside the measured area.
    EXPECT_EQ(black(2, 2), 0);
    EXPECT_EQ(black(12, 12), 0);
    EXPECT_EQ(black(22, 22), 0);
}

}  // namespace
