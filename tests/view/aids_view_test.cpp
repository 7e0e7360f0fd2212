// SPDX-License-Identifier: MIT
// The hint menu on the real board window (Qt's offscreen platform): the marks
// each command draws on what the window shows, the hint's second press, and
// that every mark goes away at the next press leaving the very pixels that
// were there before.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/aids.h"
#include "support/pixels.h"
#include "support/qtapp.h"
#include "play/texts.h"
#include "support/state.h"
#include "support/statecopy.h"
#include "support/viewtest.h"
#include "view/view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

constexpr COLORREF HINT_VIOLET = RGB(140, 0, 255);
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
// 16 x 16 with the diagonal rule, 39 givens: the counter gives up at its
// node limit after some tenths of a second.
const char* const SPARSE_16 =
    "D9....AE........A.....9........1......8.......F...........8...A...............G.........8........E...2..5..4.."
    "7.....84............32.A..E.B6.....BD..3.4...........A........5..7.5G.2.1.................D.....6.F..........2."
    "...................................";

// What the whole hint adds when the next press of key enters its digit.
std::string againWith(const char* key)
{
    std::string s = texts::AID_HINT_AGAIN;
    s.replace(s.find("%s"), 2, key);
    return s;
}

// The whole tile of a cell, borders included.
QRect tile(int col, int row) { return QRect(cellX(col), cellY(row), TILE, TILE); }

class AidsView : public ViewTest {
protected:
    // What the window shows.
    QImage img() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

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
        view->waitForSolve();  // the count runs off the window's thread
        settle();
    }

    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), static_cast<Qt::Key>(k), m);
        settle();
    }

    // The board painted afresh over what the screen image holds, as a repaint
    // of the whole window would paint it, the puzzle left as it is.
    QImage freshPaint() const
    {
        QImage fresh = view->screen().image().copy();
        const uint8_t phase = g_paintPhase;
        const int32_t pending = g_resizePending;
        g_paintPhase = PAINT_STEADY;
        g_resizePending = 0;
        {
            CDC dc(&fresh);
            paintBoard(&dc, [](int, int) {});
        }
        g_paintPhase = phase;
        g_resizePending = pending;
        return fresh;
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
    EXPECT_GT(countColour(img(), cell, HINT_VIOLET), 20);
    EXPECT_EQ(countColour(before, cell, HINT_VIOLET), 0);
    EXPECT_EQ(view->lastAidMessage(), play::hintSentence(expected) + againWith("H"));
    EXPECT_EQ(g_historyLen, 0) << "the first press changes nothing";

    command(ID_AID_HINT);
    EXPECT_EQ(g_board[expected.cell.col][expected.cell.row].code, ANSWER_BASE + expected.digit);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_TRUE(view->overlay().empty());
    const QImage after = img();
    EXPECT_EQ(countColour(after, cell, HINT_VIOLET), 0);
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            if (col != expected.cell.col || row != expected.cell.row) {
                EXPECT_EQ(after.copy(tile(col, row)), before.copy(tile(col, row))) << col << "," << row;
            }
}

