// SPDX-License-Identifier: MIT
// The player's game around the board: notes that fill and prune themselves,
// and the step journal that Ctrl+Z and Ctrl+Y walk (answers with the notes
// they pruned, notes, the buttons' big changes), falling back to the board's
// own undo and redo where the journal has no step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play/game.h"
#include "play/play.h"
#include "support/repaint.h"
#include "support/state.h"
#include "support/statecopy.h"

namespace {

using namespace repaints;
using game::NoteMask;

constexpr NoteMask bit(int d) { return static_cast<NoteMask>(1u << (d - 1)); }

// How the board differs from expected in what the game holds: the selected
// digit and the paint's variables are the window's, which undo leaves.
std::string gameDifferences(const StateCopy& expected)
{
    StateCopy now = StateCopy::take();
    now.g_digit = expected.g_digit;
    now.g_paintPhase = expected.g_paintPhase;
    now.g_resizePending = expected.g_resizePending;
    return expected.differences(now);
}

// Row 0 holds 1 as a given at (0, 0); (4, 4) holds 5.
const std::string GIVENS = "1" + std::string(39, '.') + "5" + std::string(40, '.');

class Game : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        play::clearRedo();
        game::forget();
        game::setPruneNotes(true);
        emptyBoard(3);
        givens(GIVENS);
        play::pressLowerButton();  // answer mode
    }

    // An action as the window runs it: one step.
    template <class F>
    static play::Repaint step(F action)
    {
        game::StepScope s;
        return action();
    }
    static play::Repaint answer(int col, int row, int digit)
    {
        play::selectDigit(digit);
        return step([&] { return game::enterDigit(col, row); });
    }
    static void note(int col, int row, int digit)
    {
        step([&] { return game::toggleNote(col, row, digit); });
    }
};

TEST_F(Game, FillWritesWhatEachCellsUnitsLeaveOpen)
{
    step(game::fillNotes);
    const NoteMask all = 0x1ff;
    struct Case {
        int col, row;
        NoteMask expected;
    };
    const Case cases[] = {
        {0, 0, 0},                        // a given takes no notes
        {1, 0, all & ~bit(1)},            // row and box of the 1
        {0, 5, all & ~bit(1)},            // column of the 1
        {4, 0, all & ~bit(1) & ~bit(5)},  // row of the 1, column of the 5
        {3, 3, all & ~bit(5)},            // box of the 5
        {8, 8, all},                      // neither (no diagonal rule)
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::notesOf(c.col, c.row), c.expected) << c.col << "," << c.row;

    // Under the diagonal rule the diagonals count too: (8, 8) shares the main
    // diagonal with the 1 and the 5.
    g_diagonal = 1;
    step(game::fillNotes);
    EXPECT_EQ(game::notesOf(8, 8), all & ~bit(1) & ~bit(5));
    EXPECT_EQ(game::notesOf(8, 0), all & ~bit(1) & ~bit(5));  // row of the 1, anti-diagonal of the 5
    EXPECT_EQ(game::notesOf(7, 1), all & ~bit(5));            // only the anti-diagonal

    // 16 x 16 with the rule, empty: all sixteen everywhere.
    emptyBoard(4);
    play::pressLowerButton();
    step(game::fillNotes);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            ASSERT_EQ(game::notesOf(c, r), 0xffff) << c << "," << r;
}

TEST_F(Game, AnAnswerPrunesItsUnitsAndIsOneStepWithThePruning)
{
    step(game::fillNotes);
    note(8, 8, 3);  // the player removes 3 at (8, 8)
    const StateCopy board = StateCopy::take();
    EXPECT_EQ(answer(2, 2, 3), ALL);  // the first move changes the buttons
    EXPECT_EQ(game::notesOf(2, 2), 0);
    for (const auto& [c, r] : std::vector<std::pair<int, int>>{{2, 7}, {7, 2}, {1, 1}, {0, 2}})
        EXPECT_FALSE(game::notesOf(c, r) & bit(3)) << c << "," << r << " shares a unit";
    EXPECT_TRUE(game::notesOf(5, 5) & bit(3)) << "no shared unit";
    // Removed notes stay removed until the next fill.
    EXPECT_FALSE(game::notesOf(8, 8) & bit(3));

    // One Ctrl+Z: the answer and every note it took, at once.
    const NoteMask pruned = game::notesOf(2, 7);
    EXPECT_EQ(game::undo(), ALL);
    EXPECT_EQ(gameDifferences(board), "");
    EXPECT_TRUE(game::notesOf(2, 7) & bit(3));
    EXPECT_TRUE(game::notesOf(2, 2) & bit(3));
    // One Ctrl+Y: both again.
    EXPECT_EQ(game::redo(), ALL);
    EXPECT_EQ(g_board[2][2].code, ANSWER_BASE + 3);
    EXPECT_EQ(game::notesOf(2, 7), pruned);

    // With pruning off an answer leaves every note.
    game::setPruneNotes(false);
    const NoteMask before = game::notesOf(6, 2);
    answer(5, 2, 4);
    EXPECT_EQ(game::notesOf(6, 2), before);
}

