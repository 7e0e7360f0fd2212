// SPDX-License-Identifier: MIT
// The printed page, drawn onto an image at 254 dpi: one logical unit (0.1 mm)
// is one pixel, and logical (x, y) lands on pixel (x, -y).
#include "board/board.h"
#include "print/printpage.h"
#include "platform/dc.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/statecopy.h"
#include "play/texts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>

#include <ostream>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QGuiApplication>);

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 128, 0);
// The image starts in this colour, so that what the page paints white shows.
constexpr COLORREF PAPER = RGB(200, 200, 200);

constexpr int IMAGE_SIZE = 1700;  // the 16 x 16 grid ends at 1580

COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

QImage blankImage()
{
    QImage img(IMAGE_SIZE, IMAGE_SIZE, QImage::Format_RGB32);
    img.setDotsPerMeterX(10000);  // 254 dpi
    img.setDotsPerMeterY(10000);
    img.fill(toQColor(PAPER));
    return img;
}

QImage printedPage()
{
    QImage img = blankImage();
    CDC dc(&img);
    drawPrintedPage(&dc);
    return img;
}

// Bounding box of the pixels of colour c inside r (null when there are none).
QRect inkBox(const QImage& img, const QRect& r, COLORREF c)
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (at(img, x, y) == c)
                box |= QRect(x, y, 1, 1);
    return box;
}

int count(const QImage& img, const QRect& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(img, x, y) == c;
    return n;
}

// Cell (col, row) in pixels: left 300 + 80 col, top 300 + 80 row.
QRect cellRect(int col, int row) { return QRect(300 + 80 * col, 300 + 80 * row, 80, 80); }

class PrintedPage : public StateTest {};

TEST_F(PrintedPage, TheMinchoStandInIsInstalled)
{
    // Without it the page would fall back to whatever face Qt picks.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("IPAMincho")));
}

// The thick lines lie on the box boundaries and the border, every other cell
// boundary has a thin outline only; both run the whole grid and stop there.
struct LineCase {
    int boxSize;
    std::vector<int> thick;  // x of the vertical lines = -y of the horizontal ones
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << "box size " << c.boxSize; }

class PrintedLines : public PrintedPage, public ::testing::WithParamInterface<LineCase> {};

