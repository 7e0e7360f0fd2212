// SPDX-License-Identifier: MIT
// generate: new puzzles of a chosen size, rule, star level and symmetry, or
// the puzzle of a day.
#include <chrono>
#include <cstdio>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/puzzleline.h"
#include "cli/clitools.h"
#include "cli/json.h"
#include "gen/daily.h"
#include "gen/generator.h"
#include "io/datafile.h"

namespace {

using Clock = std::chrono::steady_clock;

// The range alone lets 10 to 15 through; runGenerate turns those away after parsing.
constexpr CliOption SIZE{.name = "--size", .kind = CliOption::WHOLE, .lo = 9, .hi = 16, .helpRange = "9|16"};
// Taken as free text because the word "any" is allowed beside the digits; starsArg does the
// checking.
constexpr CliOption STARS{.name = "--stars", .kind = CliOption::VALUE, .helpRange = "N|any"};
constexpr CliOption SYMMETRY{
    .name = "--symmetry", .kind = CliOption::CHOICE, .choices = "none|rot180|rot90|mirror|diagonals"};
// The upper bound also keeps the later cast to int within range.
constexpr CliOption COUNT{.name = "--count", .kind = CliOption::WHOLE, .lo = 1, .hi = 100000};
// The seed's top, 2^64 - 7: seeds have always been read digit by digit with
// room for any next digit below 2^64.
constexpr CliOption SEED{.name = "--seed",
                         .kind = CliOption::WHOLE,
                         .lo = 0,
                         .hi = 18446744073709551609ULL,
                         .range = "0 to about 1.8 * 10^19",
                         .helpRange = "a whole number"};
// Free text rather than a whole number, so fractions such as 0.5 work; budgetArg parses and checks
// it.
constexpr CliOption BUDGET{.name = "--budget", .kind = CliOption::VALUE, .helpRange = "SECONDS"};
// Only the short name: the output here is always a data file.
constexpr CliOption DATA_FILE_OUTPUT{.name = "-o", .kind = CliOption::VALUE};
// The puzzle of a day: the date, when given, is the one argument.
constexpr CliOption DAILY{.name = "--daily"};
const CliOption* const OPTIONS[] = {&SIZE,      &opt::DIAGONAL, &STARS,     &SYMMETRY,         &COUNT, &SEED,
                                    &opt::JOBS, &BUDGET,        &opt::JSON, &DATA_FILE_OUTPUT, &DAILY};

// The date of --daily: the argument, or today by the local clock.
CalendarDate dailyDateArg(const ParsedArgs& a)
{
    // Reached only with --daily, since runGenerate refuses a positional argument without it.
    if (a.positional.empty())
        return todayLocal();
    const std::string& text = a.positional[0];
    CalendarDate date;
    std::string error;
    if (!parseCalendarDate(text, date, &error))
        failUsage("--daily takes a date YYYY-MM-DD (" + error + "), not '" + text + "'");
    return date;
}

// Without --seed, two draws of the random device fill the lower and upper 32 bits. The summary
// prints the result, so that an unseeded run can be repeated.
uint64_t seedArg(const ParsedArgs& a)
{
    if (!a.has(SEED))
        return std::random_device{}() | (static_cast<uint64_t>(std::random_device{}()) << 32);
    return a.whole(SEED, 0);
}

// 1 to 5, or 0 for any.
int starsArg(const ParsedArgs& a)
{
    const std::string* stars = a.value(STARS);
    if (!stars || *stars == "any")
        return 0;
    // Exactly one character is accepted, so "05" and "3.0" are refused. The check also makes the
    // subtraction below sound: '4' - '0' is 4.
    if (stars->size() != 1 || (*stars)[0] < '1' || (*stars)[0] > '5')
        failUsage("--stars takes 1 to 5 or 'any', not '" + *stars + "'");
    return (*stars)[0] - '0';
}

// Gives the seconds for the whole run, not for each puzzle; 30 when the option is absent.
double budgetArg(const ParsedArgs& a)
{
    const std::string* value = a.value(BUDGET);
    if (!value)
        return 30;
    char* end = nullptr;
    const double v = std::strtod(value->c_str(), &end);
    // The end pointer must have reached the terminator, so "30s" is refused. An empty value needs
    // its own test because there the pointer already stands on the terminator. Writing !(v > 0)
    // instead of v <= 0 also catches NaN, for which every comparison is false, and the upper bound
    // of a million seconds stops infinity.
    if (value->empty() || *end != '\0' || !(v > 0) || v > 1e6)
        failUsage("--budget takes a number of seconds above 0, not '" + *value + "'");
    return v;
}

// All arguments are checked before the first puzzle is begun, so a usage error costs no generating
// time and leaves no partial output. After that one request is reused for every puzzle, with only
// its seed, remaining budget and progress callback renewed on each turn. Results collect in text,
// except with -o, where the single puzzle goes straight to its file.
int runGenerate(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"DATE"}, 0);
    const bool daily = a.has(DAILY);
    // The parser accepts a DATE in any call, so a stray argument without --daily has to be caught
    // here.
    if (!daily && !a.positional.empty())
        failUsage("unexpected argument '" + a.positional[0] + "'");
    const uint64_t size = a.whole(SIZE, 9);
    if (size != 9 && size != 16)
        failUsage("--size takes 9 or 16, not '" + std::to_string(size) + "'");
    // The side of a box: 4 by 4 boxes for the 16 board, 3 by 3 for the 9 board.
    const int boxSize = size == 16 ? 4 : 3;
    const bool diagonal = a.has(opt::DIAGONAL);
    // The day's puzzle is one puzzle, its stars, symmetry and seed the day's.
    if (daily)
        for (const CliOption* fixed : {&STARS, &SYMMETRY, &SEED, &COUNT})
            if (a.has(*fixed))
                failUsage("--daily makes the day's one puzzle: it takes no " + std::string(fixed->name));
    std::optional<CalendarDate> date;
    // On the daily path dailyRequest fills this in whole, seed and stars included; otherwise the
    // fields are set one by one, and without --symmetry that field keeps its default.
    GenRequest req;
    if (daily) {
        date = dailyDateArg(a);
        req = dailyRequest(*date, boxSize, diagonal);
    } else {
        req.boxSize = boxSize;
        req.diagonal = diagonal;
        req.stars = starsArg(a);
        if (const std::string* symmetry = a.choice(SYMMETRY))
            parseSymmetry(*symmetry, req.symmetry);
    }
    // Always 1 with --daily, because --count was refused above.
    const int count = static_cast<int>(a.whole(COUNT, 1));
    // The starting seed is kept apart from req.seed, which the loop overwrites for each puzzle;
    // the closing summary needs the first one.
    const uint64_t seed = daily ? req.seed : seedArg(a);
    req.jobs = jobCount(a);
    const double budget = budgetArg(a);
    const bool json = a.has(opt::JSON);
    const std::string* outFile = a.value(DATA_FILE_OUTPUT);
    // Every puzzle would go to the same name, so a second one would replace the first.
    if (outFile && count != 1)
        failUsage("-o writes one puzzle: leave out --count or give --count 1");
    if (outFile && *outFile != "-" && !isDataFileName(*outFile))
        failUsage("-o names a data file, ending in .dlk");

    // Started after the arguments are checked, so the budget covers generation only. The steady
    // clock is not moved by changes to the system time.
    const Clock::time_point start = Clock::now();
    std::string text;
    int made = 0;
    for (int k = 0; k < count; ++k) {
        // Each puzzle depends on its own seed and not on the ones before it: --seed 100 --count 3
        // uses 100, 101 and 102, and --seed 102 alone repeats the last. The addition is unsigned,
        // so past the top it wraps round to 0.
        req.seed = seed + static_cast<uint64_t>(k);
        // The budget is shared by the run: with 30 seconds given and 12 gone, this puzzle may take
        // 18. The value can drop to zero or below.
        req.budgetSeconds = budget - std::chrono::duration<double>(Clock::now() - start).count();
        // Remembers whether a progress line was written, so that the erasing sequence goes out
        // only when there is something to erase. The callback captures it by reference, so it must
        // outlive the generatePuzzle call.
        bool drawn = false;
        if (io.errIsTerminal)
            req.progress = [&, k](int attempts) {
                io.err << "\rpuzzle " << (k + 1) << "/" << count << ": " << attempts << " grids tried" << std::flush;
                drawn = true;
            };
        const GenResult r = generatePuzzle(req);  // a budget already spent ends it at once
        if (drawn)
            io.err << "\r\x1b[K" << std::flush;
        // Puzzles made since the last flush are still in text, so they are written out before the
        // message. The seed reported is that of the puzzle left undone, not the starting seed.
        if (r.end != GenResult::End::Done) {
            io.out << text;
            finishOutput(io);
            io.err << "dolkamine-cli generate: " << made << " of " << count << " puzzles made; "
                   << (r.report.empty() ? "time budget used up" : r.report) << " (seed " << req.seed
                   << "; --budget gives more time)\n";
            io.err.flush();
            return EXIT_NOT_REACHED;
        }
        ++made;
        if (outFile) {
            // As after "解答モードへ" was pressed on the givens.
            writeOutput(*outFile, newPuzzleFile(r.puzzle, MODE_ANSWER), io);
        } else if (json) {
            // The writer appends to text, so objects of earlier puzzles stay in front, one per
            // line.
            JsonWriter w(text);
            w.beginObject().key("puzzle").string(formatPuzzleLine(r.puzzle));
            w.key("stars").number(r.stars).key("difficulty").number(r.difficulty).key("givens").number(r.givens);
            // The day's puzzle is named by its date: its seed alone, without
            // the day's stars and symmetry, makes another puzzle.
            if (date)
                w.key("date").string(formatCalendarDate(*date));
            else
                w.key("seed").number(req.seed);
            w.endObject();
            text += '\n';
        } else {
            text += formatPuzzleLine(r.puzzle) + "\n";
        }
        // Output goes out in pieces of about 64 KiB (1 << 16 is 65536), which keeps memory bounded
        // in a long run. Testing the stream here ends the run early when standard output can no
        // longer be written, instead of generating the rest for nothing.
        if (text.size() >= 1 << 16) {
            io.out << text;
            text.clear();
            if (!io.out)
                failOutput("cannot write standard output");
        }
    }
    // What is left below the flush threshold; with -o this is empty.
    io.out << text;
    finishOutput(io);
    char seconds[32];
    // Formatting into a buffer gives three decimals without changing the number format of io.err
    // for later output.
    std::snprintf(seconds, sizeof seconds, "%.3f", std::chrono::duration<double>(Clock::now() - start).count());
    io.err << made << (made == 1 ? " puzzle" : " puzzles") << " in " << seconds << " s (";
    // The date stands in for the seed here as in the JSON object. The stars are shown because the
    // user did not choose them: they came with the day's request.
    if (date)
        io.err << "the puzzle of " << formatCalendarDate(*date) << ", " << req.stars
               << (req.stars == 1 ? " star" : " stars");
    else
        io.err << "seed " << seed;
    io.err << ")\n";
    io.err.flush();
    return EXIT_OK;
}

}  // namespace

