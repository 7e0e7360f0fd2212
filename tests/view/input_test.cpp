// SPDX-License-Identifier: MIT
// The mouse input and the mode machine, driven on the real board window on
// Qt's offscreen platform: presses at pixel coordinates, then the program-wide
// state, the repaint requests the view made and a few pixels of its screen.
//
// Set DOLKAMINE_FRAMES to a folder to have the session tests write the frames
// they check as PNG files there.
#include "board/board.h"
#include "board/puzzleline.h"
#include "platform/screen.h"
#include "support/qtapp.h"
#include "support/pixels.h"
#include "support/requests.h"
#include "support/state.h"
#include "support/viewtest.h"
#include "support/statecopy.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "view/view.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;
using Requests = std::vector<RepaintRequest>;

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 128, 0);
constexpr COLORREF CYAN = RGB(0, 255, 255);

// The inside of a cell tile, clear of its border and the box lines.
QRect cellInside(int col, int row) { return QRect(cellX(col) + 3, cellY(row) + 3, 22, 22); }

// The status line's text area.
const QRect STATUS_AREA(30, 35, 460, 16);

class Input : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (!HasFatalFailure())
            view->screen().clearRequestLog();
    }

    // An empty board of box size b in setup mode, made by the deferred reset
    // of the next paint, as a size command does.
    void startBoard(int b)
    {
        g_boxSize = static_cast<uint8_t>(b);
        g_paintPhase = PAINT_RESET;
        view->InvalidateRect(nullptr, false);
        settle();
        ASSERT_EQ(g_size, b * b);
        view->screen().clearRequestLog();
    }

    const QImage& img() const { return view->screen().image(); }

    // One press and its release with the given button, at a point of the view.
    void click(Qt::MouseButton button, QPoint p)
    {
        QTest::mousePress(view.get(), button, Qt::NoModifier, p);
        // The automatic answer runs on a thread of its own; its end is
        // applied here, as the event loop would once it has finished.
        view->waitForSolve();
        QTest::mouseRelease(view.get(), button, Qt::NoModifier, p);
    }
    void left(QPoint p) { click(Qt::LeftButton, p); }
    void right(QPoint p) { click(Qt::RightButton, p); }

    static QPoint cellPoint(int col, int row) { return {cellX(col) + 13, cellY(row) + 13}; }
    static QPoint digitPoint(int d) { return {digitBarX(g_size) + 13, digitTileY(d) + 13}; }
    static QPoint upperButton() { return {columnX(g_size) + 50, UPPER_BUTTON_Y + 17}; }
    static QPoint lowerButton() { return {columnX(g_size) + 50, LOWER_BUTTON_Y + 17}; }

    // Runs one user action and returns the repaint requests it made; the
    // requested paints then happen as the event loop runs.
    template <typename Action>
    Requests act(Action action)
    {
        view->screen().clearRequestLog();
        action();
        Requests made = view->screen().requestLog();
        settle();
        return made;
    }

    // Enters a puzzle line's digits as givens the way a user does: pick each
    // digit on the bar, then press its cells.
    void enterGivens(const std::string& line)
    {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p));
        ASSERT_EQ(g_size, p.boxSize * p.boxSize);
        ASSERT_EQ(g_mode, MODE_SETUP);
        for (int d = 1; d <= g_size; ++d) {
            left(digitPoint(d));
            for (int col = 0; col < g_size; ++col)
                for (int row = 0; row < g_size; ++row)
                    if (p.digit[col][row] == d)
                        left(cellPoint(col, row));
        }
        settle();
        for (int col = 0; col < g_size; ++col)
            for (int row = 0; row < g_size; ++row)
                ASSERT_EQ(g_board[col][row].code, p.digit[col][row] ? GIVEN_BASE + p.digit[col][row] : 0)
                    << "cell " << col << "," << row << " of " << line;
    }

    // Writes the screen's board window area to $DOLKAMINE_FRAMES/name.png.
    void frame(const char* name) const
    {
        const char* dir = std::getenv("DOLKAMINE_FRAMES");
        if (!dir || !*dir)
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        const QImage shot = img().copy(0, 0, paintedWidth(g_size) + 20, paintedHeight(g_size) + 20);
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
    }

    // The face of the buttons and the mode label as the sheet has them.
    int upperButtonDiff(int sheetY) const
    {
        return diffFromSheet(img(), columnX(g_size), UPPER_BUTTON_Y, BUTTON_W, BUTTON_H, sprites::BUTTON_X, sheetY);
    }
    int lowerButtonDiff(int sheetY) const
    {
        return diffFromSheet(img(), columnX(g_size), LOWER_BUTTON_Y, BUTTON_W, BUTTON_H, sprites::BUTTON_X, sheetY);
    }
};

