// SPDX-License-Identifier: MIT
// Test helpers for the play actions' repaint requests: short names for the
// expected values and a printer for readable failures.
#pragma once

#include <ostream>

#include "play/play.h"

namespace play {

// Found by GoogleTest beside the type.
inline void PrintTo(const Repaint& r, std::ostream* os)
{
    static const char* const names[] = {"NONE", "CELL", "DIGIT_BAR", "BOARD", "ALL"};
    *os << names[r.kind];
    if (r.kind == Repaint::CELL)
        *os << "(" << r.col << "," << r.row << ")";
}

}  // namespace play

namespace repaints {

inline const play::Repaint NOTHING{};
inline const play::Repaint ALL{play::Repaint::ALL};
inline const play::Repaint BOARD{play::Repaint::BOARD};
inline play::Repaint cell(int col, int row) { return {play::Repaint::CELL, col, row}; }

}  // namespace repaints
