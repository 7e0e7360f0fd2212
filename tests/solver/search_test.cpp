// SPDX-License-Identifier: MIT
#include <cstring>
#include <random>

#include "play/play.h"
#include "support/grids.h"
#include "support/state.h"

namespace {

// Every solve test runs on both engines: the fast one must give exactly the
// results of the reference loops.
class Search : public StateTest, public ::testing::WithParamInterface<SolverEngine> {
protected:
    // What the auto-solve button does around the solver, on this engine.
    void solve() const { play::autoSolve({.engine = GetParam()}); }
};

INSTANTIATE_TEST_SUITE_P(Engines, Search, ::testing::Values(SolverEngine::Fast, SolverEngine::Reference),
                         [](const auto& info) { return info.param == SolverEngine::Fast ? "Fast" : "Reference"; });

TEST_P(Search, FullBoardIsSolvedWithNoDifficulty)
{
    std::mt19937 rng(1);
    for (int b : {3, 4}) {
        placeGivens(makeGrid(b, rng), [](int, int) { return true; });
        solve();
        EXPECT_EQ(g_status, STATUS_SOLVED);
        EXPECT_EQ(g_difficulty, 0);
        EXPECT_EQ(g_remaining, 0);
    }
}

TEST_P(Search, EmptyBoardIsBeyondTheProgram)
{
    emptyBoard(3);
    solve();
    EXPECT_EQ(g_status, STATUS_UNSOLVABLE);
    EXPECT_EQ(g_difficulty, 1);
    EXPECT_EQ(g_remaining, 81);
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r) {
            ASSERT_EQ(g_board[c][r].code, 0);
            for (int d = 1; d <= 9; ++d)
                ASSERT_EQ(g_board[c][r].mark[d], MARK_OPEN);
        }
}

TEST_P(Search, ContradictoryGivensStopAfterTheFirstSweep)
{
    // Row 0 leaves (8, 0) only 9, which column 8 already holds; the first
    // sweep still places the other singles it meets.
    givens("12345678.........................................................................");
    g_board[8][5].code = GIVEN_BASE + 9;
    solve();
    EXPECT_EQ(g_status, STATUS_CONFLICT);
    EXPECT_EQ(g_board[8][0].code, 0);
    EXPECT_EQ(g_difficulty, 0);
}

TEST_P(Search, SinglesOnlyPuzzleScoresZero)
{
    // One cell taken out of each row, in different columns and boxes: every
    // sweep finds only naked singles, so no pair or box/line finding counts.
    const std::string solution = "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
    std::string line = solution;
    const int holes[9][2] = {{0, 0}, {3, 1}, {6, 2}, {1, 3}, {4, 4}, {7, 5}, {2, 6}, {5, 7}, {8, 8}};
    for (auto [c, r] : holes)
        line[r * 9 + c] = '.';
    givens(line);
    solve();
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_difficulty, 0);
    EXPECT_EQ(g_remaining, 0);
    EXPECT_EQ(formatBoardLine(), solution);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 5);
    EXPECT_EQ(g_board[1][0].code, GIVEN_BASE + 3);
}

TEST_P(Search, ThePassesCountTowardsTheRating)
{
    // A puzzle that singles could finish still collects the pairs found in
    // its sweeps: the rating counts findings, not necessity.
    givens(".9.1....3.........516.329....3756.41......2......41.......6...57..4..........316.");
    solve();
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_difficulty, 4);
    EXPECT_TRUE(boardIsValidSolution(false));
}

TEST_P(Search, DeadlyRectangleGivesTheSecondSolutionVerdict)
{
    // Remove four cells of a complete grid that form a rectangle over two
    // rows of one band and two columns of different stacks, holding a and b
    // crosswise: both digits complete the board.
    std::mt19937 rng(7);
    for (int attempt = 0; attempt < 50; ++attempt) {
        const Grid grid = makeGrid(3, rng);
        for (int r1 = 0; r1 < 9; ++r1)
            for (int r2 = r1 + 1; r2 < (r1 / 3 + 1) * 3; ++r2)
                for (int c1 = 0; c1 < 9; ++c1)
                    for (int c2 = (c1 / 3 + 1) * 3; c2 < 9; ++c2) {
                        const int a = grid.digit[c1][r1];
                        const int b = grid.digit[c2][r1];
                        if (grid.digit[c1][r2] != b || grid.digit[c2][r2] != a)
                            continue;
                        auto corner = [&](int c, int r) { return (c == c1 || c == c2) && (r == r1 || r == r2); };
                        resetProgramState();
                        placeGivens(grid, [&](int c, int r) { return !corner(c, r); });
                        solve();
                        ASSERT_EQ(g_status, STATUS_MULTIPLE);
                        EXPECT_EQ(g_altCol, c1);
                        EXPECT_EQ(g_altRow, r1);
                        EXPECT_EQ(g_altDigit, std::max(a, b));
                        const int low = std::min(a, b);
                        EXPECT_EQ(g_board[c1][r1].code, ANSWER_BASE + low);
                        EXPECT_EQ(g_board[c2][r2].code, ANSWER_BASE + low);
                        EXPECT_EQ(g_board[c2][r1].code, ANSWER_BASE + std::max(a, b));
                        EXPECT_EQ(g_remaining, 0);
                        EXPECT_TRUE(boardIsValidSolution(false));
                        // One sweep found the pair in row r1, then one trial search.
                        EXPECT_EQ(g_difficulty, 2);
                        return;
                    }
    }
    FAIL() << "no grid with a rectangle found";
}

