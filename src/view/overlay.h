// SPDX-License-Identifier: MIT
// What the aids of the hint menu draw over the board: marks on cells, kept
// until the next press or command. The board itself is painted as always;
// these marks are drawn on top of it only while they are set.
#pragma once

#include <string>
#include <vector>

#include "play/aids.h"

// Command ids of the hint menu. They sit well above the program's own range
// so that no later command of the Settings or Help menus meets them.
constexpr unsigned ID_AID_HINT = 32840;
constexpr unsigned ID_AID_CHECK = 32841;
constexpr unsigned ID_AID_BACK_TO_MISTAKE = 32842;
constexpr unsigned ID_AID_COUNT = 32843;
constexpr unsigned ID_AID_CONTRADICTION = 32844;
constexpr unsigned ID_AID_REFUSAL_BLINK = 32845;
// The hint told in stages: its own command (a key of its own), and the choice
// that makes the hint command tell every hint in stages.
constexpr unsigned ID_AID_HINT_STAGED = 32920;
constexpr unsigned ID_AID_STAGED_HINTS = 32921;
// The setter's tools, for a puzzle in setup mode: what the puzzle needs, and
// the givens it does not need taken out (one step that Ctrl+Z takes back).
constexpr unsigned ID_SETUP_CHECK = 33000;
constexpr unsigned ID_SETUP_MINIMIZE = 33001;

struct AidMark {
    enum Kind : unsigned char {
        HINT_CELL,  // the cell the hint is about
        HINT_UNIT,  // the unit (or the pair, the box) that proves it
        WRONG,      // an answer that differs from the solution
        DIFFERS,    // a cell whose digit differs between two solutions
        CAUSE,      // a cell that causes the contradiction
        REFUSAL,    // the cell that holds the refused digit (blinks)
    };
    Kind kind;
    play::CellRef cell;
};

struct AidOverlay {
    std::vector<AidMark> marks;
    bool hintPending = false;  // the next hint press enters the hinted digit
    play::CellRef hintCell;
    int hintDigit = 0;
    // A hint told in stages: the stage shown (0 for none) and the hint, so
    // that the next press tells more of the same step.
    int hintStage = 0;
    play::Hint hint;
    bool empty() const { return marks.empty(); }
};

class CDC;
class QPainter;
// One mark drawn on the cell whose tile starts at (x, y). With shapes (the
// high-contrast board) each kind adds a shape of its own to its frame, so
// none is told from another by its colour alone: the wrong answer a corner
// flag at the top right, a cell that differs between two solutions one at
// the bottom left, a cause of a contradiction both other corners, the
// refusal a cross; the hint keeps its target ticks and its unit the thin
// frame.
void drawAidMark(CDC* pDC, AidMark::Kind kind, int x, int y, bool shapes);
// The keyboard's cell cursor on the tile at (x, y): a frame, kept to the
// cell's edge over notes; with shapes, four corner brackets instead, unlike
// every mark's frame.
void drawCursorFrame(QPainter& p, int x, int y, bool overNotes, bool shapes);
