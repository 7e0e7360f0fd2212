// The fast engine: continues a solve from freshly seeded marks exactly as the
// reference driver loop would, then writes the board, the counters and both
// snapshot slots back as the reference would have left them.
#pragma once

void fastSolveLoop();
