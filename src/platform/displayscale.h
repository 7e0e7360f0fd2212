// SPDX-License-Identifier: MIT
// The board window shown bigger: the view keeps painting its screen image in
// board pixels, and the widget shows each board pixel as percent / 100 device
// pixels. Every device pixel takes the board pixel under its centre (nearest
// neighbour), so a whole factor repeats each pixel exactly, 150 % doubles
// every other one, and a press maps back to the very pixel it landed on.
#pragma once

#include <QImage>
#include <QRect>

namespace displayscale {

// The scales the Settings menu offers, in percent.
inline constexpr int CHOICES[] = {100, 150, 200, 300};

// The board pixel under the centre of device pixel x (x >= 0).
constexpr int toBoard(int x, int percent) { return static_cast<int>((2LL * x + 1) * 50 / percent); }

// The first device pixel that shows board pixel i (i >= 0): the inverse of
// toBoard, so toBoard(toDevice(i)) == i and toBoard(toDevice(i) - 1) < i.
constexpr int toDevice(int i, int percent)
{
    return static_cast<int>((static_cast<long long>(i) * percent + 49) / 100);
}

// The choice nearest to a screen's device pixel ratio (a tie goes to the
// smaller one); a ratio of 1 or less gives 100.
int forDevicePixelRatio(double ratio);

// The part `target` (device pixels) of the picture `image` shown at percent.
// Board pixels outside `painted`, or outside the image, are shown as `beyond`.
QImage scaledPart(const QImage& image, const QRect& target, int percent, const QRect& painted, QRgb beyond);

}  // namespace displayscale