// A complete 9 x 9 grid and puzzles made from it.
const std::string SOLUTION = "768435921941826753235179648497612385523948176816753294359264817672581439184397562";
// Solved by the program (two stars).
const std::string PUZZLE = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
// The grid without a rectangle of 7s and 9s in cells (0,0), (6,0), (0,1),
// (6,1): two solutions.
const std::string TWO_SOLUTIONS = ".68435.21.41826.53235179648497612385523948176816753294359264817672581439184397562";
// Row 0 leaves (8, 0) only 9, which column 8 already holds.
const std::string CONTRADICTION = "12345678.............................................9...........................";
const std::string EMPTY(81, '.');

// ------------------------------------------------------------ hit areas

TEST_F(Input, HitAreasAreStrictOnAllFourSides)
{
    enum Kind { NONE, CELL, DIGIT, LOWER, UPPER };
    struct Case {
        int b, x, y;
        Kind kind;
        int a = 0, c = 0;  // CELL: col, row; DIGIT: the digit
    };
    const Case cases[] = {
        // 9 x 9 board: 50 < x < 293, 60 < y < 303.
        {3, 50, 61, NONE},
        {3, 51, 60, NONE},
        {3, 51, 61, CELL, 0, 0},
        {3, 77, 87, CELL, 1, 1},
        {3, 76, 86, CELL, 0, 0},
        {3, 292, 302, CELL, 8, 8},
        {3, 293, 200, NONE},
        {3, 200, 303, NONE},
        // Digit bar: 343 < x < 371, 60 < y < 303.
        {3, 343, 70, NONE},
        {3, 344, 61, DIGIT, 1},
        {3, 370, 86, DIGIT, 1},
        {3, 370, 87, DIGIT, 2},
        {3, 344, 60, NONE},
        {3, 344, 302, DIGIT, 9},
        {3, 344, 303, NONE},
        {3, 371, 100, NONE},
        // Lower button 393 < x < 493, 240 < y < 276; upper 140 < y < 176.
        {3, 394, 241, LOWER},
        {3, 492, 275, LOWER},
        {3, 393, 250, NONE},
        {3, 493, 250, NONE},
        {3, 450, 240, NONE},
        {3, 450, 276, NONE},
        {3, 394, 141, UPPER},
        {3, 492, 175, UPPER},
        {3, 393, 150, NONE},
        {3, 493, 150, NONE},
        {3, 450, 140, NONE},
        {3, 450, 176, NONE},
        // Between the areas: gaps, the labels, below the buttons, the banner.
        {3, 320, 100, NONE},
        {3, 380, 100, NONE},
        {3, 450, 70, NONE},
        {3, 450, 110, NONE},
        {3, 450, 200, NONE},
        {3, 450, 290, NONE},
        {3, 100, 20, NONE},
        // 16 x 16: board 50 < x < 482, 60 < y < 492; digit bar 532 < x < 560.
        {4, 481, 491, CELL, 15, 15},
        {4, 482, 491, NONE},
        {4, 481, 492, NONE},
        {4, 51, 61, CELL, 0, 0},
        {4, 533, 464, DIGIT, 15},
        {4, 533, 465, DIGIT, 16},
        {4, 559, 491, DIGIT, 16},
        {4, 533, 492, NONE},
        {4, 532, 300, NONE},
        {4, 560, 300, NONE},
        // The buttons: 582 < x < 682, at the same heights as for 9 x 9.
        {4, 583, 241, LOWER},
        {4, 582, 241, NONE},
        {4, 681, 175, UPPER},
        {4, 682, 175, NONE},
        {4, 600, 176, NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.b) + ", press at (" + std::to_string(c.x) + ", " + std::to_string(c.y) +
                     ")");
        startBoard(c.b);
        g_board[5][5].code = GIVEN_BASE + 3;  // what a reset would empty
        const int n = g_size;
        const StateCopy before = StateCopy::take();
        const Requests made = act([&] { left({c.x, c.y}); });
        const StateCopy after = StateCopy::take();
        switch (c.kind) {
        case NONE:
            EXPECT_EQ(before.differences(after), "");
            EXPECT_EQ(made, Requests{});
            break;
        case CELL:
            EXPECT_EQ(before.differences(after), "g_board[" + std::to_string(c.a) + "][" + std::to_string(c.c) + "]");
            EXPECT_EQ(g_board[c.a][c.c].code, GIVEN_BASE + 1);
            EXPECT_EQ(made, Requests{repaintRect(cellRect(c.a, c.c))});
            break;
        case DIGIT:
            EXPECT_EQ(before.differences(after), c.a == 1 ? "" : "g_digit");
            EXPECT_EQ(g_digit, c.a);
            EXPECT_EQ(made, Requests{repaintRect(digitBarRect(n))});
            break;
        case LOWER:  // "解答モードへ"
            EXPECT_EQ(before.differences(after), "g_mode");
            EXPECT_EQ(g_mode, MODE_ANSWER);
            EXPECT_EQ(made, Requests{repaintAll()});
            break;
        case UPPER:  // "全クリア"
            EXPECT_EQ(made, Requests{repaintAll()});
            EXPECT_EQ(g_mode, MODE_SETUP);
            EXPECT_EQ(g_board[5][5].code, 0);
            break;
        }
    }
}

