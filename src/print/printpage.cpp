// SPDX-License-Identifier: MIT
#include "print/printpage.h"

#include "board/board.h"
#include "platform/dc.h"
#include "play/texts.h"

#include <string>

namespace {

constexpr int FW_BOLD = 700;
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);   // givens
constexpr COLORREF GREEN = RGB(0, 128, 0);  // answers
constexpr COLORREF DIAGONAL_GREY = RGB(160, 160, 160);
constexpr int DIAGONAL_PEN_WIDTH = 6;  // 0.6 mm, between the thin and the thick lines

// Bold italic in the page's Mincho face; only the height differs between the
// title and the digits.
void createPageFont(CFont& font, int height)
{
    font.CreateFont(height, FW_BOLD, true, QString::fromUtf8(printpage::FONT_FACE));
}

// The text of a cell: its colour, its figures and where they start. A code
// is a base (30 given, 60 answer) plus the digit; two-figure numbers start
// further left so that they stay inside the cell.
struct CellText {
    COLORREF color;
    std::string figures;
    int insetX;
};

bool cellText(uint8_t code, CellText& out)
{
    using namespace printpage;
    const int digit = digitOf(code);
    if (code >= GIVEN_BASE + 1 && code <= GIVEN_BASE + 9)
        out = {BLUE, std::to_string(digit), DIGIT_INSET_X};
    else if (code >= GIVEN_BASE + 10 && code <= GIVEN_BASE + 16)
        out = {BLUE, std::to_string(digit), NUMBER_INSET_X};
    else if (code >= ANSWER_BASE + 1 && code <= ANSWER_BASE + 9)
        out = {GREEN, std::to_string(digit), DIGIT_INSET_X};
    else if (code >= ANSWER_BASE + 10 && code <= ANSWER_BASE + 16)
        out = {GREEN, std::to_string(digit), NUMBER_INSET_X};
    else
        return false;  // empty
    return true;
}

}  // namespace

void drawPrintedPage(CDC* pDC, PrintedParts parts)
{
    using namespace printpage;
    // The board is at most 16 x 16 whatever g_size says.
    const int n = g_size <= MAX_SIZE ? g_size : MAX_SIZE;
    const int b = g_boxSize;

    // 1. The pens live as long as the page.
    CPen thinPen(PS_SOLID, THIN_PEN_WIDTH, BLACK);
    CPen thickPen(PS_SOLID, THICK_PEN_WIDTH, BLACK);

    // 2. 0.1 mm units, y upwards.
    pDC->SetMapMode(MM_LOMETRIC);

    // 3. The title, in the background mode and alignment the context has.
    if (parts == PrintedParts::Whole) {
        CFont titleFont;
        createPageFont(titleFont, TITLE_FONT_HEIGHT);
        CFont* oldFont = pDC->SelectObject(&titleFont);
        pDC->SetTextColor(BLACK);
        pDC->TextOut(TITLE_X, TITLE_Y, texts::APP_NAME);
        pDC->SelectObject(oldFont);
    }

    // 4. - 5. The cells column by column: a white square in the thin pen
    //    (the context's default brush is white), then its figures.
    CFont digitFont;
    createPageFont(digitFont, DIGIT_FONT_HEIGHT);
    CFont* oldFont = pDC->SelectObject(&digitFont);
    CPen* oldPen = pDC->SelectObject(&thinPen);
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            const int left = GRID_X + CELL * col;
            const int top = GRID_Y - CELL * row;
            pDC->Rectangle(left, top, left + CELL, top - CELL);
            CellText t;
            if (cellText(g_board[col][row].code, t)) {
                pDC->SetTextColor(t.color);
                pDC->TextOut(left + t.insetX, top - TEXT_INSET_Y, t.figures);
            }
        }
    }

    // 6.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldFont);

    // 7. The box and border lines last, over the cell outlines: the
    //    horizontal ones from top to bottom, then the vertical ones from
    //    left to right.
    const int span = CELL * n;
    oldPen = pDC->SelectObject(&thickPen);
    for (int k = 0; k <= b; ++k) {
        const int y = GRID_Y - CELL * b * k;
        pDC->MoveTo(GRID_X, y);
        pDC->LineTo(GRID_X + span, y);
    }
    for (int k = 0; k <= b; ++k) {
        const int x = GRID_X + CELL * b * k;
        pDC->MoveTo(x, GRID_Y);
        pDC->LineTo(x, GRID_Y - span);
    }

    // 8.
    pDC->SelectObject(oldPen);
}

void drawPrintedDiagonals(CDC* pDC)
{
    using namespace printpage;
    const int n = g_size <= MAX_SIZE ? g_size : MAX_SIZE;
    const int span = CELL * n;
    pDC->SetMapMode(MM_LOMETRIC);
    CPen pen(PS_SOLID, DIAGONAL_PEN_WIDTH, DIAGONAL_GREY);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->MoveTo(GRID_X, GRID_Y);
    pDC->LineTo(GRID_X + span, GRID_Y - span);
    pDC->MoveTo(GRID_X + span, GRID_Y);
    pDC->LineTo(GRID_X, GRID_Y - span);
    pDC->SelectObject(oldPen);

    CFont digitFont;
    createPageFont(digitFont, DIGIT_FONT_HEIGHT);
    CFont* oldFont = pDC->SelectObject(&digitFont);
    for (int col = 0; col < n; ++col)
        for (const int row : {col, n - 1 - col}) {
            CellText t;
            if (cellText(g_board[col][row].code, t)) {
                pDC->SetTextColor(t.color);
                pDC->TextOut(GRID_X + CELL * col + t.insetX, GRID_Y - CELL * row - TEXT_INSET_Y, t.figures);
            }
        }
    pDC->SelectObject(oldFont);
}
