// SPDX-License-Identifier: MIT
#include "support/state.h"

namespace {

using BoardState = StateTest;

TEST_F(BoardState, StartValuesAndFirstReset)
{
    // Before any reset the size is 0 although the box size is already 3. resetBoard derives the
    // size as the square of the box size, so 3 gives 9, and nothing that loops over g_size works
    // before that call.
    EXPECT_EQ(g_boxSize, 3);
    EXPECT_EQ(g_size, 0);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_paintPhase, PAINT_RESET);
    EXPECT_EQ(g_mode, MODE_SETUP);

    resetBoard();
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
}

TEST_F(BoardState, ResetLeavesCountersAndOutsideCellsAlone)
{
    // All 256 cells are filled with a code of 77 and marks of 2 while the board is 16x16. The
    // later reset at box size 3 can then be seen to touch the 9x9 corner alone.
    emptyBoard(4);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            g_board[c][r].code = 77;
            for (int d = 1; d <= 16; ++d)
                g_board[c][r].mark[d] = 2;
        }
    g_boxSize = 3;
    g_historyLen = 17;
    g_status = STATUS_SOLVED;
    g_diagonal = 1;
    g_remaining = 5;
    g_difficulty = 9;
    g_altCol = 3;
    g_resizePending = 1;
    // The last history entry lies far beyond the length of 17 set above. The reset clears it all
    // the same, yet leaves the length itself at 17.
    g_historyCol[199] = 9;
    g_mode = MODE_SOLVED;
    g_digit = 7;

    resetBoard();

    EXPECT_EQ(g_historyLen, 17);
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_diagonal, 1);
    EXPECT_EQ(g_remaining, 5);
    EXPECT_EQ(g_difficulty, 9);
    EXPECT_EQ(g_altCol, 3);
    EXPECT_EQ(g_resizePending, 1);
    EXPECT_EQ(g_historyCol[199], 0);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_digit, 1);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            // Inside the square only marks 1 to 9 are cleared. Mark 10 keeps its 2 even there,
            // because the loop over digits stops at N.
            const bool inside = c < 9 && r < 9;
            EXPECT_EQ(g_board[c][r].code, inside ? 0 : 77) << c << "," << r;
            EXPECT_EQ(g_board[c][r].mark[9], inside ? 0 : 2);
            EXPECT_EQ(g_board[c][r].mark[10], 2) << "marks above N stay";
        }

    // With box size 4 the square covers the whole array, so the 77s and 2s that the smaller reset
    // left behind must go now.
    g_boxSize = 4;
    resetBoard();
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r) {
            EXPECT_EQ(g_board[c][r].code, 0);
            EXPECT_EQ(g_board[c][r].mark[16], 0);
        }
}

TEST_F(BoardState, ClearAnswersKeepsExactlyTheGivens)
{
    emptyBoard(4);
    // Column d - 1 holds digit d twice: as a given in row 0 and as an answer in row 1.
    for (int d = 1; d <= 16; ++d) {
        g_board[d - 1][0].code = static_cast<uint8_t>(GIVEN_BASE + d);
        g_board[d - 1][1].code = static_cast<uint8_t>(ANSWER_BASE + d);
    }
    // The marks alternate between 1 and 2, so a mark left untouched shows up whichever value it
    // had.
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            for (int d = 1; d <= 16; ++d)
                g_board[c][r].mark[d] = static_cast<uint8_t>(1 + (c + r + d) % 2);

    clearAnswers();

    for (int d = 1; d <= 16; ++d) {
        EXPECT_EQ(g_board[d - 1][0].code, GIVEN_BASE + d);
        // Both bases are multiples of 30 and digits end at 16, so the remainder by 30 gives the
        // digit of a given or an answer.
        EXPECT_EQ(g_board[d - 1][0].code % 30, d);
        EXPECT_EQ(g_board[d - 1][1].code, 0);
    }
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            for (int d = 1; d <= 16; ++d)
                ASSERT_EQ(g_board[c][r].mark[d], MARK_OPEN);
}

TEST_F(BoardState, DigitConflictsLooksAtRowColumnBoxOnly)
{
    struct Case {
        const char* what;
        int col, row;  // where the 5 stands
        uint8_t base;
        int diagonal;
        int expected;  // asking about (4, 4)
    };
    const Case cases[] = {
        {"given in the row", 8, 4, GIVEN_BASE, 0, 1},
        {"answer in the row", 0, 4, ANSWER_BASE, 0, 1},
        {"given in the column", 4, 0, GIVEN_BASE, 0, 1},
        {"answer in the column", 4, 8, ANSWER_BASE, 0, 1},
        {"given in the box", 3, 5, GIVEN_BASE, 0, 1},
        {"answer in the box", 5, 3, ANSWER_BASE, 0, 1},
        {"on the main diagonal only", 0, 0, GIVEN_BASE, 1, 0},
        {"on the anti-diagonal only", 8, 0, ANSWER_BASE, 1, 0},
        {"elsewhere", 0, 1, GIVEN_BASE, 0, 0},
    };
    for (const Case& c : cases) {
        // The function reads the board, g_digit and g_diagonal from program-wide state, so each
        // case starts afresh; a 5 left from the case before would cause a false conflict.
        resetProgramState();
        emptyBoard(3);
        g_diagonal = c.diagonal;
        g_board[c.col][c.row].code = static_cast<uint8_t>(c.base + 5);
        g_digit = 5;
        EXPECT_EQ(digitConflicts(4, 4), c.expected) << c.what;
        g_digit = 6;
        EXPECT_EQ(digitConflicts(4, 4), 0) << c.what << " (another digit)";
    }
}

TEST_F(BoardState, DigitSixteenAndBoxesOnSixteen)
{
    emptyBoard(4);
    g_board[15][15].code = GIVEN_BASE + 16;
    g_digit = 16;
    // Boxes are four cells wide: 12 / 4 and 15 / 4 are both 3, so the cells share a box, while 11
    // / 4 is 2. Cell (11, 11) shares no row, column or box with (15, 15).
    EXPECT_EQ(digitConflicts(12, 12), 1);
    EXPECT_EQ(digitConflicts(11, 11), 0);
    g_board[15][15].code = ANSWER_BASE + 16;
    EXPECT_EQ(g_board[15][15].code % 30, 16);
    EXPECT_EQ(digitConflicts(15, 0), 1);
}

}  // namespace