TEST_F(Input, RightPressUsesTheSameBoardArea)
{
    struct Case {
        int x, y;
        bool empties;
    };
    const Case cases[] = {{50, 61, false}, {51, 60, false}, {51, 61, true}, {76, 86, true}, {77, 61, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("right press at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
        startBoard(3);
        g_board[0][0].code = GIVEN_BASE + 5;
        const Requests made = act([&] { right({c.x, c.y}); });
        EXPECT_EQ(g_board[0][0].code, c.empties ? 0 : GIVEN_BASE + 5);
        EXPECT_EQ(made, c.empties ? Requests{repaintRect(cellRect(0, 0))} : Requests{});
    }
}

// ------------------------------------------------------------ a whole session

TEST_F(Input, WholeSessionAsAUserPlaysIt)
{
    // Set up the puzzle; every digit-bar press repaints the bar and every
    // given its cell.
    EXPECT_EQ(act([&] { left(digitPoint(9)); }), Requests{repaintRect(digitBarRect(9))});
    EXPECT_EQ(g_digit, 9);
    EXPECT_EQ(act([&] { left(cellPoint(6, 0)); }), Requests{repaintRect(cellRect(6, 0))});
    EXPECT_EQ(g_board[6][0].code, GIVEN_BASE + 9);
    EXPECT_GT(countColour(img(), cellInside(6, 0), BLUE), 20);
    EXPECT_GT(countColour(img(), QRect(digitBarX(9) + 2, digitTileY(9) + 2, 20, 20), CYAN), 100);
    right(cellPoint(6, 0));  // a given taken back in setup mode ...
    EXPECT_EQ(g_board[6][0].code, 0);
    enterGivens(PUZZLE);  // ... and the whole puzzle entered
    frame("session-01-setup");

    // A conflicting and an occupied press are refused without a word.
    {
        left(digitPoint(9));  // 9 stands in row 0 at (6, 0)
        const StateCopy before = StateCopy::take();
        EXPECT_EQ(act([&] { left(cellPoint(0, 0)); }), Requests{});
        EXPECT_EQ(act([&] { left(cellPoint(6, 0)); }), Requests{});  // occupied
        EXPECT_EQ(before.differences(StateCopy::take()), "");
        EXPECT_EQ(g_status, STATUS_NONE);
    }

    // To answer mode: the whole window changes.
    EXPECT_EQ(act([&] { left(lowerButton()); }), Requests{repaintAll()});
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(lowerButtonDiff(sprites::BUTTON_TO_SETUP_Y), 0);
    EXPECT_EQ(upperButtonDiff(sprites::BUTTON_SOLVE_Y), 0);
    frame("session-02-answer-mode");

    // Answer A (7 at (0, 0)) is the first move: the buttons change too.
    left(digitPoint(7));
    EXPECT_EQ(act([&] { left(cellPoint(0, 0)); }), Requests{repaintAll()});
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 7);
    ASSERT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_historyCol[0], 0);
    EXPECT_EQ(g_historyRow[0], 0);
    EXPECT_EQ(g_historyDigit[0], 7);
    EXPECT_GT(countColour(img(), cellInside(0, 0), GREEN), 20);
    EXPECT_EQ(upperButtonDiff(sprites::BUTTON_UNDO_Y), 0);
    EXPECT_EQ(lowerButtonDiff(sprites::BUTTON_RESTART_Y), 0);

    // Answer B (6 at (1, 0)) repaints its cell only.
    left(digitPoint(6));
    EXPECT_EQ(act([&] { left(cellPoint(1, 0)); }), Requests{repaintRect(cellRect(1, 0))});
    EXPECT_EQ(g_board[1][0].code, ANSWER_BASE + 6);
    ASSERT_EQ(g_historyLen, 2);
    EXPECT_EQ(g_historyCol[1], 1);
    EXPECT_EQ(g_historyDigit[1], 6);
    frame("session-03-answering");

    // Undo takes B back, then A, and answer mode starts over.
    EXPECT_EQ(act([&] { left(upperButton()); }), Requests{repaintRect(boardRect(9))});
    EXPECT_EQ(g_board[1][0].code, 0);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 7);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_EQ(countColour(img(), cellInside(1, 0), GREEN), 0);
    EXPECT_EQ(act([&] { left(upperButton()); }), Requests{repaintAll()});
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(upperButtonDiff(sprites::BUTTON_SOLVE_Y), 0);
    EXPECT_EQ(lowerButtonDiff(sprites::BUTTON_TO_SETUP_Y), 0);

    // An answer removed by a right press and the removal undone: it comes
    // back as an answer, never as a given; a second undo empties the cell
    // and the history.
    left(digitPoint(4));
    left(cellPoint(2, 0));
    ASSERT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    EXPECT_EQ(act([&] { right(cellPoint(2, 0)); }), Requests{repaintRect(cellRect(2, 0))});
    EXPECT_EQ(g_board[2][0].code, 0);
    ASSERT_EQ(g_historyLen, 2);
    EXPECT_EQ(g_historyCol[1], 2 + REMOVAL_OFFSET);
    EXPECT_EQ(g_historyRow[1], 0 + REMOVAL_OFFSET);
    EXPECT_EQ(g_historyDigit[1], 4);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_EQ(act([&] { left(upperButton()); }), Requests{repaintRect(boardRect(9))});
    EXPECT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    EXPECT_GT(countColour(img(), cellInside(2, 0), GREEN), 20);
    EXPECT_EQ(act([&] { left(upperButton()); }), Requests{repaintAll()});
    EXPECT_EQ(g_board[2][0].code, 0);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);

    // A right press before the first move does nothing, even on a given.
    EXPECT_EQ(act([&] { right(cellPoint(6, 0)); }), Requests{});
    EXPECT_EQ(g_board[6][0].code, GIVEN_BASE + 9);

    // "最初に戻る" takes every answer away and keeps the givens.
    left(digitPoint(7));
    left(cellPoint(0, 0));
    left(digitPoint(3));
    left(cellPoint(4, 0));
    ASSERT_EQ(g_historyLen, 2);
    EXPECT_EQ(act([&] { left(lowerButton()); }), Requests{repaintAll()});
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_board[4][0].code, 0);
    EXPECT_EQ(g_board[6][0].code, GIVEN_BASE + 9);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_status, STATUS_NONE);

    // "自動解答": the analysing message is painted at once, before the
    // solver runs; the result is painted afterwards.
    const int paints = view->screen().paintCount();
    view->screen().clearRequestLog();
    left(upperButton());
    EXPECT_EQ(view->screen().requestLog(), (Requests{paintAllNow(), repaintAll()}));
    EXPECT_EQ(view->screen().paintCount(), paints + 1);  // the immediate paint only, so far
    EXPECT_GT(countColour(img(), STATUS_AREA, layout::YELLOW), 50) << "the analysing message";
    EXPECT_EQ(countColour(img(), cellInside(0, 0), WHITE), 22 * 22) << "the board as it was";
    frame("session-04-analysing");
    settle();
    EXPECT_EQ(g_mode, MODE_SOLVED);
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 7);
    EXPECT_GT(countColour(img(), cellInside(0, 0), GREEN), 20);
    EXPECT_EQ(upperButtonDiff(sprites::BUTTON_CLEAR_Y), 0);
    EXPECT_EQ(lowerButtonDiff(sprites::BUTTON_RESTART_Y), 0);
    frame("session-05-solved");

    // "全クリア": an empty board in setup mode, painted over in full.
    EXPECT_EQ(act([&] { left(upperButton()); }), Requests{repaintAll()});
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_status, STATUS_NONE);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);  // the background was repainted
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            ASSERT_EQ(g_board[col][row].code, 0);
    EXPECT_EQ(countColour(img(), cellInside(0, 0), WHITE), 22 * 22);
    EXPECT_EQ(countColour(img(), STATUS_AREA, layout::YELLOW), 0);
    EXPECT_EQ(upperButtonDiff(sprites::BUTTON_CLEAR_Y), 0);
    EXPECT_EQ(lowerButtonDiff(sprites::BUTTON_TO_ANSWER_Y), 0);
    frame("session-06-cleared");
}

