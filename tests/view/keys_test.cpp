// SPDX-License-Identifier: MIT
// Keyboard play, the Edit commands and the automatic answer off the window's
// thread, on the real board window (Qt's offscreen platform): each key runs
// the play action of the matching mouse press; the cursor is drawn only over
// the window, never into the screen image; a threaded solve ends exactly as
// the direct one, Esc puts everything back, and input meanwhile is dropped.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "platform/screen.h"
#include "play/play.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/viewtest.h"
#include "support/statecopy.h"
#include "view/view.h"

#include "support/requests.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;
using Requests = std::vector<RepaintRequest>;

const std::string PUZZLE = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";

// The kind letter and the line of each puzzle in the crosscheck file.
std::vector<std::pair<std::string, std::string>> crosscheckPuzzles()
{
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(DOLKAMINE_TEST_DATA "/crosscheck_puzzles.txt");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        std::string kind, line;
        if (text.empty() || text[0] == '#' || !(fields >> kind >> line))
            continue;
        out.emplace_back(kind, line);
    }
    return out;
}

class Keys : public ViewTest {
protected:
    bool pasteRefused = false;

    void SetUp() override
    {
        play::clearRedo();
        ViewTest::SetUp();
        if (HasFatalFailure())
            return;
        ViewPrompts prompts;
        prompts.reportPasteFailure = [this](bool) { pasteRefused = true; };
        view->setPrompts(prompts);
        view->screen().clearRequestLog();
    }

    Requests key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        view->screen().clearRequestLog();
        QTest::keyClick(view.get(), static_cast<Qt::Key>(k), m);
        Requests made = view->screen().requestLog();
        settle();
        return made;
    }
    void click(Qt::MouseButton b, QPoint p)
    {
        QTest::mousePress(view.get(), b, Qt::NoModifier, p);
        view->waitForSolve();
        QTest::mouseRelease(view.get(), b, Qt::NoModifier, p);
    }
    static QPoint cellPoint(int col, int row) { return {cellX(col) + 13, cellY(row) + 13}; }
    static QPoint digitPoint(int d) { return {digitBarX(g_size) + 13, digitTileY(d) + 13}; }
    static QPoint upperButton() { return {columnX(g_size) + 50, UPPER_BUTTON_Y + 17}; }

    // Moves the cursor to (col, row) with Ctrl+Home and arrows.
    void cursorTo(int col, int row)
    {
        key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < col; ++i)
            key(Qt::Key_Right);
        for (int i = 0; i < row; ++i)
            key(Qt::Key_Down);
        ASSERT_EQ(view->cursorCell(), QPoint(col, row));
    }

    bool enabled(unsigned id)
    {
        TestCmdUI ui(id);
        view->OnCmdMsg(id, &ui);
        return ui.enabled;
    }

    // Waits on the event loop, as the window does, until the solve has ended.
    void waitOnEventLoop()
    {
        QElapsedTimer t;
        t.start();
        while (view->isSolving() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        ASSERT_FALSE(view->isSolving());
    }
};

// Every key on a cell does what the mouse presses for it do: the same state
// afterwards and the same repaint requests, in every mode and on cells of
// every kind. (2, 2) holds a given 8, (1, 1) an answer 7, (3, 3) is empty,
// and 8 stands in row 3, so 8 at (3, 3) is refused.
TEST_F(Keys, KeysOnACellMatchTheMousePresses)
{
    struct Case {
        int key;
        int mode;
        int col, row;
        std::vector<std::pair<Qt::MouseButton, int>> mouse;  // left on a digit (1..), then the cell; or right
    };
    const int keysDigits[] = {Qt::Key_5, Qt::Key_8, Qt::Key_9};
    std::vector<Case> cases;
    for (int mode : {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING, MODE_SOLVED})
        for (QPoint cell : {QPoint(3, 3), QPoint(2, 2), QPoint(1, 1)}) {
            for (int k : keysDigits)
                cases.push_back({k, mode, cell.x(), cell.y(), {{Qt::LeftButton, k - Qt::Key_0}}});
            for (int k : {int(Qt::Key_Delete), int(Qt::Key_Backspace), int(Qt::Key_0), int(Qt::Key_Period)})
                cases.push_back({k, mode, cell.x(), cell.y(), {{Qt::RightButton, 0}}});
        }
    auto prepare = [](const Case& c) {
        g_boxSize = 3;
        resetBoard();
        g_board[2][2].code = GIVEN_BASE + 8;
        g_board[1][1].code = ANSWER_BASE + 7;
        g_board[0][3].code = GIVEN_BASE + 8;
        g_mode = static_cast<uint8_t>(c.mode);
        g_historyLen = c.mode == MODE_ANSWERING ? 1 : 0;
        g_digit = 2;
        play::clearRedo();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + " mode " + std::to_string(c.mode) + " cell " +
                     std::to_string(c.col) + "," + std::to_string(c.row));
        // By mouse.
        prepare(c);
        settle();
        view->screen().clearRequestLog();
        for (const auto& [button, digit] : c.mouse) {
            if (button == Qt::LeftButton) {
                click(Qt::LeftButton, digitPoint(digit));
                click(Qt::LeftButton, cellPoint(c.col, c.row));
            } else {
                click(Qt::RightButton, cellPoint(c.col, c.row));
            }
        }
        const Requests byMouse = view->screen().requestLog();
        settle();
        const StateCopy mouseState = StateCopy::take();
        // By key, the cursor on the cell.
        prepare(c);
        settle();
        cursorTo(c.col, c.row);
        EXPECT_EQ(key(c.key), byMouse);
        EXPECT_EQ(mouseState.differences(StateCopy::take()), "");
    }
}

