#include "pastetext.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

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

// The cells of a grid line; false when the line holds anything else (a
// heading, a comment), which ends a grid.
bool gridCells(std::string_view line, std::vector<int>& cells)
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

// The grid made of rows, when there are n of n cells each and every digit
// fits the size.
bool gridPuzzle(const std::vector<std::vector<int>>& rows, PuzzleLine& out)
{
    const size_t n = rows.size();
    if (n != 9 && n != 16)
        return false;
    PuzzleLine p;
    p.boxSize = n == 9 ? 3 : 4;
    for (size_t row = 0; row < n; ++row) {
        if (rows[row].size() != n)
            return false;
        for (size_t col = 0; col < n; ++col) {
            const int v = rows[row][col];
            if (v > static_cast<int>(n))
                return false;
            p.digit[col][row] = static_cast<uint8_t>(v);
        }
    }
    out = p;
    return true;
}

}  // namespace

PasteFault puzzleFromText(std::string_view text, PuzzleLine& out)
{
    const std::vector<std::string_view> lines = splitLines(text);
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            blank = false;
    if (blank)
        return PasteFault::EMPTY;

    // A puzzle line anywhere in the text comes first.
    for (std::string_view line : lines) {
        PuzzleLine p;
        if (parsePuzzleLine(line, p)) {
            out = p;
            return PasteFault::NONE;
        }
    }

    // Grids: runs of lines made only of cells and separators. Lines of
    // separators alone (rules between boxes, blank lines) belong to the run,
    // though a blank line after a whole grid ends it; any other line ends
    // it. The first run of 9 rows of 9 or 16 of 16 wins.
    std::vector<std::vector<int>> rows;
    std::vector<int> cells;
    for (std::string_view line : lines) {
        if (!gridCells(line, cells)) {
            if (gridPuzzle(rows, out))
                return PasteFault::NONE;
            rows.clear();
            continue;
        }
        if (!cells.empty())
            rows.push_back(cells);
        else if (line.find_first_not_of(" \t") == std::string_view::npos && gridPuzzle(rows, out))
            return PasteFault::NONE;
    }
    if (gridPuzzle(rows, out))
        return PasteFault::NONE;
    return PasteFault::NO_PUZZLE;
}