TEST_F(Input, AutomaticSolverEndsInSolvedModeWhateverTheVerdict)
{
    struct Case {
        const char* name;
        const std::string* line;
        int status;
    };
    const Case cases[] = {
        {"solved", &PUZZLE, STATUS_SOLVED},
        {"conflict", &CONTRADICTION, STATUS_CONFLICT},
        {"unsolvable", &EMPTY, STATUS_UNSOLVABLE},
        {"multiple", &TWO_SOLUTIONS, STATUS_MULTIPLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard(3);
        enterGivens(*c.line);
        left(lowerButton());
        ASSERT_EQ(g_mode, MODE_ANSWER);
        EXPECT_EQ(act([&] { left(upperButton()); }), (Requests{paintAllNow(), repaintAll()}));
        EXPECT_EQ(g_mode, MODE_SOLVED);
        EXPECT_EQ(g_status, c.status);
        EXPECT_EQ(g_historyLen, 0);
        EXPECT_GT(countColour(img(), STATUS_AREA, layout::YELLOW), 50) << "the verdict";
        frame((std::string("verdict-") + c.name).c_str());
    }
}

TEST_F(Input, SecondSolutionIsCircled)
{
    enterGivens(TWO_SOLUTIONS);
    left(lowerButton());
    left(upperButton());
    settle();
    ASSERT_EQ(g_status, STATUS_MULTIPLE);
    EXPECT_EQ(g_altCol, 0);
    EXPECT_EQ(g_altRow, 0);
    EXPECT_EQ(g_altDigit, 9);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 7);
    EXPECT_GT(countColour(img(), QRect(cellX(0), cellY(0), 28, 28), layout::RED), 30);
    // The ring stays inside its cell's tile (whose right border column the
    // next tile shares).
    EXPECT_EQ(countColour(img(), QRect(cellX(1) + 1, cellY(0), 27, 28), layout::RED), 0);
    EXPECT_EQ(countColour(img(), QRect(cellX(0), cellY(1) + 1, 28, 27), layout::RED), 0);
}

