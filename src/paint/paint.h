// SPDX-License-Identifier: MIT
// The painting of the board window.
#pragma once

#include "platform/dc.h"

#include <functional>

// Asks for the main window's outer size (frame, caption and menu included).
using FitWindowRequest = std::function<void(int width, int height)>;

// Paints the board window on `pDC` from the program-wide state: the pending
// reset and window fit, the background, the banner, the status line, the
// cells, the box lines, the digit bar, the buttons and labels and the circle
// of a second solution. It changes nothing of the puzzle; besides the reset of
// paint phase 0 it writes only g_paintPhase and g_resizePending.
void paintBoard(CDC* pDC, const FitWindowRequest& fitWindow);

// Makes the compiled-in sprite sheet and icons available (idempotent).
void initViewResources();
