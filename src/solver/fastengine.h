// The fast engine: the whole of solvePuzzle (seeding, the repeat check, the
// driver loop) on a compact copy of the board, then the board, the counters
// and both snapshot slots written back exactly as the reference code leaves
// them.
#pragma once

void fastSolvePuzzle();
