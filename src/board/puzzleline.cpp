// SPDX-License-Identifier: MIT
#include "board/puzzleline.h"

#include <algorithm>
#include <cstdio>

#include "board/board.h"

namespace {

// The digit of each character: 0 for an empty cell, -1 for a foreign one.
struct DigitTable {
    int8_t of[256];
    constexpr DigitTable() : of{}
    {
        for (int ch = 0; ch < 256; ++ch)
            of[ch] = -1;
        for (int d = 1; d <= 9; ++d)
            of['0' + d] = static_cast<int8_t>(d);
        for (int d = 10; d <= 16; ++d) {
            of['A' + d - 10] = static_cast<int8_t>(d);
            of['a' + d - 10] = static_cast<int8_t>(d);
        }
        of[static_cast<unsigned char>('.')] = 0;
        of[static_cast<unsigned char>('0')] = 0;
    }
};
constexpr DigitTable digitTable;

int digitOf(char ch) { return digitTable.of[static_cast<unsigned char>(ch)]; }

char charOf(int d)
{
    if (d <= 0)
        return '.';
    if (d <= 9)
        return static_cast<char>('0' + d);
    return static_cast<char>('A' + d - 10);
}

bool isBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

bool isControl(char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; }

// A character of a message: printable ones quoted, control bytes by their
// code (a NUL also by name), other bytes by their value.
std::string describeChar(char ch)
{
    const auto b = static_cast<unsigned char>(ch);
    if (isControl(ch)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", b);
        return std::string("control byte ") + hex + (b == 0 ? " (NUL)" : "");
    }
    if (b < 0x7f)
        return std::string("character '") + ch + "'";
    return "character byte " + std::to_string(b);
}

// Reads an n x n board's cells, row by row, into out's columns. Returns the
// largest value read: a foreign character reads as 255, above every n.
template <int n>
unsigned readCells(const char* cells, PuzzleLine& out)
{
    unsigned worst = 0;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const auto d = static_cast<uint8_t>(digitOf(cells[row * n + col]));
            worst = std::max(worst, unsigned{d});
            out.digit[col][row] = d;
        }
    return worst;
}

}  // namespace

bool parsePuzzleLine(std::string_view line, PuzzleLine& out, std::string* error)
{
    while (!line.empty() && isBlank(line.back()))
        line.remove_suffix(1);
    while (!line.empty() && isBlank(line.front()))
        line.remove_prefix(1);

    int box;
    if (line.size() == 81) {
        box = 3;
    } else if (line.size() == 256) {
        box = 4;
    } else {
        if (error) {
            // A stray control byte (a NUL from a binary file, say) is what
            // makes the count wrong: name it rather than the count.
            const auto control = std::find_if(line.begin(), line.end(), isControl);
            if (control != line.end())
                *error = describeChar(*control) + " at position " + std::to_string(control - line.begin() + 1) +
                         " in a puzzle line";
            else
                *error = "a puzzle line has 81 or 256 cells, this one has " + std::to_string(line.size());
        }
        return false;
    }
    const int n = box * box;
    // Read and checked in one go, without a branch per cell: this runs for
    // every line of a collection.
    PuzzleLine result;
    result.boxSize = box;
    const unsigned worst = box == 3 ? readCells<9>(line.data(), result) : readCells<16>(line.data(), result);
    if (worst > static_cast<unsigned>(n)) {
        if (error) {
            const auto bad = std::find_if(line.begin(), line.end(), [n](char ch) {
                return static_cast<unsigned>(digitOf(ch)) > static_cast<unsigned>(n);  // negative: foreign
            });
            *error = describeChar(*bad);
            *error += " at position " + std::to_string(bad - line.begin() + 1) + " is not a digit of a " +
                      std::to_string(n) + "x" + std::to_string(n) + " board";
        }
        return false;
    }
    out = result;
    return true;
}

void loadPuzzleLineGivens(const PuzzleLine& line)
{
    g_boxSize = static_cast<uint8_t>(line.boxSize);
    resetBoard();
    const int n = g_size;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row)
            if (line.digit[col][row] != 0)
                g_board[col][row].code = static_cast<uint8_t>(GIVEN_BASE + line.digit[col][row]);
}

std::string formatPuzzleLine(const PuzzleLine& line)
{
    const int n = line.boxSize * line.boxSize;
    std::string s;
    s.reserve(static_cast<size_t>(n * n));
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            s += charOf(line.digit[col][row]);
    return s;
}

PuzzleLine boardDigits()
{
    PuzzleLine line;
    line.boxSize = g_boxSize;
    const int n = g_size;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int code = g_board[col][row].code;
            line.digit[col][row] = static_cast<uint8_t>(code > 30 ? code % 30 : 0);
        }
    return line;
}

std::string formatBoardLine()
{
    const PuzzleLine line = boardDigits();
    const int n = g_size;
    std::string s;
    s.reserve(static_cast<size_t>(n * n));
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            s += charOf(line.digit[col][row]);
    return s;
}