// As a const object this would be visible in this file only; extern gives it external linkage. It
// ends with the function to run and the same option list that runGenerate parses with.
extern const CliCommand GENERATE_COMMAND = {
    "generate",
    "make new puzzles of a chosen size, rule, star level and symmetry",
    "Usage: dolkamine-cli generate [--size 9|16] [--diagonal] [--stars N|any]\n"
    "                              [--symmetry S] [--count K] [--seed S] [--jobs N]\n"
    "                              [--budget SECONDS] [--json] [-o OUT.dlk]\n"
    "       dolkamine-cli generate --daily [DATE] [--size 9|16] [--diagonal]\n"
    "                              [--jobs N] [--budget SECONDS] [--json] [-o OUT.dlk]\n"
    "\n"
    "Makes K new puzzles (default 1) and prints each as a puzzle line. Every\n"
    "puzzle has exactly one solution, and the automatic-answer button solves it\n"
    "with exactly the stars asked for. Givens are few: each one left either\n"
    "keeps the solution unique, keeps the stars, or stands by the symmetry.\n"
    "\n"
    "The same seed makes the same puzzles, on any machine and with any --jobs;\n"
    "puzzle k of a run (counted from 0) is the one that --seed S+k alone makes.\n"
    "\n"
    "With --daily it makes the puzzle of the day DATE (YYYY-MM-DD; default today\n"
    "by the local clock) for the size and rule given: the one the window's\n"
    "\"今日の問題\" makes, the same everywhere. Its stars follow the weekday: 1 on\n"
    "Monday, 2 on Tuesday, 3 on Wednesday, 4 on Thursday, 5 from Friday to\n"
    "Sunday; its givens stand in pairs by a half turn. --stars, --symmetry,\n"
    "--seed and --count are refused with it.\n"
    "\n"
    "Options:\n"
    "  --size 9|16       the board (default 9)\n"
    "  --diagonal        the two main diagonals are units too\n"
    "  --stars N|any     the rating, 1 to 5 stars, or any (default any)\n"
    "  --symmetry S      which givens stand together: none (default), rot180\n"
    "                    (half turn), rot90 (quarter turns), mirror (left and\n"
    "                    right), diagonals (mirrored across both diagonals)\n"
    "  --count K         how many puzzles (1 to 100000)\n"
    "  --seed S          the seed (a whole number; default: a new one, shown at\n"
    "                    the end)\n"
    "  --jobs N          threads to use (1 to 256; default: one per processor\n"
    "                    available): grids tried at once, or at 16x16 the first\n"
    "                    grid's ratings shared out; the puzzles are the same\n"
    "  --budget SECONDS  the time the whole run may take (default 30); when it\n"
    "                    is used up, the run ends with what it made and says so\n"
    "  --json            one JSON object per puzzle instead: {\"puzzle\":LINE,\n"
    "                    \"stars\":N,\"difficulty\":N,\"givens\":N,\"seed\":S}, where\n"
    "                    --seed S alone makes that puzzle\n"
    "  -o OUT.dlk        write the puzzle as a data file instead, ready to play in\n"
    "                    answer mode (one puzzle only)\n"
    "  --daily [DATE]    the puzzle of the day DATE (YYYY-MM-DD, default today);\n"
    "                    with --json its object ends with \"date\":DATE in place\n"
    "                    of the seed\n"
    "  -h, --help        show this help\n"
    "\n"
    "When standard error is a terminal, the grids tried show there meanwhile.\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage (a malformed date or a day the calendar\n"
    "does not have too), 4 an output could not be written, 5 the\n"
    "time budget ended the run before every puzzle was made (those made are\n"
    "printed).\n",
    runGenerate,
    OPTIONS,
};
