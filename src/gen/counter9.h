// The 9x9 search behind countSolutions: the general bit-board search
// specialised for nine digits, on a smaller board that is cheaper to copy and
// to update. With a node limit or a random order it takes exactly the
// general search's path (see counter.cpp); without, it also takes locked
// candidates away and guesses less.
#pragma once

#include "counter.h"

// options.limit is at least 1; puzzle.boxSize is 3.
SolutionCount countSolutions9x9(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options);
