// SPDX-License-Identifier: MIT
// The printed page: the program title and the board at a fixed physical size,
// givens in blue and answers in green. Drawn in 0.1 mm units (MM_LOMETRIC),
// x to the right and y upwards from the top-left corner of the printable
// area, so every point of the page has a negative y. The paper size is not
// consulted and nothing is scaled: cells are 8 mm squares, the grid's
// top-left corner stands 30 mm right of and 30 mm below that corner.
#pragma once

class CDC;

namespace printpage {

constexpr int TITLE_X = 300, TITLE_Y = -150;  // top-left corner of the title text
constexpr int GRID_X = 300, GRID_Y = -300;    // top-left corner of the grid
constexpr int CELL = 80;                      // cell edge
constexpr int DIGIT_INSET_X = 20;             // a one-figure digit's text, from the cell's left edge
constexpr int NUMBER_INSET_X = 5;             // a two-figure number's text (10 .. 16)
constexpr int TEXT_INSET_Y = 10;              // both, below the cell's top edge

constexpr int THIN_PEN_WIDTH = 2;    // cell outlines, 0.2 mm
constexpr int THICK_PEN_WIDTH = 10;  // box and border lines, 1 mm
constexpr int TITLE_FONT_HEIGHT = 80;
constexpr int DIGIT_FONT_HEIGHT = 60;

// Face asked for by name; the drawing layer stands an installed Japanese
// Mincho in for it where it is missing.
inline constexpr const char* FONT_FACE = "ＭＳ 明朝";

}  // namespace printpage

// Draws the page on pDC (a printer's, a print preview's, a PDF's or an
// image's device context) from g_boxSize, g_size and g_board. Only the cell
// value codes are printed: marks, mode, status and the diagonal rule never
// show. Reads the state only. pDC is left in MM_LOMETRIC with the pen and
// font it had before selected again. GridOnly leaves the title out, for a
// booklet that puts several grids under a title of its own.
enum class PrintedParts { Whole, GridOnly };
void drawPrintedPage(CDC* pDC, PrintedParts parts = PrintedParts::Whole);

// A booklet's mark of a diagonal puzzle, over the grid drawPrintedPage drew
// from the same state: the grid's two diagonals as light grey lines, with
// the figures of the cells they cross drawn again over them, so that no
// figure is crossed out.
void drawPrintedDiagonals(CDC* pDC);
