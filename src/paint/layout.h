// SPDX-License-Identifier: MIT
// The board window's pixel layout: where every element stands, the colours,
// and where each image lies in the sprite sheet. The painting draws with these
// numbers and the mouse code derives its hit areas and repaint rectangles from
// them. n is the board edge g_size (9 or 16), b the box edge g_boxSize.
#pragma once

#include "platform/geometry.h"

namespace layout {

constexpr int PITCH = 27;  // cells stand 27 pixels apart ...
constexpr int TILE = 28;   // ... but are 28 wide, so their borders merge

// The board's top-left corner; cell (col, row) is drawn at cellX/cellY.
constexpr int BOARD_X = 50;
constexpr int BOARD_Y = 60;
constexpr int cellX(int col) { return BOARD_X + PITCH * col; }
constexpr int cellY(int row) { return BOARD_Y + PITCH * row; }
constexpr int boardSpan(int n) { return PITCH * n; }  // 27N

// Where the hint menu's sentences show (ours): a tip just below the board.
constexpr int aidTipX() { return BOARD_X; }
constexpr int aidTipY(int n) { return cellY(n) + 8; }

// Texts of the status line.
constexpr int STATUS_X = 30, STATUS_Y = 35;
constexpr int STARS_X = 200, STARS_Y = 35;
constexpr int ALT_DIGIT_X = 300, ALT_DIGIT_Y = 35;

// Title banner.
constexpr int BANNER_X = 10, BANNER_Y = 5;

// Digit bar and the right-hand column.
constexpr int digitBarX(int n) { return boardSpan(n) + 100; }
constexpr int DIGIT_BAR_Y = 60;
constexpr int digitBarHeight(int n) { return boardSpan(n) + 1; }
constexpr int digitTileY(int d) { return DIGIT_BAR_Y + PITCH * (d - 1); }
constexpr int columnX(int n) { return boardSpan(n) + 150; }  // labels and buttons
constexpr int MODE_LABEL_Y = 60;
constexpr int DIAGONAL_LABEL_Y = 100;
constexpr int UPPER_BUTTON_Y = 140;
constexpr int LOWER_BUTTON_Y = 240;
constexpr int LABEL_W = 101, LABEL_H = 22;
constexpr int BUTTON_W = 101, BUTTON_H = 35;

// Box lines: the 3-pixel pen at every B-th grid line.
constexpr int BOX_PEN_WIDTH = 3;
constexpr int boxLine(int b, int k) { return PITCH * b * k; }  // offset from the board corner

// The alternative-solution circle's bounding rectangle.
constexpr CRect circleRect(int col, int row) { return CRect(cellX(col), cellY(row), cellX(col) + 28, cellY(row) + 28); }

// Background rectangles 0 .. 10, painted teal with the teal 2-pixel pen.
// Rectangle 0 is the whole area, painted only on a full-background paint.
constexpr int BACKGROUND_COUNT = 11;
constexpr CRect background(int i, int n)
{
    const int s = boardSpan(n);
    switch (i) {
    case 0: return CRect(0, 0, 1024, 800);
    case 1: return CRect(0, 0, 1024, 59);
    case 2: return CRect(0, 0, 49, 800);
    case 3: return CRect(s + 252, 0, 1024, 800);
    case 4: return CRect(49, s + 62, s + 252, 800);
    case 5: return CRect(s + 53, 60, s + 100, s + 62);
    case 6: return CRect(s + 128, 60, s + 150, s + 62);
    case 7: return CRect(s + 53, 59, s + 251, 60);
    case 8: return CRect(s + 150, 83, s + 251, 140);
    case 9: return CRect(s + 150, 176, s + 251, 240);
    case 10: return CRect(s + 150, 276, s + 251, s + 62);
    default: return CRect();
    }
}
constexpr int BACKGROUND_PEN_WIDTH = 2;

// Nothing beyond this is ever painted.
constexpr int PAINT_LIMIT_W = 1024, PAINT_LIMIT_H = 800;

// The outer size of the main window fitted to the board (frame, caption and
// menu included).
constexpr int windowWidth(int n) { return boardSpan(n) + 280; }
constexpr int windowHeight(int n) { return boardSpan(n) + 130; }
// The part of the client area that holds the board, digit bar and column:
// the view is never made smaller than this when the window is fitted.
constexpr int paintedWidth(int n) { return boardSpan(n) + 252; }
constexpr int paintedHeight(int n) { return boardSpan(n) + 62; }

// Repaint rectangles of the mouse input.
constexpr CRect cellRect(int col, int row) { return CRect(cellX(col), cellY(row), cellX(col) + 27, cellY(row) + 27); }
constexpr CRect digitBarRect(int n) { return CRect(digitBarX(n), 60, boardSpan(n) + 128, boardSpan(n) + 60); }
constexpr CRect boardRect(int n) { return CRect(50, 60, boardSpan(n) + 77, boardSpan(n) + 87); }

// Hit areas of the mouse input. A press counts only strictly inside one of
// these rectangles: a press on any of the four bounding lines belongs to no
// area, so the lines between the areas and the images' outer borders never
// act. The areas do not overlap.
constexpr bool strictlyInside(const CRect& r, int x, int y)
{
    return r.left < x && x < r.right && r.top < y && y < r.bottom;
}
// The board: the N x N cells within the outer border.
constexpr CRect boardHitArea(int n) { return CRect(BOARD_X, BOARD_Y, BOARD_X + boardSpan(n), BOARD_Y + boardSpan(n)); }
constexpr int colAt(int x) { return (x - BOARD_X) / PITCH; }
constexpr int rowAt(int y) { return (y - BOARD_Y) / PITCH; }
// The digit bar: its N tiles; the digit is counted from the top.
constexpr CRect digitBarHitArea(int n)
{
    return CRect(digitBarX(n), DIGIT_BAR_Y, digitBarX(n) + TILE, DIGIT_BAR_Y + boardSpan(n));
}
constexpr int digitAt(int y) { return (y - DIGIT_BAR_Y) / PITCH + 1; }
// The buttons: between the image's left edge and 100 pixels to the right of
// it, and between its top edge and 36 pixels below it (the image itself is
// 101 x 35).
constexpr int BUTTON_HIT_W = 100, BUTTON_HIT_H = 36;
constexpr CRect upperButtonHitArea(int n)
{
    return CRect(columnX(n), UPPER_BUTTON_Y, columnX(n) + BUTTON_HIT_W, UPPER_BUTTON_Y + BUTTON_HIT_H);
}
constexpr CRect lowerButtonHitArea(int n)
{
    return CRect(columnX(n), LOWER_BUTTON_Y, columnX(n) + BUTTON_HIT_W, LOWER_BUTTON_Y + BUTTON_HIT_H);
}

// Colours.
constexpr COLORREF TEAL = RGB(0, 128, 128);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF YELLOW = RGB(255, 255, 0);
constexpr int ALT_PEN_WIDTH = 2;

}  // namespace layout

