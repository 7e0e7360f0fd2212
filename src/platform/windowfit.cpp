// SPDX-License-Identifier: MIT
#include "platform/windowfit.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns an outer window size into view and window sizes at a scale. The small subtraction keeps
// floating-point noise from rounding up an extra pixel.
int scaled(int length, double scale) { return static_cast<int>(std::ceil(length * scale - 1e-9)); }

}  // namespace

WindowFit fitWindow(QSize outer, QMargins frame, QSize aroundView, QSize minView, double scale)
{
    const int w = outer.width() - frame.left() - frame.right() - aroundView.width();
    const int h = outer.height() - frame.top() - frame.bottom() - aroundView.height();
    WindowFit fit;
    // The minimum applies before scaling: a minimum width of 1000 at 1.5 gives at least 1500.
    fit.viewSize = QSize(scaled(std::max(w, minView.width()), scale), scaled(std::max(h, minView.height()), scale));
    fit.windowSize = fit.viewSize + aroundView;
    return fit;
}