TEST_P(Search, AnswerDigitsCountAsGivens)
{
    const std::string line = "....5....3.4...9...5..8.......32..89..756..3..2...94.5..9.36...5.........76....92";
    givens(line);
    solve();
    ASSERT_EQ(g_status, STATUS_SOLVED);
    const std::string solved = formatBoardLine();
    const int difficulty = g_difficulty;

    resetProgramState();
    givens(line);
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r)
            if (g_board[c][r].code != 0 && (c + r) % 2 == 0)
                g_board[c][r].code = static_cast<uint8_t>(g_board[c][r].code - GIVEN_BASE + ANSWER_BASE);
    const Cell keep = g_board[4][0];
    solve();
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(formatBoardLine(), solved);
    EXPECT_EQ(g_difficulty, difficulty);
    EXPECT_EQ(g_board[4][0].code, keep.code) << "an answer code stays an answer code";
}

TEST_P(Search, ABoardThatRepeatsADigitIsAContradiction)
{
    struct Case {
        const char* what;
        int c1, r1, c2, r2;
        int diagonal;
    };
    const Case cases[] = {
        {"row", 0, 4, 7, 4, 0},           {"column", 3, 0, 3, 8, 0},        {"box", 6, 6, 8, 7, 0},
        {"main diagonal", 1, 1, 7, 7, 1}, {"anti-diagonal", 0, 8, 6, 2, 1},
    };
    for (const Case& c : cases) {
        resetProgramState();
        resetSolverState();
        emptyBoard(3);
        g_diagonal = c.diagonal;
        g_board[c.c1][c.r1].code = GIVEN_BASE + 4;
        g_board[c.c2][c.r2].code = ANSWER_BASE + 4;
        g_board[5][5].code = GIVEN_BASE + 1;

        // What seeding alone leaves.
        seedCandidates();
        Cell seeded[16][16];
        std::memcpy(seeded, g_board, sizeof seeded);
        const int remaining = g_remaining;
        for (int col = 0; col < 9; ++col)
            for (int row = 0; row < 9; ++row)
                for (int d = 1; d <= 9; ++d)
                    if (g_board[col][row].code == 0)
                        g_board[col][row].mark[d] = MARK_OPEN;

        g_difficulty = 5;
        solve();
        EXPECT_EQ(g_status, STATUS_CONFLICT) << c.what;
        EXPECT_EQ(g_difficulty, 0) << c.what;
        EXPECT_EQ(g_remaining, remaining) << c.what;
        EXPECT_EQ(std::memcmp(seeded, g_board, sizeof seeded), 0) << c.what << ": board as seeding left it";
    }

    // The same diagonal repeat without the rule is no repeat: the solve goes on.
    resetProgramState();
    emptyBoard(3);
    g_board[1][1].code = GIVEN_BASE + 4;
    g_board[7][7].code = GIVEN_BASE + 4;
    solve();
    EXPECT_EQ(g_status, STATUS_UNSOLVABLE);
    EXPECT_GE(g_difficulty, 1);
}

TEST_P(Search, StaleMarksOnASoundBoardAreNoRepeat)
{
    // A data file may carry placed and excluded marks in empty cells; they
    // count as excluded candidates and must not be taken for a repeat.
    givens("53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79");
    g_board[2][0].mark[5] = MARK_PLACED;  // 5 is no candidate there anyway
    g_board[2][0].mark[1] = MARK_EXCLUDED;
    solve();
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    EXPECT_TRUE(boardIsValidSolution(false));
}

