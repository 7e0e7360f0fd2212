// The 9x9 search behind countSolutions: the general bit-board search
// specialised for nine digits, on a smaller board that is cheaper to copy and
// to update. It takes exactly the general search's path (see counter.cpp).
#pragma once

#include "counter.h"

// options.limit is at least 1; puzzle.boxSize is 3.
SolutionCount countSolutions9x9(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options);