TEST_F(Input, PressAfterAnUnsolvableSolveStartsAnswering)
{
    left(lowerButton());
    left(upperButton());  // an empty board is beyond the program
    settle();
    ASSERT_EQ(g_mode, MODE_SOLVED);
    ASSERT_EQ(g_status, STATUS_UNSOLVABLE);
    // The open candidates show as pencil marks on the white empty tiles that
    // the analysing paint left: red small digits, no teal.
    EXPECT_GT(countColour(img(), cellInside(4, 4), layout::RED), 20);
    EXPECT_EQ(countColour(img(), cellInside(4, 4), layout::TEAL), 0);
    frame("unsolvable-marks");

    left(digitPoint(5));
    EXPECT_EQ(act([&] { left(cellPoint(4, 4)); }), Requests{repaintAll()});
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_EQ(g_board[4][4].code, ANSWER_BASE + 5);
    ASSERT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_historyCol[0], 4);
    EXPECT_EQ(g_historyRow[0], 4);
    EXPECT_EQ(g_historyDigit[0], 5);
    // Answering mode paints the other empty cells as plain tiles again.
    EXPECT_EQ(countColour(img(), cellInside(0, 0), WHITE), 22 * 22);
    frame("unsolvable-then-answer");
}

// ------------------------------------------------------------ refusals

