// SPDX-License-Identifier: MIT
// The whole puzzle state: program-wide variables of fixed size and width,
// read and written directly by every part of the program.
#pragma once

#include <cstdint>

#include "board/statelist.h"

// Value codes. Both bases are multiples of 30 and a digit is at most 16, so the
// digit of any filled cell is code % 30 and its kind is code / 30
// (1 = given, 2 = answer).
constexpr uint8_t GIVEN_BASE = 30;
constexpr uint8_t ANSWER_BASE = 60;

// Reading a value code.
constexpr bool isEmpty(uint8_t code) { return code == 0; }
constexpr bool isGiven(uint8_t code) { return code / GIVEN_BASE == 1; }
constexpr bool isAnswer(uint8_t code) { return code / GIVEN_BASE == 2; }
constexpr int digitOf(uint8_t code) { return code % GIVEN_BASE; }  // 0 for an empty cell

// Candidate marks: a digit is a candidate of a cell exactly when its mark is open.
constexpr uint8_t MARK_OPEN = 0;
constexpr uint8_t MARK_EXCLUDED = 1;
constexpr uint8_t MARK_PLACED = 2;

// Interaction modes (g_mode).
constexpr uint8_t MODE_SETUP = 0;
constexpr uint8_t MODE_ANSWER = 1;     // answer mode, empty move history
constexpr uint8_t MODE_ANSWERING = 2;  // answer mode after at least one move
constexpr uint8_t MODE_SOLVED = 3;

// Status codes (g_status): which message the status line shows.
constexpr uint8_t STATUS_NONE = 0;
constexpr uint8_t STATUS_CONFLICT = 1;
constexpr uint8_t STATUS_UNSOLVABLE = 2;
constexpr uint8_t STATUS_BADFILE = 3;
constexpr uint8_t STATUS_ANALYSING = 4;
constexpr uint8_t STATUS_MULTIPLE = 5;
constexpr uint8_t STATUS_SOLVED = 6;

// Paint phases (g_paintPhase): what the next repaint does first.
constexpr uint8_t PAINT_RESET = 0;       // resetBoard, then fit the window
constexpr uint8_t PAINT_BACKGROUND = 1;  // fill the whole client area first
constexpr uint8_t PAINT_STEADY = 2;      // the board only

// Move history. A removal stores its column and row plus REMOVAL_OFFSET, so a
// column byte of 50 or more marks a removal.
constexpr int HISTORY_CAPACITY = 200;
constexpr uint8_t REMOVAL_OFFSET = 50;

constexpr int MAX_SIZE = 16;

// Candidate marks of one cell, indexed by digit 1 .. 16.
struct CellMarks {
    uint8_t v[MAX_SIZE];
    uint8_t& operator[](int d) { return v[d - 1]; }
    const uint8_t& operator[](int d) const { return v[d - 1]; }
};

// One square: the value code followed by mark[1] .. mark[16], 17 bytes.
// The first N + 1 bytes are what a snapshot or a data file holds of a cell.
struct Cell {
    uint8_t code;
    CellMarks mark;
};
static_assert(sizeof(Cell) == 17, "a cell is 17 bytes");

// The board, indexed g_board[col][row]: the column is the outer index. It is
// always 16 x 16; only the N x N square is used.
using BoardCells = Cell[MAX_SIZE][MAX_SIZE];
using HistoryBytes = uint8_t[HISTORY_CAPACITY];

// The program-wide puzzle state, each variable once with its start value and
// what resetBoard does to it: Keep leaves it, Start puts its start value
// back, To<v> sets v, BoxSquared makes N = B * B, ClearSquare empties the code
// and marks 1 .. N of the N x N cells (of the new N) and leaves the rest.
// Everything else about a variable (its definition, the reset to the start
// of the program, the saved copy, the tests' copy) follows from this list.
#define DOLKAMINE_BOARD_STATE(X)                                                                                       \
    X(BoardCells, g_board, {}, ClearSquare)                                                                            \
    X(uint8_t, g_boxSize, 3, Keep)    /* B: 3 or 4 */                                                                  \
    X(uint8_t, g_size, 0, BoxSquared) /* N = B * B; 0 until the first reset */                                         \
    X(int32_t, g_diagonal, 0, Keep)   /* 1 = both main diagonals are units */                                          \
    X(uint8_t, g_mode, MODE_SETUP, Start)                                                                              \
    X(uint8_t, g_status, STATUS_NONE, Keep)                                                                            \
    X(uint8_t, g_digit, 1, Start) /* selected digit 1 .. N */                                                          \
    X(uint8_t, g_paintPhase, PAINT_RESET, To<PAINT_BACKGROUND>)                                                        \
    X(int32_t, g_resizePending, 0, Keep) /* 1 = next repaint fits the window */                                        \
    X(uint8_t, g_historyLen, 0, Keep)                                                                                  \
    X(HistoryBytes, g_historyCol, {}, Start)                                                                           \
    X(HistoryBytes, g_historyRow, {}, Start)                                                                           \
    X(HistoryBytes, g_historyDigit, {}, Start)                                                                         \
    X(int32_t, g_remaining, 0, Keep)  /* solver: cells not yet placed */                                               \
    X(int32_t, g_progress, 0, Keep)   /* solver: something changed in this sweep */                                    \
    X(int32_t, g_difficulty, 0, Keep) /* solver: difficulty counter */                                                 \
    X(int32_t, g_altDigit, 0, Keep)   /* second solution: the other digit ... */                                       \
    X(int32_t, g_altCol, 0, Keep)     /* ... and its cell */                                                           \
    X(int32_t, g_altRow, 0, Keep)

DOLKAMINE_BOARD_STATE(DOLKAMINE_STATE_DECLARE)

// A whole copy of the puzzle state.
DOLKAMINE_STATE_COPY(BoardState, DOLKAMINE_BOARD_STATE)

// Empties the N x N board and the history and enters setup mode; the size is
// recomputed from g_boxSize. The history count, status and everything outside
// the N x N square are left as they are.
void resetBoard();

// Removes every answer and forgets every candidate mark; givens stay.
void clearAnswers();

// 1 when the selected digit g_digit already stands in the row, column or box
// of (col, row), else 0. The diagonals are never scanned.
int digitConflicts(int col, int row);

// Puts every program-wide variable back to its value at program start.
void resetProgramState();
