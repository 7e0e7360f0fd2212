// What the searches behind countSolutions share, and their 9x9 one: the
// general bit-board search specialised for nine digits, on a smaller board
// that is cheaper to copy and to update. With a node limit or a random order
// it takes exactly the general search's path (see counter.cpp); without, it
// also takes locked candidates away and guesses less.
#pragma once

#include "counter.h"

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

// options.limit is at least 1; puzzle.boxSize is 3.
SolutionCount countSolutions9x9(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options);
