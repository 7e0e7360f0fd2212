// SPDX-License-Identifier: MIT
// The exact solution counter: how many ways a board can be completed, up to a
// limit. Unlike the automatic solver it does not rate and never gives up on a
// board: it searches until it knows (or until a node limit or a stop request
// that the caller sets ends it early). It touches no program-wide variable,
// so any number of threads may count at once.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/puzzleline.h"

class GenRandom;

struct CountOptions {
    long long limit = 2;                      // stop once this many solutions are found (at least 1)
    uint64_t nodeLimit = 0;                   // stop after this many guesses; 0 = no limit
    const std::atomic<bool>* stop = nullptr;  // stop soon after this turns true
    GenRandom* random = nullptr;              // try a guessed cell's digits in random order instead of ascending
};

struct SolutionCount {
    long long count = 0;   // solutions found, at most the limit
    bool complete = true;  // false: stopped early (node limit or stop request); count is then a lower bound
    PuzzleLine solution;   // the first solution found, when count >= 1 (boxSize is always the board's)
    uint64_t nodes = 0;    // guesses made
};

// Counts the completions of the puzzle's digits on a board of its size; with
// diagonal, both main diagonals must hold every digit once as well. Digits
// that already repeat in a unit give 0.
//
// With a node limit or a random order the search takes exactly the path of
// countSolutionsCellByCell: the same guesses (nodes), first solution and
// random draws, on which the generator's puzzles depend. Without either, a
// 9x9 board is counted by a search that also takes locked candidates away
// (a digit confined to one line of a box, or to one box of a line): the same
// count with fewer guesses, and the first solution may be another one.
SolutionCount countSolutions(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options = {});

// The same count by the plain search over candidate sets per cell, which the
// bit-board searches behind countSolutions replace at both sizes: kept as the
// reference those searches are checked against (the same counts, and on the
// path it takes, the same guesses, first solutions and random draws).
SolutionCount countSolutionsCellByCell(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options = {});
