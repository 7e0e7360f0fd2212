// SPDX-License-Identifier: MIT
#include "support/state.h"

namespace {

using PuzzleLines = StateTest;

TEST_F(PuzzleLines, RoundTripBothSizes)
{
    // The line runs row by row, so the cell at column c and row r is character r * 9 + c.
    // Character 9, a 6, is therefore column 0 of row 1.
    const std::string nine = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
    givens(nine);
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_board[0][0].code, GIVEN_BASE + 5);
    EXPECT_EQ(g_board[1][0].code, GIVEN_BASE + 3);
    EXPECT_EQ(g_board[0][1].code, GIVEN_BASE + 6);
    EXPECT_EQ(formatBoardLine(), nine);

    std::string sixteen(256, '.');
    // Letters continue the digits after 9, with A for 10 and G for 16, and either case is read.
    // Index 17 is 16 + 1: column 1 of row 1.
    sixteen[0] = 'g';
    sixteen[17] = 'A';
    sixteen[255] = '0' + 9;
    givens(sixteen);
    EXPECT_EQ(g_size, 16);
    EXPECT_EQ(g_board[0][0].code, GIVEN_BASE + 16);
    EXPECT_EQ(g_board[1][1].code, GIVEN_BASE + 10);
    // The formatter writes capitals only, so the lowercase g that was read comes back as G.
    sixteen[0] = 'G';
    EXPECT_EQ(formatBoardLine(), sixteen);
}

TEST_F(PuzzleLines, BadLinesNameTheFault)
{
    struct Case {
        std::string line;
        std::string mentions;
    };
    // Positions in the messages count from 1: forty dots put the x at position 41.
    const Case cases[] = {
        {std::string(80, '.'), "80"},
        {std::string(82, '.'), "82"},
        {std::string(40, '.') + "x" + std::string(40, '.'), "position 41"},
        {std::string(80, '.') + "A", "position 81"},  // 10 is no digit of a 9x9 board
        {std::string(255, '.') + "H", "position 256"},
        // Control bytes by their code and position, whatever the length.
        {std::string(81, '.') + std::string(1, '\0'), "control byte 0x00 (NUL) at position 82"},
        {std::string(1, '\0'), "control byte 0x00 (NUL) at position 1"},
        {std::string(30, '.') + "\x7f" + std::string(50, '.'), "control byte 0x7F at position 31"},
        {std::string(30, '.') + "\x1b" + std::string(60, '.'), "control byte 0x1B at position 31"},
        {std::string(40, '.') + "\xc3" + std::string(40, '.'), "character byte 195 at position 41"},
    };
    for (const Case& c : cases) {
        PuzzleLine p;
        std::string error;
        EXPECT_FALSE(parsePuzzleLine(c.line, p, &error)) << c.line;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // A zero means an empty cell as a dot does, and the line end is not counted: 83 bytes still
    // make 81 cells.
    PuzzleLine p;
    EXPECT_TRUE(parsePuzzleLine(std::string(81, '0') + "\r\n", p));
}

}  // namespace
