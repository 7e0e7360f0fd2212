// SPDX-License-Identifier: MIT
// The setter's tools in the window: the check of a puzzle in setup mode with
// its findings marked on the board, and the givens it does not need taken
// out in one step that Ctrl+Z takes back.
#include "app/apptest.h"

#include "gen/setter.h"
#include "play/game.h"
#include "play/play.h"
#include "view/overlay.h"

#include <QAction>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Each puzzle is 81 characters, one per cell of a 9x9 board, with '.' for an empty cell.
const std::string CLASSIC = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
const std::string CLASSIC_SOLUTION =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// The solution less a rectangle of 1s and 3s: two solutions.
const std::string RECTANGLE = "53467891267219534819834256785976.42.42685.79.713924856961537284287419635345286179";

// The tests put a puzzle on the board with setUp(), send a command with run(), then read back the
// overlay's marks, the message and the givens. Expected values come from calling the checker or
// minimizer directly on the same puzzle, so the window must agree with them.
class SetterTools : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // Assignment keeps just the latest text if a command reports more than once.
        view->setAidMessageHandler([this](const std::string& text) { message = text; });
    }

    // The puzzle typed in, in setup mode.
    PuzzleLine setUp(const std::string& line)
    {
        PuzzleLine p;
        // EXPECT_TRUE, since the ASSERT_ macros can't be used in a function that returns a value.
        EXPECT_TRUE(parsePuzzleLine(line, p));
        loadPuzzleLineGivens(p);
        g_mode = MODE_SETUP;
        game::forget();
        view->InvalidateRect(nullptr, true);
        QApplication::processEvents();
        return p;
    }

    void run(unsigned id)
    {
        // Emptied first, so that a text left by an earlier command can't satisfy a test.
        message.clear();
        frame->routeCommand(id);
        // The command may still be working when routeCommand() returns, so results are read after
        // the view stops being busy. A timeout leaves run() alone, not the calling test.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !view->isBusy(); }, 60000));
        QApplication::processEvents();
    }

    // Keeps the order of the overlay's marks, so comparing with refs() checks order as well as
    // cells.
    std::vector<play::CellRef> marked(AidMark::Kind kind) const
    {
        std::vector<play::CellRef> cells;
        for (const AidMark& m : view->overlay().marks)
            if (m.kind == kind)
                cells.push_back(m.cell);
        return cells;
    }

    static std::vector<play::CellRef> refs(const std::vector<SetterCell>& cells)
    {
        std::vector<play::CellRef> out;
        for (const SetterCell& c : cells)
            out.push_back({c.col, c.row});
        return out;
    }

    std::string message;
};

TEST_F(SetterTools, CheckMarksWhatThePuzzleNeeds)
{
    struct Case {
        std::string line;
        AidMark::Kind kind;  // the cells the check's findings mark
    };
    // One case per verdict. RECTANGLE lacks columns 6 and 9 of rows 4 and 5, where the solution
    // has 1, 3 over 3, 1; swapping them keeps every row, column and box valid. The last case has
    // two 5s side by side in the first row.
    for (const Case& c : {Case{CLASSIC, AidMark::HINT_UNIT}, Case{RECTANGLE, AidMark::DIFFERS},
                          Case{"55" + std::string(79, '.'), AidMark::CAUSE}}) {
        const PuzzleLine p = setUp(c.line);
        const PuzzleCheck expected = checkPuzzle(p, false);
        run(ID_SETUP_CHECK);
        const std::vector<SetterCell>& cells = expected.verdict == PuzzleCheck::ONE       ? expected.spare
                                               : expected.verdict == PuzzleCheck::SEVERAL ? expected.differ
                                                                                          : expected.clash;
        // Without this, two empty lists would compare equal and a check that marks nothing would
        // pass.
        ASSERT_FALSE(cells.empty()) << c.line;
        EXPECT_EQ(marked(c.kind), refs(cells)) << c.line;
        EXPECT_FALSE(message.empty()) << c.line;
        if (expected.verdict == PuzzleCheck::SEVERAL) {
            EXPECT_EQ(marked(AidMark::HINT_CELL), refs({expected.addCell})) << "the given that makes it unique";
        }
        EXPECT_EQ(g_mode, MODE_SETUP) << "the check leaves the board as it was";
        EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(p));
    }
    // The message names the hardest technique of the automatic answer.
    setUp(CLASSIC);
    run(ID_SETUP_CHECK);
    EXPECT_NE(
        message.find(texts::SETTER_TECHNIQUES[static_cast<int>(play::hardestTechnique(play::givensOfBoard(), false))]),
        std::string::npos)
        << message;
}

TEST_F(SetterTools, MinimizeIsOneStepThatUndoTakesBack)
{
    const PuzzleLine full = setUp(CLASSIC_SOLUTION);
    MinimizeRequest req;
    req.keepStars = true;
    const MinimizeResult expected = minimizePuzzle(full, req);
    // If nothing were removed, the undo and redo comparisons below would hold trivially.
    ASSERT_GT(expected.removed, 0);
    run(ID_SETUP_MINIMIZE);
    EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(expected.puzzle));
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_NE(message.find(std::to_string(expected.removed)), std::string::npos) << message;
    // A single undo must restore all the removed givens; with one step per given it would bring
    // back just one.
    frame->routeCommand(ID_EDIT_UNDO);
    EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(full)) << "Ctrl+Z brings the givens back";
    frame->routeCommand(ID_EDIT_REDO);
    EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(expected.puzzle));
}

TEST_F(SetterTools, OnlyInSetupMode)
{
    const PuzzleLine p = setUp(CLASSIC);
    frame->updateCommandUI();
    EXPECT_TRUE(frame->commandAction(ID_SETUP_CHECK)->isEnabled());
    EXPECT_TRUE(frame->commandAction(ID_SETUP_MINIMIZE)->isEnabled());
    play::pressLowerButton();  // answer mode
    frame->updateCommandUI();
    EXPECT_FALSE(frame->commandAction(ID_SETUP_CHECK)->isEnabled());
    EXPECT_FALSE(frame->commandAction(ID_SETUP_MINIMIZE)->isEnabled());
    // Routed directly, so the disabled menu action isn't what stops it: the command itself must
    // leave the givens alone outside setup mode.
    frame->routeCommand(ID_SETUP_MINIMIZE);
    EXPECT_FALSE(view->isBusy());
    EXPECT_EQ(formatPuzzleLine(play::givensOfBoard()), formatPuzzleLine(p));
}

}  // namespace