// The window shows what the board holds, with the marks and the cursor that
// are set, after every step of every sequence: a mark taken away never brings
// back an older picture (an answer typed after a hint stayed on the board but
// went from the window at the next command), and no mark is ever drawn into
// the screen image itself.
TEST_F(AidsView, TheWindowShowsWhatTheBoardHoldsAfterEveryStep)
{
    struct Step {
        enum Kind { COMMAND, KEY, LEFT, RIGHT } kind;
        int value;  // the command id or the key
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        QPoint at = {};  // a press's point
    };
    const auto cmd = [](unsigned id) { return Step{Step::COMMAND, static_cast<int>(id)}; };
    const auto k = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return Step{Step::KEY, key, m}; };
    const auto left = [](QPoint p) { return Step{Step::LEFT, 0, Qt::NoModifier, p}; };
    const auto right = [](QPoint p) { return Step{Step::RIGHT, 0, Qt::NoModifier, p}; };
    const Step toCell20[] = {k(Qt::Key_Home, Qt::ControlModifier), k(Qt::Key_Right), k(Qt::Key_Right)};
    const Step toCell30[] = {k(Qt::Key_Home, Qt::ControlModifier), k(Qt::Key_Right), k(Qt::Key_Right),
                             k(Qt::Key_Right)};
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // r1c3 takes 4; 2 at r1c4 is wrong (6) but clashes with nothing; 5 at
    // r1c3 is refused (5 stands at r1c1).
    std::vector<Sequence> sequences = {
        {"hint, cursor moved, a right answer typed, check", {cmd(ID_AID_HINT)}},
        {"hint, a wrong answer typed, every hint command, undo, redo, Esc", {cmd(ID_AID_HINT)}},
        {"hint, answer by mouse, check, cleared, hint, Esc, undo, redo", {cmd(ID_AID_HINT)}},
        {"refused key with the blink on, then answers by key and a check", {cmd(ID_AID_REFUSAL_BLINK)}},
    };
    auto& a = sequences[0].steps;
    a.insert(a.end(), std::begin(toCell20), std::end(toCell20));
    a.insert(a.end(), {k(Qt::Key_4), cmd(ID_AID_CHECK), k(Qt::Key_Down), cmd(ID_AID_HINT), cmd(ID_AID_CHECK)});
    auto& b = sequences[1].steps;
    b.insert(b.end(), std::begin(toCell30), std::end(toCell30));
    b.insert(b.end(), {k(Qt::Key_2), cmd(ID_AID_CHECK), cmd(ID_AID_COUNT), cmd(ID_AID_CONTRADICTION),
                       cmd(ID_AID_BACK_TO_MISTAKE), cmd(ID_AID_HINT), cmd(ID_AID_HINT), cmd(ID_EDIT_UNDO),
                       cmd(ID_EDIT_REDO), cmd(ID_AID_CHECK), k(Qt::Key_Escape), k(Qt::Key_2), cmd(ID_AID_HINT),
                       k(Qt::Key_Delete), cmd(ID_AID_CHECK)});
    auto& c = sequences[2].steps;
    c.insert(c.end(), {left(digitPoint(4)), left(cellPoint(2, 0)), cmd(ID_AID_CHECK), right(cellPoint(2, 0)),
                       cmd(ID_AID_HINT), k(Qt::Key_Escape), cmd(ID_EDIT_UNDO), cmd(ID_AID_HINT), cmd(ID_EDIT_REDO),
                       cmd(ID_AID_COUNT), left(nowhere())});
    auto& d = sequences[3].steps;
    d.insert(d.end(), std::begin(toCell20), std::end(toCell20));
    d.insert(d.end(), {k(Qt::Key_5), k(Qt::Key_4), k(Qt::Key_Right), k(Qt::Key_2), cmd(ID_AID_CHECK), k(Qt::Key_Right),
                       k(Qt::Key_5), cmd(ID_EDIT_UNDO), cmd(ID_AID_HINT), k(Qt::Key_PageDown)});

    const COLORREF markColours[] = {HINT_VIOLET, WRONG_ORANGE, DIFFERS_GREEN, CAUSE_MAGENTA, REFUSAL_AMBER};
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        start(PUZZLE);
        int stepsWithMarks = 0;
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            SCOPED_TRACE("after step " + std::to_string(i + 1));
            const Step& st = seq.steps[i];
            switch (st.kind) {
            case Step::COMMAND: command(static_cast<unsigned>(st.value)); break;
            case Step::KEY: key(st.value, st.mods); break;
            case Step::LEFT: press(Qt::LeftButton, st.at); break;
            case Step::RIGHT: press(Qt::RightButton, st.at); break;
            }
            stepsWithMarks += !view->overlay().empty();
            const QImage shown = img();
            const QImage expected =
                view->composeShown(freshPaint()).copy(shown.rect()).convertToFormat(QImage::Format_RGB32);
            int wrong = 0;
            QRect where;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != expected.pixel(x, y)) {
                        ++wrong;
                        where |= QRect(x, y, 1, 1);
                    }
            EXPECT_EQ(wrong, 0) << "pixels shown otherwise than painted afresh, within " << where.x() << ","
                                << where.y() << " " << where.width() << "x" << where.height();
            for (COLORREF colour : markColours)
                EXPECT_EQ(countColour(view->screen().image(), toQRect(boardRect(9)), colour), 0)
                    << "a mark in the screen image";
        }
        EXPECT_GE(stepsWithMarks, 2) << "the sequence shows marks";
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
        {"hint", PUZZLE, ID_AID_HINT, HINT_VIOLET, nowhere()},
        {"count", SEVERAL, ID_AID_COUNT, DIFFERS_GREEN, nowhere()},
        {"hint, then a right press", PUZZLE, ID_AID_HINT, HINT_VIOLET, cellPoint(0, 0)},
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
    const QImage marked = img();
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            const bool wrong = (col == 3 && row == 0) || (col == 1 && row == 1);
            EXPECT_EQ(countColour(marked, tile(col, row), WRONG_ORANGE) > 20, wrong) << col << "," << row;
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
    // The blink ends by itself (six toggles 150 ms apart).
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->overlay().empty(); }, 10000));
    settle();
    EXPECT_EQ(img(), before);
}

