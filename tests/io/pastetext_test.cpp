// SPDX-License-Identifier: MIT
// Puzzles read from pasted text: puzzle lines and grids in the usual plain
// forms are taken, anything else is refused with its fault.
#include "io/pastetext.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "board/puzzleline.h"

namespace {

// The cells run row by row, so row r and column c stand at r * 9 + c, with a dot for an empty
// cell. The cases below lean on its first six cells being empty: one writes 000000 over them and
// still expects this same line. Another puts an A in the first cell. Choose a replacement with
// that in mind.
const std::string LINE9 = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";

// LINE9 as nine rows of nine characters, with the given row and box separators.
std::string grid9(const std::string& empty, const std::string& cellSep, const std::string& boxSep,
                  const std::string& rule)
{
    std::string out;
    for (int row = 0; row < 9; ++row) {
        // The rule goes above rows 3 and 6 only, never before the first row or after the last. An
        // empty rule adds no line at all, while a rule of one blank gives a blank line between the
        // bands.
        if (row > 0 && row % 3 == 0 && !rule.empty())
            out += rule + "\n";
        for (int col = 0; col < 9; ++col) {
            if (col > 0)
                out += col % 3 == 0 ? boxSep : cellSep;
            // Row 3, column 0 reads index 27, the first cell of the fourth row.
            const char c = LINE9[static_cast<size_t>(row * 9 + col)];
            out += c == '.' ? empty : std::string(1, c);
        }
        out += "\n";
    }
    return out;
}

std::string line16()
{
    // A 16 x 16 line with every digit once in the first row, the rest empty.
    std::string s = "123456789ABCDEFG";
    // 16 cells are filled and 240 are empty, which makes the 256 a 16 x 16 line needs.
    s += std::string(256 - 16, '.');
    return s;
}

// The cells of a line with a blank between every two of them.
std::string spaced(const std::string& line)
{
    std::string out;
    for (char c : line) {
        // The blank goes before each cell but the first, so none trails: 81 cells become 161
        // characters.
        if (!out.empty())
            out += ' ';
        out += c;
    }
    return out;
}

// A text of exactly size bytes: line, a line end, then blanks.
std::string padded(const std::string& line, size_t size)
{
    std::string text = line + "\n";
    // The line and its line end take 82 bytes for LINE9. A smaller size would cut into the puzzle,
    // as resize shortens as well as pads.
    text.resize(size, ' ');
    return text;
}

std::string grid16(bool lowerCase)
{
    std::string s = line16(), out;
    for (int row = 0; row < 16; ++row) {
        std::string r = s.substr(static_cast<size_t>(row * 16), 16);
        if (lowerCase)
            for (char& c : r)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // These rows end in CR LF, unlike those of grid9, so the reader must not count the CR as a
        // cell.
        out += r + "\r\n";
    }
    return out;
}

TEST(PasteText, GoodTextsGiveThePuzzle)
{
    struct Case {
        const char* what;
        std::string text;
        std::string expected;  // as a puzzle line
    };
    // Where a text holds two grids, the first is expected. It has to be closed by something: a
    // rule line, a blank line, or a row of another length such as 123. The solution grid has 1 in
    // each empty cell, so reading it by mistake would give a different line.
    const Case cases[] = {
        {"a bare puzzle line", LINE9, LINE9},
        {"a line with blanks and CR LF around it", "  " + LINE9 + " \r\n", LINE9},
        {"the first puzzle line after other text", "Puzzle of the day:\n" + LINE9 + "\n" + std::string(81, '1'), LINE9},
        {"a line with zeros", std::string(LINE9).replace(0, 6, "000000"), LINE9},
        {"our own copy: the line, then the picture", LINE9 + "\n\n　　簡易ドルカミーネ３２\n┌─┬─┐\n", LINE9},
        {"a 16 x 16 line", line16(), line16()},
        {"rows of dots", grid9(".", "", "", ""), LINE9},
        {"rows with zeros and blanks", grid9("0", " ", " ", ""), LINE9},
        {"rows with bars and rules", grid9(".", " ", " | ", "------+-------+------"), LINE9},
        {"rows with underscores and pluses", grid9("_", "", "|", "---+---+---"), LINE9},
        {"rows with stars and blank lines between the bands", grid9("*", "", " ", " "), LINE9},
        {"a grid after a heading", "Sudoku #12\n" + grid9(".", " ", " | ", "------+-------+------"), LINE9},
        {"a grid with a blank line after it and text", grid9(".", "", "", "") + "\nsolution below\n", LINE9},
        {"16 rows of 16", grid16(false), line16()},
        {"16 rows of 16 in lower case", grid16(true), line16()},
        {"a line with a blank between every two cells", "Puzzle:\n" + spaced(LINE9) + "\n", LINE9},
        {"a 16 x 16 line with blanks and bars", spaced(line16().substr(0, 128)) + " | " + spaced(line16().substr(128)),
         line16()},
        {"a grid, a rule line and its solution grid",
         grid9(".", " ", " | ", "------+-------+------") + "------+-------+------\n" + grid9("1", " ", " | ", ""),
         LINE9},
        {"a grid, a blank line and another grid", grid9("0", "", "", "") + "\n" + grid9("*", "", "", ""), LINE9},
        {"16 rows of 16, then a line of ====", grid16(false) + "================\n" + grid16(true), line16()},
        {"a grid ended by a shorter row", grid9(".", "", "", "") + "123\n", LINE9},
        {"a text of the longest length read", padded(LINE9, PASTE_TEXT_LIMIT), LINE9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.text);
        PuzzleLine p;
        const PasteFault fault = puzzleFromText(c.text, p);
        EXPECT_EQ(fault, PasteFault::NONE);
        // A refused text leaves nothing worth formatting, and the loop goes on to the remaining
        // cases.
        if (fault == PasteFault::NONE) {
            EXPECT_EQ(formatPuzzleLine(p), c.expected);
        }
    }
}

TEST(PasteText, BadTextsAreRefused)
{
    struct Case {
        const char* what;
        std::string text;
        PasteFault fault;
    };
    std::string eightRows = grid9(".", "", "", "");
    // The search starts before the final line end, so it finds the one closing row 8. Of 90 bytes,
    // it finds index 79 and erases from 80, leaving eight whole rows.
    eightRows.erase(eightRows.rfind('\n', eightRows.size() - 2) + 1);
    std::string shortRow = grid9(".", "", "", "");
    // Takes the fourth cell out of the first row, leaving eight cells there and nine in the
    // others.
    shortRow.erase(3, 1);
    // EMPTY is for texts of nothing but blanks and line ends within the length limit; blanks past
    // the limit give NO_PUZZLE instead. The note is inserted at byte 30, just after three rows of
    // ten bytes, so it splits the grid between rows. The binary text is given its length of 4,
    // since its leading NUL would otherwise end the string at once.
    const Case cases[] = {
        {"nothing", "", PasteFault::EMPTY},
        {"blanks and line ends", " \r\n\t\n", PasteFault::EMPTY},
        {"ordinary text", "こんにちは、数独を貼ります", PasteFault::NO_PUZZLE},
        {"a line of 80 cells", LINE9.substr(1), PasteFault::NO_PUZZLE},
        {"a line of 82 cells", LINE9 + "1", PasteFault::NO_PUZZLE},
        {"a line with a stray letter", std::string(LINE9).replace(5, 1, "x"), PasteFault::NO_PUZZLE},
        {"eight rows", eightRows, PasteFault::NO_PUZZLE},
        {"a row one cell short", shortRow, PasteFault::NO_PUZZLE},
        {"a 9 x 9 grid with a 10", std::string(grid9(".", "", "", "")).replace(0, 1, "A"), PasteFault::NO_PUZZLE},
        {"a grid cut by text", grid9(".", "", "", "").insert(30, "note\n"), PasteFault::NO_PUZZLE},
        {"two grids run together", grid9(".", "", "", "") + grid9(".", "", "", ""), PasteFault::NO_PUZZLE},
        {"a grid with a row more", grid9(".", "", "", "") + "123456789\n", PasteFault::NO_PUZZLE},
        {"a line of 80 cells with blanks", spaced(LINE9.substr(1)), PasteFault::NO_PUZZLE},
        {"a line of 81 cells with a 10", spaced(std::string(LINE9).replace(0, 1, "A")), PasteFault::NO_PUZZLE},
        {"a puzzle line in a text one byte too long", padded(LINE9, PASTE_TEXT_LIMIT + 1), PasteFault::NO_PUZZLE},
        {"blanks one byte too many", std::string(PASTE_TEXT_LIMIT + 1, ' '), PasteFault::NO_PUZZLE},
        {"binary bytes", std::string("\x00\xff\x81\x40", 4), PasteFault::NO_PUZZLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleLine p;
        // LINE9 has an empty cell here, so a reader that filled the puzzle before finding the
        // fault would be likely to lose the 7.
        p.digit[3][3] = 7;  // untouched on failure
        EXPECT_EQ(puzzleFromText(c.text, p), c.fault);
        EXPECT_EQ(p.digit[3][3], 7);
    }
}

}  // namespace

// The diagonal line of a copy, on a line of its own, found wherever it
// stands; anything like it but not it says nothing. The puzzle is read
// around it as before.
TEST(PasteText, DiagonalLineIsFoundOnALineOfItsOwn)
{
    const std::string d(DIAGONAL_LINE);
    struct Case {
        std::string text;
        bool marked;
        bool puzzle;  // LINE9 is read from the text
    };
    // The two flags are checked apart, as a text can hold a puzzle without the mark. When the mark
    // shares a line with the cells, both are lost: it is not alone on its line, and the line is no
    // longer only cells. A text over the length limit gives neither, even with both in it.
    const Case cases[] = {
        {LINE9 + "\n" + d + "\n\npicture\n", true, true},
        {LINE9 + "\r\n  " + d + " \t\r\n", true, true},
        {"# DIAGONAL\n" + grid9(".", "", "", ""), true, true},
        {LINE9 + "\n\n", false, true},
        {LINE9 + "\n# diagonals\n", false, true},
        {LINE9 + "\ndiagonal\n", false, true},
        {LINE9 + " " + d + "\n", false, false},
        {padded(LINE9 + "\n" + d, PASTE_TEXT_LIMIT + 1), false, false},
    };
    for (const Case& c : cases) {
        // One text is longer than PASTE_TEXT_LIMIT, so the trace shows only the first 120 bytes.
        SCOPED_TRACE(c.text.substr(0, 120));
        EXPECT_EQ(textMarksDiagonal(c.text), c.marked);
        PuzzleLine p;
        const bool read = puzzleFromText(c.text, p) == PasteFault::NONE;
        EXPECT_EQ(read, c.puzzle);
        // The mark must not change the cells read, so the result is compared with plain LINE9.
        if (read) {
            EXPECT_EQ(formatPuzzleLine(p), LINE9);
        }
    }
}
