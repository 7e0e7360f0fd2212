// SPDX-License-Identifier: MIT
// The automatic solver. Every operation works on the program-wide board and
// reports through program-wide variables (g_status, g_remaining, g_progress,
// g_difficulty, g_alt*).
#pragma once

#include <atomic>
#include <vector>

#include "board/board.h"
#include "board/puzzleline.h"

constexpr int SNAPSHOT_SAVE = 1;
constexpr int SNAPSHOT_RESTORE = 2;

// Two snapshot slots: A holds the board when the current trial search began,
// B the board after the first assumption of the two-level phase. Listed as
// the puzzle state is (board/board.h); resetBoard leaves them.
#define DOLKAMINE_SOLVER_STATE(X)                                                                                      \
    X(BoardCells, g_snapshotA, {}, Keep)                                                                               \
    X(int32_t, g_snapshotARemaining, 0, Keep)                                                                          \
    X(int32_t, g_snapshotADifficulty, 0, Keep)                                                                         \
    X(BoardCells, g_snapshotB, {}, Keep)                                                                               \
    X(int32_t, g_snapshotBRemaining, 0, Keep)                                                                          \
    X(int32_t, g_snapshotBDifficulty, 0, Keep)

DOLKAMINE_SOLVER_STATE(DOLKAMINE_STATE_DECLARE)

// A whole copy of both slots.
DOLKAMINE_STATE_COPY(SolverState, DOLKAMINE_SOLVER_STATE)

// Placement and snapshots.
void placeDigit(int col, int row, int d);
void seedCandidates();
void snapshotA(int mode);
void snapshotB(int mode);

struct SolveSteps;

// Deduction passes; a sweep runs them in this order. Given steps, a pass
// writes there what it did.
void nakedSinglePass(SolveSteps* steps = nullptr);
void hiddenSinglePass(SolveSteps* steps = nullptr);
void nakedPairPass(SolveSteps* steps = nullptr);
void boxLinePass(SolveSteps* steps = nullptr);

// Trial search and the solve driver.
void propagateAssumption(int col, int row, int d);
void trialSearch();
struct SolveOptions;
void solvePuzzle();
void solvePuzzle(const SolveOptions& options);

// 1 when two filled cells that share a unit (row, column, box, and the
// diagonals while g_diagonal is 1) hold the same digit.
int boardRepeatsDigit();

// One step of a solve's path: what a pass of one of the driver's sweeps did
// to the board, or what a trial search concluded. The sweeps inside a trial
// search's assumptions are thrown away with their boards and are not steps.
// Cells are (col, row); units are numbered in the passes' visiting order:
// rows 0 .. N-1, columns N .. 2N-1, boxes 2N + bc * B + br, then the main
// diagonal 3N and the anti-diagonal 3N + 1.
struct SolveStep {
    enum Kind : uint8_t {
        REPEAT,               // before the first sweep: cell and cell2 of unit both hold digit
        NAKED_SINGLE,         // digit placed in cell, its only candidate
        NO_CANDIDATE,         // the naked-single pass met cell empty and without a candidate
        HIDDEN_SINGLE,        // digit placed in cell, the only cell of unit where it was open
        NAKED_PAIR,           // cell and cell2 of unit have only digit and digit2 (digit < digit2)
        PAIR_EXCLUSION,       // digit excluded from cell by the pair found just before
        BOX_LINE,             // digit excluded from cell: in box unit it is open only on line
        TRIAL_CONTRADICTION,  // assuming digit at cell led to a contradiction: digit excluded there
        TRIAL_REFUTED,        // with digit assumed at cell, every candidate of cell2 led to a
                              // contradiction: digit excluded at cell
        TRIAL_TWO_SOLUTIONS,  // cell's two candidates digit2 (tried first) and digit both
                              // completed the board: a second solution
        TRIAL_NOTHING,        // the trial search found no contradiction and no second solution
    };
    Kind kind = REPEAT;
    // The driver's sweep, from 1 (0: the repeat check before the first); a
    // trial search carries the number of the sweep that stalled.
    int sweep = 0;
    int8_t col = -1, row = -1, col2 = -1, row2 = -1;
    int8_t digit = 0, digit2 = 0;
    int8_t unit = -1, line = -1;
    friend bool operator==(const SolveStep&, const SolveStep&) = default;

