// SPDX-License-Identifier: MIT
#include "cli/cli.h"
#include "cli/clitools.h"
#include "cli/verdict.h"

#include <algorithm>
#include <fstream>
#include <ios>
#include <sstream>

#include "gen/daily.h"
#include "gen/setter.h"
#include "io/datafile.h"
#include "io/gamestore.h"
#include "io/iotest.h"
#include "support/state.h"

namespace {

using Cli = StateTest;

// The exit code and both outputs of one run, kept apart because many tests require one stream to
// be empty while the other holds text.
struct CliRun {
    int code;
    std::string out, err;
};

// Runs a command inside the test process, with strings in place of the standard streams. The
// arguments start at the command name, without a program name. errIsTerminal decides whether a
// progress bar may be drawn on the error stream.
CliRun cli(const std::vector<std::string>& args, const std::string& input = "", bool errIsTerminal = false)
{
    std::istringstream in(input);
    std::ostringstream out, err;
    CliStreams io{in, out, err, errIsTerminal};
    const int code = runCli(args, io);
    return {code, out.str(), err.str()};
}

// Lets an assertion end in << r, so a failure shows the exit code and both streams of the run.
std::ostream& operator<<(std::ostream& os, const CliRun& r)
{
    return os << "exit " << r.code << "\n--- stdout:\n" << r.out << "--- stderr:\n" << r.err;
}

// The well-known puzzle and its solution; singles and a few pairs solve it.
const std::string CLASSIC = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// One digit per cell, row by row, so character 9 * row + col is the cell at that column and row.
// The tests compare it directly with the board strings the commands print.
const std::string CLASSIC_SOLUTION =
    "534678912672195348198342567859761423426853791713924856961537284287419635345286179";
// The solution less the corners of a rectangle in rows 3 and 4, columns 5
// and 8, holding 1 and 3 crosswise: two solutions.
const std::string RECTANGLE = "53467891267219534819834256785976.42.42685.79.713924856961537284287419635345286179";
// Two 5s in the first row.
const std::string REPEATED = "55" + std::string(79, '.');
// A very hard puzzle that the trial search cannot finish.
const std::string BEYOND = "..6..1....5..3....9..4....7..1....2..3..9....4..5....13.....68....3..2....2..8..3";
// Unique only with the diagonal rule.
const std::string DIAGONAL = "....4.3.....9....88.62.....68..2.1...49.1.28...1.7..39.....24.37....4.....4.8....";

// What the automatic-answer button leaves for a puzzle line, as a solve
// --json object: computed here from the board and solver operations.
std::string buttonResult(const std::string& line, int diagonal = 0)
{
    // The solver works on program-wide state, so whatever an earlier command left must go before
    // the puzzle is loaded. The mode, rule and status are then set by hand before the solve.
    resetProgramState();
    PuzzleLine p;
    EXPECT_TRUE(parsePuzzleLine(line, p));
    loadPuzzleLineGivens(p);
    g_mode = MODE_ANSWER;
    g_diagonal = diagonal;
    g_status = STATUS_NONE;
    solvePuzzle();
    // g_status itself is the index here, so the names must stand in the order of the status codes:
    // 5 gives "multiple" and 6 gives "solved".
    const char* names[] = {"none", "conflict", "unsolvable", "badfile", "analysing", "multiple", "solved"};
    std::string stars = "null";
    // Each star covers four points of difficulty: 0 to 3 is one star, 4 to 7 two, 8 to 11 three,
    // 12 to 15 four, and 16 or more five. A puzzle that was not solved has no stars, written as
    // null.
    if (g_status == STATUS_SOLVED)
        stars = std::to_string(g_difficulty < 4    ? 1
                               : g_difficulty < 8  ? 2
                               : g_difficulty < 12 ? 3
                               : g_difficulty < 16 ? 4
                                                   : 5);
    // The cell and digit of a second solution mean something only after the multiple status;
    // otherwise the member is null.
    std::string alt = "null";
    if (g_status == STATUS_MULTIPLE)
        alt = "{\"col\":" + std::to_string(g_altCol) + ",\"row\":" + std::to_string(g_altRow) +
              ",\"digit\":" + std::to_string(g_altDigit) + "}";
    // The text is built from the globals before the reset below wipes them. The member order and
    // the line end matter, since tests compare the whole string with the command's output.
    const std::string result =
        "{\"status\":\"" + std::string(names[g_status]) + "\",\"code\":" + std::to_string(g_status) +
        ",\"difficulty\":" + std::to_string(g_difficulty) + ",\"stars\":" + stars + ",\"alt\":" + alt +
        ",\"remaining\":" + std::to_string(g_remaining) + ",\"board\":\"" + formatBoardLine() + "\"}\n";
    resetProgramState();
    return result;
}

TEST_F(Cli, EveryCommandHasHelp)
{
    // Both spellings of the flag must work without the command's usual input argument, and the
    // help goes to standard output, not to the error stream. The rfind with position 0 tests for a
    // prefix.
    for (const std::string name : {"solve", "batch", "count", "generate", "check", "minimize", "convert", "text"}) {
        for (const std::string flag : {"--help", "-h"}) {
            const CliRun r = cli({name, flag});
            EXPECT_EQ(r.code, EXIT_OK) << r;
            EXPECT_EQ(r.out.rfind("Usage: dolkamine-cli " + name, 0), 0u) << r;
            EXPECT_EQ(r.err, "");
        }
    }
    const CliRun r = cli({"--help"});
    EXPECT_EQ(r.code, EXIT_OK);
    for (const char* name : {"solve", "batch", "count", "convert", "text", "Exit codes"})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

TEST_F(Cli, HelpCommandShowsTheCommandsHelp)
{
    for (const std::string name : {"solve", "batch", "count", "hint", "generate", "convert", "text"}) {
        const CliRun asked = cli({"help", name});
        // The expected text is the command's own --help output, so the two ways of asking cannot
        // drift apart.
        const CliRun flag = cli({name, "--help"});
        EXPECT_EQ(asked.code, EXIT_OK) << asked;
        EXPECT_EQ(asked.out, flag.out) << name;
        EXPECT_EQ(asked.err, "");
    }
    const CliRun overall = cli({"help"});
    EXPECT_EQ(overall.code, EXIT_OK);
    EXPECT_EQ(overall.out, cli({"--help"}).out);
    // An unknown command name and a second name after a valid one are both usage errors, and no
    // help text may reach standard output then.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"help", "frobnicate"}, std::vector<std::string>{"help", "solve", "batch"}}) {
        const CliRun r = cli(bad);
        EXPECT_EQ(r.code, EXIT_USAGE) << r;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(Cli, VersionIsTheProjectsVersion)
{
    for (const std::string flag : {"--version", "-V"}) {
        const CliRun r = cli({flag});
        EXPECT_EQ(r.code, EXIT_OK) << r;
        // The version is a macro holding a string literal, joined to its neighbours when the test
        // is compiled. Test and program must be built with the same value.
        EXPECT_EQ(r.out, "dolkamine-cli " DOLKAMINE_VERSION "\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Cli, UsageErrorsExitTwo)
{
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    };
    // Many cases sit just outside a range: 0 and 257 for 1 to 256 jobs, or 10^18 + 1 for the
    // limit. The files named here, such as a.dlk and in.txt, are not created by the test, so
    // arguments have to be judged before any input is opened; otherwise the exit code would be
    // that of bad input.
    const Case cases[] = {
        {{}, "Usage:"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"solve"}, "missing INPUT"},
        {{"solve", "--bogus", CLASSIC}, "unknown option '--bogus'"},
        {{"solve", CLASSIC, CLASSIC}, "unexpected argument"},
        {{"solve", CLASSIC, "-o"}, "-o needs a value"},
        {{"batch", "--json", "a", "b"}, "unexpected argument 'b'"},
        {{"batch", "-x"}, "unknown option '-x'"},
        {{"batch", "--jobs", "0", "-"}, "--jobs takes a whole number from 1 to 256, not '0'"},
        {{"batch", "--jobs=257", "-"}, "not '257'"},
        {{"batch", "--jobs", "2x", "-"}, "not '2x'"},
        {{"count", "--limit", "0", "-"}, "--limit takes a whole number from 1 to 10^18, not '0'"},
        {{"count", "--limit=1000000000000000001"}, "not '1000000000000000001'"},
        {{"count", "--keep-going"}, "unknown option '--keep-going'"},
        {{"batch", "--first-line", "0", "-"}, "--first-line takes a whole number from 1 to 10^18, not '0'"},
        {{"count", "--first-line=x"}, "not 'x'"},
        {{"count", "--jobs", "300"}, "not '300'"},
        {{"generate", "--size", "12"}, "--size takes 9 or 16, not '12'"},
        {{"generate", "--stars", "6"}, "--stars takes 1 to 5 or 'any', not '6'"},
        {{"generate", "--symmetry", "spiral"}, "not 'spiral'"},
        {{"generate", "--count", "0"}, "--count takes a whole number from 1 to 100000, not '0'"},
        {{"generate", "--seed", "-3"}, "--seed takes a whole number from 0"},
        {{"generate", "--seed", "x"}, "--seed takes a whole number"},
        {{"generate", "--budget", "0"}, "--budget takes a number of seconds above 0, not '0'"},
        {{"generate", "--count", "2", "-o", "a.dlk"}, "-o writes one puzzle"},
        {{"generate", "-o", "a.txt"}, "-o names a data file"},
        {{"generate", "extra"}, "unexpected argument 'extra'"},
        {{"generate", "--daily", "2026-02-29"}, "(month 2 of 2026 has no day 29), not '2026-02-29'"},
        {{"generate", "--daily", "2026-13-01"}, "there is no month 13"},
        {{"generate", "--daily", "26-1-5"}, "--daily takes a date YYYY-MM-DD (a date is written YYYY-MM-DD)"},
        {{"generate", "--size", "16", "--daily", "tomorrow"}, "not 'tomorrow'"},
        {{"generate", "--daily", "2026-01-05", "2026-01-06"}, "unexpected argument '2026-01-06'"},
        {{"generate", "--daily", "--stars", "3"}, "--daily makes the day's one puzzle: it takes no --stars"},
        {{"generate", "--seed", "4", "--daily"}, "it takes no --seed"},
        {{"generate", "--daily", "--symmetry", "none"}, "it takes no --symmetry"},
        {{"generate", "--daily", "--count", "2"}, "it takes no --count"},
        {{"convert", "a.dlk"}, "missing OUT"},
        {{"convert", "in.txt", "out.txt"}, "which way"},
        {{"convert", "-", "-"}, "which way"},
        {{"convert", "in.dlk", "out.DLK"}, "both"},
        {{"text"}, "missing IN.dlk"},
        {{"text", "a.dlk", "--diagonal"}, "unknown option '--diagonal'"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, EXIT_USAGE) << r;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r;
        // Nothing may reach standard output on a usage error, so a program reading it through a
        // pipe never takes the message for a result.
        EXPECT_EQ(r.out, "") << r;
    }
}

TEST_F(Cli, BadInputExitsThreeNamingTheFault)
{
    ScratchDir dir;
    // Byte 1 of a data file is its mode. The 7 put there is refused, and the message gives the
    // offset and the field.
    Bytes bad = readBytes(fixture("worked_example.dlk"));
    bad[1] = '7';
    writeBytes(dir / "bad.dlk", bad);
    writeBytes(dir / "short.dlk", readBytes(fixture("worked_example.dlk")));
    // Cut to 500 bytes, the file holds offsets 0 to 499, so the first missing byte is at offset
    // 500, as the message says.
    std::filesystem::resize_file(dir / "short.dlk", 500);
    writeBytes(dir / "two.txt", Bytes(CLASSIC.begin(), CLASSIC.end()));
    {
        std::ofstream two(dir / "two.txt", std::ios::app);
        two << "\n# comment\n" << CLASSIC << "\n";
    }
    // A comment and an empty line: the file can be read, but holds no puzzle.
    writeBytes(dir / "none.txt", Bytes{'#', '\n', '\n'});
    const std::string badDlk = (dir / "bad.dlk").string();
    const std::string shortDlk = (dir / "short.dlk").string();

    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {{"solve", CLASSIC.substr(1)}, "", {"81 or 256", "has 80"}},
        {{"solve", CLASSIC.substr(0, 40) + "x" + CLASSIC.substr(41)}, "", {"'x'", "position 41"}},
        {{"solve", "-"}, "\n# a comment\n" + CLASSIC + "z\n", {"standard input:3:", "82"}},
        {{"solve", "-"}, "", {"standard input", "no puzzle line"}},
        {{"solve", (dir / "missing.dlk").string()}, "", {"cannot read", "missing.dlk"}},
        {{"solve", badDlk}, "", {badDlk, "offset 1", "mode"}},
        {{"solve", shortDlk}, "", {"offset 500", "ends after 500 bytes"}},
        {{"solve", (dir / "two.txt").string()}, "", {"more than one puzzle line", "lines 1 and 3"}},
        {{"solve", (dir / "none.txt").string()}, "", {"no puzzle line"}},
        {{"text", badDlk}, "", {"offset 1"}},
        {{"text", "-"}, "3", {"standard input", "ends after 1 byte,"}},
        {{"convert", badDlk, "-"}, "", {"offset 1"}},
        {{"convert", "-", (dir / "out.dlk").string()}, CLASSIC + "0", {"has 82"}},
        {{"batch"},
         "# header\n" + CLASSIC + "\n\n" + std::string(256, '.').replace(9, 1, "H") + "\n",
         {"standard input:4:", "position 10"}},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args, c.input);
        EXPECT_EQ(r.code, EXIT_BAD_INPUT) << r;
        for (const std::string& m : c.mentions)
            EXPECT_NE(r.err.find(m), std::string::npos) << "missing '" << m << "' in\n" << r;
        EXPECT_EQ(r.out, "") << r;
    }
    // The convert case names this file as its output, but its input has 82 cells. A refused input
    // must not leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.dlk"));
}

// An output stream that refuses every byte, like a closed pipe or a full disk.
struct RefusingBuffer : std::streambuf {
    // Single characters arrive through overflow and blocks through xsputn. Refusing in both puts
    // the stream in an error state however the command writes.
    int overflow(int) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Input is read whole from a file (straight into a buffer of its size) or
// from the input stream (in small pieces), and never past the bound asked for.
TEST_F(Cli, InputIsReadWholeUpToItsBound)
{
    ScratchDir dir;
    // The letters step by 7 through the alphabet: a, h, o, v, c and so on, repeating only after 26
    // bytes. A lost, doubled or swapped piece therefore shifts the pattern, unless the shift is a
    // multiple of 26.
    std::string bytes(40000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + i * 7 % 26);
    writeBytes(dir / "big.txt", Bytes(bytes.begin(), bytes.end()));
    writeBytes(dir / "empty.txt", Bytes());
    const std::string big = (dir / "big.txt").string();
    struct Case {
        std::string arg, stream;
        size_t bound;
        std::string expected;
    };
    // The bounds lie above, below and exactly at the length of 40000. A bound smaller than the
    // input cuts it without an error, and an empty file or stream gives an empty string.
    const Case cases[] = {
        {big, "", 1 << 20, bytes},
        {big, "", 1000, bytes.substr(0, 1000)},
        {big, "", 40000, bytes},
        {"-", bytes, 1 << 20, bytes},
        {"-", bytes, 20000, bytes.substr(0, 20000)},
        {(dir / "empty.txt").string(), "", 1 << 20, ""},
        {"-", "", 1 << 20, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.stream);
        std::ostringstream out, err;
        CliStreams io{in, out, err, false};
        const std::string read = readInput(c.arg, io, c.bound);
        // The sizes are compared first because they make a short message. The contents are
        // compared as a plain bool, so that a failure does not print 40000 bytes.
        EXPECT_EQ(read.size(), c.expected.size()) << c.arg << " bound " << c.bound;
        EXPECT_TRUE(read == c.expected) << c.arg << " bound " << c.bound;
    }
}

TEST_F(Cli, UnwritableOutputExitsFourAndLeavesNothing)
{
    ScratchDir dir;
    const std::string dlk = (dir / "in.dlk").string();
    // The input file must be good, so that the runs below can fail only at writing.
    ASSERT_EQ(cli({"convert", CLASSIC, dlk}).code, EXIT_OK);
    // The parent folder does not exist, so no file can be created under this name.
    const std::string nowhere = (dir / "no-such-folder" / "out").string();
    const std::vector<std::string> cases[] = {
        {"solve", "-o", nowhere + ".dlk", CLASSIC}, {"text", dlk, "-o", nowhere + ".txt"},
        {"convert", CLASSIC, nowhere + ".dlk"},     {"convert", dlk, nowhere + ".txt"},
        {"text", dlk, "-o", dir.path().string()},  // a folder
    };
    for (const auto& args : cases) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.code, EXIT_NO_OUTPUT) << r;
        EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r;
    }
    // Only the input is left in the folder: a failed write leaves neither a partial result nor a
    // temporary file.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in.dlk"});

    // Standard output that cannot be written.
    const std::vector<std::string> toStdout[] = {
        {"solve", CLASSIC}, {"batch"}, {"text", dlk}, {"convert", dlk, "-"}, {"--help"}};
    // Each run gets a buffer and stream of its own, because a stream that has failed once stays
    // failed. Help is included: it too must report that its text was not written.
    for (const auto& args : toStdout) {
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::istringstream in(CLASSIC + "\n");
        std::ostringstream err;
        CliStreams io{in, out, err, false};
        EXPECT_EQ(runCli(args, io), EXIT_NO_OUTPUT) << args[0] << "\n" << err.str();
    }
}

TEST_F(Cli, SolveReportsWhatTheButtonLeaves)
{
    struct Case {
        std::string line;
        int diagonal;
        std::string verdict;  // the status line, as the window shows it
    };
    const Case cases[] = {
        {CLASSIC, 0, "解けました．　難易度＝★☆☆☆☆"},
        {RECTANGLE, 0, "この問題には別解があります．○＝3  (col 5, row 3)"},
        {REPEATED, 0, "同列または同枠内に同じ数字があります"},
        {BEYOND, 0, "このプログラムでは解けません"},
        {DIAGONAL, 1, "解けました．　難易度＝★★☆☆☆"},
        {DIAGONAL, 0, "このプログラムでは解けません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + (c.diagonal ? " diagonal" : ""));
        std::vector<std::string> args = {"solve", c.line};
        // Options go right after the command name, before the puzzle line. The --json inserted
        // later lands in front of --diagonal, so the last case but one runs solve --json
        // --diagonal with its line.
        if (c.diagonal)
            args.insert(args.begin() + 1, "--diagonal");
        const CliRun text = cli(args);
        ASSERT_EQ(text.code, EXIT_OK) << text;
        // Only the first line is the verdict; the grid follows it.
        EXPECT_EQ(text.out.substr(0, text.out.find('\n')), c.verdict);
        args.insert(args.begin() + 1, "--json");
        const CliRun json = cli(args);
        ASSERT_EQ(json.code, EXIT_OK) << json;
        // The whole object is compared with one made by calling the solver directly, so the
        // command must neither add a step of its own nor leave one out.
        EXPECT_EQ(json.out, buttonResult(c.line, c.diagonal));
    }

    // Facts that do not depend on the solver's own counts.
    EXPECT_NE(cli({"solve", "--json", CLASSIC}).out.find("\"board\":\"" + CLASSIC_SOLUTION + "\""), std::string::npos);
    // The board shows one completion and alt names the other. In the printed solution the cell at
    // column 5, row 3 holds 1, so the alternative digit there is 3.
    EXPECT_NE(cli({"solve", "--json", RECTANGLE})
                  .out.find("\"alt\":{\"col\":5,\"row\":3,\"digit\":3},\"remaining\":0,\"board\":\"" +
                            CLASSIC_SOLUTION + "\""),
              std::string::npos);
    const CliRun grid = cli({"solve", CLASSIC});
    // The line ends on both sides make sure that these are whole rows, with bars between the boxes
    // and a rule between the bands.
    EXPECT_NE(grid.out.find("\n5 3 4 | 6 7 8 | 9 1 2\n"), std::string::npos) << grid;
    EXPECT_NE(grid.out.find("\n------+-------+------\n"), std::string::npos) << grid;
}

TEST_F(Cli, SolveStepsShowThePathBeforeTheVerdict)
{
    // Only the first cell is empty, so the whole path is one naked single: the 5 at column 0, row
    // 0.
    std::string oneMissing = CLASSIC_SOLUTION;
    oneMissing[0] = '.';
    struct Case {
        std::string line;
        std::vector<std::string> steps;  // the text lines, worked out by hand
    };
    const Case cases[] = {
        {REPEATED, {"sweep 0  repeat-check   5 stands twice in row 0: (col 0, row 0) and (col 1, row 0)"}},
        {oneMissing, {"sweep 1  naked-single   place 5 at (col 0, row 0): its only candidate"}},
        // The rectangle's upper row holds the pair 1 3; nothing else moves,
        // and the two-candidate test finds both completions.
        {RECTANGLE,
         {"sweep 1  naked-pair     (col 5, row 3) and (col 8, row 3) in row 3 hold only 1 and 3",
          "sweep 1  trial-search   assume 3, then 1 at (col 5, row 3): both complete the board; a second solution"}},
        {std::string(81, '.'),
         {"sweep 1  trial-search   no assumption leads to a contradiction or to a second solution"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The steps come first; what follows is what solve prints without them.
        std::string lines;
        for (const std::string& step : c.steps)
            lines += step + "\n";
        const CliRun text = cli({"solve", "--steps", c.line});
        ASSERT_EQ(text.code, EXIT_OK) << text;
        // The step lines come before the output of a plain solve, which must follow unchanged.
        EXPECT_EQ(text.out, lines + cli({"solve", c.line}).out);
        // The JSON object gains the same steps as a last member.
        const std::string plain = cli({"solve", "--json", c.line}).out;
        const CliRun json = cli({"solve", "--json", "--steps", c.line});
        ASSERT_EQ(json.code, EXIT_OK) << json;
        // The plain object ends in a brace and a line end, two characters. Cutting the longer
        // output at that point and closing it again must give the plain object back, which proves
        // that the steps were only appended.
        ASSERT_EQ(json.out.substr(0, plain.size() - 2) + "}\n", plain);
        const std::string steps = json.out.substr(plain.size() - 2);
        EXPECT_TRUE(steps.starts_with(",\"steps\":[") && steps.ends_with("]}\n")) << steps;
        size_t objects = 0;
        // Each step object starts with its sweep member, so counting these openings counts the
        // steps.
        for (size_t at = steps.find("{\"sweep\":"); at != std::string::npos; at = steps.find("{\"sweep\":", at + 1))
            ++objects;
        EXPECT_EQ(objects, c.steps.size()) << steps;
    }
    EXPECT_NE(cli({"solve", "--json", "--steps", RECTANGLE})
                  .out.find(",\"steps\":[{\"sweep\":1,\"pass\":\"naked-pair\",\"action\":\"pair\","
                            "\"cell\":{\"col\":5,\"row\":3},\"digit\":1,\"cell2\":{\"col\":8,\"row\":3},\"digit2\":3,"
                            "\"unit\":{\"kind\":\"row\",\"index\":3},\"line\":null},"
                            "{\"sweep\":1,\"pass\":\"trial-search\",\"action\":\"two-solutions\","
                            "\"cell\":{\"col\":5,\"row\":3},\"digit\":1,\"cell2\":null,\"digit2\":3,"
                            "\"unit\":null,\"line\":null}]}\n"),
              std::string::npos);
}

TEST_F(Cli, StepsReadAsTheyAreWritten)
{
    // Unit numbers are those of the passes: rows, columns, boxes with the
    // box column outer, then the two diagonals; boxes are named row by row.
    auto step = [](SolveStep s, int sweep) {
        // SolveStep::of takes no sweep number, so it is set here on a copy.
        s.sweep = sweep;
        return s;
    };
    struct Case {
        SolveStep step;
        int boxSize;
        std::string text, json;
    };
    // For 9x9 the unit numbers are rows 0 to 8, columns 9 to 17, boxes 18 to 26 and diagonals 27
    // and 28; for 16x16 the boxes start at 32 and the diagonals are 48 and 49. Box unit 18 + 2 * 3
    // + 1 is box column 2, box row 1, named 1 * 3 + 2 = 5. Box unit 32 + 1 * 4 + 3 is named 3 * 4
    // + 1 = 13.
    const Case cases[] = {
        {step(SolveStep::of(SolveStep::REPEAT, 4, 4, 7, 27).second(7, 7), 0), 3,
         "sweep 0  repeat-check   7 stands twice in the main diagonal: (col 4, row 4) and (col 7, row 7)",
         R"({"sweep":0,"pass":"repeat-check","action":"repeat","cell":{"col":4,"row":4},"digit":7,)"
         R"("cell2":{"col":7,"row":7},"digit2":null,"unit":{"kind":"main-diagonal","index":null},"line":null})"},
        // Box column 2, box row 1.
        {step(SolveStep::of(SolveStep::HIDDEN_SINGLE, 7, 4, 5, 18 + 2 * 3 + 1), 3), 3,
         "sweep 3  hidden-single  place 5 at (col 7, row 4): the only place for it in box 5",
         R"({"sweep":3,"pass":"hidden-single","action":"place","cell":{"col":7,"row":4},"digit":5,)"
         R"("cell2":null,"digit2":null,"unit":{"kind":"box","index":5},"line":null})"},
        // 16 x 16: box column 1, box row 3; column 5.
        {step(SolveStep::of(SolveStep::BOX_LINE, 5, 2, 12, 32 + 1 * 4 + 3, 16 + 5), 12), 4,
         "sweep 12  box-line       exclude 12 at (col 5, row 2): in box 13 it is open only in column 5",
         R"({"sweep":12,"pass":"box-line","action":"exclude","cell":{"col":5,"row":2},"digit":12,)"
         R"("cell2":null,"digit2":null,"unit":{"kind":"box","index":13},"line":{"kind":"column","index":5}})"},
        {step(SolveStep::of(SolveStep::PAIR_EXCLUSION, 0, 15, 16, 49), 2), 4,
         "sweep 2  naked-pair     exclude 16 at (col 0, row 15)",
         R"({"sweep":2,"pass":"naked-pair","action":"exclude","cell":{"col":0,"row":15},"digit":16,)"
         R"("cell2":null,"digit2":null,"unit":{"kind":"anti-diagonal","index":null},"line":null})"},
        {step(SolveStep::of(SolveStep::NO_CANDIDATE, 8, 0, 0), 1), 3,
         "sweep 1  naked-single   (col 8, row 0) has no candidate left",
         R"({"sweep":1,"pass":"naked-single","action":"no-candidate","cell":{"col":8,"row":0},"digit":null,)"
         R"("cell2":null,"digit2":null,"unit":null,"line":null})"},
        {step(SolveStep::of(SolveStep::TRIAL_CONTRADICTION, 3, 1, 9), 5), 3,
         "sweep 5  trial-search   assume 9 at (col 3, row 1): a contradiction; exclude 9 there",
         R"({"sweep":5,"pass":"trial-search","action":"contradiction","cell":{"col":3,"row":1},"digit":9,)"
         R"("cell2":null,"digit2":null,"unit":null,"line":null})"},
        {step(SolveStep::of(SolveStep::TRIAL_REFUTED, 0, 1, 2).second(3, 3), 4), 3,
         "sweep 4  trial-search   assume 2 at (col 0, row 1): then every candidate of (col 3, row 3) leads to a "
         "contradiction; exclude 2 there",
         R"({"sweep":4,"pass":"trial-search","action":"refuted","cell":{"col":0,"row":1},"digit":2,)"
         R"("cell2":{"col":3,"row":3},"digit2":null,"unit":null,"line":null})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stepLine(c.step, c.boxSize), c.text);
        std::string json;
        JsonWriter w(json);
        // The steps are written as an array, so even a single one stands in brackets, and no steps
        // at all give an empty array, not null.
        writeSteps(w, {c.step}, c.boxSize);
        EXPECT_EQ(json, "[" + c.json + "]");
    }
    std::string none;
    JsonWriter w(none);
    writeSteps(w, {}, 3);
    EXPECT_EQ(none, "[]");
}

TEST_F(Cli, SolveTakesLinesFromEverySource)
{
    ScratchDir dir;
    const std::string expected = buttonResult(CLASSIC);
    // A comment comes first, then the puzzle with a carriage return and an empty line after it.
    // None of these may change the result.
    writeBytes(dir / "one.txt", Bytes{'#', ' ', 'x', '\n'});
    {
        std::ofstream f(dir / "one.txt", std::ios::app);
        f << CLASSIC << "\r\n\n";
    }
    ASSERT_EQ(cli({"convert", CLASSIC, (dir / "p.dlk").string()}).code, EXIT_OK);
    // The same puzzle comes from standard input, a text file, a data file and an argument after
    // the -- that ends the options. The results must be equal to the byte, so the source leaves no
    // trace in them.
    const CliRun runs[] = {
        cli({"solve", "--json", "-"}, CLASSIC + "\n"),
        cli({"solve", "--json", (dir / "one.txt").string()}),
        cli({"solve", "--json", (dir / "p.dlk").string()}),
        cli({"solve", "--json", "--", CLASSIC}),
    };
    for (const CliRun& r : runs) {
        EXPECT_EQ(r.code, EXIT_OK) << r;
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(Cli, SolveSavesTheStateAfterTheSolve)
{
    ScratchDir dir;
    const std::string out = (dir / "solved.dlk").string();
    const CliRun r = cli({"solve", "-o", out, RECTANGLE});
    ASSERT_EQ(r.code, EXIT_OK) << r;
    // The bytes are read now because the steps below rebuild the program-wide state, from which
    // dataFileBytes makes the bytes to compare with.
    const Bytes file = readBytes(out);

    // What saving from the window writes after pressing the button.
    resetProgramState();
    PuzzleLine p;
    ASSERT_TRUE(parsePuzzleLine(RECTANGLE, p));
    loadPuzzleLineGivens(p);
    g_mode = MODE_ANSWER;
    // The paint phase is part of the saved bytes, so it has to be set as well: the file's byte 2
    // is compared with it through dataFileBytes.
    g_paintPhase = PAINT_STEADY;
    g_status = STATUS_NONE;
    solvePuzzle();
    // The mode becomes solved after the solve even though this puzzle ended with a second
    // solution. The mode is byte 1 of the file and the status is byte 7, so the two are saved
    // separately.
    g_mode = MODE_SOLVED;
    EXPECT_EQ(file, dataFileBytes());
    EXPECT_EQ(file[1], '3');  // solved mode
    EXPECT_EQ(file[2], '2');  // painted
    EXPECT_EQ(file[7], '5');  // second solution

    // To standard output, the file replaces the text.
    EXPECT_EQ(cli({"solve", "-o", "-", RECTANGLE}).out, std::string(file.begin(), file.end()));
}

TEST_F(Cli, BatchRatesEveryLine)
{
    const std::string input = "# three puzzles\n" + CLASSIC + "\r\n\n" + REPEATED + "\n   \n" + RECTANGLE;
    const std::string classic = buttonResult(CLASSIC);
    const std::string rectangle = buttonResult(RECTANGLE);
    // Picks one value out of a flat JSON object. The 3 added to the name's length stands for its
    // two quotes and the colon; the value then runs to the next comma or brace. This would not do
    // for strings or nested objects that contain those characters.
    auto member = [](const std::string& json, const std::string& name) {
        const size_t at = json.find("\"" + name + "\":") + name.size() + 3;
        return json.substr(at, json.find_first_of(",}", at) - at);
    };

    const CliRun text = cli({"batch"}, input);
    ASSERT_EQ(text.code, EXIT_OK) << text;
    // The columns are line, status, difficulty, stars and the second solution as column, row and
    // digit. A dash fills a column that does not apply, so each row has five.
    EXPECT_EQ(text.out, "2\tsolved\t" + member(classic, "difficulty") + "\t1\t-\n" + "4\tconflict\t0\t-\t-\n" +
                            "6\tmultiple\t" + member(rectangle, "difficulty") + "\t-\t5,3,3\n");
    EXPECT_NE(text.err.find("3 puzzles in"), std::string::npos) << text;
    EXPECT_NE(text.err.find("solved 1, multiple 1, unsolvable 0, conflict 1"), std::string::npos) << text;
    EXPECT_NE(text.err.find("1: 1, 2: 0"), std::string::npos) << text;
    EXPECT_EQ(text.err.find('\r'), std::string::npos) << "a progress bar without a terminal";

    const CliRun json = cli({"batch", "--json", "-"}, input);
    ASSERT_EQ(json.code, EXIT_OK) << json;
    // Each batch object is the solve object with a line member put in front. substr(1) drops the
    // opening brace so that the two parts join.
    EXPECT_EQ(json.out, "{\"line\":2," + classic.substr(1) + "{\"line\":4," + buttonResult(REPEATED).substr(1) +
                            "{\"line\":6," + rectangle.substr(1));

    const CliRun diagonal = cli({"batch", "--diagonal"}, DIAGONAL + "\n");
    EXPECT_EQ(diagonal.out.substr(0, 9), "1\tsolved\t") << diagonal;

    // With a terminal the progress bar goes to the error stream only, and the results stay the
    // same.
    const CliRun terminal = cli({"batch"}, input, true);
    EXPECT_EQ(terminal.out, text.out);
    EXPECT_NE(terminal.err.find("] 1/3"), std::string::npos) << terminal;

    // Many puzzles on several threads: the same lines in the same order.
    std::string many;
    // Odd lines alternate between a solved and an ambiguous puzzle, and even lines hold a repeat.
    // The hundred lines therefore give 25 solved, 25 multiple and 50 conflicts in the summary.
    for (int i = 0; i < 50; ++i)
        many += (i % 2 ? RECTANGLE : CLASSIC) + "\n" + REPEATED + "\n";
    const CliRun oneThread = cli({"batch", "--jobs", "1"}, many);
    const CliRun threads = cli({"batch", "--jobs", "3", "--json"}, many);
    ASSERT_EQ(oneThread.code, EXIT_OK) << oneThread;
    ASSERT_EQ(threads.code, EXIT_OK) << threads;
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "{\"line\":" + std::to_string(2 * i + 1) + "," +
                    buttonResult(i % 2 ? RECTANGLE : CLASSIC).substr(1) + "{\"line\":" + std::to_string(2 * i + 2) +
                    "," + buttonResult(REPEATED).substr(1);
    EXPECT_EQ(threads.out, expected);
    EXPECT_EQ(cli({"batch", "--jobs=4"}, many).out, oneThread.out);
    EXPECT_NE(oneThread.err.find("solved 25, multiple 25, unsolvable 0, conflict 50"), std::string::npos) << oneThread;

    // Input with no puzzle at all is no error for batch, unlike solve, which exits 3 for it.
    const CliRun empty = cli({"batch"}, "# nothing\n");
    EXPECT_EQ(empty.code, EXIT_OK);
    EXPECT_EQ(empty.out, "");
    EXPECT_NE(empty.err.find("0 puzzles"), std::string::npos);
}

TEST_F(Cli, CountGivesExactCountsUpToTheLimit)
{
    // The rectangle has two solutions, the classic one, a repeat none; the
    // diagonal puzzle is unique only with its rule. An empty board reaches
    // any limit.
    const std::string input = CLASSIC + "\n# comment\n" + RECTANGLE + "\n\n" + REPEATED + "\n" + DIAGONAL + "\n" +
                              std::string(256, '.') + "\n";
    const CliRun plain = cli({"count", "--limit", "5"}, input);
    ASSERT_EQ(plain.code, EXIT_OK) << plain;
    EXPECT_EQ(plain.out, "1\t1\n3\t2\n5\t0\n6\t5\n7\t5\n");
    EXPECT_NE(plain.err.find("5 puzzles in"), std::string::npos) << plain;
    EXPECT_NE(plain.err.find("no solution 1, one 1, more than one 3"), std::string::npos) << plain;
    EXPECT_NE(plain.err.find("stopped at the limit of 5: 2"), std::string::npos) << plain;

    const CliRun diagonal = cli({"count", "--diagonal", "--solution", "-"}, CLASSIC + "\n" + DIAGONAL + "\n");
    ASSERT_EQ(diagonal.code, EXIT_OK) << diagonal;
    const std::string lines = diagonal.out;
    EXPECT_EQ(lines.substr(0, 4), "1\t0\t") << "the classic puzzle breaks the diagonal rule: " << lines;
    // Where there is no solution the column holds a dash. The first row is then 4 + 2 = 6
    // characters long, which is where the second row is cut off below.
    EXPECT_EQ(lines.substr(4, 2), "-\n") << lines;
    const std::string second = lines.substr(6);
    // The row has four characters for the line and the count, 81 cells and the line end. The check
    // must stop the test, since the substr calls below rely on it.
    ASSERT_EQ(second.size(), 4u + 81 + 1) << lines;
    EXPECT_EQ(second.substr(0, 4), "2\t1\t");
    // The solution keeps the givens and the window's solver finds the same.
    const std::string solution = second.substr(4, 81);
    for (size_t i = 0; i < 81; ++i) {
        if (DIAGONAL[i] != '.') {
            EXPECT_EQ(solution[i], DIAGONAL[i]) << i;
        }
    }
    const std::string solved = buttonResult(DIAGONAL, 1);
    EXPECT_NE(solved.find("\"board\":\"" + solution + "\""), std::string::npos) << solved;

    const CliRun defaultLimit = cli({"count", "--solution"}, RECTANGLE + "\n");
    EXPECT_EQ(defaultLimit.out.substr(0, 4), "1\t2\t") << defaultLimit;

    // Several threads: the same lines in the same order.
    std::string many;
    // The three puzzles take turns, so each of the counts 2, 1 and 0 comes up 20 times, and
    // neighbours always differ. A swapped pair of results would show.
    for (int i = 0; i < 60; ++i)
        many += (i % 3 == 0 ? RECTANGLE : i % 3 == 1 ? CLASSIC : REPEATED) + "\n";
    const CliRun one = cli({"count", "--jobs", "1", "--solution"}, many);
    const CliRun three = cli({"count", "--jobs", "3", "--solution"}, many);
    ASSERT_EQ(one.code, EXIT_OK) << one;
    EXPECT_EQ(three.out, one.out);
    EXPECT_NE(one.err.find("no solution 20, one 20, more than one 20"), std::string::npos) << one;

    const CliRun bad = cli({"count"}, CLASSIC + "\n" + CLASSIC.substr(1) + "\n");
    // The second line has 80 cells. The good first line gives no result, because the input is
    // checked before counting starts.
    EXPECT_EQ(bad.code, EXIT_BAD_INPUT) << bad;
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("standard input:2:"), std::string::npos) << bad;
}

// The findings of check, as the setter's tools find them, written the way
// the command writes cells: col,row from 0.
std::string cellList(const std::vector<SetterCell>& cells)
{
    std::string s;
    for (const SetterCell& c : cells)
        s += (s.empty() ? "" : " ") + std::to_string(c.col) + "," + std::to_string(c.row);
    // A dash stands for no cells, so the column is never empty.
    return s.empty() ? "-" : s;
}

TEST_F(Cli, CheckTellsWhatEachPuzzleNeeds)
{
    PuzzleLine classic, rectangle;
    ASSERT_TRUE(parsePuzzleLine(CLASSIC, classic));
    ASSERT_TRUE(parsePuzzleLine(RECTANGLE, rectangle));
    const PuzzleCheck one = checkPuzzle(classic, false);
    const PuzzleCheck two = checkPuzzle(rectangle, false);
    // Without a spare given the comparison below would only see the dash, and the list of cells
    // would go untested.
    ASSERT_FALSE(one.spare.empty());

    // The hardest technique is the hardest pass on the path solve --steps
    // prints.
    const CliRun steps = cli({"solve", "--steps", "--json", CLASSIC});
    std::string hardest = "none";
    // The passes are listed from the easiest to the hardest and a later match replaces an earlier
    // one, so the last pass found on the path remains.
    for (const char* pass : {"naked-single", "hidden-single", "naked-pair", "box-line", "trial-search"})
        if (steps.out.find(std::string("\"pass\":\"") + pass + "\"") != std::string::npos)
            hardest = pass;
    const CliRun rated = cli({"solve", "--json", CLASSIC});
    // The 8 is the length of the member name with its quotes and colon. One character is enough,
    // since stars run from 1 to 5.
    const std::string stars = rated.out.substr(rated.out.find("\"stars\":") + 8, 1);

    const CliRun r = cli({"check", "-"}, CLASSIC + "\n# comment\n" + RECTANGLE + "\n" + REPEATED + "\n");
    ASSERT_EQ(r.code, EXIT_OK) << r;
    EXPECT_EQ(r.out, "1\tone\t1\tanswer=solved\tstars=" + stars + "\tdifficulty=" + std::to_string(one.difficulty) +
                         "\ttechnique=" + hardest + "\tspare=" + cellList(one.spare) +
                         "\n3\tseveral\t2\tdiffer=5,3 8,3 5,4 8,4\tadd=" + cellList({two.addCell}) + "," +
                         std::to_string(two.addDigit) + "\tleft=1\n4\tnone\t0\tclash=0,0 1,0\n")
        << r;
    EXPECT_NE(r.err.find("3 puzzles in"), std::string::npos) << r;

    // The same findings as JSON, and for a line given as the argument; the
    // diagonal rule counts.
    const CliRun json = cli({"check", "--json", RECTANGLE});
    EXPECT_NE(json.out.find("{\"line\":1,\"verdict\":\"several\",\"count\":2,\"atLimit\":false"), std::string::npos)
        << json;
    EXPECT_NE(json.out.find("\"add\":{\"cell\":{\"col\":" + std::to_string(two.addCell.col) +
                            ",\"row\":" + std::to_string(two.addCell.row) +
                            "},\"digit\":" + std::to_string(two.addDigit) + "},\"left\":1}"),
              std::string::npos)
        << json;
    EXPECT_EQ(cli({"check", DIAGONAL}).out.substr(0, 10), "1\tseveral\t") << "without the rule";
    EXPECT_EQ(cli({"check", "--diagonal", DIAGONAL}).out.substr(0, 8), "1\tone\t1\t") << "with it";
    // The plus sign marks a count that stopped at the limit: an empty board has more than 5
    // solutions.
    EXPECT_EQ(cli({"check", "--limit", "5", std::string(81, '.')}).out.substr(0, 13), "1\tseveral\t5+\t");
}

TEST_F(Cli, MinimizeLeavesOnlyNeededGivens)
{
    // The full solution is a puzzle whose every given is spare.
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, {"--keep-stars"}, {"--symmetry", "rot180"}}) {
        // The options go between the command and the dash for standard input. An empty list tests
        // the command without options.
        std::vector<std::string> args{"minimize"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("-");
        const CliRun r = cli(args, CLASSIC + "\n" + CLASSIC_SOLUTION + "\n" + RECTANGLE + "\n");
        ASSERT_EQ(r.code, EXIT_OK) << r;
        std::istringstream lines(r.out);
        std::string line;
        std::vector<std::string> results;
        while (std::getline(lines, line))
            results.push_back(line);
        ASSERT_EQ(results.size(), 3u) << r;
        EXPECT_EQ(results[2].substr(0, 4), "3\t-\t") << "two solutions: nothing to minimise";
        for (size_t i = 0; i < 2; ++i) {
            // The result starts after the one-digit line number and a tab, hence at index 2. This
            // works only while the line numbers have one digit.
            const std::string result = results[i].substr(2, 81);
            const std::string input = i == 0 ? CLASSIC : CLASSIC_SOLUTION;
            EXPECT_EQ(cli({"count"}, result + "\n").out, "1\t1\n") << result;
            // Every given left is needed: without it (and its partner by the
            // symmetry) the count finds two solutions.
            const bool rot = options.size() == 2;
            // The symmetry case is the only list with two options, and its size tells it from the
            // others.
            for (size_t k = 0; k < 81; ++k) {
                // A minimised puzzle may only drop givens: each cell is either empty or holds what
                // the input had there.
                ASSERT_TRUE(result[k] == '.' || result[k] == input[k]) << result;
                // With --keep-stars a given may have to stay to hold the rating although the
                // solution is unique without it, so the proof that each given is needed does not
                // apply.
                if (result[k] == '.' || options == std::vector<std::string>{"--keep-stars"})
                    continue;
                std::string less = result;
                less[k] = '.';
                // A half turn maps index k to 80 - k, so 0 goes with 80 and the centre, 40, with
                // itself. Symmetric givens are removed in pairs, and only the pair has to be
                // needed.
                if (rot)
                    less[80 - k] = '.';
                EXPECT_EQ(cli({"count"}, less + "\n").out, "1\t2\n") << result << " without " << k;
            }
        }
    }
}

TEST_F(Cli, GenerateMakesPuzzlesAsAsked)
{
    // Three 2-star puzzles with a half-turn symmetry, as JSON.
    const CliRun json = cli(
        {"generate", "--stars", "2", "--symmetry", "rot180", "--count", "3", "--seed", "77", "--json", "--jobs", "2"});
    ASSERT_EQ(json.code, EXIT_OK) << json;
    EXPECT_NE(json.err.find("3 puzzles in"), std::string::npos) << json;
    std::vector<std::string> lines;
    // The output is cut at each line end. The position moves past the newline, so the loop ends
    // when the last object, which ends in one, has been taken.
    for (size_t at = 0; at < json.out.size();) {
        const size_t end = json.out.find('\n', at);
        lines.push_back(json.out.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 3u) << json;
    std::string puzzles;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        // The opening up to the puzzle is 11 characters long and the puzzle 81, so the stars
        // member must start at index 92. These fixed positions hold for 9x9 puzzles only.
        ASSERT_EQ(line.rfind("{\"puzzle\":\"", 0), 0u) << line;
        const std::string puzzle = line.substr(11, 81);
        EXPECT_EQ(line.substr(92, 12), "\",\"stars\":2,") << line;
        // Puzzle k is made from seed 77 + k, so the three objects carry 77, 78 and 79. The run
        // below uses that number to make the same puzzle without the others.
        EXPECT_NE(line.find(",\"seed\":" + std::to_string(77 + k) + "}"), std::string::npos) << line;
        const size_t givens = 81 - static_cast<size_t>(std::count(puzzle.begin(), puzzle.end(), '.'));
        EXPECT_NE(line.find(",\"givens\":" + std::to_string(givens) + ","), std::string::npos) << line;
        for (size_t i = 0; i < 81; ++i)
            EXPECT_EQ(puzzle[i] == '.', puzzle[80 - i] == '.') << "half-turn symmetry: " << puzzle;
        // The seed in the object makes that puzzle alone.
        const CliRun alone =
            cli({"generate", "--stars", "2", "--symmetry", "rot180", "--seed", std::to_string(77 + k)});
        EXPECT_EQ(alone.out, puzzle + "\n") << alone;
        puzzles += puzzle + "\n";
    }
    // The counter proves each unique, and the solver rates each 2 stars.
    EXPECT_EQ(cli({"count"}, puzzles).out, "1\t1\n2\t1\n3\t1\n");
    const CliRun rated = cli({"batch"}, puzzles);
    EXPECT_NE(rated.err.find("solved 3,"), std::string::npos) << rated;
    // The summary counts the puzzles per star rating: all three under 2 stars and none on either
    // side.
    EXPECT_NE(rated.err.find("1: 0, 2: 3, 3: 0"), std::string::npos) << rated;

    // A data file ready to play: the givens, answer mode, no moves, digit 1.
    ScratchDir dir;
    const std::string dlk = (dir / "new.dlk").string();
    const CliRun file = cli({"generate", "--size", "16", "--diagonal", "--stars", "1", "--seed", "5", "-o", dlk});
    ASSERT_EQ(file.code, EXIT_OK) << file;
    EXPECT_EQ(file.out, "");
    // The run above may have left its puzzle in the program-wide state. Without this reset the
    // checks could pass without the file having been loaded.
    resetProgramState();
    ASSERT_TRUE(loadDataFileAt(dlk));
    EXPECT_EQ(g_size, 16);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_status, STATUS_NONE);
    // The same options and seed without -o print the puzzle as a line. The file, converted back to
    // a line, must give the same text.
    const std::string line = cli({"generate", "--size", "16", "--diagonal", "--stars", "1", "--seed", "5"}).out;
    EXPECT_EQ(cli({"convert", dlk, "-"}).out, line);
    for (int col = 0; col < 16; ++col)
        for (int row = 0; row < 16; ++row) {
            const uint8_t code = g_board[col][row].code;
            // A new puzzle holds empty cells and givens only, so no solved digit may have been
            // saved as an answer.
            EXPECT_TRUE(code == 0 || isGiven(code)) << col << "," << row;
        }

    // Out of time: exit 5 with a clear message and nothing printed.
    const CliRun late = cli({"generate", "--size", "16", "--diagonal", "--stars", "5", "--budget", "0.000001"});
    // A millionth of a second is too short for such a puzzle. Running out of time has an exit code
    // of its own, apart from usage and input errors.
    EXPECT_EQ(late.code, EXIT_NOT_REACHED) << late;
    EXPECT_EQ(late.out, "");
    EXPECT_NE(late.err.find("0 of 1 puzzles made; time budget used up"), std::string::npos) << late;
}

// --daily gives the core's puzzle of the day for the date, size and rule
// (today's without a date), its stars those of the weekday.
TEST_F(Cli, GenerateDailyMakesTheDaysPuzzle)
{
    struct Case {
        const char* date;
        int size;
        bool diagonal;
    };
    const Case cases[] = {{"2026-01-05", 9, false}, {"2026-01-09", 9, true}, {"2026-01-06", 16, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.size) + (c.diagonal ? " diagonal" : ""));
        CalendarDate date;
        ASSERT_TRUE(parseCalendarDate(c.date, date));
        // The request takes the box size, not the board size, so 16 becomes 4 and 9 becomes 3. The
        // puzzle follows from the date, size and rule alone, which is why a direct call can serve
        // as the expected value.
        const GenResult core = generatePuzzle(dailyRequest(date, c.size == 16 ? 4 : 3, c.diagonal));
        ASSERT_EQ(core.end, GenResult::End::Done) << core.report;
        std::vector<std::string> args{"generate", "--daily", c.date, "--size", std::to_string(c.size), "--json"};
        if (c.diagonal)
            args.push_back("--diagonal");
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, EXIT_OK) << r;
        // The object ends with the date where an ordinary generated puzzle has its seed.
        EXPECT_EQ(r.out, "{\"puzzle\":\"" + formatPuzzleLine(core.puzzle) + "\",\"stars\":" +
                             std::to_string(dailyStars(date)) + ",\"difficulty\":" + std::to_string(core.difficulty) +
                             ",\"givens\":" + std::to_string(core.givens) + ",\"date\":\"" + c.date + "\"}\n");
        EXPECT_NE(r.err.find("(the puzzle of " + std::string(c.date)), std::string::npos) << r;
    }
    // The date is read before and after the run. If midnight fell between the two, the run may
    // have used either day, and the comparison would prove nothing.
    const CalendarDate before = todayLocal();
    const CliRun today = cli({"generate", "--daily"});
    if (!(todayLocal() == before))
        GTEST_SKIP() << "the date changed while the test ran";
    ASSERT_EQ(today.code, EXIT_OK) << today;
    EXPECT_EQ(today.out, cli({"generate", "--daily", formatCalendarDate(before)}).out);
}

TEST_F(Cli, ConvertBothWays)
{
    ScratchDir dir;
    const std::string dlk = (dir / "p.dlk").string();
    // One given and 80 empty cells, which is the board of the worked example file.
    const std::string given5 = "5" + std::string(80, '.');

    // A line becomes a fresh puzzle in setup mode: the worked example file.
    CliRun r = cli({"convert", "-", dlk}, given5 + "\n");
    ASSERT_EQ(r.code, EXIT_OK) << r;
    EXPECT_EQ(readBytes(dlk), readBytes(fixture("worked_example.dlk")));
    r = cli({"convert", given5, "-"});
    EXPECT_EQ(r.out, readText(fixture("worked_example.dlk")));

    // And back, answers included.
    r = cli({"convert", fixture("worked_example.dlk").string(), "-"});
    EXPECT_EQ(r.out, given5 + "\n");
    // With standard input as the source, the name of the output decides the direction: .txt means
    // that the input is a data file, just as a .dlk name above meant that it is a line.
    r = cli({"convert", "-", (dir / "line.txt").string()}, readText(fixture("worked_example.dlk")));
    EXPECT_EQ(readText(dir / "line.txt"), given5 + "\n");
    // The solved board is saved over the file, so it now holds givens and answers. The line made
    // from it has all 81 digits, with nothing to tell the two kinds apart.
    ASSERT_EQ(cli({"solve", "-o", dlk, CLASSIC}).code, EXIT_OK);
    r = cli({"convert", dlk, (dir / "line.txt").string()});
    ASSERT_EQ(r.code, EXIT_OK) << r;
    EXPECT_EQ(readText(dir / "line.txt"), CLASSIC_SOLUTION + "\n");

    // 16x16 through a file and back.
    std::string sixteen(256, '.');
    // Index 17 * i is 16 * i + i, the cell at column i and row i. Each digit from 1 to G appears
    // once, so every letter makes the trip through the file and back.
    for (int i = 0; i < 16; ++i)
        sixteen[static_cast<size_t>(17 * i)] = "123456789ABCDEFG"[i];
    r = cli({"convert", sixteen, dlk});
    ASSERT_EQ(r.code, EXIT_OK) << r;
    EXPECT_EQ(readBytes(dlk).size(), 4367u);
    EXPECT_EQ(cli({"convert", dlk, "-"}).out, sixteen + "\n");
}

TEST_F(Cli, TextExportsTheDataFile)
{
    ScratchDir dir;
    // The board is built directly in the program-wide state. The box size must be set before
    // resetBoard, which takes the size from it and clears the cells, so the digits can only follow
    // after.
    g_boxSize = 3;
    resetBoard();
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[4][1].code = ANSWER_BASE + 3;
    g_board[2][3].code = GIVEN_BASE + 1;
    g_board[8][8].code = GIVEN_BASE + 9;
    g_mode = MODE_ANSWERING;
    ASSERT_TRUE(saveDataFileAt((dir / "b.dlk").string()));
    const std::string expected = readText(fixture("export_9x9.txt"));

    // The text must be the same from a file, through -o and from standard input. The command loads
    // the saved file, so the state built above plays no part in the result.
    EXPECT_EQ(cli({"text", (dir / "b.dlk").string()}).out, expected);
    const CliRun r = cli({"text", (dir / "b.dlk").string(), "-o", (dir / "b.txt").string()});
    EXPECT_EQ(r.code, EXIT_OK) << r;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readText(dir / "b.txt"), expected);
    EXPECT_EQ(cli({"text", "-"}, readText(dir / "b.dlk")).out, expected);
}

// Runs a command on an input stream of the test's own.
CliRun cliOn(const std::vector<std::string>& args, std::istream& in)
{
    // Differs from cli only in taking the caller's stream, so inputs that fail or never end can be
    // given, which a string cannot do.
    std::ostringstream out, err;
    CliStreams io{in, out, err, false};
    const int code = runCli(args, io);
    return {code, out.str(), err.str()};
}

// An input that never ends: the same text over and over, like yes(1) or /dev/zero.
struct EndlessBuffer : std::streambuf {
    explicit EndlessBuffer(const std::string& unit)
    {
        // Whole units are added until the block has at least 4096 bytes, so starting over never
        // cuts one in two: an 82-byte line is repeated 50 times, giving 4100 bytes. The unit must
        // not be empty, or this loop would not end.
        while (block.size() < 4096)
            block += unit;
    }
    int_type underflow() override
    {
        // Whenever the stream has used up the block, the read pointers go back to its start, so
        // the end of the input is never reported. The pointers refer to the member itself, which
        // must not change after the first read.
        setg(block.data(), block.data(), block.data() + block.size());
        return traits_type::to_int_type(block[0]);
    }
    std::string block;
};

// An input whose every read fails, like a closed descriptor or a folder.
struct FailingBuffer : std::streambuf {
    // An input stream's read functions catch what its buffer throws and set badbit. The command
    // thus meets a read error, which differs from an empty input.
    int_type underflow() override { throw std::ios_base::failure("read failed"); }
};

TEST_F(Cli, UnreadableAndEndlessInputsAreBadInput)
{
    ScratchDir dir;
    const std::string outDlk = (dir / "out.dlk").string();
    const std::string outTxt = (dir / "out.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string endless;  // empty: an input that cannot be read
        std::vector<std::string> mentions;
    };
    // Each endless case ends because some limit is reached: a second puzzle, a line of over 65536
    // bytes, a bad line, or more bytes than a data file can have. A command that read its input to
    // the end first would never return.
    const Case cases[] = {
        {{"solve", "-"}, "", {"cannot read standard input"}},
        {{"batch"}, "", {"cannot read standard input"}},
        {{"convert", "-", outDlk}, "", {"cannot read standard input"}},  // the line side
        {{"convert", "-", outTxt}, "", {"cannot read standard input"}},  // the data file side
        {{"text", "-"}, "", {"cannot read standard input"}},
        {{"solve", "-"}, CLASSIC + "\n", {"more than one puzzle line", "lines 1 and 2"}},
        {{"solve", "-"}, std::string(1, '\0'), {"standard input:1:", "control byte 0x00 (NUL) at position 1"}},
        {{"solve", "-"}, "1", {"standard input:1:", "longer than 65536 bytes"}},
        {{"batch"}, std::string(1, '\0'), {"standard input:1:", "control byte 0x00 (NUL)"}},
        {{"batch"}, CLASSIC + "\n" + REPEATED + "x\n", {"standard input:2:", "has 82"}},
        {{"text", "-"}, std::string(1, '\0'), {"offset 4964", "longer than any data file"}},
    };
    for (const Case& c : cases) {
        FailingBuffer failing;
        // Both buffers are made for each case, though only one is used. The x stands in for the
        // empty text, with which the constructor would loop forever.
        EndlessBuffer endless(c.endless.empty() ? std::string("x") : c.endless);
        // The two buffers are of different classes, so one pointer is cast to the base class to
        // give the conditional expression a type.
        std::istream in(c.endless.empty() ? static_cast<std::streambuf*>(&failing) : &endless);
        const CliRun r = cliOn(c.args, in);
        EXPECT_EQ(r.code, EXIT_BAD_INPUT) << r;
        EXPECT_EQ(r.out, "") << r;
        for (const std::string& m : c.mentions)
            EXPECT_NE(r.err.find(m), std::string::npos) << "missing '" << m << "' in\n" << r;
    }
    // Neither convert case may have created its output file, as the input failed before there was
    // anything to write.
    EXPECT_TRUE(dir.names().empty());
}

// count copies of a line, then a last text: a long input made as it is read,
// which tells how much of it was read.
struct LinesBuffer : std::streambuf {
    // The block holds 64 copies of the line and is handed out again and again, so an input of any
    // length needs little memory. The last text is kept apart and comes once, after all the
    // copies.
    LinesBuffer(const std::string& line, size_t count, std::string last) : tail(std::move(last)), left(count)
    {
        for (int i = 0; i < 64; ++i)
            block += line + "\n";
        lineSize = line.size() + 1;
    }
    int_type underflow() override
    {
        if (left > 0) {
            // The last round may be shorter: with 100 lines left, 64 are given and then 36. The
            // area handed out is cut at a line end, which works because all lines have the same
            // size.
            const size_t lines = std::min<size_t>(left, 64);
            left -= lines;
            setg(block.data(), block.data(), block.data() + lines * lineSize);
        } else if (!tail.empty() && !tailServed) {
            // Set so that the next call reports the end of the input instead of giving the tail a
            // second time.
            tailServed = true;
            setg(tail.data(), tail.data(), tail.data() + tail.size());
        } else {
            return traits_type::eof();
        }
        // Counts what the stream was handed, not what the command has used, so a block counts in
        // full as soon as its first byte is asked for.
        served += static_cast<size_t>(egptr() - eback());
        return traits_type::to_int_type(*gptr());
    }
    std::string block, tail;
    size_t left, lineSize, served = 0;
    bool tailServed = false;
};

// An output that keeps only how many lines it was given and the last of them.
struct LineCountingBuffer : std::streambuf {
    // No write area is set up, so each character comes through here, blocks included. Only the
    // current and the last finished line are kept, so the memory used does not grow with the
    // output.
    int overflow(int ch) override
    {
        // This is a call without a character. The result must be something other than eof, which
        // would mean failure.
        if (ch == traits_type::eof())
            return 0;
        if (ch == '\n') {
            ++lines;
            // The line is moved to last only at its line end, so text without one is neither
            // counted nor kept as the last line.
            last = current;
            current.clear();
        } else {
            current += static_cast<char>(ch);
        }
        return ch;
    }
    size_t lines = 0;
    std::string current, last;
};

// A collection longer than the puzzles checked before the first is worked on
// is worked through as it is read, whatever the command: its first results
// go out while most of it is still unread, and a bad line there stops the
// run after the results of the lines before it.
TEST_F(Cli, LongCollectionsAreWorkedThroughAsTheyAreRead)
{
    constexpr size_t WINDOW = 4096;  // the puzzles worked through at a time
    const std::vector<std::string> commands[] = {{"batch"}, {"count"}, {"batch", "--keep-going"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(args.back());
        // Three times the checked puzzles, to an output that refuses its
        // first chunk: the run ends there, having read no more than the
        // checked puzzles and a window or two.
        LinesBuffer input(REPEATED, 3 * CHECKED_PUZZLES, "");
        std::istream in(&input);
        RefusingBuffer refusing;
        std::ostream out(&refusing);
        std::ostringstream err;
        CliStreams io{in, out, err, false};
        EXPECT_EQ(runCli(args, io), EXIT_NO_OUTPUT) << err.str();
        // With --keep-going no lines are checked ahead, so reading may run at most two windows
        // past the results. The other commands may also have read the checked puzzles. Each line
        // takes 82 bytes with its end, and 65536 bytes are allowed on top.
        const size_t checked = args.size() > 1 ? 0 : CHECKED_PUZZLES;
        EXPECT_LE(input.served, (checked + 2 * WINDOW) * (REPEATED.size() + 1) + (1 << 16))
            << "read ahead of the results: " << input.served / (REPEATED.size() + 1) << " lines";
    }
    for (const auto& args : {std::vector<std::string>{"batch"}, std::vector<std::string>{"count", "--jobs", "3"}}) {
        SCOPED_TRACE(args[0]);
        // The bad line comes after the checked puzzles and 100 lines past a further full window,
        // so it is found only while results are already being written.
        const size_t good = CHECKED_PUZZLES + WINDOW + 100;
        LinesBuffer input(REPEATED, good, CLASSIC + "x\n" + CLASSIC + "\n");
        std::istream in(&input);
        LineCountingBuffer counting;
        std::ostream out(&counting);
        std::ostringstream err;
        CliStreams io{in, out, err, false};
        EXPECT_EQ(runCli(args, io), EXIT_BAD_INPUT) << err.str();
        // Every line before the bad one has its result and the good puzzle after it has none. The
        // last number printed is checked as well, which a count of lines alone would not show.
        EXPECT_EQ(counting.lines, good);
        const std::string lastGood = std::to_string(good) + "\t";
        EXPECT_EQ(counting.last.substr(0, lastGood.size()), lastGood) << counting.last;
        EXPECT_NE(err.str().find("standard input:" + std::to_string(good + 1) + ": "), std::string::npos) << err.str();
    }
}

TEST_F(Cli, ByteOrderMarksAreSkippedAndControlBytesNamed)
{
    // The three bytes are U+FEFF in UTF-8, which some editors put at the start of a text file.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string solved = buttonResult(CLASSIC);
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int code;
        std::string outOrErr;  // the output of a good run, or a part of the message
    };
    const Case cases[] = {
        {{"solve", "--json", "-"}, bom + CLASSIC + "\n", EXIT_OK, solved},
        {{"solve", "--json", "-"}, bom + "# a comment\n" + CLASSIC, EXIT_OK, solved},
        {{"batch", "--json"}, bom + CLASSIC + "\n", EXIT_OK, "{\"line\":1," + solved.substr(1)},
        {{"solve", "-"},
         CLASSIC + std::string(1, '\0') + "\n",
         EXIT_BAD_INPUT,
         "standard input:1: control byte 0x00 (NUL) at position 82"},
        {{"solve", "-"},
         CLASSIC.substr(0, 10) + "\x1b" + CLASSIC.substr(11),
         EXIT_BAD_INPUT,
         "control byte 0x1B at position 11"},
        // Only at the very start: a mark further on is a foreign character.
        {{"batch"}, CLASSIC + "\n" + bom + CLASSIC + "\n", EXIT_BAD_INPUT, "standard input:2:"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args, c.input);
        EXPECT_EQ(r.code, c.code) << r;
        if (c.code == EXIT_OK)
            EXPECT_EQ(r.out, c.outOrErr) << r;
        else
            EXPECT_NE(r.err.find(c.outOrErr), std::string::npos) << "missing '" << c.outOrErr << "' in\n" << r;
    }
    // A file with a mark, as an editor may save it.
    ScratchDir dir;
    // The stream is a temporary that is destroyed at the end of the statement. The file is thus
    // written and closed before the command opens it.
    std::ofstream(dir / "bom.txt") << bom << CLASSIC << "\r\n";
    EXPECT_EQ(cli({"solve", "--json", (dir / "bom.txt").string()}).out, solved);
}

TEST_F(Cli, BatchKeepGoingRatesTheGoodLinesAndNamesTheBadOnes)
{
    const std::string tooLong(70000, '.');
    const std::string input = CLASSIC + "\n" + CLASSIC + "x\n# comment\n" + tooLong + "\n" + RECTANGLE + "\n" +
                              std::string(1, '\0') + "\"\n" + REPEATED;
    const std::string good = CLASSIC + "\n\n\n\n" + RECTANGLE + "\n\n" + REPEATED;  // same line numbers
    const CliRun plain = cli({"batch"}, good);
    ASSERT_EQ(plain.code, EXIT_OK) << plain;

    const CliRun text = cli({"batch", "--keep-going"}, input);
    EXPECT_EQ(text.code, EXIT_BAD_INPUT) << text;
    // The good lines as a run without the bad ones gives them, the bad lines
    // in their places.
    std::istringstream lines(plain.out);
    std::string l1, l5, l7;
    std::getline(lines, l1);
    std::getline(lines, l5);
    std::getline(lines, l7);
    EXPECT_EQ(text.out, l1 + "\n" + "2\tbad\t-\t-\t-\ta puzzle line has 81 or 256 cells, this one has 82\n" +
                            "4\tbad\t-\t-\t-\tthe line is longer than 65536 bytes\n" + l5 + "\n" +
                            "6\tbad\t-\t-\t-\tcontrol byte 0x00 (NUL) at position 1 in a puzzle line\n" + l7 + "\n")
        << text;
    EXPECT_NE(text.err.find("3 puzzles in"), std::string::npos) << text;
    EXPECT_NE(text.err.find("bad lines: 3"), std::string::npos) << text;

    const CliRun json = cli({"batch", "--keep-going", "--json", "--jobs", "3"}, input);
    EXPECT_EQ(json.code, EXIT_BAD_INPUT) << json;
    EXPECT_NE(json.out.find("{\"line\":2,\"status\":\"bad\",\"error\":\"a puzzle line has 81 or 256 cells, this "
                            "one has 82\"}\n"),
              std::string::npos)
        << json;
    EXPECT_NE(json.out.find("{\"line\":6,\"status\":\"bad\",\"error\":\"control byte 0x00 (NUL) at position 1 in a "
                            "puzzle line\"}\n{\"line\":7,"),
              std::string::npos)
        << json;

    // Nothing bad: the same as without the option.
    const CliRun clean = cli({"batch", "--keep-going"}, good);
    EXPECT_EQ(clean.code, EXIT_OK) << clean;
    EXPECT_EQ(clean.out, plain.out);

    // More lines than one window of the run: read and rated a window at a time.
    std::string many;
    // Every thousandth line is bad, from 1000 to 9000. That makes nine, and 8991 puzzles are left
    // to rate.
    for (int i = 0; i < 9000; ++i)
        many += (i % 1000 == 999 ? REPEATED + "?" : REPEATED) + "\n";
    const CliRun windows = cli({"batch", "--keep-going", "--jobs", "2"}, many);
    EXPECT_EQ(windows.code, EXIT_BAD_INPUT);
    EXPECT_NE(windows.err.find("8991 puzzles"), std::string::npos) << windows.err;
    EXPECT_NE(windows.out.find("\n9000\tbad\t"), std::string::npos);
    EXPECT_NE(windows.out.find("\n4999\t"), std::string::npos);
}

TEST_F(Cli, CountJsonIsOneObjectPerPuzzle)
{
    const std::string input = CLASSIC + "\n# comment\n" + RECTANGLE + "\n" + REPEATED + "\n";
    const CliRun plain = cli({"count", "--json", "--jobs", "2"}, input);
    ASSERT_EQ(plain.code, EXIT_OK) << plain;
    EXPECT_EQ(plain.out, "{\"line\":1,\"count\":1}\n{\"line\":3,\"count\":2}\n{\"line\":4,\"count\":0}\n");
    EXPECT_NE(plain.err.find("no solution 1, one 1, more than one 1"), std::string::npos) << plain;

    // With --solution the text's third column, null where it shows '-'.
    const CliRun solution = cli({"count", "--json", "--solution", "--limit", "1"}, input);
    ASSERT_EQ(solution.code, EXIT_OK) << solution;
    // With a limit of 1 the text form gives whichever of the two solutions is found first. The row
    // starts with four characters for line and count, and the JSON form must name the same
    // solution.
    const std::string rectangleSolution = cli({"count", "--solution", "--limit", "1"}, RECTANGLE).out.substr(4, 81);
    EXPECT_EQ(solution.out, "{\"line\":1,\"count\":1,\"solution\":\"" + CLASSIC_SOLUTION + "\"}\n" +
                                "{\"line\":3,\"count\":1,\"solution\":\"" + rectangleSolution + "\"}\n" +
                                "{\"line\":4,\"count\":0,\"solution\":null}\n");
}

TEST_F(Cli, QuietLeavesStandardErrorToErrors)
{
    const std::string input = CLASSIC + "\n" + RECTANGLE + "\n";
    const std::vector<std::string> commands[] = {
        {"batch"}, {"batch", "--json", "--keep-going"}, {"count", "--solution"}, {"count", "--json"}};
    for (const auto& command : commands) {
        SCOPED_TRACE(command[0] + " " + command.back());
        // The run without the option is told that its error stream is a terminal, so it shows all
        // that there is to silence. Its error text is required below not to be empty, or the quiet
        // run would prove nothing.
        const CliRun loud = cli(command, input, true);
        for (const char* quiet : {"--quiet", "-q"}) {
            std::vector<std::string> args = command;
            args.emplace_back(quiet);
            const CliRun r = cli(args, input, true);  // a terminal: not even a progress bar
            EXPECT_EQ(r.code, EXIT_OK) << r;
            EXPECT_EQ(r.out, loud.out);
            EXPECT_EQ(r.err, "") << r;
            EXPECT_NE(loud.err, "");
        }
    }
    // Failures are still told.
    const CliRun bad = cli({"count", "-q"}, input + "12\n");
    // The option silences the summary and the progress bar, but a failed run still names its
    // command, the input and the line.
    EXPECT_EQ(bad.code, EXIT_BAD_INPUT) << bad;
    EXPECT_NE(bad.err.find("dolkamine-cli count: standard input:3: a puzzle line has"), std::string::npos) << bad;
    const CliRun kept = cli({"batch", "--keep-going", "--quiet"}, "12\n" + input + "x\n");
    EXPECT_EQ(kept.code, EXIT_BAD_INPUT) << kept;
    EXPECT_EQ(kept.err, "dolkamine-cli batch: 2 bad lines\n") << kept;
}

TEST_F(Cli, EchoAddsThePuzzleLineToEachResult)
{
    // Written with '0' for empty cells and a lowercase digit: echoed in the
    // one spelling of a puzzle line.
    std::string zeros = CLASSIC;
    std::replace(zeros.begin(), zeros.end(), '.', '0');
    std::string big(256, '.');
    // The first cell is 10 written in lowercase, which the echo gives back as a capital A.
    big[0] = 'a';
    const std::string input = zeros + "\n" + big + "\nbad\n" + RECTANGLE + "\n";
    const std::string bigEchoed = "A" + big.substr(1);
    const std::string good = zeros + "\n" + big + "\n\n" + RECTANGLE + "\n";  // the same line numbers

    struct Case {
        std::vector<std::string> args;
        std::string in;
        std::vector<std::string> echoed;  // per result line: what ends it
    };
    // The entries are the ends of the result lines in order. For a bad line the text form ends in
    // a dash, and the JSON object stays without a puzzle; its entry is just the quote and brace
    // that end its error message.
    const Case cases[] = {
        {{"batch"}, good, {"\t" + CLASSIC, "\t" + bigEchoed, "\t" + RECTANGLE}},
        {{"batch", "--keep-going"}, input, {"\t" + CLASSIC, "\t" + bigEchoed, "\t-", "\t" + RECTANGLE}},
        {{"count", "--solution"}, good, {"\t" + CLASSIC, "\t" + bigEchoed, "\t" + RECTANGLE}},
        {{"batch", "--json"},
         good,
         {",\"puzzle\":\"" + CLASSIC + "\"}", ",\"puzzle\":\"" + bigEchoed + "\"}",
          ",\"puzzle\":\"" + RECTANGLE + "\"}"}},
        {{"batch", "--json", "--keep-going"},
         input,
         {",\"puzzle\":\"" + CLASSIC + "\"}", ",\"puzzle\":\"" + bigEchoed + "\"}", "\"}",
          ",\"puzzle\":\"" + RECTANGLE + "\"}"}},
        {{"count", "--json"},
         good,
         {",\"puzzle\":\"" + CLASSIC + "\"}", ",\"puzzle\":\"" + bigEchoed + "\"}",
          ",\"puzzle\":\"" + RECTANGLE + "\"}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args.back());
        const CliRun without = cli(c.args, c.in);
        std::vector<std::string> args = c.args;
        args.emplace_back("--echo");
        const CliRun with = cli(args, c.in);
        EXPECT_EQ(with.code, without.code);
        // Each result as without the option, the echo added at its end.
        std::istringstream plain(without.out);
        std::string expected;
        size_t i = 0;
        for (std::string line; std::getline(plain, line); ++i) {
            // Checked before the list is indexed below, since an extra result line would otherwise
            // read past its end.
            ASSERT_LT(i, c.echoed.size()) << without;
            const bool object = line.back() == '}';
            if (object && c.echoed[i] == "\"}")  // a bad line's object has no puzzle
                expected += line + "\n";
            else
                expected += (object ? line.substr(0, line.size() - 1) : line) + c.echoed[i] + "\n";
        }
        // The loop ends when the output does, so missing results are noticed only here.
        EXPECT_EQ(i, c.echoed.size()) << without;
        EXPECT_EQ(with.out, expected);
    }
}

TEST_F(Cli, FirstLineShiftsEveryLineNumber)
{
    const std::string input = "# two\n" + CLASSIC + "\n\n" + RECTANGLE + "\n";
    EXPECT_EQ(cli({"count", "--first-line", "1000"}, input).out, "1001\t1\n1003\t2\n");
    EXPECT_EQ(cli({"count", "--first-line=1", "--json"}, input).out,
              "{\"line\":2,\"count\":1}\n{\"line\":4,\"count\":2}\n");
    const std::string whole = cli({"batch"}, input).out;
    // Only the numbers may change: 2 becomes 42 and 4 becomes 44. The pieces are cut around those
    // two digits, the first keeping its line end, which relies on both numbers having a single
    // digit.
    EXPECT_EQ(cli({"batch", "--first-line", "41"}, input).out,
              "42" + whole.substr(1, whole.find('\n')) + "44" + whole.substr(whole.find('\n') + 2));
    // The largest first line allowed, 10^18, must be printed in full. The part compared is 8
    // characters of opening, 19 digits and a comma, 28 in all.
    EXPECT_EQ(cli({"batch", "--first-line", "1000000000000000000", "--json"}, CLASSIC).out.substr(0, 28),
              "{\"line\":1000000000000000000,");

    // In the messages too, and in the results of bad lines.
    const CliRun bad = cli({"batch", "--first-line", "7"}, input + "x\n");
    // The bad line is the fifth of the input, and 7 + 4 gives 11.
    EXPECT_EQ(bad.code, EXIT_BAD_INPUT) << bad;
    EXPECT_NE(bad.err.find("standard input:11: a puzzle line has"), std::string::npos) << bad;
    const CliRun badCount = cli({"count", "--first-line", "7"}, "x\n" + input);
    EXPECT_NE(badCount.err.find("standard input:7: a puzzle line has"), std::string::npos) << badCount;
    const CliRun kept = cli({"batch", "--first-line", "7", "--keep-going", "--json"}, input + "x\n");
    EXPECT_NE(kept.out.find("{\"line\":11,\"status\":\"bad\""), std::string::npos) << kept;
}

}  // namespace

namespace {

TEST_F(Cli, HintSaysWhatTheWindowsHintFinds)
{
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The text names rows and columns from 1, while the JSON counts from 0: row 8, column 7 is
    // r9c8. In the JSON case the pair of 1 and 5 in column 7 comes first, as a step, because only
    // after its exclusions is 9 the single candidate of that cell.
    const Case cases[] = {
        {{"hint", CLASSIC}, "r5c5 can only take 5.\n"},
        {{"hint", CLASSIC_SOLUTION}, "The board is complete.\n"},
        {{"hint", REPEATED}, "r1c1 and r1c2 both hold 5 in row 1.\n"},
        {{"hint", "--json", "..9.463.261.2..784..2..89.6.5.9.7........2.39............6..4......2....7365.42.."},
         "{\"kind\":\"naked-single\",\"cell\":{\"col\":7,\"row\":8},\"digit\":9,\"unit\":null,\"cells\":[],"
         "\"steps\":[{\"kind\":\"pair\",\"unit\":{\"kind\":\"column\",\"index\":7},\"line\":null,"
         "\"cells\":[{\"col\":7,\"row\":0},{\"col\":7,\"row\":2}],\"digits\":[1,5],\"removed\":[{\"col\":7,\"row\":3},"
         "{\"col\":7,\"row\":5},{\"col\":7,\"row\":6},{\"col\":7,\"row\":7},{\"col\":7,\"row\":8}]}],"
         "\"text\":\"The pair r1c8, r3c8 in column 8 holds 1 and 5, which leave the rest of that unit; then r9c8 can "
         "only take 9.\"}\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, EXIT_OK) << r;
        EXPECT_EQ(r.out, c.out) << r;
        // The hint is worked out on program-wide state, so the next case starts again from the
        // start values.
        resetProgramState();
    }
    const CliRun bad = cli({"hint", "12345"});
    EXPECT_EQ(bad.code, EXIT_BAD_INPUT) << bad;
}

}  // namespace

// stats reads the record the window keeps in the state folder.
TEST_F(Cli, StatsPrintsTheRecordOfFinishedGames)
{
    ScratchDir dir;
    // Null means that the variable was not set, which is not the same as set but empty. The value
    // is copied at once, since setenv may make the returned pointer invalid; afterwards the
    // pointer is only compared with null.
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string keepState = oldState ? oldState : "";
    // Sends the command to the scratch folder, so the test neither reads nor changes the record of
    // whoever runs it.
    setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
    const std::string record = (dir / "dolkamine" / store::GAME_RECORD_NAME).string();
    const std::string today = formatCalendarDate(todayLocal());
    // The first two games share size, rule and stars and so fall into one row. The game with 0
    // stars tests an unrated puzzle. The last is a daily puzzle dated today, since a streak
    // depends on the day on which stats is run.
    const std::vector<store::GameResult> games = {
        {"2026-01-02", 9, false, 2, 95'000, false, ""},
        {"2026-01-03", 9, false, 2, 65'000, true, ""},
        {"2026-01-03", 16, true, 0, 3'725'000, false, ""},
        {today, 9, false, 4, 200'000, false, today},
    };
    // The test does not create the dolkamine folder itself, so the first call has to do that too.
    for (const store::GameResult& g : games)
        ASSERT_TRUE(store::recordGame(record, g));
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // In the first row the best time is 1:05, from the game played with aid, so such games count
    // for the times. The median of two games is their mean: 65 and 95 seconds give 80, or 1:20. No
    // stars show as a dash in the text and as null in the JSON, and 3725 seconds read 1:02:05.
    const Case cases[] = {
        {{"stats"},
         "size   diagonal  stars  finished  unaided  best      median\n"
         "9x9    no        2      2         1        1:05      1:20\n"
         "9x9    no        4      1         1        3:20      3:20\n"
         "16x16  yes       -      1         1        1:02:05   1:02:05\n"
         "4 games finished\n"
         "daily puzzles: 1 days in a row, longest 1, 1 days finished\n"},
        {{"stats", "--json"},
         "{\"games\":4,\"rows\":["
         "{\"size\":9,\"diagonal\":false,\"stars\":2,\"finished\":2,\"unaided\":1,\"best_ms\":65000,\"median_ms\":"
         "80000},"
         "{\"size\":9,\"diagonal\":false,\"stars\":4,\"finished\":1,\"unaided\":1,\"best_ms\":200000,\"median_ms\":"
         "200000},"
         "{\"size\":16,\"diagonal\":true,\"stars\":null,\"finished\":1,\"unaided\":1,\"best_ms\":3725000,"
         "\"median_ms\":3725000}],\"daily\":{\"streak\":1,\"longest\":1,\"finished\":1}}\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.code, EXIT_OK) << r;
        EXPECT_EQ(r.out, c.out) << r;
    }
    // A damaged record is no record.
    std::string bytes = readText(record);
    // One bit in the middle is flipped, so the length stays the same and only the content is
    // wrong. The command then reports no games, not an error.
    bytes[bytes.size() / 2] ^= 1;
    writeBytes(record, Bytes(bytes.begin(), bytes.end()));
    const CliRun r = cli({"stats"});
    EXPECT_EQ(r.code, EXIT_OK) << r;
    EXPECT_NE(r.out.find("0 games finished\n"), std::string::npos) << r;
    // The environment belongs to the whole test process, so it is put back for the tests that
    // follow: to the old value, or to not set at all.
    if (oldState)
        setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}
