// SPDX-License-Identifier: MIT
// The rules of play without a window: each press action's effect on the
// program-wide state and the repaint it asks for, by mode, and the move
// history with its 200-record rule.
#include <gtest/gtest.h>

#include <string>

#include "play/play.h"
#include "support/repaint.h"
#include "support/state.h"
#include "support/statecopy.h"

namespace {

using play::Repaint;
using namespace repaints;

class Play : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        emptyBoard(3);
    }
};

TEST_F(Play, LowerButtonByMode)
{
    struct Case {
        int mode, statusBefore;
        int modeAfter, statusAfter, historyAfter;
        bool answersCleared;
    };
    const Case cases[] = {
        {MODE_SETUP, STATUS_BADFILE, MODE_ANSWER, STATUS_BADFILE, 0, false},  // a message that shows stays
        {MODE_ANSWER, STATUS_BADFILE, MODE_SETUP, STATUS_NONE, 3, false},
        {MODE_ANSWERING, STATUS_NONE, MODE_ANSWER, STATUS_NONE, 0, true},
        {MODE_SOLVED, STATUS_SOLVED, MODE_ANSWER, STATUS_NONE, 0, true},
        {7, STATUS_SOLVED, 7, STATUS_SOLVED, 3, false},  // a stray mode byte: only the repaint
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        emptyBoard(3);
        g_board[0][0].code = GIVEN_BASE + 1;
        g_board[1][1].code = ANSWER_BASE + 2;
        g_board[2][2].mark[3] = MARK_EXCLUDED;
        g_mode = static_cast<uint8_t>(c.mode);
        g_status = static_cast<uint8_t>(c.statusBefore);
        g_historyLen = 3;
        EXPECT_EQ(play::pressLowerButton(), ALL);
        EXPECT_EQ(g_mode, c.modeAfter);
        EXPECT_EQ(g_status, c.statusAfter);
        EXPECT_EQ(g_historyLen, c.historyAfter);
        EXPECT_EQ(g_board[0][0].code, GIVEN_BASE + 1);
        EXPECT_EQ(g_board[1][1].code, c.answersCleared ? 0 : ANSWER_BASE + 2);
        EXPECT_EQ(g_board[2][2].mark[3], c.answersCleared ? MARK_OPEN : MARK_EXCLUDED);
    }
}

TEST_F(Play, UpperButtonRepaintsByTheHistoryCount)
{
    // "全クリア" leaves the history count as it stands; with a count left
    // from a data file only the board is repainted. A mode byte outside
    // 0 .. 3 does nothing but the closing repaint.
    struct Case {
        int mode, historyLen;
        bool resets;
        Repaint made;
    };
    const Case cases[] = {
        {MODE_SETUP, 0, true, ALL}, {MODE_SOLVED, 0, true, ALL}, {MODE_SOLVED, 5, true, BOARD},
        {7, 0, false, ALL},         {7, 4, false, BOARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", history " + std::to_string(c.historyLen));
        emptyBoard(3);
        g_board[3][3].code = GIVEN_BASE + 6;
        g_mode = static_cast<uint8_t>(c.mode);
        g_status = STATUS_SOLVED;
        g_historyLen = static_cast<uint8_t>(c.historyLen);
        g_digit = 4;
        const StateCopy before = StateCopy::take();
        bool painted = false;
        EXPECT_EQ(play::pressUpperButton([&] { painted = true; }), c.made);
        EXPECT_FALSE(painted) << "only the automatic answer paints in between";
        if (c.resets) {
            EXPECT_EQ(g_board[3][3].code, 0);
            EXPECT_EQ(g_mode, MODE_SETUP);
            EXPECT_EQ(g_status, STATUS_NONE);
            EXPECT_EQ(g_digit, 1);
            EXPECT_EQ(g_historyLen, c.historyLen);
        } else {
            EXPECT_EQ(before.differences(StateCopy::take()), "");
        }
    }
}

TEST_F(Play, AutomaticAnswerShowsTheAnalysingStatusWhileItWaits)
{
    givens("......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.");
    g_mode = MODE_ANSWER;
    ASSERT_TRUE(play::upperButtonSolves());
    int statusWhilePainting = -1;
    int remainingWhilePainting = -1;
    EXPECT_EQ(play::pressUpperButton([&] {
                  statusWhilePainting = g_status;
                  remainingWhilePainting = g_remaining;
              }),
              ALL);
    EXPECT_EQ(statusWhilePainting, STATUS_ANALYSING);
    EXPECT_EQ(remainingWhilePainting, 0) << "the paint comes before the solver";
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_mode, MODE_SOLVED);
    EXPECT_FALSE(play::upperButtonSolves());
}