// Real puzzles of each kind, as a table: line, diagonal rule, expected verdict.
struct RealPuzzle {
    const char* what;
    const char* line;
    int diagonal;
};

TEST_P(Search, RealPuzzlesOfEachKind)
{
    const RealPuzzle puzzles[] = {
        {"9x9 expert", "....5....3.4...9...5..8.......32..89..756..3..2...94.5..9.36...5.........76....92", 0},
        {"9x9 hard", "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........", 0},
        {"9x9 diagonal", ".....8.......4.1.....3..5.6.....9...4.8...9.3...6.....9.7..2.....2.6.......4.....", 1},
        {"16x16",
         ".....5CA.F..4..2...C.F845...B9...1.AB...6..7.F.G...E2..D.93...1.G9..57....A2..F..C.2....E68F7.B......"
         "..3.1...A.85.83.....G.D..9..B..8.3.....F5.94.C...D.F........A.G7C12....8.E..7..AE....G3..2C.G...BA.D..C1"
         "...C.5.3..1...G2.4...DF...72E1.9...E..B..2.85F.....",
         0},
        {"16x16 diagonal",
         "...E734...8.F...9D.3C.G.241F.E..C.1F.D.253A7G6.9..72.5F9.EC.D..3.F..8A....3B7.56.2.D...36C5.B9...B....5.1."
         "F24..8...6...G...93.F."
         ".8.A6...3...9...7..53C.E.F....2...C4.2AB7...6.D.F6.B18....DE..4.B..G.EC.F62.A8..D.F82G6AE.4.1C.5..6.413D.8."
         "A2.BF...1.B...DG5E...",
         1},
    };
    for (const RealPuzzle& p : puzzles) {
        resetProgramState();
        resetSolverState();
        g_diagonal = p.diagonal;
        givens(p.line);
        const std::string before = formatBoardLine();
        solve();
        EXPECT_EQ(g_status, STATUS_SOLVED) << p.what;
        EXPECT_TRUE(boardIsValidSolution(p.diagonal)) << p.what;
        const std::string after = formatBoardLine();
        for (size_t i = 0; i < before.size(); ++i)
            if (before[i] != '.') {
                ASSERT_EQ(before[i], after[i]) << p.what << ": a given moved";
            }
    }
}

// A stop asked for from another thread (the window's Esc, a cancelled
// generator) ends the solve at its first trial assumption, at the same point
// on both engines and in a rating; cleared again by the next press, the same
// board solves as ever.
using SolveStop = StateTest;

TEST_F(SolveStop, EndsTheSolveAtTheNextAssumption)
{
    const char* hard = "4...3.......6..8..........1....5..9..8....6...7.2........1.27..5.3....4.9........";
    std::vector<Cell> stopped[2];
    int32_t difficulty[2] = {};
    for (SolverEngine engine : {SolverEngine::Reference, SolverEngine::Fast}) {
        resetProgramState();
        resetSolverState();
        givens(hard);
        play::beginAutoSolve();
        play::stopAutoSolve();
        play::runAutoSolve({.engine = engine});
        play::endAutoSolve();
        EXPECT_EQ(g_status, STATUS_UNSOLVABLE);
        EXPECT_GT(g_remaining, 0);
        EXPECT_GE(g_difficulty, 1);
        const int e = engine == SolverEngine::Fast;
        difficulty[e] = g_difficulty;
        for (int c = 0; c < 9; ++c)
            stopped[e].insert(stopped[e].end(), g_board[c], g_board[c] + 9);

        resetProgramState();
        resetSolverState();
        givens(hard);
        play::autoSolve({.engine = engine});
        EXPECT_EQ(g_status, STATUS_SOLVED);
    }
    EXPECT_EQ(difficulty[0], difficulty[1]);

    // A rating has a stop of its own, and stops where the window's solve does.
    PuzzleLine line;
    ASSERT_TRUE(parsePuzzleLine(hard, line));
    std::atomic<bool> stop{true};
    const PuzzleRating cut = ratePuzzle(line, false, true, &stop);
    EXPECT_EQ(cut.status, STATUS_UNSOLVABLE);
    EXPECT_EQ(cut.difficulty, difficulty[1]);
    stop = false;
    EXPECT_EQ(ratePuzzle(line, false, true, &stop).status, STATUS_SOLVED);
    ASSERT_EQ(stopped[0].size(), stopped[1].size());
    EXPECT_EQ(std::memcmp(stopped[0].data(), stopped[1].data(), stopped[0].size() * sizeof(Cell)), 0);
}

}  // namespace
