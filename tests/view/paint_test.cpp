// SPDX-License-Identifier: MIT
// The board painting, read back pixel by pixel from the view's screen image.
// Coordinates come from the layout numbers; images are compared with their
// source rectangles in the sprite sheet.
#include "board/board.h"
#include "platform/screen.h"
#include "support/qtapp.h"
#include "support/pixels.h"
#include "support/state.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "play/texts.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF CYAN = RGB(0, 255, 255);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 128, 0);
constexpr COLORREF MAGENTA = RGB(255, 0, 255);

std::string hex(COLORREF c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

// The view's screen with the painting as its drawing routine; window fits
// are recorded.
class Paint : public StateTest {
protected:
    CScreen screen;
    std::vector<QSize> fits;

    void SetUp() override
    {
        StateTest::SetUp();
        screen.setDrawHandler([this](CDC* dc) { paintBoard(dc, [this](int w, int h) { fits.emplace_back(w, h); }); });
        screen.image().fill(toQColor(MAGENTA));
    }

    // The window's first paint: everything invalid and erased.
    void firstPaint()
    {
        screen.InvalidateRect(nullptr, true);
        screen.UpdateWindow();
    }
    // A later "repaint all" (no erase).
    void repaintAll()
    {
        screen.InvalidateRect(nullptr, false);
        screen.UpdateWindow();
    }
    void repaintRect(const CRect& r)
    {
        screen.RedrawWindow(&r, RDW_INVALIDATE);
        screen.UpdateWindow();
    }
    const QImage& img() const { return screen.image(); }
    // Empty board of box size b after its first paint, in steady phase.
    void board(int b)
    {
        g_boxSize = static_cast<uint8_t>(b);
        g_paintPhase = PAINT_RESET;
        firstPaint();
        fits.clear();
    }
};

// ------------------------------------------------------------ the first paint

TEST_F(Paint, FirstPaintSetsUpAnEmpty9x9BoardInSetupMode)
{
    firstPaint();
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);
    EXPECT_EQ(g_resizePending, 0);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0], QSize(523, 373));

    // Every cell is the empty tile (inside the box lines' reach).
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            EXPECT_EQ(diffFromSheet(img(), cellX(col) + 2, cellY(row) + 2, 24, 24, sprites::EMPTY_X + 2,
                                    sprites::EMPTY_Y + 2),
                      0)
                << "cell " << col << "," << row;
    // The blue digit bar of 9 tiles at x 343, digit 1 highlighted.
    EXPECT_EQ(digitBarX(9), 343);
    EXPECT_EQ(hex(at(img(), 345, 62)), hex(CYAN));
    EXPECT_EQ(diffFromSheet(img(), 343, 60 + 27, 28, 27 * 8 + 1, sprites::GIVEN_X, 27), 0);
    EXPECT_GT(countColour(img(), QRect(343, 60 + 27, 28, 27), BLUE), 20);  // the blue 2
    EXPECT_EQ(hex(at(img(), 350, 303)), hex(BLACK));                       // bottom border of tile 9
    EXPECT_EQ(hex(at(img(), 350, 305)), hex(TEAL));                        // and nothing below it
    // Buttons and labels of setup mode at x 393; a blank diagonal label.
    EXPECT_EQ(columnX(9), 393);
    EXPECT_EQ(diffFromSheet(img(), 393, 240, 101, 35, 84, 0), 0);    // "解答モードへ"
    EXPECT_EQ(diffFromSheet(img(), 393, 140, 101, 35, 84, 105), 0);  // "全クリア"
    EXPECT_EQ(diffFromSheet(img(), 393, 60, 101, 22, 84, 211), 0);   // "作成モード"
    EXPECT_EQ(countColour(img(), QRect(393, 100, 101, 22), TEAL), 101 * 22);
    // Title banner.
    EXPECT_EQ(diffFromSheet(img(), 10, 5, 193, 21, 1, 461), 0);
    // A blank status line: teal only.
    EXPECT_EQ(countColour(img(), QRect(30, 35, 23 * 14, 14), TEAL), 23 * 14 * 14);
}

