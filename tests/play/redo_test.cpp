// SPDX-License-Identifier: MIT
// Undo and redo on the move history: redo makes taken-back moves again in
// order, as the mouse made them, until a new move or another board change
// empties the list; the 200-record rule holds for redone moves too.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "play/play.h"
#include "support/repaint.h"
#include "support/state.h"
#include "support/statecopy.h"

namespace {

using play::Repaint;
using namespace repaints;

class Redo : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        play::clearRedo();
        emptyBoard(3);
        givens("1" + std::string(80, '.'));
        play::pressLowerButton();  // answer mode, empty history
    }

    // Answer 4 at (1, 0), answer 5 at (2, 0), then the removal of (1, 0).
    static void threeMoves()
    {
        play::selectDigit(4);
        play::enterDigit(1, 0);
        play::selectDigit(5);
        play::enterDigit(2, 0);
        play::clearCell(1, 0);
    }
};

TEST_F(Redo, UndoThenRedoReturnsToTheSameStateStepByStep)
{
    threeMoves();
    const StateCopy after3 = StateCopy::take();
    std::vector<StateCopy> states;
    // Taking back all three: the first two repaint the board, the last the
    // whole window (the buttons change with the empty history).
    const Repaint undoRepaints[] = {BOARD, BOARD, ALL};
    for (const Repaint& expected : undoRepaints) {
        ASSERT_TRUE(play::canUndo());
        EXPECT_EQ(play::undo(), expected);
        states.push_back(StateCopy::take());
    }
    EXPECT_FALSE(play::canUndo());
    EXPECT_EQ(play::undo(), NOTHING);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(play::redoCount(), 3);

    // Redo in order; each step reads exactly as the press that made it.
    const Repaint redoRepaints[] = {ALL, cell(2, 0), cell(1, 0)};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("redo " + std::to_string(i + 1));
        ASSERT_TRUE(play::canRedo());
        EXPECT_EQ(play::redo(), redoRepaints[i]);
        if (i < 2) {
            EXPECT_EQ(states[1 - i].differences(StateCopy::take()), "");
        }
    }
    EXPECT_EQ(after3.differences(StateCopy::take()), "");
    EXPECT_FALSE(play::canRedo());
    EXPECT_EQ(play::redo(), NOTHING);
}

TEST_F(Redo, EveryOtherChangeOfTheBoardEmptiesTheRedoList)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a new answer",
         [] {
             play::selectDigit(9);
             play::enterDigit(8, 8);
         }},
        {"a removal", [] { play::clearCell(1, 0); }},
        {"最初に戻る", [] { play::pressLowerButton(); }},
        {"a puzzle entered",
         [] {
             PuzzleLine p;
             play::enterPuzzleForAnswering(p);
         }},
        {"the automatic answer",
         [] {
             play::undo();
             play::undo();  // back to answer mode with all three to redo
             play::pressUpperButton();
         }},
        {"clearRedo (load, size change)", [] { play::clearRedo(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        threeMoves();
        play::undo();
        ASSERT_TRUE(play::canRedo());
        c.change();
        EXPECT_FALSE(play::canRedo());
        EXPECT_EQ(play::redoCount(), 0);
    }
    // Selecting a digit changes no cell: redo stays.
    SetUp();
    threeMoves();
    play::undo();
    play::selectDigit(7);
    EXPECT_TRUE(play::canRedo());
}

TEST_F(Redo, NothingToRedoOutsideAnswerModes)
{
    threeMoves();
    play::undo();
    for (uint8_t mode : {MODE_SETUP, MODE_SOLVED}) {
        g_mode = mode;
        EXPECT_FALSE(play::canRedo());
        EXPECT_FALSE(play::canUndo());
        const StateCopy before = StateCopy::take();
        EXPECT_EQ(play::redo(), NOTHING);
        EXPECT_EQ(play::undo(), NOTHING);
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
}

TEST_F(Redo, StaleRecordIsDroppedWithoutTouchingTheBoard)
{
    threeMoves();
    play::undo();  // the removal of (1, 0) is on the redo list
    // The cell no longer holds the answer the record would remove.
    g_board[1][0].code = ANSWER_BASE + 6;
    const StateCopy before = StateCopy::take();
    EXPECT_EQ(play::redo(), NOTHING);
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    EXPECT_FALSE(play::canRedo());
}

TEST_F(Redo, RedoAtTheHistoryLimitKeepsThe200RecordRule)
{
    // 199 records: answer 1 at (1, 0) and its removal, 99 times, then the
    // answer once more. Undo one and redo it: 199 records again, none lost.
    play::selectDigit(2);
    for (int i = 0; i < 99; ++i) {
        play::enterDigit(1, 0);
        play::clearCell(1, 0);
    }
    play::enterDigit(1, 0);
    ASSERT_EQ(g_historyLen, 199);
    const StateCopy full = StateCopy::take();
    EXPECT_EQ(play::undo(), BOARD);
    EXPECT_EQ(g_historyLen, 198);
    EXPECT_EQ(play::redo(), cell(1, 0));
    EXPECT_EQ(full.differences(StateCopy::take()), "");
    // The next new move is the 200th record: the history empties, and with
    // it undo; redo has nothing either.
    play::selectDigit(3);
    play::enterDigit(4, 4);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_FALSE(play::canUndo());
    EXPECT_FALSE(play::canRedo());
}

TEST_F(Redo, SavedStateComesBackWhole)
{
    threeMoves();
    play::undo();
    const StateCopy before = StateCopy::take();
    const auto saved = play::saveState();
    play::pressUpperButton();  // undo once more
    play::pressLowerButton();
    g_boxSize = 4;
    resetBoard();
    play::restoreState(*saved);
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    EXPECT_EQ(play::redoCount(), 1);
}

// The saved state holds every listed variable and both solver slots: each
// one changed after the save comes back.
TEST_F(Redo, SavedStateBringsBackEveryListedVariable)
{
    threeMoves();
    const StateCopy board = StateCopy::take();
    const SolverState slots = SolverState::take();
    const auto saved = play::saveState();
    auto flip = [](auto& var) { reinterpret_cast<unsigned char*>(&var)[sizeof var - 1] ^= 0x5a; };
#define FLIP_ONE(Type, name, start, onReset) flip(name);
    DOLKAMINE_BOARD_STATE(FLIP_ONE)
    DOLKAMINE_SOLVER_STATE(FLIP_ONE)
#undef FLIP_ONE
    play::restoreState(*saved);
    EXPECT_EQ(board.differences(StateCopy::take()), "");
    const SolverState now = SolverState::take();
    EXPECT_EQ(std::memcmp(&now, &slots, sizeof now), 0) << "the solver's slots come back";
}

}  // namespace
