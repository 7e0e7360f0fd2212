// SPDX-License-Identifier: MIT
// dolkamine-cli text in UTF-8: on a terminal by default, with --utf8 anywhere;
// a file or a pipe keeps the Shift_JIS bytes.
#include "cli/cli.h"
#include "cli/exportutf8.h"

#include <iconv.h>

#include <sstream>

#include "io/datafile.h"
#include "io/iotest.h"
#include "io/textexport.h"
#include "support/state.h"

namespace {

using TextUtf8 = StateTest;

// Checks the conversion of the text export to UTF-8 at three levels: whole boards against iconv,
// short byte strings against fixed results, and complete command runs. The export is built from
// the global board state, so each test that needs it fills or loads a board first. Whether output
// is a terminal is just a flag passed in the streams, so both situations run without a real one.
struct TextRun {
    int code;
    std::string out, err;
};

TextRun cli(const std::vector<std::string>& args, bool outIsTerminal)
{
    std::istringstream in;
    std::ostringstream out, err;
    CliStreams io{in, out, err, false, outIsTerminal};
    const int code = runCli(args, io);
    return {code, out.str(), err.str()};
}

// The C library's own code page 932 converter, as a second opinion.
std::string iconvToUtf8(const std::string& sjis)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Both failure texts are returned as if they were the conversion, so the comparison fails and
    // shows the cause.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return "(no CP932 converter)";
    // One input byte becomes at most three in UTF-8, as a half-width katakana does. The unused
    // tail is cut off below using what iconv leaves in outLeft.
    std::string in = sjis, out(sjis.size() * 3 + 16, '\0');
    char* src = in.data();
    char* dst = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    const size_t r = iconv(cd, &src, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        return "(iconv failed)";
    out.resize(out.size() - outLeft);
    return out;
}

TEST_F(TextUtf8, ConversionAgreesWithTheCodePageForBothSizes)
{
    for (int b : {3, 4}) {
        g_boxSize = static_cast<uint8_t>(b);
        resetBoard();
        const int n = b * b;
        // The step of 5 shares no factor with 9 or 16, so each digit gets its own row and column:
        // for n=9 the columns are 0, 5, 1, 6, 2, 7, 3, 8, 4. Even i places a given, odd i an
        // answer.
        for (int i = 0; i < n; ++i)  // every digit, givens and answers
            g_board[i][(i * 5) % n].code = static_cast<uint8_t>((i % 2 ? ANSWER_BASE : GIVEN_BASE) + i + 1);
        const std::string sjis = textExportBytes();
        const std::string utf8 = exportToUtf8(sjis);
        EXPECT_EQ(utf8, iconvToUtf8(sjis)) << "box size " << b;
        // No replacement character may appear, so every character exported for these boards has a
        // real conversion.
        EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos) << "box size " << b;
    }
}

TEST_F(TextUtf8, UnknownAndCutCharactersShowAsReplacements)
{
    struct Case {
        std::string in, out;
    };
    // An unknown two-byte character yields one replacement, not two, and an unknown single byte
    // leaves the "y" after it intact. A lead byte with nothing following also gives exactly one.
    const std::vector<Case> cases = {
        {"a\r\n", "a\r\n"},
        {"\x84\xA1", "┌"},
        {"\x88\x9F", "\xEF\xBF\xBD"},  // a kanji the export never writes
        {"x\xB1y", "x\xEF\xBF\xBDy"},  // a half-width katakana
        {"\x84", "\xEF\xBF\xBD"},      // a lead byte at the end
        {"\x84\xA1\x84", "┌\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exportToUtf8(c.in), c.out) << c.in;
}

TEST_F(TextUtf8, TerminalFilesPipesAndTheOptions)
{
    ScratchDir dir;
    const std::string dlk = fixture("worked_example.dlk").string();
    ASSERT_TRUE(loadDataFileAt(dlk));
    const std::string sjis = textExportBytes();
    const std::string utf8 = exportToUtf8(sjis);
    // If both encodings were equal, the cases below could not tell which one was written.
    ASSERT_NE(sjis, utf8);
    const std::string file = (dir / "out.txt").string();
    struct Case {
        std::vector<std::string> args;
        bool terminal;
        const std::string* expected;  // on standard output, or in out.txt with -o
    };
    const std::vector<Case> cases = {
        {{"text", dlk}, false, &sjis},
        {{"text", dlk}, true, &utf8},
        {{"text", "--utf8", dlk}, false, &utf8},
        {{"text", "--shift-jis", dlk}, true, &sjis},
        {{"text", dlk, "-o", file}, true, &sjis},
        {{"text", "--utf8", dlk, "-o", file}, false, &utf8},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, so old output cannot pass for new. A file that does
        // not exist is no error here.
        std::filesystem::remove(file);
        const TextRun r = cli(c.args, c.terminal);
        // Recognises a file case by "-o" as the second to last argument, so new cases must keep
        // the file name last.
        const bool toFile = c.args.size() > 2 && c.args[c.args.size() - 2] == "-o";
        SCOPED_TRACE(c.args[1] + (c.terminal ? " on a terminal" : "") + (toFile ? " to a file" : ""));
        EXPECT_EQ(r.code, EXIT_OK) << r.err;
        if (toFile) {
            EXPECT_EQ(r.out, "");
            const Bytes written = readBytes(file);
            EXPECT_EQ(std::string(written.begin(), written.end()), *c.expected);
        } else {
            EXPECT_EQ(r.out, *c.expected);
        }
    }
    // Giving both encoding options is a usage error, even on a terminal, and the message has to
    // say that they exclude each other.
    const TextRun both = cli({"text", "--utf8", "--shift-jis", dlk}, true);
    EXPECT_EQ(both.code, EXIT_USAGE);
    EXPECT_NE(both.err.find("exclude"), std::string::npos) << both.err;
}

}  // namespace