TEST_F(Paint, EveryPixelOfTheWindowAreaIsPaintedInEveryMode)
{
    // Phase 1 paints the whole area; later paints cover it too, around and
    // with the images, so nothing from before a paint shows through. (In
    // solved mode the empty cells are the exception by design: their marks
    // are combined with what the cells show.)
    for (int b : {3, 4})
        for (int mode : {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING}) {
            SCOPED_TRACE("box " + std::to_string(b) + " mode " + std::to_string(mode));
            g_boxSize = static_cast<uint8_t>(b);
            resetBoard();
            g_mode = static_cast<uint8_t>(mode);
            g_paintPhase = PAINT_STEADY;
            screen.image().fill(toQColor(MAGENTA));
            repaintAll();
            EXPECT_EQ(countColour(img(), QRect(0, 0, 1024, 800), MAGENTA), 0);
        }
}

// ------------------------------------------------------------ sizes

TEST_F(Paint, BoardGeometryForBothSizes)
{
    struct Case {
        int b, n;
        QSize window;
        int barX, columnX;
    };
    const Case cases[] = {{3, 9, {523, 373}, 343, 393}, {4, 16, {712, 562}, 532, 582}};
    for (const Case& c : cases) {
        SCOPED_TRACE("box size " + std::to_string(c.b));
        g_boxSize = static_cast<uint8_t>(c.b);
        g_paintPhase = PAINT_RESET;
        fits.clear();
        firstPaint();
        ASSERT_EQ(g_size, c.n);
        ASSERT_EQ(fits.size(), 1u);
        EXPECT_EQ(fits[0], c.window);
        const int span = 27 * c.n;
        const int midX = cellX(0) + 13;
        // Box lines: three rows of black every 27 * B pixels, single grid
        // lines between them.
        for (int k = 0; k <= c.b; ++k) {
            const int y = 60 + 27 * c.b * k;
            for (int dy : {-1, 0, 1})
                EXPECT_EQ(at(img(), midX, y + dy), BLACK) << "box line " << k << " at y " << y + dy;
            const int x = 50 + 27 * c.b * k;
            for (int dx : {-1, 0, 1})
                EXPECT_EQ(at(img(), x + dx, cellY(0) + 13), BLACK) << "box line " << k << " at x " << x + dx;
        }
        EXPECT_EQ(at(img(), midX, 58), TEAL);
        EXPECT_EQ(at(img(), midX, 60 + span + 2), TEAL);
        EXPECT_EQ(at(img(), 47, cellY(0) + 13), TEAL);
        // A thin line between cells 0 and 1 inside a box.
        EXPECT_EQ(at(img(), midX, 87), BLACK);
        EXPECT_EQ(at(img(), midX, 86), WHITE);
        EXPECT_EQ(at(img(), midX, 88), WHITE);
        // Digit bar: N tiles, bottom border at 60 + 27N, teal below.
        EXPECT_EQ(digitBarX(c.n), c.barX);
        EXPECT_EQ(diffFromSheet(img(), c.barX, 60 + 27, 28, 27 * (c.n - 1) + 1, sprites::GIVEN_X, 27), 0);
        EXPECT_EQ(at(img(), c.barX + 10, 60 + span), BLACK);
        EXPECT_EQ(at(img(), c.barX + 10, 60 + span + 2), TEAL);
        // The column of buttons and labels keeps its y positions.
        EXPECT_EQ(columnX(c.n), c.columnX);
        EXPECT_EQ(diffFromSheet(img(), c.columnX, 60, 101, 22, 84, 211), 0);
        EXPECT_EQ(diffFromSheet(img(), c.columnX, 140, 101, 35, 84, 105), 0);
        EXPECT_EQ(diffFromSheet(img(), c.columnX, 240, 101, 35, 84, 0), 0);
    }
}

// ------------------------------------------------------------ modes