TEST_F(Input, RightPressesThatDoNothing)
{
    // An answer at (1, 1), a given at (2, 2), (3, 3) empty with a mark.
    struct Case {
        int mode;
        QPoint (*where)();
        const char* what;
    };
    const Case cases[] = {
        {MODE_ANSWER, [] { return cellPoint(1, 1); }, "an answer before the first move"},
        {MODE_ANSWER, [] { return cellPoint(2, 2); }, "a given before the first move"},
        {MODE_ANSWER, [] { return cellPoint(3, 3); }, "an empty cell before the first move"},
        {MODE_SOLVED, [] { return cellPoint(1, 1); }, "an answer after the solver"},
        {MODE_SOLVED, [] { return cellPoint(2, 2); }, "a given after the solver"},
        {MODE_SOLVED, [] { return cellPoint(3, 3); }, "an empty cell after the solver"},
        {MODE_ANSWERING, [] { return cellPoint(2, 2); }, "a given while answering"},
        {MODE_ANSWERING, [] { return cellPoint(3, 3); }, "an empty cell while answering"},
        {MODE_SETUP, [] { return cellPoint(3, 3); }, "an empty cell in setup"},
        {MODE_SETUP, [] { return digitPoint(4); }, "the digit bar"},
        {MODE_SETUP, upperButton, "the upper button in setup"},
        {MODE_SETUP, lowerButton, "the lower button in setup"},
        {MODE_ANSWER, upperButton, "the solve button"},
        {MODE_ANSWERING, upperButton, "the undo button"},
        {MODE_ANSWERING, lowerButton, "the restart button"},
        {MODE_SOLVED, upperButton, "the clear button after the solver"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startBoard(3);
        g_board[1][1].code = ANSWER_BASE + 7;
        g_board[2][2].code = GIVEN_BASE + 8;
        g_board[3][3].mark[2] = MARK_EXCLUDED;
        g_mode = static_cast<uint8_t>(c.mode);
        g_historyLen = c.mode == MODE_ANSWERING ? 1 : 0;
        g_status = c.mode == MODE_SOLVED ? STATUS_SOLVED : STATUS_NONE;
        const StateCopy before = StateCopy::take();
        EXPECT_EQ(act([&] { right(c.where()); }), Requests{});
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
}

TEST_F(Input, RightPressInSetupEmptiesAnyOccupiedCellAndKeepsItsMarks)
{
    for (int code : {GIVEN_BASE + 1, GIVEN_BASE + 9, ANSWER_BASE + 4}) {
        SCOPED_TRACE("code " + std::to_string(code));
        startBoard(3);
        g_board[5][6].code = static_cast<uint8_t>(code);
        g_board[5][6].mark[2] = MARK_EXCLUDED;
        EXPECT_EQ(act([&] { right(cellPoint(5, 6)); }), Requests{repaintRect(cellRect(5, 6))});
        EXPECT_EQ(g_board[5][6].code, 0);
        EXPECT_EQ(g_board[5][6].mark[2], MARK_EXCLUDED);
        EXPECT_EQ(g_historyLen, 0);
        EXPECT_EQ(countColour(img(), cellInside(5, 6), WHITE), 22 * 22);
    }
}

// ------------------------------------------------------------ 16 x 16

TEST_F(Input, SixteenBySixteenTakesDigitSixteen)
{
    startBoard(4);
    EXPECT_EQ(act([&] { left(digitPoint(16)); }), Requests{repaintRect(digitBarRect(16))});
    EXPECT_EQ(g_digit, 16);
    EXPECT_EQ(act([&] { left(cellPoint(15, 15)); }), Requests{repaintRect(cellRect(15, 15))});
    EXPECT_EQ(g_board[15][15].code, GIVEN_BASE + 16);
    EXPECT_GT(countColour(img(), cellInside(15, 15), BLUE), 20);
    left(lowerButton());
    left(cellPoint(0, 0));
    settle();
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 16);
    EXPECT_EQ(g_historyDigit[0], 16);
    EXPECT_GT(countColour(img(), cellInside(0, 0), GREEN), 20);
    right(cellPoint(0, 0));
    EXPECT_EQ(g_historyCol[1], REMOVAL_OFFSET);
    EXPECT_EQ(g_historyDigit[1], 16);
    left(upperButton());
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 16);
}

