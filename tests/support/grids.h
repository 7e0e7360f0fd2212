// SPDX-License-Identifier: MIT
// Complete grids and boards made from them, for tests that need many boards.
#pragma once

#include <algorithm>
#include <bit>
#include <numeric>
#include <random>
#include <vector>

#include "board/board.h"

// A random valid complete grid of box size b, grid[col][row] = digit 1 .. N,
// filled by randomized backtracking (fewest candidates first). With
// diagonal set, both main diagonals hold every digit too.
struct Grid {
    int b = 3;
    int n = 9;
    int digit[16][16]{};
};

namespace grid_detail {

inline bool fill(Grid& g, bool diagonal, std::mt19937& rng, long& budget)
{
    if (--budget < 0)
        return false;
    const int n = g.n;
    const int b = g.b;
    int bestCol = -1, bestRow = -1, bestCount = 99;
    unsigned bestMask = 0;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (g.digit[c][r])
                continue;
            unsigned used = 0;
            for (int k = 0; k < n; ++k)
                used |= 1u << g.digit[k][r] | 1u << g.digit[c][k];
            for (int i = 0; i < b; ++i)
                for (int j = 0; j < b; ++j)
                    used |= 1u << g.digit[(c / b) * b + i][(r / b) * b + j];
            if (diagonal && c == r)
                for (int k = 0; k < n; ++k)
                    used |= 1u << g.digit[k][k];
            if (diagonal && c + r == n - 1)
                for (int k = 0; k < n; ++k)
                    used |= 1u << g.digit[k][n - 1 - k];
            const unsigned free = ~used & ((1u << (n + 1)) - 2);
            const int count = std::popcount(free);
            if (count < bestCount) {
                bestCount = count;
                bestCol = c;
                bestRow = r;
                bestMask = free;
            }
        }
    if (bestCol < 0)
        return true;
    std::vector<int> digits;
    for (int d = 1; d <= n; ++d)
        if (bestMask >> d & 1)
            digits.push_back(d);
    std::shuffle(digits.begin(), digits.end(), rng);
    for (int d : digits) {
        g.digit[bestCol][bestRow] = d;
        if (fill(g, diagonal, rng, budget))
            return true;
        if (budget < 0)
            break;
    }
    g.digit[bestCol][bestRow] = 0;
    return false;
}

}  // namespace grid_detail

inline Grid makeGrid(int b, std::mt19937& rng, bool diagonal = false)
{
    Grid g;
    g.b = b;
    g.n = b * b;
    // A fill that wanders into a dead end for too long starts afresh.
    for (;;) {
        long budget = 2000;
        std::fill(&g.digit[0][0], &g.digit[0][0] + 256, 0);
        if (grid_detail::fill(g, diagonal, rng, budget))
            return g;
    }
}

// Puts the grid's digits on an empty board as givens where keep(col, row) holds.
template <typename Keep>
inline void placeGivens(const Grid& g, Keep keep)
{
    g_boxSize = static_cast<uint8_t>(g.b);
    resetBoard();
    for (int c = 0; c < g.n; ++c)
        for (int r = 0; r < g.n; ++r)
            if (keep(c, r))
                g_board[c][r].code = static_cast<uint8_t>(GIVEN_BASE + g.digit[c][r]);
}

// True when the N x N board is completely filled and breaks no unit
// (rows, columns, boxes, and the diagonals when asked).
inline bool boardIsValidSolution(bool diagonal)
{
    const int n = g_size;
    const int b = g_boxSize;
    auto unitOk = [&](auto at) {
        unsigned seen = 0;
        for (int k = 0; k < n; ++k) {
            const int code = at(k);
            if (code == 0)
                return false;
            seen |= 1u << (code % 30);
        }
        return seen == ((1u << (n + 1)) - 2);
    };
    for (int i = 0; i < n; ++i) {
        if (!unitOk([&](int k) { return g_board[k][i].code; }) || !unitOk([&](int k) { return g_board[i][k].code; }) ||
            !unitOk([&](int k) { return g_board[(i / b) * b + k / b][(i % b) * b + k % b].code; }))
            return false;
    }
    if (diagonal)
        return unitOk([&](int k) { return g_board[k][k].code; }) &&
               unitOk([&](int k) { return g_board[k][n - 1 - k].code; });
    return true;
}
