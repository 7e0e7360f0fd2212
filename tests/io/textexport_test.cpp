// SPDX-License-Identifier: MIT
#include "io/textexport.h"

#include <iconv.h>

#include "io/iotest.h"
#include "support/state.h"

namespace {

using TextExport = StateTest;

// Checks the text made from the global board, as code page 932 bytes, as a saved file and as
// UTF-8. The tests prepare the shared state, call an export function and compare the result with
// fixture files, a baseline export or lines built by hand. Where a test sets g_boxSize itself, it
// does so before resetBoard and writes the cell codes last. A cell code is a base, given or
// answer, plus the digit.
const std::string FULL_WIDTH_SPACE = "\x81\x40";

// The board of the 9x9 worked example: givens 5, 1, 9 and an answer 3.
void nineByNineExample()
{
    g_boxSize = 3;
    resetBoard();
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[4][1].code = ANSWER_BASE + 3;
    g_board[2][3].code = GIVEN_BASE + 1;
    g_board[8][8].code = GIVEN_BASE + 9;
}

// Returns the text before each CR LF, so "a\r\n\r\n" gives "a" and an empty string. Anything after
// the last CR LF is left out of the result and reported by the check at the end.
std::vector<std::string> splitCrLf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t pos = 0, end;
    while ((end = text.find("\r\n", pos)) != std::string::npos) {
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    EXPECT_EQ(pos, text.size()) << "text after the last CR LF";
    return lines;
}

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at every position and the loop
// would never end.
std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    for (size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

TEST_F(TextExport, NineByNineWorkedExampleByteForByte)
{
    nineByNineExample();
    EXPECT_EQ(textExportBytes(), readText(fixture("export_9x9.txt")));
}

TEST_F(TextExport, SixteenBySixteenFirstLines)
{
    g_boxSize = 4;
    resetBoard();
    g_board[0][0].code = GIVEN_BASE + 16;
    g_board[1][0].code = GIVEN_BASE + 10;
    g_board[3][0].code = ANSWER_BASE + 7;
    const std::string text = textExportBytes();
    const std::string head = readText(fixture("export_16x16_head.txt"));
    // The fixture holds just the beginning, so the export is cut to its length. A shorter export
    // gives a mismatch, not an exception.
    EXPECT_EQ(text.substr(0, head.size()), head);

    // Heading, empty line, 16 cell lines with 15 rulings between them and
    // the two borders, then the empty last line; every grid line 66 bytes.
    const std::vector<std::string> lines = splitCrLf(text);
    ASSERT_EQ(lines.size(), 2u + 33 + 1);
    for (size_t i = 2; i < 35; ++i)
        EXPECT_EQ(lines[i].size(), 66u) << "line " << i;
    EXPECT_EQ(lines.back(), "");
}

TEST_F(TextExport, EmptyBoardsShowEdgesOnly)
{
    // 9x9: the worked example with its four digits blanked.
    emptyBoard(3);
    std::string expected = readText(fixture("export_9x9.txt"));
    // A digit takes two bytes, a space and the figure, as does the full-width space, so the line
    // lengths stay the same.
    for (const char* digit : {" 5", " 3", " 1", " 9"})
        expected = replaceAll(expected, digit, FULL_WIDTH_SPACE);
    EXPECT_EQ(textExportBytes(), expected);

    // 16x16: thick edges after columns 3, 7, 11 and double rulings below rows
    // 3, 7, 11, nowhere else.
    emptyBoard(4);
    const std::vector<std::string> lines = splitCrLf(textExportBytes());
    ASSERT_EQ(lines.size(), 36u);
    const std::string thin = "\x84\xA0", thick = "\x81\x61";
    // Starts with the left border; each cell then adds four bytes, a blank and its right edge,
    // giving 2 + 16 * 4 = 66.
    std::string cellLine = thin;
    for (int col = 0; col < 16; ++col)
        cellLine += FULL_WIDTH_SPACE + (col == 3 || col == 7 || col == 11 ? thick : thin);
    for (int row = 0; row < 16; ++row) {
        EXPECT_EQ(lines[3 + 2 * row], cellLine) << "row " << row;
        if (row < 15) {
            const bool band = row == 3 || row == 7 || row == 11;
            const std::string& ruling = lines[4 + 2 * row];
            EXPECT_EQ(ruling.find("\x81\x81") != std::string::npos, band) << "below row " << row;
            EXPECT_EQ(ruling.find("\x84\x9F") != std::string::npos, !band) << "below row " << row;
        }
    }
}

TEST_F(TextExport, ModeStatusMarksAndDiagonalChangeNothing)
{
    nineByNineExample();
    const std::string expected = textExportBytes();
    struct Case {
        uint8_t mode, status;
        int32_t diagonal;
    };
    const Case cases[] = {
        {MODE_SETUP, STATUS_NONE, 1},    {MODE_ANSWER, STATUS_BADFILE, 0},  {MODE_ANSWERING, STATUS_CONFLICT, 1},
        {MODE_SOLVED, STATUS_SOLVED, 0}, {MODE_SOLVED, STATUS_MULTIPLE, 1},
    };
    for (const Case& c : cases) {
        nineByNineExample();
        g_mode = c.mode;
        g_status = c.status;
        g_diagonal = c.diagonal;
        // Cell (5, 5) is empty in the example, so a mark that leaked into the export would show up
        // there.
        g_board[5][5].mark[3] = MARK_EXCLUDED;
        EXPECT_EQ(textExportBytes(), expected) << int(c.mode) << " " << int(c.status) << " " << c.diagonal;
    }
    // A given and an answer of the same digit read alike.
    nineByNineExample();
    g_board[0][0].code = ANSWER_BASE + 5;
    g_board[4][1].code = GIVEN_BASE + 3;
    EXPECT_EQ(textExportBytes(), expected);
}

TEST_F(TextExport, SavesTheSameBytes)
{
    ScratchDir dir;
    nineByNineExample();
    std::string error;
    ASSERT_TRUE(saveTextExportAt((dir / "board.txt").string(), &error)) << error;
    EXPECT_EQ(readText(dir / "board.txt"), readText(fixture("export_9x9.txt")));
    EXPECT_FALSE(saveTextExportAt((dir / "missing" / "board.txt").string(), &error));
    // Neither the successful save nor the failed one may leave another file behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"board.txt"});
}

// The clipboard's picture is the export itself, decoded from code page 932
// by the C library and with LF line ends, for both sizes and every digit.
TEST_F(TextExport, Utf8PictureIsTheExportDecoded)
{
    for (int b : {3, 4}) {
        SCOPED_TRACE("box size " + std::to_string(b));
        g_boxSize = static_cast<uint8_t>(b);
        resetBoard();
        // Puts digit d in row d - 1, alternating givens and answers. The modulo wraps the largest
        // digit to column 0: with size 9, digit 9 goes to row 8, column 0.
        for (int d = 1; d <= g_size; ++d)
            g_board[d - 1][d % g_size].code = static_cast<uint8_t>((d % 2 ? GIVEN_BASE : ANSWER_BASE) + d);
        const std::string sjis = textExportBytes();
        iconv_t cd = iconv_open("UTF-8", "CP932");
        ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
        // Three bytes of output per input byte are enough for any code page 932 character, so
        // iconv cannot run out of room. The unused tail, counted in outLeft, is cut off
        // afterwards.
        std::string utf8(sjis.size() * 3, '\0');
        char* in = const_cast<char*>(sjis.data());
        char* out = utf8.data();
        size_t inLeft = sjis.size(), outLeft = utf8.size();
        ASSERT_NE(iconv(cd, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
        iconv_close(cd);
        utf8.resize(utf8.size() - outLeft);
        EXPECT_EQ(textExportUtf8(), replaceAll(utf8, "\r\n", "\n"));
        EXPECT_EQ(textExportUtf8().find('?'), std::string::npos);
    }
}

}  // namespace
