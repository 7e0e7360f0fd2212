// SPDX-License-Identifier: MIT
#include "io/pastetext.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The text's lines one by one (a CR before the LF dropped), without a copy
// or a list of them.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    bool next(std::string_view& line)
    {
        if (start_ > text_.size())
            return false;
        size_t end = text_.find('\n', start_);
        if (end == std::string_view::npos)
            end = text_.size();
        line = text_.substr(start_, end - start_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        start_ = end + 1;
        return true;
    }

private:
    std::string_view text_;
    size_t start_ = 0;
};

// A grid cell's value: 1 .. 16 for a digit, 0 for an empty mark, -1 for a
// character that is no cell.
int cellValue(char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'G')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'g')
        return c - 'a' + 10;
    if (c == '.' || c == '0' || c == '_' || c == '*')
        return 0;
    return -1;
}

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '|' || c == '-' || c == '+' || c == '=' || c == ':'; }

// The cells of a line made of cells and separators; false when the line holds
// anything else (a heading, a comment).
bool lineCells(std::string_view line, std::vector<int>& cells)
{
    cells.clear();
    for (char c : line) {
        if (isSeparator(c))
            continue;
        const int v = cellValue(c);
        if (v < 0)
            return false;
        cells.push_back(v);
    }
    return true;
}

// The puzzle of n x n cells given row by row, when every digit fits the size.
bool puzzleOfCells(const std::vector<int>& cells, size_t n, PuzzleLine& out)
{
    if ((n != 9 && n != 16) || cells.size() != n * n)
        return false;
    PuzzleLine p;
    p.boxSize = n == 9 ? 3 : 4;
    for (size_t row = 0; row < n; ++row)
        for (size_t col = 0; col < n; ++col) {
            const int v = cells[row * n + col];
            if (v > static_cast<int>(n))
                return false;
            p.digit[col][row] = static_cast<uint8_t>(v);
        }
    out = p;
    return true;
}

// A puzzle on one line: the plain 81 or 256 characters, or its cells with
// blanks (or other separators) between them, as pages on the web write it.
bool linePuzzle(std::string_view line, std::vector<int>& cells, PuzzleLine& out)
{
    if (parsePuzzleLine(line, out))
        return true;
    if (!lineCells(line, cells))
        return false;
    return puzzleOfCells(cells, cells.size() == 81 ? 9 : cells.size() == 256 ? 16 : 0, out);
}

}  // namespace

PasteFault puzzleFromText(std::string_view text, PuzzleLine& out)
{
    if (text.size() > PASTE_TEXT_LIMIT)
        return PasteFault::NO_PUZZLE;
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return PasteFault::EMPTY;

    std::vector<int> cells;
    std::string_view line;
    // A puzzle line anywhere in the text comes first.
    for (Lines lines(text); lines.next(line);)
        if (linePuzzle(line, cells, out))
            return PasteFault::NONE;

    // Grids: runs of rows of cells, all of one width. Lines of separators
    // alone (rules between boxes, blank lines) belong to the run; a row of
    // another width or any other line ends it. A run is a grid when it has
    // exactly as many rows as cells in a row (9 or 16) up to its end or a
    // line without cells, so the first of two grids with a rule between them
    // (a puzzle and its solution) is taken, while rows that run on past a
    // grid are no grid at all.
    std::vector<int> grid;
    size_t width = 0, rows = 0;
    bool overlong = false;
    auto gridDone = [&] { return !overlong && rows == width && puzzleOfCells(grid, width, out); };
    for (Lines lines(text); lines.next(line);) {
        if (!lineCells(line, cells)) {
            if (gridDone())
                return PasteFault::NONE;
            grid.clear(), rows = 0, overlong = false;
            continue;
        }
        if (cells.empty()) {
            if (gridDone())
                return PasteFault::NONE;
            continue;
        }
        if (overlong)
            continue;
        if (rows > 0 && cells.size() != width) {
            if (gridDone())
                return PasteFault::NONE;
            grid.clear(), rows = 0;
        }
        if (rows == 0)
            width = cells.size();
        if (rows == width) {
            overlong = true;  // one row more than a grid of this width has
            continue;
        }
        grid.insert(grid.end(), cells.begin(), cells.end());
        ++rows;
    }
    return gridDone() ? PasteFault::NONE : PasteFault::NO_PUZZLE;
}

bool textMarksDiagonal(std::string_view text)
{
    if (text.size() > PASTE_TEXT_LIMIT)
        return false;
    std::string_view line;
    for (Lines lines(text); lines.next(line);) {
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            continue;
        line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
        if (line.size() == DIAGONAL_LINE.size() &&
            std::equal(line.begin(), line.end(), DIAGONAL_LINE.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
            return true;
    }
    return false;
}
