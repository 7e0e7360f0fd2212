// SPDX-License-Identifier: MIT
#include "support/state.h"

namespace {

using Placement = StateTest;

// Marks of digit d over the whole N x N board, as a picture: '.' open,
// 'x' excluded, 'P' placed; rows top to bottom.
std::string markMap(int d)
{
    std::string s;
    for (int row = 0; row < g_size; ++row) {
        // The mark's own value picks the letter, so open, excluded and placed have to be 0, 1 and
        // 2; any other numbering breaks every picture compared below. The board is indexed column
        // first, hence the row loop on the outside to print line by line.
        for (int col = 0; col < g_size; ++col)
            s += ".xP"[g_board[col][row].mark[d]];
        s += '\n';
    }
    return s;
}

TEST_F(Placement, SeedingAnEmptyBoard)
{
    for (int b : {3, 4}) {
        emptyBoard(b);
        // A leftover value, so that the 0 expected below shows seedCandidates() clearing the
        // difficulty rather than finding it clear.
        g_difficulty = 7;
        seedCandidates();
        EXPECT_EQ(g_remaining, g_size * g_size);
        EXPECT_EQ(g_difficulty, 0);
        for (int c = 0; c < g_size; ++c)
            for (int r = 0; r < g_size; ++r)
                for (int d = 1; d <= g_size; ++d)
                    ASSERT_EQ(g_board[c][r].mark[d], MARK_OPEN);
    }
}

TEST_F(Placement, SeedingOneGivenWithAndWithoutDiagonals)
{
    // A 5 at (0, 0) excludes 5 from the rest of row 0, column 0 and the top-left box.
    const std::string plain = "Pxxxxxxxx\n"
                              "xxx......\n"
                              "xxx......\n"
                              "x........\n"
                              "x........\n"
                              "x........\n"
                              "x........\n"
                              "x........\n"
                              "x........\n";
    // The rule adds only (3, 3) to (8, 8): (1, 1) and (2, 2) are already out through the box, and
    // the anti-diagonal stays open because (0, 0) is not on it.
    const std::string diagonal = "Pxxxxxxxx\n"
                                 "xxx......\n"
                                 "xxx......\n"
                                 "x..x.....\n"
                                 "x...x....\n"
                                 "x....x...\n"
                                 "x.....x..\n"
                                 "x......x.\n"
                                 "x.......x\n";
    for (int diag : {0, 1}) {
        resetProgramState();
        emptyBoard(3);
        // Has to come after resetProgramState(), which switches the rule off.
        g_diagonal = diag;
        // Only the code is written; seedCandidates() works out the marks from it.
        g_board[0][0].code = GIVEN_BASE + 5;
        seedCandidates();
        EXPECT_EQ(markMap(5), diag ? diagonal : plain);
        EXPECT_EQ(g_board[0][0].code, GIVEN_BASE + 5);
        EXPECT_EQ(g_remaining, 80);
        // Every other digit is lost in the given's own cell alone and stays open in its neighbour.
        for (int d = 1; d <= 9; ++d) {
            if (d == 5)
                continue;
            EXPECT_EQ(g_board[0][0].mark[d], MARK_EXCLUDED);
            EXPECT_EQ(g_board[1][0].mark[d], MARK_OPEN);
        }
    }
}

TEST_F(Placement, DiagonalPlacements)
{
    // Centre: both diagonals. (2, 6): anti-diagonal only. (1, 1): main only.
    // On 16 x 16 the anti-diagonal is col + row = 15.
    struct Case {
        int b, col, row;
        bool main, anti;
    };
    // The last case sums to 14, one short of the 16 x 16 anti-diagonal, so it must touch neither.
    const Case cases[] = {{3, 4, 4, true, true},   {3, 2, 6, false, true}, {3, 1, 1, true, false},
                          {4, 3, 12, false, true}, {4, 7, 7, true, false}, {4, 3, 11, false, false}};
    for (const Case& c : cases) {
        resetProgramState();
        emptyBoard(c.b);
        g_diagonal = 1;
        const int n = g_size;
        g_remaining = 10;
        placeDigit(c.col, c.row, 2);
        EXPECT_EQ(g_remaining, 9);
        EXPECT_EQ(g_progress, 1);
        EXPECT_EQ(g_board[c.col][c.row].code, ANSWER_BASE + 2);
        // A far cell on each diagonal, outside the row, column and box.
        const int farMain = (c.col < n / 2) ? n - 1 : 0;
        // Both far cells lie in the column at the opposite edge. For (2, 6) on 9 x 9 that is
        // column 8, giving (8, 8) and (8, 0); for the centre, 4 < 4 fails and column 0 gives (0,
        // 0) and (0, 8).
        const int farAnti = (c.col < n / 2) ? n - 1 : 0;
        // Comparing with the flag checks both directions: a diagonal the cell is not on has to
        // keep its far cell unexcluded.
        EXPECT_EQ(g_board[farMain][farMain].mark[2] == MARK_EXCLUDED, c.main) << c.col << "," << c.row;
        EXPECT_EQ(g_board[farAnti][n - 1 - farAnti].mark[2] == MARK_EXCLUDED, c.anti) << c.col << "," << c.row;
    }
    // The same placements without the rule touch no diagonal; any value but 1 is "off".
    resetProgramState();
    emptyBoard(3);
    g_diagonal = 2;
    // The centre lies on both diagonals but shares no row, column or box with the corners, so only
    // the diagonal rule could exclude 2 there.
    placeDigit(4, 4, 2);
    EXPECT_EQ(g_board[0][0].mark[2], MARK_OPEN);
    EXPECT_EQ(g_board[8][0].mark[2], MARK_OPEN);
}

TEST_F(Placement, RepeatsAndFilledCells)
{
    // Answer digits seed like givens and keep their answer codes; a placed
    // mark is never lowered, so two equal digits in a row both stay placed.
    emptyBoard(3);
    g_board[0][0].code = GIVEN_BASE + 3;
    g_board[5][0].code = GIVEN_BASE + 3;
    g_board[4][7].code = ANSWER_BASE + 8;
    seedCandidates();
    EXPECT_EQ(g_board[0][0].mark[3], MARK_PLACED);
    EXPECT_EQ(g_board[5][0].mark[3], MARK_PLACED);
    EXPECT_EQ(g_board[4][7].code, ANSWER_BASE + 8);
    EXPECT_EQ(g_board[4][7].mark[8], MARK_PLACED);
    EXPECT_EQ(g_board[4][0].mark[8], MARK_EXCLUDED);
    // 81 less three filled cells: the repeated 3 and the answer digit each count.
    EXPECT_EQ(g_remaining, 78);

    // placeDigit on a filled cell keeps the code, rewrites the marks and still counts.
    g_progress = 0;
    placeDigit(4, 7, 2);
    EXPECT_EQ(g_board[4][7].code, ANSWER_BASE + 8);
    EXPECT_EQ(g_board[4][7].mark[2], MARK_PLACED);
    // Seeding had placed this 8. Protection of placed marks covers exclusion from other cells, not
    // a new placement in the cell itself.
    EXPECT_EQ(g_board[4][7].mark[8], MARK_EXCLUDED);
    // 78 cells are still empty, so g_remaining matches the board only while callers place into
    // empty cells.
    EXPECT_EQ(g_remaining, 77);
    EXPECT_EQ(g_progress, 1);
}

TEST_F(Placement, SnapshotsCopyOnlyTheSquareAndKeepTheirOwnCounters)
{
    emptyBoard(4);
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            g_board[c][r].mark[16] = 1;
    g_boxSize = 3;
    // Follows the change of g_boxSize so that the saves below work on a 9 x 9 board.
    resetBoard();
    g_board[2][2].code = GIVEN_BASE + 4;
    g_remaining = 11;
    g_difficulty = 3;
    snapshotA(SNAPSHOT_SAVE);

    g_board[2][2].code = 0;
    g_board[0][0].mark[9] = MARK_EXCLUDED;
    g_remaining = 22;
    g_difficulty = 4;
    // Slot B now differs from slot A in a code, a mark and both counters, so a mix-up of the slots
    // shows in any of them.
    snapshotB(SNAPSHOT_SAVE);

    // Made after both saves, so neither slot holds these changes: a restore must undo this one and
    // leave the next two alone.
    g_board[1][1].code = GIVEN_BASE + 1;
    g_board[12][12].code = 99;   // outside the 9 x 9 square
    g_board[3][3].mark[16] = 2;  // above N
    g_remaining = 33;
    snapshotA(7);  // any other mode copies nothing
    EXPECT_EQ(g_remaining, 33);

    snapshotA(SNAPSHOT_RESTORE);
    EXPECT_EQ(g_board[2][2].code, GIVEN_BASE + 4);
    EXPECT_EQ(g_board[1][1].code, 0);
    EXPECT_EQ(g_board[0][0].mark[9], MARK_OPEN);
    EXPECT_EQ(g_remaining, 11);
    EXPECT_EQ(g_difficulty, 3);
    EXPECT_EQ(g_board[12][12].code, 99);
    EXPECT_EQ(g_board[3][3].mark[16], 2);

    snapshotB(SNAPSHOT_RESTORE);
    EXPECT_EQ(g_board[2][2].code, 0);
    EXPECT_EQ(g_board[0][0].mark[9], MARK_EXCLUDED);
    EXPECT_EQ(g_remaining, 22);
    EXPECT_EQ(g_difficulty, 4);
    // Second restore from each slot; B comes last, so its 22 must replace A's 11.
    snapshotA(SNAPSHOT_RESTORE);
    snapshotB(SNAPSHOT_RESTORE);
    EXPECT_EQ(g_remaining, 22) << "a restore does not empty the slot";
}

TEST_F(Placement, ResettingTheSolverEmptiesBothSlots)
{
    emptyBoard(3);
    g_board[4][4].code = GIVEN_BASE + 5;
    g_remaining = 9;
    g_difficulty = 2;
    // Both slots get non-zero contents first, otherwise the zeros checked below would prove
    // nothing.
    snapshotA(SNAPSHOT_SAVE);
    snapshotB(SNAPSHOT_SAVE);

    resetSolverState();
    EXPECT_EQ(g_snapshotA[4][4].code, 0);
    EXPECT_EQ(g_snapshotB[4][4].code, 0);
    // One sum covers four counters: the saved values were 9 and 2 in each slot, so a counter left
    // uncleared makes it positive.
    EXPECT_EQ(g_snapshotARemaining + g_snapshotADifficulty + g_snapshotBRemaining + g_snapshotBDifficulty, 0);
}

}  // namespace
