// SPDX-License-Identifier: MIT
// The fast engine: the whole of solvePuzzle (seeding, the repeat check, the
// driver loop) on a compact copy of the board, then the board, the counters
// and both snapshot slots written back exactly as the reference code leaves
// them. Its state and tables are in faststate.h.
#pragma once

#include "solver/solver.h"

void fastSolvePuzzle(const SolveOptions& options);
