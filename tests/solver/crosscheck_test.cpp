// The fast engine against the reference loops on many boards: every byte of
// the board, both snapshot slots and every counter must come out the same.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "support/grids.h"
#include "support/state.h"

namespace {

struct Outcome {
    Cell board[16][16];
    Cell slotA[16][16];
    Cell slotB[16][16];
    int32_t remaining, progress, difficulty, altDigit, altCol, altRow;
    int32_t slotARemaining, slotADifficulty, slotBRemaining, slotBDifficulty;
    uint8_t status;
};

Outcome capture()
{
    Outcome o;
    std::memset(&o, 0, sizeof o);
    std::memcpy(o.board, g_board, sizeof o.board);
    std::memcpy(o.slotA, g_snapshotA, sizeof o.slotA);
    std::memcpy(o.slotB, g_snapshotB, sizeof o.slotB);
    o.remaining = g_remaining;
    o.progress = g_progress;
    o.difficulty = g_difficulty;
    o.altDigit = g_altDigit;
    o.altCol = g_altCol;
    o.altRow = g_altRow;
    o.slotARemaining = g_snapshotARemaining;
    o.slotADifficulty = g_snapshotADifficulty;
    o.slotBRemaining = g_snapshotBRemaining;
    o.slotBDifficulty = g_snapshotBDifficulty;
    o.status = g_status;
    return o;
}

class CrossCheck : public StateTest {
protected:
    // Solves the current board with each engine from the same start and
    // compares everything. Returns the verdict.
    static int solveBoth(const std::string& what)
    {
        Cell start[16][16];
        std::memcpy(start, g_board, sizeof start);
        const int32_t diagonal = g_diagonal;
        const uint8_t box = g_boxSize;
        Outcome results[2];
        const SolverEngine engines[2] = {SolverEngine::Reference, SolverEngine::Fast};
        for (int i = 0; i < 2; ++i) {
            resetProgramState();
            resetSolverState();
            g_boxSize = box;
            g_size = static_cast<uint8_t>(box * box);
            g_diagonal = diagonal;
            std::memcpy(g_board, start, sizeof start);
            g_solverEngine = engines[i];
            solvePuzzle();
            results[i] = capture();
        }
        g_solverEngine = SolverEngine::Fast;
        const Outcome& r = results[0];
        const Outcome& f = results[1];
        EXPECT_EQ(f.status, r.status) << what;
        EXPECT_EQ(f.difficulty, r.difficulty) << what;
        EXPECT_EQ(f.remaining, r.remaining) << what;
        EXPECT_EQ(f.progress, r.progress) << what;
        EXPECT_EQ(f.altDigit, r.altDigit) << what;
        EXPECT_EQ(f.altCol, r.altCol) << what;
        EXPECT_EQ(f.altRow, r.altRow) << what;
        EXPECT_EQ(std::memcmp(f.board, r.board, sizeof f.board), 0) << what << ": board";
        EXPECT_EQ(std::memcmp(f.slotA, r.slotA, sizeof f.slotA), 0) << what << ": slot A";
        EXPECT_EQ(std::memcmp(f.slotB, r.slotB, sizeof f.slotB), 0) << what << ": slot B";
        EXPECT_EQ(f.slotARemaining, r.slotARemaining) << what;
        EXPECT_EQ(f.slotADifficulty, r.slotADifficulty) << what;
        EXPECT_EQ(f.slotBRemaining, r.slotBRemaining) << what;
        EXPECT_EQ(f.slotBDifficulty, r.slotBDifficulty) << what;
        return r.status;
    }
};

TEST_F(CrossCheck, PuzzleSetsWithAndWithoutTheDiagonalRule)
{
    // Real puzzles of every kind (unique, hard, several solutions, diagonal,
    // 16x16), each also under the other setting of the diagonal rule, which
    // turns most of them into contradictions or other verdicts.
    std::ifstream in(DOLKAMINE_TEST_DATA "/crosscheck_puzzles.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int count = 0;
    int verdicts[7] = {};
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const int diagonal = line[0] == 'D' ? 1 : 0;
        const std::string puzzle = line.substr(2);
        for (int rule : {diagonal, 1 - diagonal}) {
            resetProgramState();
            givens(puzzle);
            g_diagonal = rule;
            const std::string what = puzzle + (rule ? " diagonal" : "");
            ++verdicts[solveBoth(what)];
            ++count;
            // Rating the line on its own must leave what the solve above left.
            PuzzleLine parsed;
            ASSERT_TRUE(parsePuzzleLine(puzzle, parsed)) << puzzle;
            const PuzzleRating rated = ratePuzzle(parsed, rule == 1);
            EXPECT_EQ(rated.status, g_status) << what;
            EXPECT_EQ(rated.difficulty, g_difficulty) << what;
            EXPECT_EQ(rated.remaining, g_remaining) << what;
            if (g_status == STATUS_MULTIPLE) {
                EXPECT_EQ((std::array{rated.altCol, rated.altRow, rated.altDigit}),
                          (std::array{g_altCol, g_altRow, g_altDigit}))
                    << what;
            }
            EXPECT_EQ(formatPuzzleLine(rated.board), formatBoardLine()) << what;
        }
    }
    EXPECT_GE(count, 100);
    for (int status : {STATUS_CONFLICT, STATUS_UNSOLVABLE, STATUS_MULTIPLE, STATUS_SOLVED})
        EXPECT_GT(verdicts[status], 0) << "verdict " << status << " never reached";
}

TEST_F(CrossCheck, RandomBoards)
{
    // Random givens from valid grids, some turned into answers, some empty
    // cells carrying stale marks as a data file may; both sizes, both rules.
    // DOLKAMINE_CROSSCHECK_BOARDS=N runs N boards instead of 300 (a long
    // run by hand, after a change to the engines).
    const char* boards = std::getenv("DOLKAMINE_CROSSCHECK_BOARDS");
    const int count = boards ? std::max(1, std::atoi(boards)) : 300;
    std::mt19937 rng(20261215);
    int verdicts[7] = {};
    int ran[2][2] = {};  // boards run per size (9x9, 16x16) and rule (plain, diagonal)
    for (int i = 0; i < count; ++i) {
        const int b = i % 5 == 4 ? 4 : 3;
        const bool diagonal = rng() % 3 == 0;
        const Grid grid = makeGrid(b, rng, diagonal);
        const int keepPercent = b == 3 ? 22 + static_cast<int>(rng() % 40) : 55 + static_cast<int>(rng() % 35);
        resetProgramState();
        placeGivens(grid, [&](int, int) { return static_cast<int>(rng() % 100) < keepPercent; });
        const int n = g_size;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                Cell& cell = g_board[c][r];
                if (cell.code != 0 && rng() % 4 == 0)
                    cell.code = static_cast<uint8_t>(cell.code + ANSWER_BASE - GIVEN_BASE);
                if (cell.code == 0 && i % 3 == 0 && rng() % 6 == 0)
                    cell.mark[1 + rng() % n] = static_cast<uint8_t>(1 + rng() % 2);
            }
        if (i % 2 == 1) {
            // A wrong digit now and then: a repeat or a hidden contradiction.
            const int c = static_cast<int>(rng() % n), r = static_cast<int>(rng() % n);
            g_board[c][r].code = static_cast<uint8_t>(GIVEN_BASE + 1 + rng() % n);
        }
        g_diagonal = diagonal ? 1 : 0;
        ++verdicts[solveBoth("random board " + std::to_string(i) + ": " + formatBoardLine())];
        ++ran[b == 4][diagonal];
    }
    std::printf("random boards: 9x9 %d + %d diagonal, 16x16 %d + %d diagonal; verdicts conflict %d, "
                "unsolvable %d, multiple %d, solved %d\n",
                ran[0][0], ran[0][1], ran[1][0], ran[1][1], verdicts[STATUS_CONFLICT], verdicts[STATUS_UNSOLVABLE],
                verdicts[STATUS_MULTIPLE], verdicts[STATUS_SOLVED]);
    for (int status : {STATUS_CONFLICT, STATUS_UNSOLVABLE, STATUS_MULTIPLE, STATUS_SOLVED})
        EXPECT_GT(verdicts[status], 0) << "verdict " << status << " never reached";
}

}  // namespace