TEST_F(Play, OccupiedAndConflictingPressesAreIgnoredInEveryMode)
{
    // Digit 5 is selected; the board holds a given 5 at (4, 4) and an answer
    // 5 at (0, 8), and a given 2 at (8, 0).
    struct Case {
        const char* what;
        int col, row;
    };
    const Case cases[] = {
        {"occupied by a given", 8, 0},    {"occupied by an answer", 0, 8}, {"5 in the row", 0, 4},
        {"5 in the column", 4, 0},        {"5 in the box", 3, 3},          {"answer 5 in the row", 7, 8},
        {"answer 5 in the column", 0, 0}, {"answer 5 in the box", 2, 6},
    };
    for (int mode : {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING, MODE_SOLVED})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            emptyBoard(3);
            g_board[4][4].code = GIVEN_BASE + 5;
            g_board[0][8].code = ANSWER_BASE + 5;
            g_board[8][0].code = GIVEN_BASE + 2;
            g_mode = static_cast<uint8_t>(mode);
            g_digit = 5;
            g_historyLen = mode == MODE_ANSWERING ? 1 : 0;
            const StateCopy before = StateCopy::take();
            EXPECT_EQ(play::enterDigit(c.col, c.row), NOTHING);
            EXPECT_EQ(before.differences(StateCopy::take()), "");
        }
}

TEST_F(Play, DiagonalsAreNoConflictForEnteredDigits)
{
    g_diagonal = 1;
    g_board[0][0].code = GIVEN_BASE + 3;
    play::selectDigit(3);
    EXPECT_EQ(play::enterDigit(8, 8), cell(8, 8));
    EXPECT_EQ(g_board[8][8].code, GIVEN_BASE + 3);
}

TEST_F(Play, ClearCellByMode)
{
    // An answer at (1, 1), a given at (2, 2), (3, 3) empty with a mark.
    struct Case {
        int mode, col, row;
        Repaint made;
        int codeAfter;
    };
    const Case cases[] = {
        {MODE_ANSWER, 1, 1, NOTHING, ANSWER_BASE + 7},
        {MODE_ANSWER, 2, 2, NOTHING, GIVEN_BASE + 8},
        {MODE_SOLVED, 1, 1, NOTHING, ANSWER_BASE + 7},
        {MODE_SOLVED, 2, 2, NOTHING, GIVEN_BASE + 8},
        {MODE_ANSWERING, 2, 2, NOTHING, GIVEN_BASE + 8},
        {MODE_ANSWERING, 3, 3, NOTHING, 0},
        {MODE_SETUP, 3, 3, NOTHING, 0},
        {MODE_SETUP, 2, 2, cell(2, 2), 0},
        {MODE_SETUP, 1, 1, cell(1, 1), 0},
        {MODE_ANSWERING, 1, 1, cell(1, 1), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " cell " + std::to_string(c.col));
        emptyBoard(3);
        g_board[1][1].code = ANSWER_BASE + 7;
        g_board[2][2].code = GIVEN_BASE + 8;
        g_board[c.col][c.row].mark[2] = MARK_EXCLUDED;
        g_mode = static_cast<uint8_t>(c.mode);
        g_historyLen = c.mode == MODE_ANSWERING ? 1 : 0;
        EXPECT_EQ(play::clearCell(c.col, c.row), c.made);
        EXPECT_EQ(g_board[c.col][c.row].code, c.codeAfter);
        EXPECT_EQ(g_board[c.col][c.row].mark[2], MARK_EXCLUDED) << "marks are never touched";
        const bool recorded = c.mode == MODE_ANSWERING && c.made.kind == Repaint::CELL;
        EXPECT_EQ(g_historyLen, c.mode == MODE_ANSWERING ? (recorded ? 2 : 1) : 0);
        if (recorded) {
            EXPECT_EQ(g_historyCol[1], REMOVAL_OFFSET + 1);
            EXPECT_EQ(g_historyRow[1], REMOVAL_OFFSET + 1);
            EXPECT_EQ(g_historyDigit[1], 7);
        }
    }
}

TEST_F(Play, FirstAnswerRepaintsAllAndUndoGoesBackInOrder)
{
    g_mode = MODE_ANSWER;
    play::selectDigit(4);
    EXPECT_EQ(play::enterDigit(0, 0), ALL);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    play::selectDigit(5);
    EXPECT_EQ(play::enterDigit(1, 0), cell(1, 0));
    EXPECT_EQ(play::clearCell(0, 0), cell(0, 0));
    ASSERT_EQ(g_historyLen, 3);
    // Undo: the removal comes back as an answer (never a given), then the
    // answers go in reverse order, and the empty history is answer mode.
    EXPECT_EQ(play::pressUpperButton(), BOARD);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 4);
    EXPECT_EQ(play::pressUpperButton(), BOARD);
    EXPECT_EQ(g_board[1][0].code, 0);
    EXPECT_EQ(play::pressUpperButton(), ALL);
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);
}

