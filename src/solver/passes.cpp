// SPDX-License-Identifier: MIT
// The four deduction passes, written loop for loop on g_board. The two harder
// passes stop at their first finding, so the visiting orders below decide
// what is done first and how often the difficulty counter rises.
#include "solver/solver.h"

#include <cstdint>
#include <initializer_list>

namespace {

// The cells of one unit in visiting order.
struct Unit {
    int count = 0;
    int col[MAX_SIZE];
    int row[MAX_SIZE];
    bool diagonal = false;  // a diagonal pair adds no difficulty
};

// Units in the order the passes visit them: rows, columns, boxes (box column
// outer, box row inner, cells column outer), then the main diagonal and the
// anti-diagonal when the diagonal rule is on.
int buildUnits(Unit (&units)[3 * MAX_SIZE + 2])
{
    const int n = g_size;
    const int b = g_boxSize;
    // u doubles as the unit number that steps report: rows take 0 to n - 1, columns n to 2n - 1,
    // boxes 2n to 3n - 1, the diagonals 3n and 3n + 1. boxLinePass and findRepeatedDigit work out
    // the same numbers by hand, so a change of order here must be made there too.
    int u = 0;
    for (int row = 0; row < n; ++row, ++u) {
        units[u].count = n;
        units[u].diagonal = false;
        for (int k = 0; k < n; ++k) {
            units[u].col[k] = k;
            units[u].row[k] = row;
        }
    }
    for (int col = 0; col < n; ++col, ++u) {
        units[u].count = n;
        units[u].diagonal = false;
        for (int k = 0; k < n; ++k) {
            units[u].col[k] = col;
            units[u].row[k] = k;
        }
    }
    // Box (bc, br) becomes unit 2n + bc * b + br. With n = 9 and b = 3, bc = 1 and br = 2 give
    // unit 23, covering columns 3 to 5 and rows 6 to 8.
    for (int bc = 0; bc < b; ++bc)
        for (int br = 0; br < b; ++br, ++u) {
            units[u].count = n;
            units[u].diagonal = false;
            int k = 0;
            for (int i = bc * b; i < bc * b + b; ++i)
                for (int j = br * b; j < br * b + b; ++j, ++k) {
                    units[u].col[k] = i;
                    units[u].row[k] = j;
                }
        }
    if (g_diagonal == 1) {
        units[u].count = n;
        units[u].diagonal = true;
        for (int k = 0; k < n; ++k) {
            units[u].col[k] = k;
            units[u].row[k] = k;
        }
        ++u;
        units[u].count = n;
        units[u].diagonal = true;
        for (int k = 0; k < n; ++k) {
            units[u].col[k] = k;
            units[u].row[k] = n - 1 - k;
        }
        ++u;
    }
    return u;
}

}  // namespace

// Fills each empty cell whose open marks have shrunk to one. A placement goes through placeDigit
// at once, so cells later in the same scan already see its exclusions and may become singles
// themselves. steps may be null, here and in the other passes, and then nothing is recorded.
void nakedSinglePass(SolveSteps* steps)
{
    const int n = g_size;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const Cell& cell = g_board[col][row];
            if (cell.code != 0)
                continue;
            int count = 0;
            int last = 0;
            for (int k = 1; k <= n; ++k)
                if (cell.mark[k] == MARK_OPEN) {
                    ++count;
                    last = k;
                }
            if (count == 1) {
                placeDigit(col, row, last);
                if (steps)
                    steps->add(SolveStep::of(SolveStep::NAKED_SINGLE, col, row, last));
            } else if (count == 0) {
                // An empty cell without an open mark cannot be filled, so the board as it stands
                // is contradictory. The scan still runs to its end; the solve loops test g_status
                // only after a whole sweep.
                g_status = STATUS_CONFLICT;
                if (steps)
                    steps->add(SolveStep::of(SolveStep::NO_CANDIDATE, col, row, 0));
            }
        }
}

// For each digit, looks for units with exactly one open cell left for it. A count of zero is
// passed over: the digit may already be placed there, and spotting a cell without candidates is
// left to nakedSinglePass. Marks are read afresh for each unit, so a placement made in a row
// counts when its column comes up.
void hiddenSinglePass(SolveSteps* steps)
{
    const int n = g_size;
    Unit units[3 * MAX_SIZE + 2];
    const int unitCount = buildUnits(units);
    for (int d = 1; d <= n; ++d)
        for (int u = 0; u < unitCount; ++u) {
            const Unit& unit = units[u];
            int count = 0;
            int at = 0;
            for (int k = 0; k < unit.count; ++k)
                if (g_board[unit.col[k]][unit.row[k]].mark[d] == MARK_OPEN) {
                    ++count;
                    at = k;
                }
            if (count == 1) {
                placeDigit(unit.col[at], unit.row[at], d);
                if (steps)
                    steps->add(SolveStep::of(SolveStep::HIDDEN_SINGLE, unit.col[at], unit.row[at], d, u));
            }
        }
}

