// SPDX-License-Identifier: MIT
// What the searches behind countSolutions share, and their 9x9 one: the
// general bit-board search specialised for nine digits, on a smaller board
// that is cheaper to copy and to update. With a node limit or a random order
// it takes exactly the general search's path (see counter.cpp); without, it
// also takes locked candidates away and guesses less.
#pragma once

#include "gen/counter.h"

// One guess more for a search: false, with the count marked incomplete, once
// the node limit is passed or (looked at every 1024 guesses) a stop is asked
// for.
inline bool countGuess(SolutionCount& result, const CountOptions& options)
{
    ++result.nodes;
    if ((options.nodeLimit && result.nodes > options.nodeLimit) ||
        ((result.nodes & 1023) == 0 && options.stop && options.stop->load(std::memory_order_relaxed))) {
        result.complete = false;
        return false;
    }
    return true;
}

// The givens of a puzzle on an n x n board in the board's memory order
// (column by column), without a branch per cell: the cell (row * n + col)
// and the digit index (digit - 1) of each. Returns how many there are.
inline int listGivens(const PuzzleLine& puzzle, int n, uint8_t* cell, uint8_t* digitIndex)
{
    int givens = 0;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int d = puzzle.digit[col][row];
            cell[givens] = static_cast<uint8_t>(row * n + col);
            digitIndex[givens] = static_cast<uint8_t>(d - 1);
            givens += d >= 1 && d <= n;
        }
    return givens;
}

// options.limit is at least 1; puzzle.boxSize is 3.
SolutionCount countSolutions9x9(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options);