TEST_F(Keys, OtherKeysByMode)
{
    struct Case {
        const char* what;
        int key;
        int mode, digitBefore;
        int modeAfter, digitAfter;
        Requests requests;
    };
    const Case cases[] = {
        {"PageDown steps the bar", Qt::Key_PageDown, MODE_SETUP, 3, MODE_SETUP, 4, {repaintRect(digitBarRect(9))}},
        {"PageDown wraps to 1", Qt::Key_PageDown, MODE_ANSWER, 9, MODE_ANSWER, 1, {repaintRect(digitBarRect(9))}},
        {"+ steps the bar", Qt::Key_Plus, MODE_SOLVED, 1, MODE_SOLVED, 2, {repaintRect(digitBarRect(9))}},
        {"PageUp wraps to 9", Qt::Key_PageUp, MODE_SETUP, 1, MODE_SETUP, 9, {repaintRect(digitBarRect(9))}},
        {"- steps the bar", Qt::Key_Minus, MODE_ANSWERING, 5, MODE_ANSWERING, 4, {repaintRect(digitBarRect(9))}},
        {"F3 in setup", Qt::Key_F3, MODE_SETUP, 1, MODE_ANSWER, 1, {repaintAll()}},
        {"F3 in answer mode", Qt::Key_F3, MODE_ANSWER, 1, MODE_SETUP, 1, {repaintAll()}},
        {"F3 restarts", Qt::Key_F3, MODE_ANSWERING, 1, MODE_ANSWER, 1, {repaintAll()}},
        {"F2 clears in setup", Qt::Key_F2, MODE_SETUP, 4, MODE_SETUP, 1, {repaintAll()}},
        {"F2 takes back one move", Qt::Key_F2, MODE_ANSWERING, 4, MODE_ANSWER, 4, {repaintAll()}},
        {"a letter beyond a 9 x 9 board", Qt::Key_A, MODE_SETUP, 4, MODE_SETUP, 4, {}},
        {"a key of no meaning", Qt::Key_Q, MODE_SETUP, 4, MODE_SETUP, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_boxSize = 3;
        resetBoard();
        g_mode = static_cast<uint8_t>(c.mode);
        g_digit = static_cast<uint8_t>(c.digitBefore);
        if (c.mode == MODE_ANSWERING) {
            g_board[4][4].code = ANSWER_BASE + 1;
            play::appendHistory(4, 4, 1);
        }
        EXPECT_EQ(key(c.key), c.requests);
        EXPECT_EQ(g_mode, c.modeAfter);
        EXPECT_EQ(g_digit, c.digitAfter);
    }
}

TEST_F(Keys, SixteenBySixteenTakesLettersInEitherCaseAndTheKeypad)
{
    g_boxSize = 4;
    g_paintPhase = PAINT_RESET;
    view->InvalidateRect(nullptr, false);
    settle();
    ASSERT_EQ(g_size, 16);
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        int digit;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 10},    {Qt::Key_G, Qt::ShiftModifier, 16}, {Qt::Key_C, Qt::NoModifier, 12},
        {Qt::Key_7, Qt::KeypadModifier, 7}, {Qt::Key_1, Qt::NoModifier, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cursorTo(static_cast<int>(i), 0);
        key(cases[i].key, cases[i].mods);
        EXPECT_EQ(g_digit, cases[i].digit);
        EXPECT_EQ(g_board[i][0].code, GIVEN_BASE + cases[i].digit);
    }
    key(Qt::Key_H);  // beyond 16
    EXPECT_EQ(g_digit, 1);
}

