// SPDX-License-Identifier: MIT
// What the close question compares: the part of the program-wide state that
// is the user's work (the board, its marks and the move history). The mode,
// the status line, the selected digit and the paint phase are left out: they
// change on their own (a repaint, a status message) and losing them loses no
// work.
#pragma once

#include <cstdint>
#include <vector>

// The work on the board now: box size, the N x N cells (code and marks
// 1 .. N) and the move history. N follows the box size, so a size change
// that is still waiting for its reset already counts as a change.
std::vector<uint8_t> boardWork();

// boardWork as it will be once a reset waiting for the next paint (a
// confirmed size change, the start) has run: the reset is tried on the state
// and the state put back. boardWork itself when no reset waits.
std::vector<uint8_t> boardWorkToCome();

// True when the work holds nothing: no digit in any cell, no excluded or
// placed mark and no move. An empty board has nothing to save.
bool boardWorkIsEmpty(const std::vector<uint8_t>& work);