    // A step at one cell; second() adds the other cell and digit.
    static SolveStep of(Kind kind, int col, int row, int digit, int unit = -1, int line = -1)
    {
        SolveStep s;
        s.kind = kind;
        s.col = static_cast<int8_t>(col);
        s.row = static_cast<int8_t>(row);
        s.digit = static_cast<int8_t>(digit);
        s.unit = static_cast<int8_t>(unit);
        s.line = static_cast<int8_t>(line);
        return s;
    }
    SolveStep& second(int c2, int r2, int d2 = 0)
    {
        col2 = static_cast<int8_t>(c2);
        row2 = static_cast<int8_t>(r2);
        digit2 = static_cast<int8_t>(d2);
        return *this;
    }
};

// Where a solve writes its path, when its options name one (either engine).
// ratePuzzle never records.
struct SolveSteps {
    std::vector<SolveStep> steps;
    int sweep = 0;  // the driver's sweep now running
    void add(SolveStep step)
    {
        step.sweep = sweep;
        steps.push_back(step);
    }
};

// The first two cells that hold one digit in a unit, in the order
// boardRepeatsDigit looks: false when there are none.
bool findRepeatedDigit(SolveStep& step);

// The threads a solvePuzzle by the fast engine shares the longest trial
// searches of a 16 x 16 board over: one per processor this process may use
// (availableProcessors), at most 8. A 9 x 9 solve runs on one.
int solveThreads();

// Which engine solvePuzzle runs. The reference engine is the passes above,
// loop for loop on g_board; the fast engine keeps bit sets and per-unit counts
// in step with the marks and gives exactly the same results. Tests and
// benchmarks switch between them to cross-check and to compare.
enum class SolverEngine { Fast, Reference };

// Two short cuts of the fast engine's trial search on 16 x 16 boards, both on
// unless turned off; results are the same either way, and the tests turn them
// off to compare. quietTrials passes over the assumptions whose propagation
// is known before it runs; settle carries a second-level trial propagation
// without a contradiction on to a closed state, whose filled cells tell which
// assumptions need not run.
struct FastShortcuts {
    bool quietTrials = true;
    bool settle = true;
};

// How one solvePuzzle runs; the defaults are the window's solve without a
// record of its path.
struct SolveOptions {
    SolverEngine engine = SolverEngine::Fast;
    SolveSteps* steps = nullptr;  // filled with the solve's path when given
    // Set from another thread to end the solve early (the window's Esc): it
    // then stops at its next trial assumption and ends "unsolvable", a result
    // that means nothing and that the caller throws away.
    const std::atomic<bool>* stop = nullptr;
    FastShortcuts shortcuts{};
};

// The star rating of a difficulty count: one star below 4, one more for every
// 4, five from 16 on.
constexpr int starCount(int32_t difficulty) { return difficulty < 4 ? 1 : difficulty < 16 ? 1 + difficulty / 4 : 5; }

// Empties both snapshot slots and their counters (program start).
void resetSolverState();

// What solving a puzzle line leaves: the line's digits as givens on an empty
// board in answer mode, solved as the automatic-answer button solves.
struct PuzzleRating {
    int status = STATUS_NONE;
    int difficulty = 0;
    int remaining = 0;
    int altCol = 0;  // the second solution's cell and digit (STATUS_MULTIPLE only)
    int altRow = 0;
    int altDigit = 0;
    PuzzleLine board;  // the final digits, givens and answers
};

// The same solve as solvePuzzle on that board, by the fast engine, but it
// neither reads nor writes any program-wide variable: several threads may
// rate puzzles at once. Without withBoard the result's board is left empty.
// A stop flag that turns true ends the rating at its next trial assumption,
// "unsolvable" (a cancelled generator no longer needs the answer). With more
// than one thread (at most 8), a 16 x 16 rating shares its longest trial
// searches out to that many, as the window's solve does; the result is the
// same.
PuzzleRating ratePuzzle(const PuzzleLine& puzzle, bool diagonal, bool withBoard = true,
                        const std::atomic<bool>* stop = nullptr, int threads = 1, FastShortcuts shortcuts = {});