TEST_F(Paint, ButtonsLabelsAndDigitBarByMode)
{
    struct Case {
        int mode;
        int lowerY, upperY;  // sheet rows of the buttons; -1: none drawn
        int labelY;
        int stripX;
    };
    const Case cases[] = {
        {MODE_SETUP, 0, 105, 211, sprites::GIVEN_X},
        {MODE_ANSWER, 35, 175, 234, sprites::ANSWER_X},
        {MODE_ANSWERING, 70, 140, 234, sprites::ANSWER_X},
        {MODE_SOLVED, 70, 105, 234, sprites::ANSWER_X},
        {7, -1, -1, 234, sprites::ANSWER_X},  // out of range: no buttons, the answer label
    };
    board(3);
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        g_mode = static_cast<uint8_t>(c.mode);
        g_digit = 4;
        g_paintPhase = PAINT_BACKGROUND;  // so a missing button shows as teal
        repaintAll();
        if (c.lowerY >= 0) {
            EXPECT_EQ(diffFromSheet(img(), 393, 240, 101, 35, 84, c.lowerY), 0);
            EXPECT_EQ(diffFromSheet(img(), 393, 140, 101, 35, 84, c.upperY), 0);
        } else {
            EXPECT_EQ(countColour(img(), QRect(393, 240, 101, 35), TEAL), 101 * 35);
            EXPECT_EQ(countColour(img(), QRect(393, 140, 101, 35), TEAL), 101 * 35);
        }
        EXPECT_EQ(diffFromSheet(img(), 393, 60, 101, 22, 84, c.labelY), 0);
        // The bar from the mode's column, digit 4 highlighted (27 x 27 only).
        EXPECT_EQ(diffFromSheet(img(), 343, 60, 28, 27 * 3, c.stripX, 0), 0);
        EXPECT_EQ(diffFromSheet(img(), 343, 60 + 27 * 3, 27, 27, sprites::HIGHLIGHT_X, 27 * 3), 0);
        EXPECT_EQ(diffFromSheet(img(), 343 + 27, 60 + 27 * 3, 1, 28, c.stripX + 27, 27 * 3), 0);
        EXPECT_EQ(diffFromSheet(img(), 343, 60 + 27 * 4, 28, 27 * 5 + 1, c.stripX, 27 * 4), 0);
    }
}

TEST_F(Paint, DiagonalRuleShowsOnlyInItsLabel)
{
    board(3);
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[8][8].code = ANSWER_BASE + 2;
    repaintAll();
    const QImage off = img().copy();
    EXPECT_EQ(countColour(off, QRect(393, 100, 101, 22), TEAL), 101 * 22);
    g_diagonal = 1;
    repaintAll();
    EXPECT_EQ(diffFromSheet(img(), 393, 100, 101, 22, 84, 258), 0);
    EXPECT_TRUE(img().copy(0, 0, 380, 800) == off.copy(0, 0, 380, 800));
}

// ------------------------------------------------------------ cells

TEST_F(Paint, CellsByCode)
{
    struct Case {
        uint8_t code;
        int sheetX, sheetY;  // -1: nothing drawn
    };
    const Case cases[] = {
        {0, sprites::EMPTY_X, sprites::EMPTY_Y},
        {GIVEN_BASE + 1, sprites::GIVEN_X, 0},
        {GIVEN_BASE + 9, sprites::GIVEN_X, 27 * 8},
        {GIVEN_BASE + 16, sprites::GIVEN_X, 27 * 15},
        {ANSWER_BASE + 1, sprites::ANSWER_X, 0},
        {ANSWER_BASE + 16, sprites::ANSWER_X, 27 * 15},
        {5, -1, -1},
        {30, -1, -1},
        {60, -1, -1},
        {90, -1, -1},
        {255, -1, -1},
    };
    board(4);
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        screen.image().fill(toQColor(MAGENTA));
        // A cell clear of the box lines.
        g_board[5][6].code = c.code;
        repaintRect(cellRect(5, 6));
        if (c.sheetX >= 0)
            EXPECT_EQ(diffFromSheet(img(), cellX(5), cellY(6), 27, 27, c.sheetX, c.sheetY), 0);
        else
            // Only the borders shared with the neighbours' tiles change.
            EXPECT_EQ(countColour(img(), QRect(cellX(5) + 1, cellY(6) + 1, 26, 26), MAGENTA), 26 * 26);
    }
}

TEST_F(Paint, SolverDigitsShowGreenAndGivensBlue)
{
    board(3);
    g_board[2][3].code = GIVEN_BASE + 7;
    g_board[4][3].code = ANSWER_BASE + 7;
    g_mode = MODE_SOLVED;
    repaintAll();
    const QRect given(cellX(2), cellY(3), 28, 28), answer(cellX(4), cellY(3), 28, 28);
    EXPECT_GT(countColour(img(), given, BLUE), 20);
    EXPECT_EQ(countColour(img(), given, GREEN), 0);
    EXPECT_GT(countColour(img(), answer, GREEN), 20);
    EXPECT_EQ(countColour(img(), answer, BLUE), 0);
}

