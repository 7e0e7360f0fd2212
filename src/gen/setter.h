// SPDX-License-Identifier: MIT
// The setter's tools: what a typed-in puzzle needs (how many solutions it has,
// what the automatic answer makes of it, which givens are spare, which given
// would make it unique, which givens cannot stand together), and taking out
// the givens it does not need. They read no program-wide variable, so they
// may run on a thread of their own; a stop flag ends them early.
#pragma once

#include <atomic>
#include <vector>

#include "board/puzzleline.h"
#include "gen/generator.h"

struct SetterCell {
    int col = 0, row = 0;
    friend bool operator==(const SetterCell&, const SetterCell&) = default;
};

struct SetterOptions {
    long long limit = 1000;                   // solutions counted at most
    const std::atomic<bool>* stop = nullptr;  // ends the work soon after turning true
    int threads = 1;                          // a 16 x 16 rating shares its trial searches out to these
};

struct PuzzleCheck {
    enum Verdict { NONE, ONE, SEVERAL, UNKNOWN };
    Verdict verdict = UNKNOWN;  // UNKNOWN: stopped before the count was known
    long long count = 0;        // solutions, up to the limit
    bool atLimit = false;       // the count stopped at the limit: there may be more
    int givens = 0;
    // ONE: the automatic answer's verdict (a STATUS_ value), its difficulty
    // count and stars (0 unless solved), and the givens whose removal keeps
    // the solution unique, in reading order.
    int status = 0;
    int difficulty = 0;
    int stars = 0;
    std::vector<SetterCell> spare;
    // SEVERAL: the cells where two solutions differ (reading order), and one
    // given that leaves the fewest solutions (leftAfter, 1: unique).
    std::vector<SetterCell> differ;
    SetterCell addCell;
    int addDigit = 0;
    long long leftAfter = 0;
    // NONE: givens that cannot stand together: without any one of them the
    // rest has a solution (as far as a bounded search tells).
    std::vector<SetterCell> clash;
    bool stopped = false;  // the stop flag ended the work: the findings are incomplete
};

PuzzleCheck checkPuzzle(const PuzzleLine& puzzle, bool diagonal, const SetterOptions& options = {});

struct MinimizeRequest {
    bool diagonal = false;
    Symmetry symmetry = Symmetry::None;  // givens paired by it go out together
    bool keepStars = true;               // every step keeps the automatic answer's verdict and stars
    const std::atomic<bool>* stop = nullptr;
    int threads = 1;  // as for the check
};

struct MinimizeResult {
    enum End { DONE, NOT_UNIQUE, STOPPED };
    End end = DONE;
    PuzzleLine puzzle;  // the givens left (the input when not DONE)
    int removed = 0;
    int stars = 0;  // of the result, 0 when not solved by the automatic answer
};

// Takes givens out, in reading order by symmetry group, while the solution
// stays unique (and, with keepStars, the automatic answer still solves it
// with the same stars), until none can go. A removal whose uniqueness the
// counter cannot prove within a bounded search keeps its givens.
MinimizeResult minimizePuzzle(const PuzzleLine& puzzle, const MinimizeRequest& request);
