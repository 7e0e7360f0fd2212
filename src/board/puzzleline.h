// SPDX-License-Identifier: MIT
// Puzzles written as one line: 81 characters for 9 x 9, 256 for 16 x 16, row
// by row from the top-left; '1'-'9' are digits 1 to 9, 'A'-'G' (either case)
// 10 to 16, '.' or '0' an empty cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct PuzzleLine {
    int boxSize = 3;          // 3 or 4
    uint8_t digit[16][16]{};  // digit[col][row], 0 = empty
};

// Parses one line (a trailing CR or surrounding blanks are ignored). On failure
// returns false and describes the fault, with its 1-based position, in *error.
bool parsePuzzleLine(std::string_view line, PuzzleLine& out, std::string* error = nullptr);

// Makes the board an empty one of the line's size (resetBoard) and enters the
// line's digits as givens. Mode, status and the history count are left alone.
void loadPuzzleLineGivens(const PuzzleLine& line);

// A puzzle line's digits written back as a line.
std::string formatPuzzleLine(const PuzzleLine& line);

// The digits of the current N x N board, givens and answers alike.
PuzzleLine boardDigits();

// The current N x N board as a puzzle line: givens and answers as digits,
// empty cells as '.'.
std::string formatBoardLine();
