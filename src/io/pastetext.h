// Puzzles taken from pasted text: the first puzzle line in it (81 or 256
// cells), or else a grid written over 9 or 16 lines in the usual plain-text
// forms, with separators ignored. Standard C++ only.
#pragma once

#include <string_view>

#include "board/puzzleline.h"

enum class PasteFault {
    NONE,
    EMPTY,       // nothing but blanks
    NO_PUZZLE,   // neither a puzzle line nor a 9- or 16-line grid
};

// Reads a puzzle from text (UTF-8; any byte outside ASCII makes its line
// ordinary text). A puzzle line anywhere wins over a grid.
PasteFault puzzleFromText(std::string_view text, PuzzleLine& out);