// The sprite sheet: bitmap resource 130, 216 x 488, and its source rectangles.
namespace sprites {

constexpr int SHEET_ID = 130;
// The high-contrast sheets of ours: the same layout, other colours.
constexpr int CONTRAST_SHEET_ID = 131;
constexpr int CONTRAST_DARK_SHEET_ID = 132;
constexpr int SHEET_W = 216, SHEET_H = 488;

constexpr int GIVEN_X = 0;       // blue figures on white
constexpr int ANSWER_X = 28;     // green figures on white
constexpr int HIGHLIGHT_X = 56;  // red figures on cyan
constexpr int HIGHLIGHT_SIZE = 27;
constexpr int digitY(int d) { return 27 * (d - 1); }
constexpr int EMPTY_X = 0, EMPTY_Y = 432;  // tile 17 of the given column

constexpr int MARK_X = 186;  // pencil-mark tiles
constexpr int markY(int k) { return 27 * (k - 1); }

constexpr int BUTTON_X = 84;           // buttons and labels
constexpr int BUTTON_TO_ANSWER_Y = 0;  // "解答モードへ"
constexpr int BUTTON_TO_SETUP_Y = 35;  // "作成モードへ"
constexpr int BUTTON_RESTART_Y = 70;   // "最初に戻る"
constexpr int BUTTON_CLEAR_Y = 105;    // "全クリア"
constexpr int BUTTON_UNDO_Y = 140;     // "1つ戻る"
constexpr int BUTTON_SOLVE_Y = 175;    // "自動解答"
constexpr int LABEL_SETUP_Y = 211;     // "作成モード"
constexpr int LABEL_ANSWER_Y = 234;    // "解答モード"
constexpr int LABEL_DIAGONAL_Y = 258;
constexpr int LABEL_BLANK_Y = 282;

constexpr int BANNER_X = 1, BANNER_Y = 461, BANNER_W = 193, BANNER_H = 21;

}  // namespace sprites
