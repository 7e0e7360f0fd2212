// SPDX-License-Identifier: MIT
// Trial search and the solve driver, written loop for loop on g_board.
#include "solver/solver.h"

#include <utility>

#include "solver/fastengine.h"

namespace {

// Each pass works on the marks the one before it left. A conflict found by the first does not keep
// the others from running.
void sweep(SolveSteps* steps = nullptr)
{
    nakedSinglePass(steps);
    hiddenSinglePass(steps);
    nakedPairPass(steps);
    boxLinePass(steps);
}

// low receives the first open digit and high the last. With no open mark neither is written, so
// callers set their own defaults.
int openCount(const Cell& cell, int n, int* low = nullptr, int* high = nullptr)
{
    int count = 0;
    for (int k = 1; k <= n; ++k)
        if (cell.mark[k] == MARK_OPEN) {
            if (count == 0 && low)
                *low = k;
            if (high)
                *high = k;
            ++count;
        }
    return count;
}

}  // namespace

// Places d and sweeps until nothing moves. The outcome is read from the globals: STATUS_CONFLICT
// for a contradiction, g_remaining == 0 with STATUS_NONE for a completed board, STATUS_UNSOLVABLE
// when the sweeps stall. The board is left as the trial made it, so the caller must have a
// snapshot to restore. The loop ends because every round that sets g_progress closes at least one
// open mark.
void propagateAssumption(int col, int row, int d)
{
    placeDigit(col, row, d);
    // Clears what an earlier trial left; an old STATUS_CONFLICT would end this one after its first
    // sweep.
    g_status = STATUS_NONE;
    for (;;) {
        g_progress = 0;
        sweep();
        if (g_status == STATUS_CONFLICT)
            return;
        if (g_remaining == 0)
            return;
        if (!g_progress)
            break;
    }
    g_status = STATUS_UNSOLVABLE;
}

namespace {

// A stop asked for from outside: the board is as the search found it, and the
// solve ends there.
SolveStep stoppedSearch()
{
    g_status = STATUS_UNSOLVABLE;
    return SolveStep::of(SolveStep::TRIAL_NOTHING, -1, -1, 0);
}

// The trial search; returns what it concluded as a step of the solve. The
// sweeps that follow assumptions are thrown away with their boards: only the
// conclusion is a step of the solve.
SolveStep searchTrials(const std::atomic<bool>* stop)
{
    auto stopAsked = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    const int n = g_size;
    // Every trial below starts from this board. It also holds g_difficulty, so the points that
    // sweeps add during a trial vanish with the restore.
    snapshotA(SNAPSHOT_SAVE);

    // One assumption: a candidate whose assumption ends in a contradiction
    // is excluded.
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            if (g_board[col][row].code != 0)
                continue;
            if (stopAsked())
                return stoppedSearch();
            for (int k = 1; k <= n; ++k) {
                if (g_board[col][row].mark[k] != MARK_OPEN)
                    continue;
                propagateAssumption(col, row, k);
                const bool conflict = g_status == STATUS_CONFLICT;
                snapshotA(SNAPSHOT_RESTORE);
                if (conflict) {
                    // The restore leaves g_status alone, and a leftover conflict would make the
                    // driver give up after its next sweep. The exclusion has to follow the
                    // restore, which would otherwise reopen the mark. Returning after one
                    // exclusion lets the cheaper passes try again first.
                    g_status = STATUS_NONE;
                    g_board[col][row].mark[k] = MARK_EXCLUDED;
                    return SolveStep::of(SolveStep::TRIAL_CONTRADICTION, col, row, k);
                }
            }
        }

