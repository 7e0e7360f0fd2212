// SPDX-License-Identifier: MIT
#include "support/state.h"

namespace {

class Passes : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        emptyBoard(3);
    }
    // Leaves exactly the given digits open in (col, row).
    static void onlyOpen(int col, int row, std::initializer_list<int> digits)
    {
        for (int d = 1; d <= g_size; ++d)
            g_board[col][row].mark[d] = MARK_EXCLUDED;
        for (int d : digits)
            g_board[col][row].mark[d] = MARK_OPEN;
    }
    static void excludeEverywhereBut(int d, std::initializer_list<std::pair<int, int>> keep)
    {
        for (int c = 0; c < g_size; ++c)
            for (int r = 0; r < g_size; ++r)
                g_board[c][r].mark[d] = MARK_EXCLUDED;
        for (auto [c, r] : keep)
            g_board[c][r].mark[d] = MARK_OPEN;
    }
};

TEST_F(Passes, NakedSingleFillsTheLastCellOfARow)
{
    givens("12345678.........................................................................");
    seedCandidates();
    nakedSinglePass();
    EXPECT_EQ(g_board[8][0].code, ANSWER_BASE + 9);
    EXPECT_EQ(g_status, STATUS_NONE);
}

TEST_F(Passes, NakedSingleReportsAContradictionAndGoesOn)
{
    // (8, 0) has no candidate left; (3, 5), later in the scan, has one.
    onlyOpen(8, 0, {});
    onlyOpen(3, 5, {6});
    g_remaining = 81;
    nakedSinglePass();
    EXPECT_EQ(g_status, STATUS_CONFLICT);
    EXPECT_EQ(g_board[8][0].code, 0);
    EXPECT_EQ(g_board[3][5].code, ANSWER_BASE + 6);
}

TEST_F(Passes, NakedSingleTakesLaterCellsInTheSamePass)
{
    // Placing 2 at (1, 1) leaves (5, 1), later in the scan, with only 4, and
    // (0, 0), earlier in the scan, with only 3: the pass fills the later one only.
    onlyOpen(1, 1, {2});
    onlyOpen(5, 1, {2, 4});
    onlyOpen(0, 0, {2, 3});
    g_remaining = 81;
    nakedSinglePass();
    EXPECT_EQ(g_board[1][1].code, ANSWER_BASE + 2);
    EXPECT_EQ(g_board[5][1].code, ANSWER_BASE + 4);
    EXPECT_EQ(g_board[0][0].code, 0);
    nakedSinglePass();
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 3);
    EXPECT_EQ(g_remaining, 78);
}

TEST_F(Passes, HiddenSingleInAColumn)
{
    // 7 is open in column 4 only at (4, 6); every row and box holding it
    // still has several candidates for it.
    for (int r = 0; r < 9; ++r)
        if (r != 6)
            g_board[4][r].mark[7] = MARK_EXCLUDED;
    g_remaining = 81;
    g_difficulty = 0;
    hiddenSinglePass();
    EXPECT_EQ(g_board[4][6].code, ANSWER_BASE + 7);
    EXPECT_EQ(g_board[4][6].mark[7], MARK_PLACED);
    EXPECT_EQ(g_board[0][6].mark[7], MARK_EXCLUDED);
    EXPECT_EQ(g_difficulty, 0);
}

TEST_F(Passes, NakedPairFirstUnitOnlyAndAStalePairAddsOnEveryCall)
{
    onlyOpen(1, 0, {3, 7});
    onlyOpen(6, 0, {3, 7});
    onlyOpen(5, 2, {1, 9});  // a column-5 pair
    onlyOpen(5, 7, {1, 9});
    g_progress = 0;
    nakedPairPass();
    EXPECT_EQ(g_difficulty, 1);
    EXPECT_EQ(g_progress, 1);
    for (int c = 0; c < 9; ++c) {
        if (c == 1 || c == 6)
            continue;
        EXPECT_EQ(g_board[c][0].mark[3], MARK_EXCLUDED) << c;
        EXPECT_EQ(g_board[c][0].mark[7], MARK_EXCLUDED) << c;
        EXPECT_EQ(g_board[c][0].mark[5], MARK_OPEN) << c;
    }
    EXPECT_EQ(g_board[5][4].mark[1], MARK_OPEN) << "the column pair is not reached";

    // Nothing left to exclude: the row pair still stops every call.
    for (int call = 2; call <= 4; ++call) {
        g_progress = 0;
        nakedPairPass();
        EXPECT_EQ(g_difficulty, call);
        EXPECT_EQ(g_progress, 0);
        EXPECT_EQ(g_board[5][4].mark[1], MARK_OPEN);
    }
}

TEST_F(Passes, NakedPairOnADiagonalAddsNoDifficulty)
{
    g_diagonal = 1;
    onlyOpen(0, 0, {2, 5});
    onlyOpen(8, 8, {2, 5});
    nakedPairPass();
    EXPECT_EQ(g_difficulty, 0);
    EXPECT_EQ(g_board[4][4].mark[2], MARK_EXCLUDED);
    EXPECT_EQ(g_board[4][4].mark[5], MARK_EXCLUDED);
    EXPECT_EQ(g_board[4][5].mark[5], MARK_OPEN);

    // Without the rule the diagonal is no unit.
    resetProgramState();
    emptyBoard(3);
    onlyOpen(0, 0, {2, 5});
    onlyOpen(8, 8, {2, 5});
    nakedPairPass();
    EXPECT_EQ(g_board[4][4].mark[2], MARK_OPEN);
}

TEST_F(Passes, BoxLineExcludesOneCandidatePerCall)
{
    // In the top-left box 4 is open only at (0, 0) and (0, 2).
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            if (c != 0 || (r != 0 && r != 2))
                g_board[c][r].mark[4] = MARK_EXCLUDED;
    g_board[0][3].mark[4] = MARK_EXCLUDED;  // the first one below the box is already out
    for (int call = 1; call <= 5; ++call) {
        g_progress = 0;
        boxLinePass();
        EXPECT_EQ(g_difficulty, call);
        EXPECT_EQ(g_progress, 1);
        for (int r = 3; r < 9; ++r)
            EXPECT_EQ(g_board[0][r].mark[4], r <= 3 + call ? MARK_EXCLUDED : MARK_OPEN)
                << "call " << call << " row " << r;
    }
    EXPECT_EQ(g_board[1][5].mark[4], MARK_OPEN);
}

TEST_F(Passes, BoxLineRowTestAndNothingToDo)
{
    // 6 confined to row 7 inside the bottom-middle box: the row test removes
    // the first candidate of row 7 outside the box, from the left. The
    // bottom-left box, visited first, spreads over three rows and columns.
    excludeEverywhereBut(6, {{0, 6}, {1, 7}, {2, 8}, {3, 7}, {5, 7}, {8, 7}});
    boxLinePass();
    EXPECT_EQ(g_difficulty, 1);
    EXPECT_EQ(g_board[1][7].mark[6], MARK_EXCLUDED);
    EXPECT_EQ(g_board[8][7].mark[6], MARK_OPEN);

    // With the digit already placed nothing happens.
    resetProgramState();
    emptyBoard(3);
    givens("5................................................................................");
    seedCandidates();
    for (int d = 1; d <= 9; ++d)
        if (d != 5)
            excludeEverywhereBut(d, {});
    g_progress = 0;
    boxLinePass();
    EXPECT_EQ(g_difficulty, 0);
    EXPECT_EQ(g_progress, 0);
}

}  // namespace
