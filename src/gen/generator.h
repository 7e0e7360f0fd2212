// SPDX-License-Identifier: MIT
// The puzzle generator: a new puzzle of a chosen size, rule and star level
// whose solution is unique (proven by the counter) and which the automatic
// solver ends "solved" with exactly the stars asked for. It touches no
// program-wide variable; the same request gives the same puzzle on any
// machine and with any number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/puzzleline.h"

// Which cells' givens stand and go together.
enum class Symmetry {
    None,
    Rotate180,  // a cell and the one opposite it through the centre
    Rotate90,   // the four turns of a cell about the centre
    Mirror,     // a cell and its mirror image across the middle column
    Diagonals,  // a cell and its mirror images across both main diagonals
};

// The names the command line and the tests use: none, rot180, rot90, mirror,
// diagonals. False for an unknown name.
bool parseSymmetry(std::string_view name, Symmetry& out);
const char* symmetryName(Symmetry symmetry);

// The cells of an n x n board grouped by the symmetry, as (col, row): the
// groups in reading order of their first cell, which comes first in each.
std::vector<std::vector<std::pair<int, int>>> symmetryGroups(int n, Symmetry symmetry);

struct GenRequest {
    int boxSize = 3;        // 3 (9x9) or 4 (16x16)
    bool diagonal = false;  // both main diagonals are units too
    int stars = 0;          // 1 .. 5, or 0 for any rating
    Symmetry symmetry = Symmetry::None;
    uint64_t seed = 1;
    double budgetSeconds = 30;                  // ends the search with what was reached (checked between steps)
    int jobs = 1;                               // threads trying grids at once; the result is the same
    const std::atomic<bool>* cancel = nullptr;  // ends the search soon after turning true
    // Called after every grid tried (from the thread that tried it, one call
    // at a time): the number of grids tried so far.
    std::function<void(int attempts)> progress;
};

struct GenResult {
    enum class End { Done, OutOfTime, Cancelled };
    End end = End::Done;
    PuzzleLine puzzle;   // when Done: the givens
    int difficulty = 0;  // the automatic solver's difficulty count and stars
    int stars = 0;
    int givens = 0;
    int attempts = 0;  // grids tried
    double seconds = 0;
    // When not Done: what was reached, for the user: the grids tried and the
    // nearest rating seen.
    std::string report;
};

GenResult generatePuzzle(const GenRequest& request);
