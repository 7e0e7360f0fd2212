// SPDX-License-Identifier: MIT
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

void expectSameOutcome(const Outcome& f, const Outcome& r, const std::string& what)
{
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
}

// A solve's recorded path must explain what the solve left: replayed on the
// start board (placements by placeDigit, exclusions as mark changes, each on
// an open mark) it gives the final board; the difficulty is one per row,
// column or box pair, box/line exclusion and trial search; the last steps
// are the verdict's own.
void expectStepsExplain(const std::vector<SolveStep>& steps, const Cell (&start)[16][16], const Outcome& o,
                        const std::string& what)
{
    const int n = g_size;
    std::memcpy(g_board, start, sizeof g_board);
    seedCandidates();
    int difficulty = 0;
    int sweep = 0;
    bool conflictInLastSweep = false;
    for (size_t i = 0; i < steps.size(); ++i) {
        const SolveStep& s = steps[i];
        const std::string at = what + ": step " + std::to_string(i);
        ASSERT_GE(s.sweep, sweep) << at;
        ASSERT_EQ(s.sweep == 0, s.kind == SolveStep::REPEAT) << at;
        if (s.sweep != sweep)
            conflictInLastSweep = false;
        sweep = s.sweep;
        Cell* cell = s.col >= 0 ? &g_board[s.col][s.row] : nullptr;
        switch (s.kind) {
        case SolveStep::NAKED_SINGLE:
        case SolveStep::HIDDEN_SINGLE:
            ASSERT_EQ(cell->code, 0) << at;
            ASSERT_EQ(cell->mark[s.digit], MARK_OPEN) << at;
            placeDigit(s.col, s.row, s.digit);
            break;
        case SolveStep::NAKED_PAIR:
            for (const Cell* c : {cell, &g_board[s.col2][s.row2]})
                for (int d = 1; d <= n; ++d)
                    ASSERT_EQ(c->mark[d] == MARK_OPEN, d == s.digit || d == s.digit2) << at << " digit " << d;
            difficulty += s.unit < 3 * n;
            break;
        case SolveStep::BOX_LINE:
        case SolveStep::TRIAL_CONTRADICTION:
        case SolveStep::TRIAL_REFUTED: difficulty += 1; [[fallthrough]];
        case SolveStep::PAIR_EXCLUSION:
            ASSERT_EQ(cell->mark[s.digit], MARK_OPEN) << at;
            cell->mark[s.digit] = MARK_EXCLUDED;
            break;
        case SolveStep::TRIAL_TWO_SOLUTIONS:
        case SolveStep::TRIAL_NOTHING:
            difficulty += 1;
            ASSERT_EQ(i + 1, steps.size()) << at << ": the search ends the solve";
            break;
        case SolveStep::NO_CANDIDATE: conflictInLastSweep = true; break;
        case SolveStep::REPEAT:
            ASSERT_EQ(steps.size(), 1u) << at;
            EXPECT_EQ(digitOf(cell->code), s.digit) << at;
            EXPECT_EQ(digitOf(g_board[s.col2][s.row2].code), s.digit) << at;
            break;
        }
    }
    const SolveStep* last = steps.empty() ? nullptr : &steps.back();
    switch (o.status) {
    case STATUS_SOLVED: EXPECT_EQ(g_remaining, 0) << what; break;
    case STATUS_CONFLICT: EXPECT_TRUE(conflictInLastSweep || (last && last->kind == SolveStep::REPEAT)) << what; break;
    case STATUS_UNSOLVABLE:
        ASSERT_TRUE(last) << what;
        EXPECT_EQ(last->kind, SolveStep::TRIAL_NOTHING) << what;
        break;
    case STATUS_MULTIPLE:
        ASSERT_TRUE(last) << what;
        EXPECT_EQ(last->kind, SolveStep::TRIAL_TWO_SOLUTIONS) << what;
        EXPECT_EQ((std::array{int{last->col}, int{last->row}, int{last->digit2}}),
                  (std::array{o.altCol, o.altRow, o.altDigit}))
            << what;
        break;
    default: ADD_FAILURE() << what << ": status " << int{o.status};
    }
    if (o.status == STATUS_MULTIPLE) {
        // The trial that completed the board adds what its passes counted,
        // and the digits it placed are not steps.
        EXPECT_LE(difficulty, o.difficulty) << what;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (g_board[c][r].code != 0) {
                    ASSERT_EQ(digitOf(g_board[c][r].code), digitOf(o.board[c][r].code)) << what;
                }
    } else {
        EXPECT_EQ(difficulty, o.difficulty) << what;
        EXPECT_EQ(std::memcmp(g_board, o.board, sizeof g_board), 0) << what << ": the replayed board";
    }
}

