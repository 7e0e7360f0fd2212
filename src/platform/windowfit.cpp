#include "platform/windowfit.h"

#include <algorithm>

WindowFit fitWindow(QSize outer, QMargins frame, QSize aroundView, QSize minView)
{
    WindowFit fit;
    const int w = outer.width() - frame.left() - frame.right();
    const int h = outer.height() - frame.top() - frame.bottom();
    fit.windowSize = QSize(std::max(w, minView.width() + aroundView.width()),
                           std::max(h, minView.height() + aroundView.height()));
    fit.viewSize = fit.windowSize - aroundView;
    return fit;
}