TEST_P(PrintedLines, ThickOnBoxBoundariesThinElsewhere)
{
    const LineCase& c = GetParam();
    emptyBoard(c.boxSize);
    const int n = g_size;
    const QImage img = printedPage();
    const int end = 300 + 80 * n;

    std::vector<int> thickSeen;
    for (int k = 0; k <= n; ++k) {
        const int p = 300 + 80 * k;
        // Across the line, halfway along each cell it borders.
        int thickHere = 0, thinHere = 0;
        for (int i = 0; i < n; ++i) {
            const int mid = 300 + 80 * i + 40;
            const bool vThick = at(img, p - 4, mid) == BLACK && at(img, p + 4, mid) == BLACK;
            const bool hThick = at(img, mid, p - 4) == BLACK && at(img, mid, p + 4) == BLACK;
            const bool vThin =
                at(img, p - 1, mid) == BLACK && at(img, p - 4, mid) != BLACK && at(img, p + 4, mid) != BLACK;
            const bool hThin =
                at(img, mid, p - 1) == BLACK && at(img, mid, p - 4) != BLACK && at(img, mid, p + 4) != BLACK;
            thickHere += vThick && hThick;
            thinHere += vThin && hThin;
        }
        if (thickHere == n)
            thickSeen.push_back(p);
        else
            EXPECT_EQ(thinHere, n) << "boundary " << p << ": neither a thick nor a thin line all along";
    }
    EXPECT_EQ(thickSeen, c.thick);

    // The lines are 1 mm wide (about 10 pixels) and reach the grid's corners
    // and no further.
    for (int p : c.thick) {
        int width = 0;
        for (int x = p - 8; x <= p + 8; ++x)
            width += at(img, x, 300 + 40) == BLACK;
        EXPECT_GE(width, 9) << "line " << p;
        EXPECT_LE(width, 11) << "line " << p;
        EXPECT_EQ(at(img, p, 300), BLACK) << p;
        EXPECT_EQ(at(img, p, end), BLACK) << p;
        EXPECT_EQ(at(img, p, 300 - 8), PAPER) << "vertical line " << p << " runs above the grid";
        EXPECT_EQ(at(img, p, end + 8), PAPER) << "vertical line " << p << " runs below the grid";
        EXPECT_EQ(at(img, 300 - 8, p), PAPER) << "horizontal line " << p << " runs left of the grid";
        EXPECT_EQ(at(img, end + 8, p), PAPER) << "horizontal line " << p << " runs right of the grid";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PrintedLines,
                         ::testing::Values(LineCase{3, {300, 540, 780, 1020}},
                                           LineCase{4, {300, 620, 940, 1260, 1580}}),
                         [](const auto& info) { return info.param.boxSize == 3 ? "Board9" : "Board16"; });

// An empty board: the title in black, N x N white squares, the lines; no
// colour anywhere and nothing outside the title and the grid.
TEST_F(PrintedPage, EmptyBoardHasTitleCellsAndLinesOnly)
{
    for (int b : {3, 4}) {
        SCOPED_TRACE("box size " + std::to_string(b));
        emptyBoard(b);
        const int n = g_size;
        const QImage img = printedPage();
        const QRect grid(295, 295, 80 * n + 10, 80 * n + 10);  // the thick lines stand 5 outside
        // The title is drawn in the opaque mode: its text cell is white
        // paper with black ink, its top-left corner at (300, 150).
        QRect title;
        for (int y = 0; y < 295; ++y)
            for (int x = 0; x < IMAGE_SIZE; ++x)
                if (at(img, x, y) != PAPER)
                    title |= QRect(x, y, 1, 1);
        ASSERT_FALSE(title.isNull());
        EXPECT_EQ(title.topLeft(), QPoint(300, 150));
        EXPECT_GE(title.height(), 80);  // an 8 mm font
        EXPECT_LT(title.height(), 100);
        // Eight full-width characters of it.
        EXPECT_GT(title.width(), 8 * 80 - 20);
        EXPECT_LT(title.width(), 8 * 80 + 20);
        const QRect ink = inkBox(img, title, BLACK);
        EXPECT_GT(count(img, title, BLACK), 2000);
        EXPECT_LT(ink.top() - title.top(), 25) << "the ink starts far below the text's top";

        int stray = 0;
        for (int y = 0; y < IMAGE_SIZE; ++y)
            for (int x = 0; x < IMAGE_SIZE; ++x) {
                const COLORREF c = at(img, x, y);
                const QPoint p(x, y);
                if (grid.contains(p) || title.contains(p))
                    stray += c != BLACK && c != WHITE;
                else
                    stray += c != PAPER;
            }
        EXPECT_EQ(stray, 0) << "pixels that are neither title, cell nor line";

        // Every cell's inside is white, painted by the page (the paper is grey).
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row) {
                const QRect inside = cellRect(col, row).adjusted(6, 6, -6, -6);
                ASSERT_EQ(count(img, inside, WHITE), inside.width() * inside.height())
                    << "cell (" << col << ", " << row << ")";
            }
    }
}

// Where a cell's figures go: a given in blue, an answer in green; one figure
// 20 units inside the cell's left edge, two figures 5, both 10 below its top.
struct DigitCase {
    int boxSize, col, row;
    uint8_t code;
    const char* text;
    COLORREF color;
    int insetX;
};

void PrintTo(const DigitCase& c, std::ostream* os)
{
    *os << "code " << int(c.code) << " at (" << c.col << ", " << c.row << ") on box size " << c.boxSize;
}

class PrintedDigits : public PrintedPage, public ::testing::WithParamInterface<DigitCase> {};

// The ink box of text drawn at (0, 0) in the digit font: where the glyphs'
// ink lies relative to the text's top-left corner.
QRect referenceInk(const char* text, COLORREF color)
{
    QImage img = blankImage();
    {
        CDC dc(&img);
        dc.SetMapMode(MM_LOMETRIC);
        CFont font;
        font.CreateFont(60, 700, true, QString::fromUtf8("ＭＳ 明朝"));
        dc.SelectObject(&font);
        dc.SetTextColor(color);
        dc.TextOut(100, -100, text);
        dc.SelectObject(static_cast<CFont*>(nullptr));
    }
    return inkBox(img, QRect(0, 0, 300, 300), color).translated(-100, -100);
}