TEST_F(Keys, CursorMovesWrapsAndIsHiddenByAPressOnTheBoard)
{
    const QImage untouched = view->grab().toImage();
    EXPECT_FALSE(view->cursorShown());
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        QPoint after;
    };
    const Step steps[] = {
        {Qt::Key_Right, Qt::NoModifier, {0, 0}},  // the first key only shows the cursor
        {Qt::Key_Right, Qt::NoModifier, {1, 0}},      {Qt::Key_Up, Qt::NoModifier, {1, 8}},  // wraps round the column
        {Qt::Key_Down, Qt::NoModifier, {1, 0}},       {Qt::Key_Left, Qt::NoModifier, {0, 0}},
        {Qt::Key_Left, Qt::NoModifier, {8, 0}},  // and round the row
        {Qt::Key_Home, Qt::NoModifier, {0, 0}},       {Qt::Key_Down, Qt::ControlModifier, {0, 8}},
        {Qt::Key_Right, Qt::NoModifier, {1, 8}},      {Qt::Key_End, Qt::NoModifier, {8, 8}},
        {Qt::Key_Up, Qt::ControlModifier, {8, 0}},    {Qt::Key_Left, Qt::ControlModifier, {0, 0}},
        {Qt::Key_End, Qt::ControlModifier, {8, 8}},   {Qt::Key_Home, Qt::ControlModifier, {0, 0}},
        {Qt::Key_Right, Qt::ControlModifier, {8, 0}},
    };
    for (const Step& s : steps) {
        key(s.key, s.mods);
        EXPECT_TRUE(view->cursorShown());
        EXPECT_EQ(view->cursorCell(), s.after) << "key " << s.key;
    }
    // The frame is on the window but not in the screen image.
    const QImage withCursor = view->grab().toImage();
    const QPoint corner(cellX(8) + 3, cellY(0) + 3);
    EXPECT_NE(withCursor.pixel(corner), untouched.pixel(corner));
    EXPECT_EQ(view->screen().image().copy(untouched.rect()), untouched);
    // A press on the board hides it (a right press on an empty cell in setup
    // mode, which changes nothing else); the window is as before any key.
    click(Qt::RightButton, cellPoint(4, 5));
    settle();
    EXPECT_FALSE(view->cursorShown());
    EXPECT_EQ(view->grab().toImage(), untouched);
    // The next key shows it on the pressed cell.
    key(Qt::Key_Down);
    EXPECT_EQ(view->cursorCell(), QPoint(4, 5));
}

