// SPDX-License-Identifier: MIT
#include "platform/displayscale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace displayscale {

// Chooses a display scale for a screen and draws a rectangle of the board image at a given scale.
// scaledPart maps both axes through toBoard, so pieces drawn separately line up, and nothing is
// kept between calls.
int forDevicePixelRatio(double ratio)
{
    int best = CHOICES[0];
    // The strict comparison keeps the earlier choice on a tie: 1.25 lies 25 from both 100 and 150
    // and gives 100.
    for (int c : CHOICES)
        if (std::abs(c - ratio * 100) < std::abs(best - ratio * 100))
            best = c;
    return best;
}

QImage scaledPart(const QImage& picture, const QRect& target, int percent, const QRect& painted, QRgb beyond)
{
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage image = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    QImage out(target.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const QRect shown = painted & image.rect();
    // The board column of every device column of the target, or -1 beyond.
    std::vector<int> columns(static_cast<size_t>(target.width()));
    // Each row uses the same columns, so they are worked out once: at 150 % device columns 0 to 3
    // read board columns 0, 1, 1, 2.
    for (int x = 0; x < target.width(); ++x) {
        const int bx = toBoard(target.left() + x, percent);
        columns[static_cast<size_t>(x)] = (bx >= shown.left() && bx <= shown.right()) ? bx : -1;
    }
    for (int y = 0; y < target.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const int by = toBoard(target.top() + y, percent);
        if (by < shown.top() || by > shown.bottom()) {
            std::fill(row, row + target.width(), beyond);
            continue;
        }
        const QRgb* source = reinterpret_cast<const QRgb*>(image.constScanLine(by));
        for (int x = 0; x < target.width(); ++x) {
            const int bx = columns[static_cast<size_t>(x)];
            // An ARGB32 picture may carry other alpha values, while RGB32 pixels need 0xff there.
            row[x] = bx < 0 ? beyond : (source[bx] | 0xff000000u);
        }
    }
    return out;
}

}  // namespace displayscale
