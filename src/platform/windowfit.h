// SPDX-License-Identifier: MIT
// Fitting the main window to the board: the board code asks for an outer size
// (frame, caption and menu included); the window system tells us how thick
// its frame is, and the main window how much room its menu bar and other
// parts take around the view.
#pragma once

#include <QMargins>
#include <QSize>

struct WindowFit {
    QSize windowSize;  // size to give the top-level window, frame excluded
    QSize viewSize;    // the view's client area that results
};

// outer: the outer size asked for. frame: the frame the window system draws
// around the top-level window (zero when it reports none). aroundView: how
// much wider and taller the top-level window is than the view inside it.
// minView: the view never gets a smaller client area than this, even when the
// outer size asked for would give less; the window is then made bigger.
// scale: how many of the window's pixels the view shows for each pixel of
// the board window (the display scale); the view's area found at scale 1 is
// made that much bigger, rounded up, while the parts around it keep theirs.
WindowFit fitWindow(QSize outer, QMargins frame, QSize aroundView, QSize minView, double scale = 1.0);