    // Two assumptions: a first assumption after which some other cell has
    // every candidate refuted is excluded.
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            if (g_board[col][row].code != 0)
                continue;
            if (stopAsked())
                return stoppedSearch();
            for (int k = 1; k <= n; ++k) {
                if (g_board[col][row].mark[k] != MARK_OPEN)
                    continue;
                // This assumption cannot end in a contradiction: the first stage tried the same
                // candidates on the same board and would have returned. Snapshot B then holds the
                // board after it, the starting point for each second assumption.
                propagateAssumption(col, row, k);
                snapshotB(SNAPSHOT_SAVE);
                for (int col2 = 0; col2 < n; ++col2)
                    for (int row2 = 0; row2 < n; ++row2) {
                        if ((col2 == col && row2 == row) || g_board[col2][row2].code != 0)
                            continue;
                        // Without this flag a cell that has no open candidate would count as
                        // refuted although nothing was tried in it.
                        bool tried = false;
                        bool refuted = true;
                        for (int k2 = 1; k2 <= n; ++k2) {
                            if (g_board[col2][row2].mark[k2] != MARK_OPEN)
                                continue;
                            tried = true;
                            propagateAssumption(col2, row2, k2);
                            const bool conflict = g_status == STATUS_CONFLICT;
                            snapshotB(SNAPSHOT_RESTORE);
                            // One candidate that survives is enough to clear this cell, so its
                            // remaining digits need no trial.
                            if (!conflict) {
                                refuted = false;
                                break;
                            }
                        }
                        if (tried && refuted) {
                            snapshotA(SNAPSHOT_RESTORE);
                            g_status = STATUS_NONE;
                            g_board[col][row].mark[k] = MARK_EXCLUDED;
                            return SolveStep::of(SolveStep::TRIAL_REFUTED, col, row, k).second(col2, row2);
                        }
                    }
                snapshotA(SNAPSHOT_RESTORE);
            }
        }

    // Two-candidate test: both digits of a bivalue cell completing the board
    // means a second solution.
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            if (g_board[col][row].code != 0)
                continue;
            // a becomes the lower digit and b the higher one.
            int a = 0, b = 0;
            if (openCount(g_board[col][row], n, &a, &b) != 2)
                continue;
            propagateAssumption(col, row, b);
            // Has to be read before the restore, which brings the old g_remaining back.
            const bool firstCompleted = g_remaining == 0;
            snapshotA(SNAPSHOT_RESTORE);
            propagateAssumption(col, row, a);
            if (g_remaining == 0 && firstCompleted) {
                // No restore on this path: the board stays completed with a, while g_altDigit and
                // its cell tell where the other solution differs. For candidates 3 and 7 the board
                // keeps 3 and g_altDigit is 7.
                g_altDigit = b;
                g_altCol = col;
                g_altRow = row;
                g_status = STATUS_MULTIPLE;
                return SolveStep::of(SolveStep::TRIAL_TWO_SOLUTIONS, col, row, a).second(-1, -1, b);
            }
            snapshotA(SNAPSHOT_RESTORE);
        }

    g_status = STATUS_UNSOLVABLE;
    return SolveStep::of(SolveStep::TRIAL_NOTHING, -1, -1, 0);
}

// The driver's loop from the first sweep on, on the reference passes.
void referenceSolveLoop(const SolveOptions& options)
{
    SolveSteps* const steps = options.steps;
    // Sweeps as long as they make progress and turns to a trial search only when stuck. g_status
    // is not reset on entry, so a conflict left from before would end the loop after one sweep.
    for (;;) {
        g_progress = 0;
        if (steps)
            ++steps->sweep;
        sweep(steps);
        if (g_status == STATUS_CONFLICT)
            return;
        if (g_remaining == 0) {
            g_status = STATUS_SOLVED;
            return;
        }
        if (g_progress)
            continue;
        // Raised before the search so that snapshot A includes it and the restores keep it.
        ++g_difficulty;
        const SolveStep found = searchTrials(options.stop);
        if (steps)
            steps->add(found);
        // After an exclusion the search leaves STATUS_NONE, and the loop sweeps again with the
        // mark gone.
        if (g_status == STATUS_UNSOLVABLE || g_status == STATUS_MULTIPLE)
            return;
    }
}

}  // namespace

void trialSearch() { searchTrials(nullptr); }

