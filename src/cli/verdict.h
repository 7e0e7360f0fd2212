// SPDX-License-Identifier: MIT
// How a solve is reported: the status line as the window words it, the star
// rating, the verdict names and the JSON object of solve and batch.
#pragma once

#include <string>

#include "cli/json.h"
#include "solver/solver.h"

// The window's status message for a status code, without its trailing
// padding (UTF-8); empty for a code without a message.
std::string statusMessage(int status);

// "★☆☆☆☆" .. "★★★★★".
const char* starString(int difficulty);

// "solved", "conflict", "unsolvable", "multiple" for the four end states of a
// solve; other codes by the name of their status.
const char* verdictName(int status);

// The verdict after a solve, as the status line reads: the message, then the
// stars for a solved puzzle, or the alternative digit and its cell for a
// second solution.
std::string verdictLine();

// The board after a solve as lines of text: '1'-'9', 'A'-'G' and '.', with
// the boxes separated.
std::string boardGrid();

// The outcome of the last solve, taken from the program-wide state.
PuzzleRating currentRating();

// Writes the members that solve --json and batch --json share into the
// object w has open:
// "status":..,"code":..,"difficulty":..,"stars":..,"alt":..,"remaining":..,"board":..
void writeResultMembers(JsonWriter& w, const PuzzleRating& rating);

// One step of a solve's path as a line of text (no newline): the sweep, the
// pass, then what was done where. Cells are (col, row), units row, column
// and box counted from 0 (boxes row by row from the top-left). boxSize is
// that of the solved board.
std::string stepLine(const SolveStep& step, int boxSize);

// A cell as {"col":N,"row":N}, null for a column below 0.
void writeCell(JsonWriter& w, int col, int row);
// A unit of the passes' numbering as {"kind":"row|column|box|main-diagonal|
// anti-diagonal","index":N}, boxes counted row by row, null for a unit below
// 0; a diagonal's index is null, or 0 with diagonalIndexZero (the hint's
// units have always carried 0 there).
void writeUnit(JsonWriter& w, int unit, int boxSize, bool diagonalIndexZero = false);

// The steps as a JSON array of objects
// {"sweep","pass","action","cell","digit","cell2","digit2","unit","line"}.
void writeSteps(JsonWriter& w, const std::vector<SolveStep>& steps, int boxSize);
