// The fast engine: the whole of solvePuzzle (seeding, the repeat check, the
// driver loop) on a compact copy of the board, then the board, the counters
// and both snapshot slots written back exactly as the reference code leaves
// them. Its state and tables are in faststate.h.
#pragma once

void fastSolvePuzzle();

// Whether the trial search passes over the assumptions whose propagation is
// known before it runs (16 x 16 boards); results are the same either way.
// On; the tests turn it off to compare the two on boards far too slow for
// the reference code.
extern bool g_fastQuietTrials;

// Whether a second-level trial propagation without a contradiction on a
// 16 x 16 board is carried on to a closed state, whose filled cells tell
// which assumptions need not run; results are the same either way. On; the
// tests turn it off to compare the two.
extern bool g_fastSettle;