// Reports the first repeat as a step naming both cells and the unit; step is untouched when there
// is none. Row i, column i and box i are checked in turn before the next i.
bool findRepeatedDigit(SolveStep& step)
{
    const int n = g_size;
    const int b = g_boxSize;
    // Looks along unit u, whose k-th cell is cellAt(k), in the order
    // boardRepeatsDigit scans.
    auto find = [&](int u, auto cellAt) {
        int seenAt[MAX_SIZE + 1];
        // -1 stands for not seen, since 0 is a valid position along the unit.
        for (int d = 0; d <= MAX_SIZE; ++d)
            seenAt[d] = -1;
        for (int k = 0; k < n; ++k) {
            const auto [col, row] = cellAt(k);
            const int code = g_board[col][row].code;
            if (code == 0)
                continue;
            const int d = digitOf(static_cast<uint8_t>(code));
            if (seenAt[d] >= 0) {
                const auto [col1, row1] = cellAt(seenAt[d]);
                step = SolveStep::of(SolveStep::REPEAT, col1, row1, d, u).second(col, row);
                return true;
            }
            seenAt[d] = k;
        }
        return false;
    };
    using At = std::pair<int, int>;
    for (int i = 0; i < n; ++i) {
        if (find(i, [&](int k) { return At{k, i}; }))
            return true;
        if (find(n + i, [&](int k) { return At{i, k}; }))
            return true;
        // Box i = 5 with b = 3 starts at column 3, row 6, and k = 4 is its cell at column 4, row
        // 7.
        const int c0 = (i / b) * b;
        const int r0 = (i % b) * b;
        if (find(2 * n + i, [&](int k) { return At{c0 + k / b, r0 + k % b}; }))
            return true;
    }
    if (g_diagonal == 1) {
        if (find(3 * n, [&](int k) { return At{k, k}; }))
            return true;
        if (find(3 * n + 1, [&](int k) { return At{k, n - 1 - k}; }))
            return true;
    }
    return false;
}

// Keeps one bit per digit already met in the unit; meeting a set bit again is a repeat. Only codes
// are read, so the state of the marks does not matter.
int boardRepeatsDigit()
{
    const int n = g_size;
    const int b = g_boxSize;
    auto scan = [n](auto cellAt) {
        uint32_t seen = 0;
        for (int k = 0; k < n; ++k) {
            const int code = cellAt(k).code;
            if (code == 0)
                continue;
            const uint32_t bit = 1u << digitOf(static_cast<uint8_t>(code));
            if (seen & bit)
                return true;
            seen |= bit;
        }
        return false;
    };
    for (int i = 0; i < n; ++i) {
        if (scan([&](int k) -> const Cell& { return g_board[k][i]; }))
            return 1;
        if (scan([&](int k) -> const Cell& { return g_board[i][k]; }))
            return 1;
        const int c0 = (i / b) * b;
        const int r0 = (i % b) * b;
        if (scan([&](int k) -> const Cell& { return g_board[c0 + k / b][r0 + k % b]; }))
            return 1;
    }
    if (g_diagonal == 1) {
        if (scan([&](int k) -> const Cell& { return g_board[k][k]; }))
            return 1;
        if (scan([&](int k) -> const Cell& { return g_board[k][n - 1 - k]; }))
            return 1;
    }
    return 0;
}

void solvePuzzle() { solvePuzzle(SolveOptions{}); }

void solvePuzzle(const SolveOptions& options)
{
    SolveSteps* const steps = options.steps;
    // Cleared ahead of the engine choice, so either engine starts with an empty record.
    if (steps) {
        steps->steps.clear();
        steps->sweep = 0;
    }
    // The fast engine is handed the board before any seeding or repeat test is done here.
    if (options.engine == SolverEngine::Fast) {
        fastSolvePuzzle(options);
        return;
    }
    seedCandidates();
    // A board that already repeats a digit in a unit has no solution; the
    // passes would solve on around the repeat and could report it solved.
    if (boardRepeatsDigit()) {
        g_status = STATUS_CONFLICT;
        if (steps) {
            SolveStep repeat;
            if (findRepeatedDigit(repeat))
                steps->add(repeat);
        }
        return;
    }
    referenceSolveLoop(options);
}