// ------------------------------------------------------------ Qt's events

TEST_F(Input, CaptureLastsFromPressToReleaseWhereverTheReleaseIs)
{
    view.reset();
    QMainWindow frameWindow;
    auto* v = new CDolkamineView(&frameWindow);
    frameWindow.setCentralWidget(v);
    frameWindow.show();
    settle();
    QWindow* w = frameWindow.windowHandle();
    ASSERT_NE(w, nullptr);
    const QPoint origin = v->mapTo(&frameWindow, QPoint(0, 0));

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        SCOPED_TRACE(button == Qt::LeftButton ? "left" : "right");
        QTest::mousePress(w, button, Qt::NoModifier, origin + cellPoint(0, 0));
        EXPECT_TRUE(v->hasCapture());
        // Released far outside the view: the release still ends the capture.
        QTest::mouseRelease(w, button, Qt::NoModifier, QPoint(frameWindow.width() + 40, -30));
        EXPECT_FALSE(v->hasCapture());
    }
    EXPECT_EQ(g_board[0][0].code, 0) << "the left press gave 1 and the right press took it back";

    // A press outside every area only captures.
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, origin + QPoint(20, 200));
    EXPECT_TRUE(v->hasCapture());
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, origin + QPoint(20, 200));
    EXPECT_FALSE(v->hasCapture());

    // A double click through Qt's window-system entry (as the test library
    // sends it): each of its two presses acts once.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, origin + lowerButton());
    for (int d : {1, 2, 3}) {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, origin + digitPoint(d));
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, origin + cellPoint(d, d));
    }
    ASSERT_EQ(g_historyLen, 3);
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, origin + upperButton());
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_board[1][1].code, ANSWER_BASE + 1);
}

TEST_F(Input, DoubleClickActsAsTwoPressesAndOtherButtonsDoNothing)
{
    // Qt reports a double click as press, release, double click, release;
    // a platform that also reports the second press must not act three times.
    using T = QEvent::Type;
    struct Case {
        const char* what;
        std::vector<T> events;
    };
    const Case cases[] = {
        {"double-click event in place of the second press",
         {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonDblClick, T::MouseButtonRelease}},
        {"second press followed by a double-click event",
         {T::MouseButtonPress, T::MouseButtonRelease, T::MouseButtonPress, T::MouseButtonDblClick,
          T::MouseButtonRelease}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startBoard(3);
        left(lowerButton());
        for (int d : {1, 2, 3, 4}) {
            left(digitPoint(d));
            left(cellPoint(d, d));
        }
        ASSERT_EQ(g_historyLen, 4);
        const QPoint p = upperButton();  // "1つ戻る"
        for (T type : c.events) {
            const bool down = type != T::MouseButtonRelease;
            QMouseEvent e(type, QPointF(p), view->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view.get(), &e);
        }
        EXPECT_EQ(g_historyLen, 2);
        EXPECT_EQ(g_board[4][4].code, 0);
        EXPECT_EQ(g_board[3][3].code, 0);
        EXPECT_EQ(g_board[2][2].code, ANSWER_BASE + 2);
        EXPECT_FALSE(view->hasCapture());
    }

    // The middle button has no handler.
    const StateCopy before = StateCopy::take();
    EXPECT_EQ(act([&] { click(Qt::MiddleButton, upperButton()); }), Requests{});
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

}  // namespace
