#include "fastengine.h"
#include "solver.h"
void fastSolveLoop() {}