class CrossCheck : public StateTest {
protected:
    // How often each kind of step was recorded so far.
    static inline int stepKinds[SolveStep::TRIAL_NOTHING + 1] = {};

    // Solves the current board with each engine from the same start and
    // compares everything. The reference engine records its steps, and the
    // fast engine solves twice, recording the second time: recording changes
    // nothing, the engines' steps are the same and explain the outcome.
    // Returns the verdict.
    static int solveBoth(const std::string& what)
    {
        Cell start[16][16];
        std::memcpy(start, g_board, sizeof start);
        const int32_t diagonal = g_diagonal;
        const uint8_t box = g_boxSize;
        struct Run {
            SolverEngine engine;
            bool record;
            Outcome outcome;
            SolveSteps steps;
        } runs[3] = {{SolverEngine::Reference, true, {}, {}},
                     {SolverEngine::Fast, false, {}, {}},
                     {SolverEngine::Fast, true, {}, {}}};
        for (Run& run : runs) {
            resetProgramState();
            resetSolverState();
            g_boxSize = box;
            g_size = static_cast<uint8_t>(box * box);
            g_diagonal = diagonal;
            std::memcpy(g_board, start, sizeof start);
            solvePuzzle({.engine = run.engine, .steps = run.record ? &run.steps : nullptr});
            run.outcome = capture();
            // Before the fast engine's runs, which leave the state the caller reads.
            if (run.engine == SolverEngine::Reference)
                expectStepsExplain(run.steps.steps, start, run.outcome, what);
        }
        const Run& reference = runs[0];
        expectSameOutcome(runs[1].outcome, reference.outcome, what);
        expectSameOutcome(runs[2].outcome, reference.outcome, what + " (fast, recording)");
        const std::vector<SolveStep>& r = reference.steps.steps;
        const std::vector<SolveStep>& f = runs[2].steps.steps;
        EXPECT_EQ(f.size(), r.size()) << what;
        const auto parted = std::mismatch(r.begin(), r.end(), f.begin(), f.end()).first;
        EXPECT_TRUE(parted == r.end()) << what << ": the engines' steps part at step " << parted - r.begin();
        for (const SolveStep& step : r)
            ++stepKinds[step.kind];
        return reference.outcome.status;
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
            // A 16x16 rating whose trial searches are shared out over threads
            // ends the same.
            if (parsed.boxSize == 4) {
                const PuzzleRating shared = ratePuzzle(parsed, rule == 1, true, nullptr, 3);
                EXPECT_EQ((std::array{shared.status, shared.difficulty, shared.remaining, shared.altCol, shared.altRow,
                                      shared.altDigit}),
                          (std::array{rated.status, rated.difficulty, rated.remaining, rated.altCol, rated.altRow,
                                      rated.altDigit}))
                    << what << " (rated on 3 threads)";
                EXPECT_EQ(formatPuzzleLine(shared.board), formatPuzzleLine(rated.board))
                    << what << " (rated on 3 threads)";
            }
        }
    }
    EXPECT_GE(count, 100);
    for (int status : {STATUS_CONFLICT, STATUS_UNSOLVABLE, STATUS_MULTIPLE, STATUS_SOLVED})
        EXPECT_GT(verdicts[status], 0) << "verdict " << status << " never reached";
    for (int kind = 0; kind <= SolveStep::TRIAL_NOTHING; ++kind)
        EXPECT_GT(stepKinds[kind], 0) << "step kind " << kind << " never recorded";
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

