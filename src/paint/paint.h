// SPDX-License-Identifier: MIT
// The painting of the board window.
#pragma once

#include "platform/dc.h"

#include <cstdint>
#include <functional>

// Asks for the main window's outer size (frame, caption and menu included).
using FitWindowRequest = std::function<void(int width, int height)>;

// Paints the board window on `pDC` from the program-wide state: the pending
// reset and window fit, the background, the banner, the status line, the
// cells, the box lines, the digit bar, the buttons and labels and the circle
// of a second solution. It changes nothing of the puzzle; besides the reset of
// paint phase 0 it writes only g_paintPhase and g_resizePending.
void paintBoard(CDC* pDC, const FitWindowRequest& fitWindow);

// The board's colours (ours): as always, or one of the two high-contrast
// looks. A look changes only the sheet the images come from, the window's
// ground, the status line's ink and the box lines; every position stays.
enum class BoardLook : uint8_t { STANDARD, CONTRAST, CONTRAST_DARK };
void setBoardLook(BoardLook look);
BoardLook boardLook();

// The sheet, ground, status ink and box-line colour of a look.
struct LookColours {
    int sheetId;
    COLORREF ground;
    COLORREF statusInk;
    COLORREF boxLine;
};
LookColours lookColours(BoardLook look);

// Makes the compiled-in sprite sheet and icons available (idempotent).
void initViewResources();