// Sequences of answers, notes and removals taken back and made again: each
// Ctrl+Z gives exactly the game before the step, each Ctrl+Y the one after.
TEST_F(Game, UndoAndRedoWalkNotesAndAnswersInOrder)
{
    struct Action {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Action> actions = {
        {"note 2 at (1, 1)", [] { note(1, 1, 2); }},
        {"note 7 at (1, 1)", [] { note(1, 1, 7); }},
        {"answer 2 at (1, 2)", [] { answer(1, 2, 2); }},
        {"fill", [] { step(game::fillNotes); }},
        {"note 4 off at (8, 8)", [] { note(8, 8, 4); }},
        {"remove the answer", [] { step([] { return play::clearCell(1, 2); }); }},
        {"answer 9 at (8, 8)", [] { answer(8, 8, 9); }},
    };
    struct Game {
        StateCopy board;
        NoteMask notes[MAX_SIZE][MAX_SIZE];
        static Game take()
        {
            Game g{StateCopy::take(), {}};
            for (int c = 0; c < MAX_SIZE; ++c)
                for (int r = 0; r < MAX_SIZE; ++r)
                    g.notes[c][r] = game::notesOf(c, r);
            return g;
        }
        std::string differences(const Game& now) const
        {
            std::string d = gameDifferences(board);
            for (int c = 0; c < MAX_SIZE; ++c)
                for (int r = 0; r < MAX_SIZE; ++r)
                    if (notes[c][r] != now.notes[c][r])
                        d += " notes(" + std::to_string(c) + "," + std::to_string(r) + ")";
            return d;
        }
    };
    std::vector<Game> states{Game::take()};
    for (const Action& a : actions) {
        a.run();
        states.push_back(Game::take());
    }
    const int digit = g_digit;
    for (size_t i = actions.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("undo ") + actions[i].what);
        ASSERT_TRUE(game::canUndo());
        game::undo();
        // The selected digit is the window's: undo leaves it.
        EXPECT_EQ(g_digit, digit);
        EXPECT_EQ(states[i].differences(Game::take()), "");
    }
    EXPECT_FALSE(game::canUndo());
    for (size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(std::string("redo ") + actions[i].what);
        ASSERT_TRUE(game::canRedo());
        game::redo();
        EXPECT_EQ(states[i + 1].differences(Game::take()), "");
    }
    EXPECT_FALSE(game::canRedo());
    // A new step ends what could be redone.
    game::undo();
    note(3, 3, 1);
    EXPECT_FALSE(game::canRedo());
}

// The buttons' big changes come back whole with Ctrl+Z and go again with
// Ctrl+Y: the board, the history, the notes and the mode.
TEST_F(Game, BigChangesAreUndone)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        uint8_t modeAfter;
    };
    const Case cases[] = {
        {"最初に戻る", [] { step(game::pressLowerButton); }, MODE_ANSWER},
        {"the automatic answer then 全クリア",
         [] {
             step(game::pressLowerButton);
             {
                 game::StepScope s;
                 play::autoSolve();
             }
             step(game::pressUpperButton);
         },
         MODE_SETUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        answer(2, 2, 3);
        answer(3, 2, 4);
        note(8, 8, 6);
        const StateCopy before = StateCopy::take();
        c.change();
        EXPECT_EQ(g_mode, c.modeAfter);
        EXPECT_EQ(game::notesOf(8, 8), 0);
        const StateCopy after = StateCopy::take();
        while (!gameDifferences(before).empty() && game::canUndo())
            game::undo();
        EXPECT_EQ(gameDifferences(before), "");
        EXPECT_EQ(game::notesOf(8, 8), bit(6));
        while (!gameDifferences(after).empty() && game::canRedo())
            game::redo();
        EXPECT_EQ(gameDifferences(after), "");
    }
}