TEST_F(CrossCheck, SixteenBoardsWithAndWithoutTheTrialShortcuts)
{
    // At 16x16 the fast engine passes over trial assumptions known to end at
    // once without a contradiction, which sparse boards are full of, and
    // carries a second-level propagation without one on to a closed state,
    // whose filled cells tell which later assumptions need not run. The reference code
    // takes minutes on such boards, so the fast engine is compared with
    // itself running every assumption: the window's solve (board, slots,
    // counters, path) and the rating on one and on three threads. The empty
    // board, random boards with 6 to 30 % given, and two near-minimal
    // diagonal puzzles whose two-level trials close many states that way.
    std::mt19937 rng(20261217);
    std::vector<std::pair<std::string, bool>> boards = {
        {std::string(256, '.'), false},
        {std::string(256, '.'), true},
        {"2......E...7.3.....12.....G...E.4B....A..E..85.9D.E....83.9.....8...14......7..EEF3A.5.6........94...28.C.A.F"
         ".....6B...A.1.E9......FC.2.G...B9.....2.E.7.4B...C6........9.7.52835..G......8D...1.....C.D7....6.57.84..5.."
         "D."
         "...92.2...7.....9A.....5.8...F......B",
         true},
        {".95..A..E3.6.8B.....F....A7.6..5..C...2.5D..4.G....B.7......AF..4.D.7.....C1..9...17.6..92...B...6.2.G......"
         "15..8EB3.....75...2..C...9A.....318E..68......3.G.7...7...C6..G.D9...3..GD.....5.6.4..4C......6.E....F.6..7G."
         "1"
         "...4..5..E.C6....4.....13.8.49..E..A6.",
         true}};
    for (int i = 0; i < 6; ++i) {
        const bool diagonal = i % 2 == 1;
        const Grid grid = makeGrid(4, rng, diagonal);
        const int keepPercent = 6 + static_cast<int>(rng() % 25);
        resetProgramState();
        placeGivens(grid, [&](int, int) { return static_cast<int>(rng() % 100) < keepPercent; });
        boards.emplace_back(formatBoardLine(), diagonal);
    }
    for (const auto& [line, diagonal] : boards) {
        const std::string what = line + (diagonal ? " diagonal" : "");
        Outcome outcome[2];
        SolveSteps steps[2];
        PuzzleRating rated[2][2];
        PuzzleLine parsed;
        ASSERT_TRUE(parsePuzzleLine(line, parsed)) << what;
        for (int shortcuts = 0; shortcuts < 2; ++shortcuts) {
            const FastShortcuts on{.quietTrials = shortcuts == 1, .settle = shortcuts == 1};
            resetProgramState();
            resetSolverState();
            givens(line);
            g_diagonal = diagonal ? 1 : 0;
            solvePuzzle({.steps = &steps[shortcuts], .shortcuts = on});
            outcome[shortcuts] = capture();
            rated[shortcuts][0] = ratePuzzle(parsed, diagonal, true, nullptr, 1, on);
            rated[shortcuts][1] = ratePuzzle(parsed, diagonal, true, nullptr, 3, on);
        }
        expectSameOutcome(outcome[1], outcome[0], what);
        const std::vector<SolveStep>& all = steps[0].steps;
        const std::vector<SolveStep>& passed = steps[1].steps;
        EXPECT_TRUE(std::equal(all.begin(), all.end(), passed.begin(), passed.end())) << what << ": the paths differ";
        for (int threads = 0; threads < 2; ++threads) {
            const PuzzleRating& a = rated[0][threads];
            const PuzzleRating& b = rated[1][threads];
            EXPECT_EQ((std::array{b.status, b.difficulty, b.remaining, b.altCol, b.altRow, b.altDigit}),
                      (std::array{a.status, a.difficulty, a.remaining, a.altCol, a.altRow, a.altDigit}))
                << what << " (rated on " << (threads ? 3 : 1) << " threads)";
            EXPECT_EQ(formatPuzzleLine(b.board), formatPuzzleLine(a.board)) << what;
        }
    }
}

}  // namespace
