// The automatic solver. Every operation works on the program-wide board and
// reports through program-wide variables (g_status, g_remaining, g_progress,
// g_difficulty, g_alt*).
#pragma once

#include "board/board.h"
#include "board/puzzleline.h"

constexpr int SNAPSHOT_SAVE = 1;
constexpr int SNAPSHOT_RESTORE = 2;

// Two snapshot slots: A holds the board when the current trial search began,
// B the board after the first assumption of the two-level phase.
extern Cell g_snapshotA[MAX_SIZE][MAX_SIZE];
extern int32_t g_snapshotARemaining;
extern int32_t g_snapshotADifficulty;
extern Cell g_snapshotB[MAX_SIZE][MAX_SIZE];
extern int32_t g_snapshotBRemaining;
extern int32_t g_snapshotBDifficulty;

// Placement and snapshots.
void placeDigit(int col, int row, int d);
void seedCandidates();
void snapshotA(int mode);
void snapshotB(int mode);

// Deduction passes; a sweep runs them in this order.
void nakedSinglePass();
void hiddenSinglePass();
void nakedPairPass();
void boxLinePass();

// Trial search and the solve driver.
void propagateAssumption(int col, int row, int d);
void trialSearch();
void solvePuzzle();

// 1 when two filled cells that share a unit (row, column, box, and the
// diagonals while g_diagonal is 1) hold the same digit.
int boardRepeatsDigit();

// Which engine solvePuzzle runs. The reference engine is the passes above,
// loop for loop on g_board; the fast engine keeps bit sets and per-unit counts
// in step with the marks and gives exactly the same results. Tests and
// benchmarks switch between them to cross-check and to compare.
enum class SolverEngine { Fast, Reference };
extern SolverEngine g_solverEngine;

// The star rating of a difficulty count: one star below 4, one more for every
// 4, five from 16 on.
constexpr int starCount(int32_t difficulty)
{
    return difficulty < 4 ? 1 : difficulty < 16 ? 1 + difficulty / 4 : 5;
}

// Empties both snapshot slots and their counters and selects the fast
// engine (program start).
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
PuzzleRating ratePuzzle(const PuzzleLine& puzzle, bool diagonal, bool withBoard = true);