// The cursor shows when the keys bring the focus to the board or Tab keeps
// it there; a focus that came with the window or a click leaves the window
// as it was until a key. A right press on an empty setup cell hides it
// between the cases and changes nothing else.
TEST_F(Keys, TheCursorShowsWhenTheKeysBringTheFocus)
{
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    settle();
    EXPECT_FALSE(view->cursorShown()) << "the window shown and active, no key yet";
    const QImage untouched = view->grab().toImage();
    struct Case {
        Qt::FocusReason reason;
        bool shows;
    };
    const Case cases[] = {
        {Qt::ActiveWindowFocusReason, false}, {Qt::MouseFocusReason, false},  {Qt::OtherFocusReason, false},
        {Qt::TabFocusReason, true},           {Qt::BacktabFocusReason, true}, {Qt::ShortcutFocusReason, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reason " + std::to_string(c.reason));
        click(Qt::RightButton, cellPoint(2, 3));
        view->clearFocus();
        settle();
        ASSERT_FALSE(view->cursorShown());
        view->setFocus(c.reason);
        settle();
        ASSERT_TRUE(view->hasFocus());
        EXPECT_EQ(view->cursorShown(), c.shows);
        if (c.shows)
            EXPECT_EQ(view->cursorCell(), QPoint(2, 3)) << "where the last press was";
        else
            EXPECT_EQ(view->grab().toImage(), untouched);
    }
    // Tab with nothing else to take the focus keeps it and shows the cursor.
    for (Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
        click(Qt::RightButton, cellPoint(2, 3));
        settle();
        ASSERT_FALSE(view->cursorShown());
        QTest::keyClick(view.get(), mods == Qt::NoModifier ? Qt::Key_Tab : Qt::Key_Backtab, mods);
        settle();
        EXPECT_TRUE(view->hasFocus());
        EXPECT_TRUE(view->cursorShown()) << "modifiers " << mods;
    }
}

TEST_F(Keys, UndoRedoCommandsAreEnabledOnlyWhenTheyAct)
{
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_REDO));
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    key(Qt::Key_F3);  // answer mode
    cursorTo(0, 0);
    key(Qt::Key_4);
    key(Qt::Key_Right);
    key(Qt::Key_5);
    const StateCopy two = StateCopy::take();
    EXPECT_TRUE(enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(enabled(ID_EDIT_REDO));
    view->OnCmdMsg(ID_EDIT_UNDO);
    view->OnCmdMsg(ID_EDIT_UNDO);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_FALSE(enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(enabled(ID_EDIT_REDO));
    view->OnCmdMsg(ID_EDIT_REDO);
    view->OnCmdMsg(ID_EDIT_REDO);
    EXPECT_EQ(two.differences(StateCopy::take()), "");
    EXPECT_FALSE(enabled(ID_EDIT_REDO));
    // A size change empties the redo list.
    view->OnCmdMsg(ID_EDIT_UNDO);
    ViewPrompts yes;
    yes.confirmSizeChange = [] { return IDOK; };
    view->setPrompts(yes);
    view->OnCmdMsg(ID_SIZE_16);
    EXPECT_FALSE(enabled(ID_EDIT_REDO));
}

TEST_F(Keys, PasteEntersANewPuzzleOrChangesNothing)
{
    g_diagonal = 1;
    key(Qt::Key_F3);
    cursorTo(0, 0);
    key(Qt::Key_1);
    key(Qt::Key_F2);  // undo: something to redo
    ASSERT_TRUE(play::canRedo());

    // Bad texts: a message, nothing changed.
    for (const char* bad : {"", "hello", "123"}) {
        SCOPED_TRACE(bad);
        pasteRefused = false;
        const StateCopy before = StateCopy::take();
        EXPECT_FALSE(view->pastePuzzleText(bad));
        EXPECT_TRUE(pasteRefused);
        EXPECT_EQ(before.differences(StateCopy::take()), "");
        EXPECT_TRUE(play::canRedo());
    }

    // A 16 x 16 line: the board grows, the givens stand, answer mode. A
    // diagonal puzzle, so that the rule stays on.
    std::string line16;
    for (const auto& [kind, line] : crosscheckPuzzles())
        if (kind == "D" && line.size() == 256 && line16.empty())
            line16 = line;
    ASSERT_FALSE(line16.empty());
    EXPECT_TRUE(view->pastePuzzleText("from a web page:\r\n" + line16 + "\r\n"));
    settle();
    EXPECT_EQ(g_size, 16);
    PuzzleLine expected;
    ASSERT_TRUE(parsePuzzleLine(line16, expected));
    for (int col = 0; col < 16; ++col)
        for (int row = 0; row < 16; ++row)
            ASSERT_EQ(g_board[col][row].code, expected.digit[col][row] ? GIVEN_BASE + expected.digit[col][row] : 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_status, STATUS_NONE);
    EXPECT_EQ(g_diagonal, 1);
    EXPECT_FALSE(play::canRedo());
    EXPECT_GT(view->lastWindowFit().width(), windowWidth(9)) << "the window was fitted to 16 x 16";

    // Copy gives the line first; pasting it back gives the same board.
    view->OnCmdMsg(ID_EDIT_COPY);
    const std::string copied = QApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(0, 257), formatBoardLine() + "\n");
    EXPECT_NE(copied.find("┌"), std::string::npos) << "the picture follows";
    const StateCopy before = StateCopy::take();
    view->OnCmdMsg(ID_EDIT_PASTE);
    settle();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

// The boards of the threaded solve: each kind of verdict, both sizes, the
// diagonal rule.
struct SolveCase {
    const char* what;
    std::string line;
    int diagonal;
};

// The solver's two snapshot slots with their counters, as bytes.
std::vector<char> snapshotBytes()
{
    std::vector<char> bytes;
    auto add = [&bytes](const void* p, size_t n) {
        const char* c = static_cast<const char*>(p);
        bytes.insert(bytes.end(), c, c + n);
    };
    add(g_snapshotA, sizeof g_snapshotA);
    add(g_snapshotB, sizeof g_snapshotB);
    for (const int32_t* v :
         {&g_snapshotARemaining, &g_snapshotADifficulty, &g_snapshotBRemaining, &g_snapshotBDifficulty})
        add(v, sizeof *v);
    return bytes;
}

std::vector<SolveCase> solveCases()
{
    std::vector<SolveCase> cases = {
        {"9 x 9", PUZZLE, 0},
        {"empty (beyond the program)", std::string(81, '.'), 0},
        {"nearly full", "..3456789456789123789123456234567891567891234891234567345678912678912345912345678", 0},
        {"a conflict", "11" + std::string(79, '.'), 0},
    };
    bool have16 = false, haveDiagonal = false;
    for (const auto& [kind, line] : crosscheckPuzzles()) {
        if (kind == "N" && line.size() == 256 && !have16) {
            cases.push_back({"16 x 16", line, 0});
            have16 = true;
        }
        if (kind == "D" && line.size() == 81 && !haveDiagonal) {
            cases.push_back({"9 x 9 diagonal", line, 1});
            haveDiagonal = true;
        }
    }
    return cases;
}

void enterForAnswering(const SolveCase& c)
{
    PuzzleLine p;
    ASSERT_TRUE(parsePuzzleLine(c.line, p));
    play::enterPuzzleForAnswering(p);
    g_diagonal = c.diagonal;
}

// What the automatic answer leaves when run on the window's thread, the
// board then put back as it was.
StateCopy directSolve()
{
    const auto start = play::saveState();
    play::autoSolve();
    const StateCopy direct = StateCopy::take();
    play::restoreState(*start);
    return direct;
}

TEST_F(Keys, ThreadedSolveEndsExactlyAsTheDirectOne)
{
    for (const SolveCase& c : solveCases()) {
        SCOPED_TRACE(c.what);
        enterForAnswering(c);
        view->InvalidateRect(nullptr, false);
        settle();
        const StateCopy direct = directSolve();

        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
        EXPECT_TRUE(view->isSolving());
        EXPECT_FALSE(enabled(ID_EDIT_PASTE));
        waitOnEventLoop();
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
        settle();
        EXPECT_EQ(direct.differences(StateCopy::take()), "");
        EXPECT_EQ(g_mode, MODE_SOLVED);
    }
}

TEST_F(Keys, EscDuringTheSolvePutsEverythingBack)
{
    for (const SolveCase& c : solveCases()) {
        SCOPED_TRACE(c.what);
        enterForAnswering(c);
        view->InvalidateRect(nullptr, false);
        settle();
        // A move made and taken back where one fits, so there is a redo list.
        cursorTo(2, 0);
        key(Qt::Key_9);
        if (g_mode == MODE_ANSWERING)
            key(Qt::Key_F2);
        const StateCopy before = StateCopy::take();
        const QImage shownBefore = view->grab().toImage();
        // The solver's slots too: what the stopped solve left in them goes.
        const std::vector<char> slotsBefore = snapshotBytes();
        QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
        ASSERT_TRUE(view->isSolving());
        key(Qt::Key_Escape);
        waitOnEventLoop();
        QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
        settle();
        EXPECT_EQ(before.differences(StateCopy::take()), "");
        EXPECT_EQ(view->grab().toImage(), shownBefore);
        EXPECT_TRUE(snapshotBytes() == slotsBefore);
    }
}

TEST_F(Keys, InputDuringTheSolveIsDropped)
{
    const SolveCase c{"9 x 9", PUZZLE, 0};
    enterForAnswering(c);
    view->InvalidateRect(nullptr, false);
    settle();
    const StateCopy direct = directSolve();

    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, upperButton());
    ASSERT_TRUE(view->isSolving());
    // Presses on the lower button ("最初に戻る" once solved), the board and
    // the bar, and keys: none of them acts now or later.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, {columnX(9) + 50, LOWER_BUTTON_Y + 17});
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, digitPoint(3));
    QTest::mouseClick(view.get(), Qt::RightButton, Qt::NoModifier, cellPoint(0, 0));
    for (int k : {int(Qt::Key_F3), int(Qt::Key_F2), int(Qt::Key_5), int(Qt::Key_Right)})
        QTest::keyClick(view.get(), static_cast<Qt::Key>(k));
    EXPECT_FALSE(view->cursorShown());
    waitOnEventLoop();
    settle();
    EXPECT_EQ(direct.differences(StateCopy::take()), "");
}

}  // namespace