TEST_P(PrintedDigits, AtTheirOffsetsInTheirColour)
{
    const DigitCase& c = GetParam();
    emptyBoard(c.boxSize);
    g_board[c.col][c.row].code = c.code;
    const QImage img = printedPage();

    const QRect cell = cellRect(c.col, c.row);
    const QRect expected = referenceInk(c.text, c.color).translated(cell.left() + c.insetX, cell.top() + 10);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(inkBox(img, cell, c.color), expected) << "code " << int(c.code) << " (\"" << c.text << "\")";
    // The whole text in one colour, and inside its cell.
    const COLORREF other = c.color == BLUE ? GREEN : BLUE;
    EXPECT_EQ(count(img, QRect(0, 0, IMAGE_SIZE, IMAGE_SIZE), other), 0);
    EXPECT_EQ(count(img, QRect(0, 0, IMAGE_SIZE, IMAGE_SIZE), c.color), count(img, cell, c.color));
}

INSTANTIATE_TEST_SUITE_P(Codes, PrintedDigits,
                         ::testing::Values(DigitCase{4, 3, 5, GIVEN_BASE + 12, "12", BLUE, 5},
                                           DigitCase{3, 6, 4, ANSWER_BASE + 7, "7", GREEN, 20},
                                           DigitCase{3, 0, 0, GIVEN_BASE + 1, "1", BLUE, 20},
                                           DigitCase{3, 8, 8, GIVEN_BASE + 9, "9", BLUE, 20},
                                           DigitCase{4, 15, 15, GIVEN_BASE + 16, "16", BLUE, 5},
                                           DigitCase{4, 0, 15, GIVEN_BASE + 10, "10", BLUE, 5},
                                           DigitCase{4, 15, 0, ANSWER_BASE + 9, "9", GREEN, 20},
                                           DigitCase{4, 7, 8, ANSWER_BASE + 10, "10", GREEN, 5},
                                           DigitCase{4, 8, 7, ANSWER_BASE + 16, "16", GREEN, 5}),
                         [](const auto& info) {
                             return "Code" + std::to_string(info.param.code) + "Board" +
                                    std::to_string(info.param.boxSize * info.param.boxSize);
                         });

// Only value codes print: marks, the mode, the status, the selected digit,
// the history and the diagonal rule change nothing on the page.
TEST_F(PrintedPage, OnlyTheCellCodesShow)
{
    emptyBoard(3);
    g_board[2][3].code = GIVEN_BASE + 4;
    g_board[5][1].code = ANSWER_BASE + 8;
    const QImage plain = printedPage();

    g_board[0][0].mark[3] = MARK_EXCLUDED;
    g_board[4][4].mark[1] = MARK_PLACED;
    g_mode = MODE_SOLVED;
    g_status = STATUS_MULTIPLE;
    g_altCol = 4;
    g_altRow = 4;
    g_altDigit = 2;
    g_digit = 7;
    g_diagonal = 1;
    g_historyLen = 1;
    g_historyCol[0] = 5;
    g_historyRow[0] = 1;
    g_historyDigit[0] = 8;
    EXPECT_TRUE(printedPage() == plain);

    // The cells' codes do: an answer taken away leaves its square empty.
    g_board[5][1].code = 0;
    EXPECT_FALSE(printedPage() == plain);
}

// Printing twice gives the same page and leaves every program-wide variable
// and the device context as they were.
TEST_F(PrintedPage, TwiceTheSamePageAndNoStateChanged)
{
    emptyBoard(4);
    for (int i = 0; i < 16; ++i) {
        g_board[i][(i * 5) % 16].code = static_cast<uint8_t>(GIVEN_BASE + 1 + i);
        g_board[(i * 3) % 16][i].code = static_cast<uint8_t>(ANSWER_BASE + 16 - i);
    }
    g_board[1][1].mark[5] = MARK_EXCLUDED;
    g_mode = MODE_ANSWERING;
    g_status = STATUS_CONFLICT;
    const StateCopy before = StateCopy::take();

    QImage first = blankImage();
    QImage second = blankImage();
    {
        CDC dc(&first);
        CPen* pen = dc.currentPen();
        CBrush* brush = dc.currentBrush();
        drawPrintedPage(&dc);
        EXPECT_EQ(dc.currentPen(), pen);
        EXPECT_EQ(dc.currentBrush(), brush);
        EXPECT_EQ(dc.currentFont(), nullptr);
        EXPECT_EQ(dc.GetBkMode(), OPAQUE);  // not changed by the page
        EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    }
    {
        CDC dc(&second);
        drawPrintedPage(&dc);
    }
    EXPECT_TRUE(first == second);
    EXPECT_EQ(before.differences(StateCopy::take()), "");

    // The page does not depend on the context's previous text colour.
    QImage third = blankImage();
    {
        CDC dc(&third);
        dc.SetTextColor(RGB(255, 0, 0));
        drawPrintedPage(&dc);
    }
    EXPECT_TRUE(first == third);
}

}  // namespace
