// SPDX-License-Identifier: MIT
#include "play/steptext.h"

namespace play {

namespace {

// Replaces each two-letter mark of a name pattern by its number.
std::string nameFrom(const char* pattern, char mark1, int value1, char mark2 = 0, int value2 = 0)
{
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // A mark2 of 0 is switched off. Pattern "R%rC%k" with r = 2 and k = 5 gives "R2C5"; a
        // percent sign before another letter is copied as it stands.
        if (*p == '%' && p[1] && (p[1] == mark1 || (mark2 && p[1] == mark2))) {
            out += std::to_string(*++p == mark1 ? value1 : value2);
            continue;
        }
        out += *p;
    }
    return out;
}

}  // namespace

// The values go in by position, so their order must follow the fields of StepFill.
StepFill fillOf(const SolveStep& s) { return {s.col, s.row, s.col2, s.row2, s.unit, s.line, s.digit, s.digit2, 0}; }

std::string cellName(int col, int row, const texts::Names& names)
{
    return nameFrom(names.cell, 'r', row + names.base, 'k', col + names.base);
}

// The passes number rows 0 .. N-1, columns N .. 2N-1, boxes 2N + bc * B + br
// (box column outer), then the two diagonals; boxes are named row by row.
std::string unitName(int unit, int boxSize, const texts::Names& names)
{
    const int n = boxSize * boxSize;
    // A negative unit means there is none to name, and gives empty text.
    if (unit < 0)
        return {};
    if (unit < n)
        return nameFrom(names.row, 'n', unit + names.base);
    if (unit < 2 * n)
        return nameFrom(names.column, 'n', unit - n + names.base);
    if (unit < 3 * n) {
        // With boxSize 3, unit 19 is box 1 counted down the columns: bc 0, br 1. By rows that is 1
        // * 3 + 0 = 3, shown as 4 when base is 1.
        const int bc = (unit - 2 * n) / boxSize, br = (unit - 2 * n) % boxSize;
        return nameFrom(names.box, 'n', br * boxSize + bc + names.base);
    }
    return unit == 3 * n ? names.mainDiagonal : names.antiDiagonal;
}

std::string fillIn(const char* pattern, const StepFill& x, const texts::Names& names, int boxSize)
{
    std::string out;
    for (const char* p = pattern; *p; ++p) {
        // A percent sign at the very end is copied, so the switch never steps onto the closing
        // zero.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'c': out += cellName(x.col, x.row, names); break;
        case 'e': out += cellName(x.col2, x.row2, names); break;
        case 'u': out += unitName(x.unit, boxSize, names); break;
        case 'v': out += unitName(x.line, boxSize, names); break;
        case 'd': out += std::to_string(x.digit); break;
        case 'f': out += std::to_string(x.digit2); break;
        case 'n': out += std::to_string(x.count); break;
        default:
            // An unknown mark stays whole, sign and letter, so "%%" comes out as two signs.
            out += '%';
            out += *p;
            break;
        }
    }
    return out;
}

std::string pathText(const SolveStep& step, int boxSize)
{
    // The step's kind is used directly as the index, so PATH_STEP needs a pattern for each kind,
    // in the same order.
    return fillIn(texts::PATH_STEP[step.kind], fillOf(step), texts::PATH_NAMES, boxSize);
}

}  // namespace play