TEST_F(Play, TwoHundredthRecordEmptiesTheHistory)
{
    // Records alternate: answer 1 at (0, 0), its removal, ... The 199th is
    // the answer at (0, 0); the 200th is either its removal or another
    // answer at (4, 4).
    for (bool removal : {true, false}) {
        SCOPED_TRACE(removal ? "200th record a removal" : "200th record a placement");
        emptyBoard(3);
        play::pressLowerButton();
        ASSERT_EQ(g_digit, 1);
        for (int i = 0; i < 99; ++i) {
            play::enterDigit(0, 0);
            play::clearCell(0, 0);
        }
        ASSERT_EQ(g_historyLen, 198);
        play::enterDigit(0, 0);
        ASSERT_EQ(g_historyLen, 199) << "199 records fit";
        const Repaint made = removal ? play::clearCell(0, 0) : play::enterDigit(4, 4);
        EXPECT_EQ(g_historyLen, 0);
        EXPECT_EQ(g_mode, MODE_ANSWERING);
        // The record went to the last index; the move stays on the board.
        EXPECT_EQ(g_historyCol[199], removal ? REMOVAL_OFFSET : 4);
        EXPECT_EQ(g_historyRow[199], removal ? REMOVAL_OFFSET : 4);
        EXPECT_EQ(g_historyDigit[199], 1);
        EXPECT_EQ(g_board[0][0].code, removal ? 0 : ANSWER_BASE + 1);
        EXPECT_EQ(g_board[4][4].code, removal ? 0 : ANSWER_BASE + 1);
        EXPECT_EQ(made, removal ? cell(0, 0) : cell(4, 4));

        // "1つ戻る" has nothing to take back: it only repaints.
        const StateCopy before = StateCopy::take();
        EXPECT_EQ(play::pressUpperButton(), ALL);
        EXPECT_EQ(before.differences(StateCopy::take()), "");

        // "最初に戻る" still clears every answer.
        play::pressLowerButton();
        EXPECT_EQ(g_board[0][0].code, 0);
        EXPECT_EQ(g_board[4][4].code, 0);
        EXPECT_EQ(g_mode, MODE_ANSWER);
    }
}

TEST_F(Play, UndoAfterTheHistoryWasEmptiedKeepsOlderMoves)
{
    // 198 records, answer 1 at (0, 0) as the 199th and at (4, 4) as the
    // 200th: both stay on the board, out of the undo's reach.
    play::pressLowerButton();
    for (int i = 0; i < 99; ++i) {
        play::enterDigit(0, 0);
        play::clearCell(0, 0);
    }
    play::enterDigit(0, 0);
    play::enterDigit(4, 4);
    ASSERT_EQ(g_historyLen, 0);
    // The next move is a first move again: the whole window is repainted.
    play::selectDigit(2);
    EXPECT_EQ(play::enterDigit(8, 8), ALL);
    ASSERT_EQ(g_historyLen, 1);
    EXPECT_EQ(play::pressUpperButton(), ALL);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_board[8][8].code, 0);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 1);
    EXPECT_EQ(g_board[4][4].code, ANSWER_BASE + 1);
}

TEST_F(Play, HistoryOutsideItsLimitsIsHandledWithoutHarm)
{
    // Neither state is ever made by the program (a data file with them is
    // refused); the actions must still not write past the arrays or the board.
    g_mode = MODE_ANSWERING;
    g_historyLen = 230;
    play::enterDigit(2, 3);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_historyCol[0], 2);
    EXPECT_EQ(g_historyRow[0], 3);

    struct Case {
        int col, row, digit;
    };
    const Case records[] = {{9, 0, 1},
                            {0, 12, 1},
                            {REMOVAL_OFFSET + 9, REMOVAL_OFFSET, 1},
                            {REMOVAL_OFFSET, 3, 1},
                            {REMOVAL_OFFSET, REMOVAL_OFFSET, 0},
                            {REMOVAL_OFFSET, REMOVAL_OFFSET, 10},
                            {255, 255, 255}};
    for (const Case& r : records) {
        SCOPED_TRACE("record " + std::to_string(r.col) + "," + std::to_string(r.row) + "," + std::to_string(r.digit));
        g_historyCol[1] = static_cast<uint8_t>(r.col);
        g_historyRow[1] = static_cast<uint8_t>(r.row);
        g_historyDigit[1] = static_cast<uint8_t>(r.digit);
        g_historyLen = 2;
        g_mode = MODE_ANSWERING;
        const StateCopy before = StateCopy::take();
        play::pressUpperButton();
        EXPECT_EQ(before.differences(StateCopy::take()), "g_historyLen");
        EXPECT_EQ(g_historyLen, 1);
    }
}

}  // namespace