// Two cells of a unit with the same two candidates use up both digits between them, so no other
// cell of the unit can hold either. The pass returns at the first such pair even if it excludes
// nothing; g_progress then stays as it was, while the difficulty still rises unless the unit is a
// diagonal.
void nakedPairPass(SolveSteps* steps)
{
    const int n = g_size;
    Unit units[3 * MAX_SIZE + 2];
    const int unitCount = buildUnits(units);
    struct Entry {
        uint16_t low, high, col, row;
    };
    for (int u = 0; u < unitCount; ++u) {
        const Unit& unit = units[u];
        Entry list[MAX_SIZE];
        int count = 0;
        for (int k = 0; k < unit.count; ++k) {
            const Cell& cell = g_board[unit.col[k]][unit.row[k]];
            if (cell.code != 0)
                continue;
            int found = 0;
            int cand[2] = {0, 0};
            for (int d = 1; d <= n; ++d)
                if (cell.mark[d] == MARK_OPEN) {
                    if (found < 2)
                        cand[found] = d;
                    // Counting goes on past the two digits kept, so that a cell with three or more
                    // candidates is told apart from a true pair cell.
                    ++found;
                }
            if (found == 2)
                list[count++] = {static_cast<uint16_t>(cand[0]), static_cast<uint16_t>(cand[1]),
                                 static_cast<uint16_t>(unit.col[k]), static_cast<uint16_t>(unit.row[k])};
        }
        if (count < 2)
            continue;
        for (int a = 0; a < count - 1; ++a)
            for (int bIdx = a + 1; bIdx < count; ++bIdx) {
                // Digits were collected in ascending order, so low < high in every entry and equal
                // pairs match field by field.
                if (list[a].high != list[bIdx].high || list[a].low != list[bIdx].low)
                    continue;
                if (steps)
                    steps->add(SolveStep::of(SolveStep::NAKED_PAIR, list[a].col, list[a].row, list[a].low, u)
                                   .second(list[bIdx].col, list[bIdx].row, list[a].high));
                for (int k = 0; k < unit.count; ++k) {
                    const int col = unit.col[k];
                    const int row = unit.row[k];
                    if ((col == list[a].col && row == list[a].row) || (col == list[bIdx].col && row == list[bIdx].row))
                        continue;
                    Cell& cell = g_board[col][row];
                    for (int d : {static_cast<int>(list[a].high), static_cast<int>(list[a].low)})
                        if (cell.mark[d] == MARK_OPEN) {
                            cell.mark[d] = MARK_EXCLUDED;
                            g_progress = 1;
                            if (steps)
                                steps->add(SolveStep::of(SolveStep::PAIR_EXCLUSION, col, row, d, u));
                        }
                }
                if (!unit.diagonal)
                    ++g_difficulty;
                return;
            }
    }
}

// If the open marks of a digit within a box lie in a single column or row, the digit must land on
// that line inside the box and can go from the rest of the line. A call removes at most one mark,
// so each exclusion adds one to the difficulty and further marks on the line wait for later
// sweeps.
void boxLinePass(SolveSteps* steps)
{
    const int n = g_size;
    const int b = g_boxSize;
    for (int bc = 0; bc < b; ++bc)
        for (int br = 0; br < b; ++br)
            for (int d = 1; d <= n; ++d) {
                // Column test.
                int cols = 0;
                int lastCol = 0;
                for (int i = bc * b; i < bc * b + b; ++i) {
                    bool any = false;
                    for (int j = br * b; j < br * b + b; ++j)
                        if (g_board[i][j].mark[d] == MARK_OPEN)
                            any = true;
                    if (any) {
                        ++cols;
                        lastCol = i;
                    }
                }
                // cols is 0 once the digit is placed in the box. Example with n = 9, b = 3, bc =
                // 1, br = 0: if the box's open 5s are all in column 4, the first open 5 of that
                // column in rows 3 to 8 is excluded, reported with box unit 21 and column unit 13.
                if (cols == 1)
                    for (int row = 0; row < n; ++row) {
                        if (row >= br * b && row < br * b + b)
                            continue;
                        if (g_board[lastCol][row].mark[d] == MARK_OPEN) {
                            g_board[lastCol][row].mark[d] = MARK_EXCLUDED;
                            ++g_difficulty;
                            g_progress = 1;
                            if (steps)
                                steps->add(SolveStep::of(SolveStep::BOX_LINE, lastCol, row, d, 2 * n + bc * b + br,
                                                         n + lastCol));
                            return;
                        }
                    }
                // Row test.
                int rows = 0;
                int lastRow = 0;
                for (int j = br * b; j < br * b + b; ++j) {
                    bool any = false;
                    for (int i = bc * b; i < bc * b + b; ++i)
                        if (g_board[i][j].mark[d] == MARK_OPEN)
                            any = true;
                    if (any) {
                        ++rows;
                        lastRow = j;
                    }
                }
                // Reached only when the column test removed nothing. A row's unit number is the
                // row itself, hence the plain lastRow in the step.
                if (rows == 1)
                    for (int col = 0; col < n; ++col) {
                        if (col >= bc * b && col < bc * b + b)
                            continue;
                        if (g_board[col][lastRow].mark[d] == MARK_OPEN) {
                            g_board[col][lastRow].mark[d] = MARK_EXCLUDED;
                            ++g_difficulty;
                            g_progress = 1;
                            if (steps)
                                steps->add(
                                    SolveStep::of(SolveStep::BOX_LINE, col, lastRow, d, 2 * n + bc * b + br, lastRow));
                            return;
                        }
                    }
            }
}
