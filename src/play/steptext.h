// SPDX-License-Identifier: MIT
// The words for a step of the solver's path: one fill-in of the patterns in
// texts.h, for the window, the command line's hint and solve --steps alike.
// Standard C++ only.
#pragma once

#include <string>

#include "play/texts.h"
#include "solver/solver.h"

namespace play {

// What a pattern's marks stand for: %c (col, row) and %e (col2, row2) cells,
// %u and %v units in the passes' numbering (see SolveStep; -1 for none), %d
// and %f digits, %n a count.
struct StepFill {
    int col = -1, row = -1, col2 = -1, row2 = -1;
    int unit = -1, line = -1;
    int digit = 0, digit2 = 0, count = 0;
};

// The marks of a recorded step: its cells, units and digits as they are.
StepFill fillOf(const SolveStep& step);

std::string cellName(int col, int row, const texts::Names& names);
std::string unitName(int unit, int boxSize, const texts::Names& names);

// The pattern with its marks filled in, cells and units named by names.
std::string fillIn(const char* pattern, const StepFill& fill, const texts::Names& names, int boxSize);

// The step as solve --steps words it, without its sweep and pass.
std::string pathText(const SolveStep& step, int boxSize);

}  // namespace play
