// SPDX-License-Identifier: MIT
#include "paint/paint.h"

#include "board/board.h"
#include "paint/layout.h"
#include "play/texts.h"

#include <string>

void initViewResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(dolkamine);
        return true;
    }();
    (void)done;
}

namespace {
BoardLook g_boardLook = BoardLook::STANDARD;
// A new look fills the whole area once, as a load does, without touching the
// puzzle's own paint phase.
bool g_groundPending = false;
}  // namespace

void setBoardLook(BoardLook look)
{
    if (look != g_boardLook)
        g_groundPending = true;
    g_boardLook = look;
}
BoardLook boardLook() { return g_boardLook; }

LookColours lookColours(BoardLook look)
{
    using namespace layout;
    switch (look) {
    case BoardLook::CONTRAST: return {sprites::CONTRAST_SHEET_ID, RGB(255, 255, 255), BLACK, BLACK};
    case BoardLook::CONTRAST_DARK: return {sprites::CONTRAST_DARK_SHEET_ID, BLACK, YELLOW, RGB(255, 255, 255)};
    case BoardLook::STANDARD: break;
    }
    return {sprites::SHEET_ID, TEAL, YELLOW, BLACK};
}

void paintBoard(CDC* pDC, const FitWindowRequest& fitWindow)
{
    using namespace layout;
    initViewResources();
    const LookColours look = lookColours(g_boardLook);
    // The dark look's cells are black, so its candidates are ORed onto them.
    const bool darkCells = g_boardLook == BoardLook::CONTRAST_DARK;
    // Right after a change of look the cells still show the other look's
    // ground (or the new ground's fill), so the candidates start from the
    // empty tile then, as they do after the first paint.
    const bool freshCells = darkCells || g_groundPending;

    // 1. Text state.
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(look.ground);

    // 2. A pending reset (phase 0, at start and after a size change) or a
    //    load asks for the window to be fitted to the board.
    if (g_paintPhase == PAINT_RESET) {
        resetBoard();
        if (fitWindow)
            fitWindow(windowWidth(g_size), windowHeight(g_size));
        g_resizePending = 0;
    } else if (g_resizePending == 1) {
        if (fitWindow)
            fitWindow(windowWidth(g_size), windowHeight(g_size));
        g_resizePending = 0;
    }

    const int n = g_size;
    const int b = g_boxSize;
    const int span = boardSpan(n);

    CPen backgroundPen(PS_SOLID, BACKGROUND_PEN_WIDTH, look.ground);
    CBrush backgroundBrush(look.ground);
    CPen boxPen(PS_SOLID, BOX_PEN_WIDTH, look.boxLine);
    CPen* oldPen = pDC->SelectObject(&backgroundPen);
    CBrush* oldBrush = pDC->SelectObject(&backgroundBrush);

    // 3. After a reset or a load the whole area is painted once; otherwise
    //    the background goes only around the images, which keeps repaints
    //    free of flicker.
    if (g_paintPhase == PAINT_BACKGROUND || g_groundPending) {
        const CRect r = background(0, n);
        pDC->Rectangle(r.left, r.top, r.right, r.bottom);
        if (g_paintPhase == PAINT_BACKGROUND)
            g_paintPhase = PAINT_STEADY;
        g_groundPending = false;
    }

    // 4. Background rectangles 1 .. 10.
    for (int i = 1; i < BACKGROUND_COUNT; ++i) {
        const CRect r = background(i, n);
        pDC->Rectangle(r.left, r.top, r.right, r.bottom);
    }

    // 5. The sprite sheet in a memory device context.
    CBitmap sheet;
    sheet.LoadBitmap(look.sheetId);
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    CBitmap* oldBitmap = mem.SelectObject(&sheet);

    // 6. Title banner.
    pDC->BitBlt(BANNER_X, BANNER_Y, sprites::BANNER_W, sprites::BANNER_H, &mem, sprites::BANNER_X, sprites::BANNER_Y,
                SRCCOPY);

    // 7. Status line, then the alternative digit or the stars over its blanks.
    pDC->SetTextColor(look.statusInk);
    if (g_status < texts::STATUS_MESSAGE_COUNT) {
        pDC->TextOut(STATUS_X, STATUS_Y, texts::STATUS_MESSAGE[g_status]);
        if (g_status == STATUS_MULTIPLE)
            pDC->TextOut(ALT_DIGIT_X, ALT_DIGIT_Y, std::to_string(g_altDigit));
        if (g_status == STATUS_SOLVED)
            pDC->TextOut(STARS_X, STARS_Y, texts::starsFor(g_difficulty));
    }

    // 8. Cells, column by column. After the solver, an empty cell shows its
    //    open candidates: the mark tiles are ANDed onto whatever the cell
    //    area shows, so several marks combine into one picture.
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            const Cell& cell = g_board[col][row];
            const int x = cellX(col), y = cellY(row);
            const int code = cell.code;
            if (code == 0 && g_mode == MODE_SOLVED) {
                if (freshCells)
                    pDC->BitBlt(x, y, TILE, TILE, &mem, sprites::EMPTY_X, sprites::EMPTY_Y, SRCCOPY);
                for (int k = 1; k <= n; ++k)
                    if (cell.mark[k] == MARK_OPEN)
                        pDC->BitBlt(x, y, TILE, TILE, &mem, sprites::MARK_X, sprites::markY(k),
                                    darkCells ? SRCPAINT : SRCAND);
            } else if (code == 0) {
                pDC->BitBlt(x, y, TILE, TILE, &mem, sprites::EMPTY_X, sprites::EMPTY_Y, SRCCOPY);
            } else if (code > GIVEN_BASE && code < ANSWER_BASE) {
                pDC->BitBlt(x, y, TILE, TILE, &mem, sprites::GIVEN_X, sprites::digitY(code - GIVEN_BASE), SRCCOPY);
            } else if (code > ANSWER_BASE && code < ANSWER_BASE + GIVEN_BASE) {
                pDC->BitBlt(x, y, TILE, TILE, &mem, sprites::ANSWER_X, sprites::digitY(code - ANSWER_BASE), SRCCOPY);
            }
        }
    }

    // 9. Box lines; the thin grid lines are the tiles' own borders.
    pDC->SelectObject(&boxPen);
    for (int k = 0; k <= b; ++k) {
        pDC->MoveTo(BOARD_X, BOARD_Y + boxLine(b, k));
        pDC->LineTo(BOARD_X + span, BOARD_Y + boxLine(b, k));
    }
    for (int k = 0; k <= b; ++k) {
        pDC->MoveTo(BOARD_X + boxLine(b, k), BOARD_Y);
        pDC->LineTo(BOARD_X + boxLine(b, k), BOARD_Y + span);
    }

    // 10. Digit bar in one piece, then the selected digit over it.
    const int stripX = (g_mode == MODE_SETUP) ? sprites::GIVEN_X : sprites::ANSWER_X;
    pDC->BitBlt(digitBarX(n), DIGIT_BAR_Y, TILE, digitBarHeight(n), &mem, stripX, 0, SRCCOPY);
    pDC->BitBlt(digitBarX(n), digitTileY(g_digit), sprites::HIGHLIGHT_SIZE, sprites::HIGHLIGHT_SIZE, &mem,
                sprites::HIGHLIGHT_X, sprites::digitY(g_digit), SRCCOPY);

    // 11. Buttons by mode.
    int lowerY = -1, upperY = -1;
    switch (g_mode) {
    case MODE_SETUP:
        lowerY = sprites::BUTTON_TO_ANSWER_Y;
        upperY = sprites::BUTTON_CLEAR_Y;
        break;
    case MODE_ANSWER:
        lowerY = sprites::BUTTON_TO_SETUP_Y;
        upperY = sprites::BUTTON_SOLVE_Y;
        break;
    case MODE_ANSWERING:
        lowerY = sprites::BUTTON_RESTART_Y;
        upperY = sprites::BUTTON_UNDO_Y;
        break;
    case MODE_SOLVED:
        lowerY = sprites::BUTTON_RESTART_Y;
        upperY = sprites::BUTTON_CLEAR_Y;
        break;
    default: break;
    }
    if (lowerY >= 0) {
        pDC->BitBlt(columnX(n), LOWER_BUTTON_Y, BUTTON_W, BUTTON_H, &mem, sprites::BUTTON_X, lowerY, SRCCOPY);
        pDC->BitBlt(columnX(n), UPPER_BUTTON_Y, BUTTON_W, BUTTON_H, &mem, sprites::BUTTON_X, upperY, SRCCOPY);
    }

    // 12. Mode label.
    const int modeLabelY = (g_mode == MODE_SETUP) ? sprites::LABEL_SETUP_Y : sprites::LABEL_ANSWER_Y;
    pDC->BitBlt(columnX(n), MODE_LABEL_Y, LABEL_W, LABEL_H, &mem, sprites::BUTTON_X, modeLabelY, SRCCOPY);

    // 13. Diagonal label; the diagonals are not drawn on the board.
    const int diagonalY = (g_diagonal != 0) ? sprites::LABEL_DIAGONAL_Y : sprites::LABEL_BLANK_Y;
    pDC->BitBlt(columnX(n), DIAGONAL_LABEL_Y, LABEL_W, LABEL_H, &mem, sprites::BUTTON_X, diagonalY, SRCCOPY);

    // 14. The cell that differs in a second solution gets a red circle.
    if (g_status == STATUS_MULTIPLE) {
        CPen altPen(PS_SOLID, ALT_PEN_WIDTH, RED);
        pDC->SelectObject(&altPen);
        const CRect r = circleRect(g_altCol, g_altRow);
        pDC->Arc(r.left, r.top, r.right, r.bottom, r.left, r.top, r.left, r.top);
        pDC->SelectObject(&boxPen);
    }

    // 15. Release everything.
    mem.SelectObject(oldBitmap);
    mem.DeleteDC();
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}
