// SPDX-License-Identifier: MIT
#include "solver/solver.h"

#include <cstring>

DOLKAMINE_SOLVER_STATE(DOLKAMINE_STATE_DEFINE)

namespace {

// A placed mark is never lowered; anything else becomes excluded.
inline void excludeDigit(Cell& cell, int d)
{
    // Keeps an earlier placement intact when the same digit is entered again in one of its units,
    // as happens while seeding a board that repeats a digit.
    if (cell.mark[d] != MARK_PLACED)
        cell.mark[d] = MARK_EXCLUDED;
}

// g_status and g_progress are not part of a snapshot: the outcome of a trial can still be read
// after a restore, but has to be reset by the caller. A restore expects a save made at the same
// g_size.
void copySnapshot(Cell (&slot)[MAX_SIZE][MAX_SIZE], int32_t& remaining, int32_t& difficulty, int mode)
{
    const int n = g_size;
    // Only the code and mark[1] .. mark[N] of the N x N cells travel.
    const size_t bytes = static_cast<size_t>(n) + 1;
    if (mode == SNAPSHOT_SAVE) {
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                std::memcpy(&slot[col][row], &g_board[col][row], bytes);
        remaining = g_remaining;
        difficulty = g_difficulty;
    } else if (mode == SNAPSHOT_RESTORE) {
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                std::memcpy(&g_board[col][row], &slot[col][row], bytes);
        g_remaining = remaining;
        g_difficulty = difficulty;
    }
}

}  // namespace

// Enters d without checking that it is still open, then strikes it from every cell sharing a unit.
// Call it once per cell, because g_remaining falls each time. A cell that already has a code keeps
// it, so a given stays distinct from an answer.
void placeDigit(int col, int row, int d)
{
    const int n = g_size;
    const int b = g_boxSize;
    Cell& cell = g_board[col][row];
    if (cell.code == 0)
        cell.code = static_cast<uint8_t>(ANSWER_BASE + d);
    for (int k = 1; k <= n; ++k)
        cell.mark[k] = (k == d) ? MARK_PLACED : MARK_EXCLUDED;

    for (int k = 0; k < n; ++k)
        if (k != col)
            excludeDigit(g_board[k][row], d);
    for (int k = 0; k < n; ++k)
        if (k != row)
            excludeDigit(g_board[col][k], d);
    const int c0 = b * (col / b);
    const int r0 = b * (row / b);
    for (int i = c0; i < c0 + b; ++i)
        for (int j = r0; j < r0 + b; ++j)
            if (i != col || j != row)
                excludeDigit(g_board[i][j], d);
    if (g_diagonal == 1 && col == row)
        for (int k = 0; k < n; ++k)
            if (k != col)
                excludeDigit(g_board[k][k], d);
    if (g_diagonal == 1 && n - row - col == 1)
        for (int k = 0; k < n; ++k)
            if (k != col)
                excludeDigit(g_board[k][n - 1 - k], d);

    --g_remaining;
    g_progress = 1;
}

// Counts down from a full board of empty cells: 30 givens at n = 9 leave g_remaining at 51. No
// mark is opened here, so the marks of empty cells must be ready beforehand.
void seedCandidates()
{
    const int n = g_size;
    g_remaining = n * n;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row)
            if (g_board[col][row].code != 0)
                placeDigit(col, row, digitOf(g_board[col][row].code));
    g_difficulty = 0;
}

void snapshotA(int mode) { copySnapshot(g_snapshotA, g_snapshotARemaining, g_snapshotADifficulty, mode); }

void snapshotB(int mode) { copySnapshot(g_snapshotB, g_snapshotBRemaining, g_snapshotBDifficulty, mode); }

void resetSolverState() { DOLKAMINE_SOLVER_STATE(DOLKAMINE_STATE_TO_START) }
