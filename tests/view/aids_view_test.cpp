// The hint menu on the real board window (Qt's offscreen platform): the marks
// each command draws, the hint's second press, and that every mark goes away
// at the next press leaving the very pixels that were there before.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/aids.h"
#include "support/pixels.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/viewtest.h"
#include "view/view.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

constexpr COLORREF HINT_BLUE = RGB(0, 90, 255);
constexpr COLORREF WRONG_ORANGE = RGB(255, 140, 0);
constexpr COLORREF DIFFERS_GREEN = RGB(0, 170, 0);
constexpr COLORREF CAUSE_MAGENTA = RGB(200, 0, 200);
constexpr COLORREF REFUSAL_AMBER = RGB(255, 190, 0);

// One solution: 534678912 672195348 198342567 ...
const char* const PUZZLE = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// 872 solutions.
const char* const SEVERAL = "8.........95.......76.........426798...571243...893165......916....3.487....1.532";
// Row 1 holds 1 .. 8 and r4c1 holds 9: r1c1 has no digit left.
const char* const DEAD_CELL = ".12345678..................9.....................................................";

// The whole tile of a cell, borders included.
QRect tile(int col, int row) { return QRect(cellX(col), cellY(row), TILE, TILE); }

class AidsView : public ViewTest {
protected:
    const QImage& img() const { return view->screen().image(); }

    // The puzzle's givens in answer mode, painted.
    void start(const char* line)
    {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p));
        play::enterPuzzleForAnswering(p);
        view->InvalidateRect(nullptr, false);
        settle();
    }

    void press(Qt::MouseButton button, QPoint p)
    {
        QTest::mousePress(view.get(), button, Qt::NoModifier, p);
        QTest::mouseRelease(view.get(), button, Qt::NoModifier, p);
        settle();
    }
    static QPoint cellPoint(int col, int row) { return {cellX(col) + 13, cellY(row) + 13}; }
    static QPoint digitPoint(int d) { return {digitBarX(g_size) + 13, digitTileY(d) + 13}; }
    // A point of the window that belongs to no area: a press there does nothing.
    static QPoint nowhere() { return {20, 700}; }

    void answer(int col, int row, int d)
    {
        press(Qt::LeftButton, digitPoint(d));
        press(Qt::LeftButton, cellPoint(col, row));
        ASSERT_EQ(g_board[col][row].code, ANSWER_BASE + d);
    }

    void command(unsigned id)
    {
        ASSERT_TRUE(view->OnCmdMsg(id));
        settle();
    }
};

TEST_F(AidsView, HintMarksTheCellAndTheSecondPressEntersIt)
{
    start(PUZZLE);
    const play::Hint expected = play::findHint();
    ASSERT_TRUE(expected.kind == play::Hint::NAKED_SINGLE || expected.kind == play::Hint::HIDDEN_SINGLE);
    // With the hinted digit already selected, entering it changes only its cell.
    press(Qt::LeftButton, digitPoint(expected.digit));
    const QImage before = img().copy();

    command(ID_AID_HINT);
    const QRect cell = tile(expected.cell.col, expected.cell.row);
    EXPECT_GT(countColour(img(), cell, HINT_BLUE), 20);
    EXPECT_EQ(countColour(before, cell, HINT_BLUE), 0);
    EXPECT_EQ(view->lastAidMessage(), play::hintSentence(expected));
    EXPECT_EQ(g_historyLen, 0) << "the first press changes nothing";

    command(ID_AID_HINT);
    EXPECT_EQ(g_board[expected.cell.col][expected.cell.row].code, ANSWER_BASE + expected.digit);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_TRUE(view->overlay().empty());
    EXPECT_EQ(countColour(img(), cell, HINT_BLUE), 0);
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            if (col != expected.cell.col || row != expected.cell.row) {
                EXPECT_EQ(img().copy(tile(col, row)), before.copy(tile(col, row))) << col << "," << row;
            }
}

