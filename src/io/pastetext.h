// SPDX-License-Identifier: MIT
// Puzzles taken from pasted text: the first puzzle line in it (81 or 256
// cells, written close or with blanks between them), or else the first grid
// written over 9 or 16 lines in the usual plain-text forms, with separators
// ignored. Standard C++ only.
#pragma once

#include <cstddef>
#include <string_view>

#include "board/puzzleline.h"

enum class PasteFault {
    NONE,
    EMPTY,      // nothing but blanks
    NO_PUZZLE,  // neither a puzzle line nor a 9- or 16-line grid
};

// The longest text read for a puzzle, in bytes. The most a puzzle text
// takes is a 16 x 16 grid drawn with rules and a few lines around it, some
// kilobytes; a longer text is refused unread, so a paste of a large file
// costs neither time nor memory.
inline constexpr std::size_t PASTE_TEXT_LIMIT = 1024 * 1024;

// Reads a puzzle from text (UTF-8; any byte outside ASCII makes its line
// ordinary text). A puzzle line anywhere wins over a grid. A text longer
// than PASTE_TEXT_LIMIT is NO_PUZZLE, whatever it holds.
PasteFault puzzleFromText(std::string_view text, PuzzleLine& out);

// The line a copy writes after the puzzle line when the diagonal rule is on.
// It is a '#' comment, so that our command-line readers, our paste from
// before it and other programs pass over it as they pass over any comment.
inline constexpr std::string_view DIAGONAL_LINE = "# diagonal";

// True when one of the text's lines is DIAGONAL_LINE (blanks around it and
// the letters' case aside). A text longer than PASTE_TEXT_LIMIT says nothing.
bool textMarksDiagonal(std::string_view text);