// A digit key on a cell where the digit clashes is refused as the press is,
// and with the blink asked for, shows the same blink on the cell that holds
// the digit, in its row, its column or its box.
TEST_F(AidsView, KeysAndPressesRefuseAlike)
{
    struct Case {
        int digit;
        QPoint holder;
    };
    // r1c3 is empty: 5 stands in its row at r1c1, 8 in its column at r3c3,
    // 6 in its box at r2c1.
    const Case cases[] = {{5, {0, 0}}, {8, {2, 2}}, {6, {0, 1}}};
    start(PUZZLE);
    command(ID_AID_REFUSAL_BLINK);
    ASSERT_TRUE(view->refusalBlink());
    for (bool byKey : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(byKey ? "key " : "press ") + std::to_string(c.digit));
            if (byKey) {
                key(Qt::Key_Home, Qt::ControlModifier);
                key(Qt::Key_Right);
                key(Qt::Key_Right);
                ASSERT_EQ(view->cursorCell(), QPoint(2, 0));
                key(Qt::Key_0 + c.digit);
            } else {
                press(Qt::LeftButton, digitPoint(c.digit));
                press(Qt::LeftButton, cellPoint(2, 0));
            }
            EXPECT_EQ(g_digit, c.digit);
            EXPECT_TRUE(isEmpty(g_board[2][0].code));
            EXPECT_EQ(g_historyLen, 0);
            ASSERT_EQ(view->overlay().marks.size(), 1u);
            EXPECT_EQ(view->overlay().marks[0].kind, AidMark::REFUSAL);
            EXPECT_GT(countColour(img(), tile(c.holder.x(), c.holder.y()), REFUSAL_AMBER), 20);
            press(Qt::LeftButton, nowhere());
            EXPECT_TRUE(view->overlay().empty());
        }
}

// The solution count runs off the window's thread: the command returns at
// once with the view busy (busy cursor, board commands refused, presses and
// keys dropped), and when the count ends the same message and marks come as
// before; Esc ends it with nothing said and nothing changed.
TEST_F(AidsView, TheSolutionCountRunsOffTheWindowsThread)
{
    struct Case {
        const char* line;
        int diagonal;
        const char* message;
        bool marks;
    };
    const Case cases[] = {
        {PUZZLE, 0, texts::AID_ONE_SOLUTION, false},
        {SEVERAL, 0, texts::AID_SEVERAL, true},
        {DEAD_CELL, 0, texts::AID_NO_SOLUTION, false},
        {SPARSE_16, 1, texts::AID_UNKNOWN, false},
    };
    for (bool cancel : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (cancel ? ", cancelled" : ""));
            start(c.line);
            g_diagonal = c.diagonal;
            const StateCopy before = StateCopy::take();
            const std::string messageBefore = view->lastAidMessage();
            ASSERT_TRUE(view->OnCmdMsg(ID_AID_COUNT));
            EXPECT_TRUE(view->isBusy());
            EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
            TestCmdUI undo(ID_EDIT_UNDO);
            view->OnCmdMsg(ID_EDIT_UNDO, &undo);
            EXPECT_FALSE(undo.enabled);
            EXPECT_FALSE(view->OnCmdMsg(ID_AID_HINT));
            QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, digitPoint(2));
            QTest::keyClick(view.get(), Qt::Key_3);
            if (cancel)
                QTest::keyClick(view.get(), Qt::Key_Escape);
            QElapsedTimer t;
            t.start();
            while (view->isBusy() && t.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            ASSERT_FALSE(view->isBusy());
            settle();
            EXPECT_EQ(before.differences(StateCopy::take()), "");
            EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
            if (cancel) {
                EXPECT_EQ(view->lastAidMessage(), messageBefore);
                EXPECT_TRUE(view->overlay().empty());
            } else {
                EXPECT_EQ(view->lastAidMessage(), c.message);
                EXPECT_EQ(!view->overlay().empty(), c.marks);
            }
        }
}

TEST_F(AidsView, ContradictionCellMarkedAndTheMessageKept)
{
    start(DEAD_CELL);
    press(Qt::LeftButton, {columnX(9) + 50, UPPER_BUTTON_Y + 17});  // the automatic answer
    view->waitForSolve();                                           // it runs off the window's thread
    QApplication::processEvents();
    ASSERT_EQ(g_status, STATUS_CONFLICT);
    const QImage before = img().copy();
    command(ID_AID_CONTRADICTION);
    EXPECT_GT(countColour(img(), tile(0, 0), CAUSE_MAGENTA), 20);
    EXPECT_EQ(img().copy(0, 0, 1024, BOARD_Y - 2), before.copy(0, 0, 1024, BOARD_Y - 2)) << "the status line stays";
    press(Qt::LeftButton, nowhere());
    const QImage after = img();
    int diffs = 0;
    QRect where;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++diffs;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(diffs, 0) << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
}

}  // namespace