// The expected cell after ANDing mark tiles onto `under` (a 28 x 28 image).
QImage andMarks(QImage under, const std::vector<int>& marks)
{
    for (int k : marks)
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 28; ++x)
                under.setPixel(x, y, under.pixel(x, y) & sheet().pixel(sprites::MARK_X + x, sprites::markY(k) + y));
    return under;
}

int diffImages(const QImage& a, const QImage& b)
{
    int wrong = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xffffff) != (b.pixel(x, y) & 0xffffff))
                ++wrong;
    return wrong;
}

TEST_F(Paint, PencilMarksAreAndedOntoWhatTheCellShows)
{
    struct Case {
        const char* what;
        int boxSize;
        std::vector<int> open;
    };
    const Case cases[] = {
        {"one mark", 3, {5}},
        {"several marks", 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"red and blue on 16 x 16", 4, {1, 6, 12, 13, 14, 15, 16}},
        {"no open mark", 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board(c.boxSize);
        const int n = g_size;
        const int col = 1, row = 1;  // clear of the box lines
        for (int k = 1; k <= n; ++k)
            g_board[col][row].mark[k] = MARK_EXCLUDED;
        for (int k : c.open)
            g_board[col][row].mark[k] = MARK_OPEN;
        g_board[col][row].mark[n == 9 ? 9 : 16] =
            c.open.empty() ? MARK_PLACED : g_board[col][row].mark[n == 9 ? 9 : 16];
        const QRect cell(cellX(col), cellY(row), 28, 28);

        // On white: the cell already shows the empty tile (answer mode paint).
        g_mode = MODE_ANSWER;
        repaintAll();
        const QImage before = img().copy(cell);
        g_mode = MODE_SOLVED;
        repaintRect(cellRect(col, row));
        EXPECT_EQ(
            diffImages(img().copy(QRect(cell.topLeft(), QSize(27, 27))), andMarks(before, c.open).copy(0, 0, 27, 27)),
            0)
            << "on white";

        // On teal: a whole-background paint in solved mode, as after a load.
        g_paintPhase = PAINT_BACKGROUND;
        repaintAll();
        QImage teal(28, 28, QImage::Format_RGB32);
        teal.fill(toQColor(TEAL));
        const QImage expected = andMarks(teal, c.open);
        // The neighbours' tiles overwrite the shared border; compare inside.
        EXPECT_EQ(diffImages(img().copy(cell.adjusted(1, 1, -1, -1)), expected.copy(1, 1, 26, 26)), 0) << "on teal";
        if (!c.open.empty())
            EXPECT_GT(countColour(img(), cell.adjusted(1, 1, -1, -1), BLACK), 0);
        else
            EXPECT_EQ(countColour(img(), cell.adjusted(1, 1, -1, -1), TEAL), 26 * 26);
    }
}

TEST_F(Paint, PencilMarksOnlyInSolvedMode)
{
    board(3);
    // All marks open, as after clearAnswers; outside solved mode the empty
    // tile is drawn, not the marks.
    for (int mode : {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING}) {
        g_mode = static_cast<uint8_t>(mode);
        repaintAll();
        EXPECT_EQ(diffFromSheet(img(), cellX(4), cellY(4), 28, 28, sprites::EMPTY_X, sprites::EMPTY_Y), 0)
            << "mode " << mode;
    }
}

// ------------------------------------------------------------ status line

// The text as the layer draws it in the default font on teal, yellow.
QImage textReference(const char* utf8, int x, int y)
{
    QImage ref(1024, 60, QImage::Format_RGB32);
    ref.fill(toQColor(TEAL));
    CDC dc(&ref);
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(TEAL);
    dc.SetTextColor(YELLOW);
    dc.TextOut(x, y, utf8);
    return ref;
}

int textWidth(const char* utf8) { return QFontMetrics(CDC::defaultFont()).horizontalAdvance(QString::fromUtf8(utf8)); }

// Length of a text in code page 932: one byte for ASCII, two for the rest.
int cp932Length(const char* utf8)
{
    int n = 0;
    for (const QChar ch : QString::fromUtf8(utf8))
        n += ch.unicode() < 0x80 ? 1 : 2;
    return n;
}

TEST_F(Paint, StatusMessagesAreTheExactTexts)
{
    const char* const expected[7] = {
        "　　　　　　　　　　　　　　　　　　　　　　　",     "同列または同枠内に同じ数字があります　　　　　",
        "このプログラムでは解けません　　　　　　　　　",     "問題が正常に読み込めません  　　　　　　　　　",
        "自動解析中！　しばらくお待ちください　　　　　",     "この問題には別解があります．○＝　　　　　　　　　",
        "解けました．　難易度＝　　　　　　　　　　　　　　",
    };
    const int bytes[7] = {46, 46, 46, 46, 46, 50, 50};
    for (int s = 0; s < 7; ++s) {
        SCOPED_TRACE("status " + std::to_string(s));
        EXPECT_STREQ(texts::STATUS_MESSAGE[s], expected[s]);
        EXPECT_EQ(cp932Length(texts::STATUS_MESSAGE[s]), bytes[s]);
    }
    board(3);
    for (int s = 0; s < 7; ++s) {
        SCOPED_TRACE("status " + std::to_string(s));
        g_status = static_cast<uint8_t>(s);
        g_altDigit = 3;
        g_altCol = 8;
        g_altRow = 8;
        repaintAll();
        // Up to the star or digit position the line is the message alone.
        const QImage ref = textReference(expected[s], 30, 35);
        const int upto = (s == STATUS_SOLVED) ? 200 : (s == STATUS_MULTIPLE) ? 300 : 30 + textWidth(expected[s]);
        EXPECT_TRUE(img().copy(30, 35, upto - 30, 14) == ref.copy(30, 35, upto - 30, 14));
        EXPECT_GT(countColour(img(), QRect(30, 35, upto - 30, 14), TEAL), 0);
        if (s != STATUS_NONE)
            EXPECT_GT(countColour(img(), QRect(30, 35, upto - 30, 14), YELLOW), 20);
        else
            EXPECT_EQ(countColour(img(), QRect(30, 35, upto - 30, 14), YELLOW), 0);
    }
}

TEST_F(Paint, StatusOutOfRangeDrawsNoText)
{
    board(3);
    g_status = 7;
    g_paintPhase = PAINT_BACKGROUND;
    repaintAll();
    EXPECT_EQ(countColour(img(), QRect(0, 27, 1024, 31), TEAL), 1024 * 31);
}

TEST_F(Paint, StarsFollowTheDifficulty)
{
    struct Case {
        int32_t difficulty;
        const char* stars;
    };
    const Case cases[] = {
        {-7, "★☆☆☆☆"}, {0, "★☆☆☆☆"},  {3, "★☆☆☆☆"},  {4, "★★☆☆☆"},  {7, "★★☆☆☆"},  {8, "★★★☆☆"},
        {11, "★★★☆☆"}, {12, "★★★★☆"}, {15, "★★★★☆"}, {16, "★★★★★"}, {40, "★★★★★"},
    };
    board(3);
    g_status = STATUS_SOLVED;
    g_mode = MODE_SOLVED;
    for (const Case& c : cases) {
        SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
        EXPECT_STREQ(texts::starsFor(c.difficulty), c.stars);
        g_difficulty = c.difficulty;
        repaintAll();
        const QImage ref = textReference(c.stars, 200, 35);
        const int w = textWidth(c.stars);
        EXPECT_EQ(w, 5 * 14);
        EXPECT_TRUE(img().copy(200, 35, w, 14) == ref.copy(200, 35, w, 14));
    }
}

TEST_F(Paint, SecondSolutionShowsTheDigitAndACircle)
{
    struct Case {
        int boxSize;
        int32_t digit, col, row;
        const char* text;
    };
    const Case cases[] = {{4, 12, 15, 0, "12"}, {3, 7, 4, 6, "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        board(c.boxSize);
        g_mode = MODE_ANSWERING;  // no pencil marks, so all red is the circle
        g_board[c.col][c.row].code = ANSWER_BASE + 3;
        g_status = STATUS_MULTIPLE;
        g_altDigit = c.digit;
        g_altCol = c.col;
        g_altRow = c.row;
        repaintAll();
        const QImage ref = textReference(c.text, 300, 35);
        const int w = textWidth(c.text);
        EXPECT_EQ(w, 7 * static_cast<int>(std::strlen(c.text)));
        EXPECT_TRUE(img().copy(300, 35, w, 14) == ref.copy(300, 35, w, 14));
        // The circle: red inside the cell's tile on all four sides, none in
        // its middle and none in the neighbouring cells.
        const int x = cellX(c.col), y = cellY(c.row);
        EXPECT_GT(countColour(img(), QRect(x, y + 10, 4, 8), RED), 0);
        EXPECT_GT(countColour(img(), QRect(x + 24, y + 10, 4, 8), RED), 0);
        EXPECT_GT(countColour(img(), QRect(x + 10, y, 8, 4), RED), 0);
        EXPECT_GT(countColour(img(), QRect(x + 10, y + 24, 8, 4), RED), 0);
        EXPECT_EQ(countColour(img(), QRect(x - 28, y - 28, 84, 84), RED), countColour(img(), QRect(x, y, 28, 28), RED));
        // Without the status there is no circle.
        g_status = STATUS_SOLVED;
        repaintAll();
        EXPECT_EQ(countColour(img(), QRect(x, y, 28, 28), RED), 0);
    }
}

// ------------------------------------------------------------ phases

TEST_F(Paint, PaintPhasesAndTheWindowFit)
{
    struct Case {
        uint8_t phase;
        int32_t pending;
        bool resets, fits, wholeBackground;
        uint8_t phaseAfter;
    };
    const Case cases[] = {
        {PAINT_RESET, 0, true, true, true, PAINT_STEADY},
        {PAINT_RESET, 1, true, true, true, PAINT_STEADY},
        {PAINT_BACKGROUND, 1, false, true, true, PAINT_STEADY},
        {PAINT_BACKGROUND, 0, false, false, true, PAINT_STEADY},
        {PAINT_BACKGROUND, 5, false, false, true, PAINT_STEADY},
        {PAINT_STEADY, 1, false, true, false, PAINT_STEADY},
        {PAINT_STEADY, 0, false, false, false, PAINT_STEADY},
        {9, 1, false, true, false, 9},
        {9, 0, false, false, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("phase " + std::to_string(c.phase) + " pending " + std::to_string(c.pending));
        board(4);
        g_board[1][1].code = GIVEN_BASE + 3;
        g_mode = 9;  // no buttons: their area shows whether the whole background was painted
        g_paintPhase = c.phase;
        g_resizePending = c.pending;
        screen.image().fill(toQColor(MAGENTA));
        repaintAll();
        EXPECT_EQ(g_board[1][1].code, c.resets ? 0 : GIVEN_BASE + 3);
        EXPECT_EQ(fits.size(), c.fits ? 1u : 0u);
        if (c.fits) {
            EXPECT_EQ(fits[0], QSize(712, 562));
        }
        EXPECT_EQ(g_resizePending, c.fits ? 0 : c.pending);
        EXPECT_EQ(g_paintPhase, c.phaseAfter);
        // Inside the lower button's place (the background pens reach its edge).
        const QRect button(584, 242, 97, 31);
        if (c.wholeBackground)
            EXPECT_EQ(countColour(img(), QRect(0, 0, 1024, 800), MAGENTA), 0);
        else
            EXPECT_EQ(countColour(img(), button, MAGENTA), 97 * 31);
    }
}

TEST_F(Paint, ResetAfterASizeChangeFitsTheNewSize)
{
    board(3);
    g_boxSize = 4;
    g_paintPhase = PAINT_RESET;
    repaintAll();
    EXPECT_EQ(g_size, 16);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0], QSize(712, 562));
}

TEST_F(Paint, PaintingChangesNoPuzzleState)
{
    board(3);
    givens("53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79");
    g_mode = MODE_SOLVED;
    g_status = STATUS_MULTIPLE;
    g_altDigit = 4;
    g_historyLen = 3;
    Cell before[16][16];
    std::memcpy(before, g_board, sizeof before);
    repaintAll();
    EXPECT_EQ(std::memcmp(before, g_board, sizeof before), 0);
    EXPECT_EQ(g_mode, MODE_SOLVED);
    EXPECT_EQ(g_status, STATUS_MULTIPLE);
    EXPECT_EQ(g_historyLen, 3);
    EXPECT_EQ(g_digit, 1);
}

}  // namespace