TEST_F(Game, WithoutAStepUndoAndRedoAreTheBoardsOwn)
{
    // Records the journal never saw (a loaded file's): Ctrl+Z takes them
    // back as "1つ戻る" does, and Ctrl+Y makes them again.
    play::selectDigit(2);
    play::enterDigit(1, 1);
    play::selectDigit(3);
    play::enterDigit(2, 1);
    EXPECT_EQ(game::undo(), BOARD);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(game::redo(), cell(2, 1));
    EXPECT_EQ(g_historyLen, 2);
    // The upper button's undo is a step of its own; Ctrl+Y after it is the
    // board's redo of the move it took back, as before.
    step(game::pressUpperButton);
    EXPECT_EQ(g_historyLen, 1);
    ASSERT_TRUE(game::canRedo());
    EXPECT_EQ(game::redo(), cell(2, 1));
    EXPECT_EQ(g_board[2][1].code, ANSWER_BASE + 3);
}

TEST_F(Game, SetupIsNoPartOfTheGame)
{
    answer(2, 2, 3);
    note(8, 8, 6);
    step(game::pressLowerButton);  // back to the start
    step(game::pressLowerButton);  // to setup mode: still a step of the game
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(game::notesOf(8, 8), 0);
    // A note is not taken in setup mode, nor filled.
    note(3, 3, 1);
    step(game::fillNotes);
    EXPECT_FALSE(game::anyNotes());
    // A given placed in setup mode is not a step and ends the journal.
    const int steps = game::undoSteps();
    play::selectDigit(7);
    step([] { return game::enterDigit(6, 6); });
    EXPECT_EQ(g_board[6][6].code, GIVEN_BASE + 7);
    EXPECT_GT(steps, 0);
    EXPECT_EQ(game::undoSteps(), 0);
    EXPECT_FALSE(game::canUndo());
}

TEST_F(Game, NotesOnlyInEmptyCellsOfAnswerMode)
{
    struct Case {
        const char* what;
        int col, row;
        uint8_t mode;
        bool taken;
    };
    const Case cases[] = {
        {"an empty cell before the first move", 3, 3, MODE_ANSWER, true},
        {"an empty cell after it", 3, 3, MODE_ANSWERING, true},
        {"a given", 0, 0, MODE_ANSWER, false},
        {"after the automatic answer", 3, 3, MODE_SOLVED, false},
        {"setup mode", 3, 3, MODE_SETUP, false},
        {"off the 9 x 9 board", 9, 3, MODE_ANSWER, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::forget();
        g_mode = c.mode;
        EXPECT_EQ(game::canNote(c.col, c.row), c.taken);
        note(c.col, c.row, 4);
        EXPECT_EQ(game::notesOf(c.col, c.row) == bit(4), c.taken);
        EXPECT_EQ(game::canUndo(), c.taken);
    }
    // A digit beyond the board's is no note.
    game::forget();
    g_mode = MODE_ANSWER;
    note(3, 3, 4);
    note(3, 3, 10);
    EXPECT_EQ(game::notesOf(3, 3), bit(4));
}

TEST_F(Game, ClashesAreEveryCellOfARepeat)
{
    // digitConflicts never looks at the diagonals: under the rule two 5s on
    // the main diagonal stand on the board, and both are clashes.
    g_diagonal = 1;
    play::selectDigit(5);
    play::enterDigit(8, 8);
    EXPECT_EQ(g_board[8][8].code, ANSWER_BASE + 5);
    game::CellSet clashes = game::clashingCells();
    EXPECT_TRUE(clashes.has(4, 4));
    EXPECT_TRUE(clashes.has(8, 8));
    EXPECT_FALSE(clashes.has(0, 0));
    g_diagonal = 0;
    EXPECT_FALSE(game::clashingCells().any());
    // A repeat in a row (a loaded file may hold one).
    g_board[7][0].code = GIVEN_BASE + 1;
    clashes = game::clashingCells();
    EXPECT_TRUE(clashes.has(0, 0));
    EXPECT_TRUE(clashes.has(7, 0));
}

TEST_F(Game, TheJournalKeepsItsNewestSteps)
{
    for (int i = 0; i < game::STEP_LIMIT + 5; ++i)
        note(3, 3, 1 + i % 9);
    EXPECT_EQ(game::undoSteps(), game::STEP_LIMIT);
    int undone = 0;
    while (game::undoSteps() > 0) {
        game::undo();
        ++undone;
    }
    EXPECT_EQ(undone, game::STEP_LIMIT);
    // The five oldest toggles stay: 1 to 5 noted.
    EXPECT_EQ(game::notesOf(3, 3), bit(1) | bit(2) | bit(3) | bit(4) | bit(5));
}

}  // namespace