TEST_F(AidsView, EveryMarkGoesAtTheNextPress)
{
    struct Case {
        const char* name;
        const char* line;
        unsigned id;
        COLORREF colour;
        QPoint dismiss;  // the press that takes the marks away
    };
    const Case cases[] = {
        {"hint", PUZZLE, ID_AID_HINT, HINT_BLUE, nowhere()},
        {"count", SEVERAL, ID_AID_COUNT, DIFFERS_GREEN, nowhere()},
        {"hint, then a right press", PUZZLE, ID_AID_HINT, HINT_BLUE, cellPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.line);
        const QImage before = img().copy();
        command(c.id);
        EXPECT_GT(countColour(img(), toQRect(boardHitArea(9)), c.colour), 20);
        EXPECT_FALSE(view->lastAidMessage().empty());
        press(c.dismiss == nowhere() ? Qt::LeftButton : Qt::RightButton, c.dismiss);
        EXPECT_TRUE(view->overlay().empty());
        EXPECT_EQ(img(), before);
    }
}

TEST_F(AidsView, CheckMarksTheWrongAnswersOnly)
{
    start(PUZZLE);
    answer(2, 0, 4);  // right
    answer(3, 0, 2);  // wrong (6)
    answer(1, 1, 2);  // wrong (7)
    command(ID_AID_CHECK);
    EXPECT_NE(view->lastAidMessage().find("2個"), std::string::npos) << view->lastAidMessage();
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            const bool wrong = (col == 3 && row == 0) || (col == 1 && row == 1);
            EXPECT_EQ(countColour(img(), tile(col, row), WRONG_ORANGE) > 20, wrong) << col << "," << row;
        }
    // No digit is revealed: only the marks changed.
    EXPECT_EQ(g_historyLen, 3);

    command(ID_AID_BACK_TO_MISTAKE);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    EXPECT_TRUE(isEmpty(g_board[3][0].code));
    EXPECT_EQ(countColour(img(), toQRect(boardHitArea(9)), WRONG_ORANGE), 0);
}

TEST_F(AidsView, RefusedDigitBlinksOnlyWhenAskedFor)
{
    start(PUZZLE);
    press(Qt::LeftButton, digitPoint(5));
    const QImage before = img().copy();
    // r1c3 is empty; 5 stands in its row at r1c1.
    press(Qt::LeftButton, cellPoint(2, 0));
    EXPECT_EQ(img(), before) << "off by default: the refusal stays silent";

    command(ID_AID_REFUSAL_BLINK);
    ASSERT_TRUE(view->refusalBlink());
    press(Qt::LeftButton, cellPoint(2, 0));
    EXPECT_GT(countColour(img(), tile(0, 0), REFUSAL_AMBER), 20);
    EXPECT_TRUE(isEmpty(g_board[2][0].code));
    EXPECT_EQ(g_historyLen, 0);
    QTest::qWait(1500);
    settle();
    EXPECT_TRUE(view->overlay().empty());
    EXPECT_EQ(img(), before);
}

TEST_F(AidsView, ContradictionCellMarkedAndTheMessageKept)
{
    start(DEAD_CELL);
    press(Qt::LeftButton, {columnX(9) + 50, UPPER_BUTTON_Y + 17});  // the automatic answer
    view->waitForSolve();  // it runs off the window's thread
    QApplication::processEvents();
    ASSERT_EQ(g_status, STATUS_CONFLICT);
    const QImage before = img().copy();
    command(ID_AID_CONTRADICTION);
    EXPECT_GT(countColour(img(), tile(0, 0), CAUSE_MAGENTA), 20);
    EXPECT_EQ(img().copy(0, 0, 1024, BOARD_Y - 2), before.copy(0, 0, 1024, BOARD_Y - 2)) << "the status line stays";
    press(Qt::LeftButton, nowhere());
    int diffs = 0;
    QRect where;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (img().pixel(x, y) != before.pixel(x, y)) {
                ++diffs;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(diffs, 0) << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
}

}  // namespace
