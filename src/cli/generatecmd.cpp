// generate: new puzzles of a chosen size, rule, star level and symmetry.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/puzzleline.h"
#include "clitools.h"
#include "gen/generator.h"
#include "io/datafile.h"

namespace {

using Clock = std::chrono::steady_clock;

// A whole number from lo to hi, or a usage error naming the option.
long long wholeArg(const ParsedArgs& a, const char* option, long long fallback, long long lo, long long hi)
{
    const std::string* value = a.value(option);
    if (!value)
        return fallback;
    long long v = 0;
    bool ok = !value->empty() && value->size() <= 20;
    for (char ch : *value) {
        if (ch < '0' || ch > '9' || v > hi) {
            ok = false;
            break;
        }
        v = v * 10 + (ch - '0');
    }
    if (!ok || v < lo || v > hi)
        failUsage(std::string(option) + " takes a whole number from " + std::to_string(lo) + " to " +
                  std::to_string(hi) + ", not '" + *value + "'");
    return v;
}

uint64_t seedArg(const ParsedArgs& a)
{
    const std::string* value = a.value("--seed");
    if (!value)
        return std::random_device{}() | (static_cast<uint64_t>(std::random_device{}()) << 32);
    uint64_t v = 0;
    bool ok = !value->empty();
    for (char ch : *value) {
        if (ch < '0' || ch > '9' || v > (UINT64_MAX - 9) / 10) {
            ok = false;
            break;
        }
        v = v * 10 + static_cast<uint64_t>(ch - '0');
    }
    if (!ok)
        failUsage("--seed takes a whole number from 0 to about 1.8 * 10^19, not '" + *value + "'");
    return v;
}

double budgetArg(const ParsedArgs& a)
{
    const std::string* value = a.value("--budget");
    if (!value)
        return 30;
    char* end = nullptr;
    const double v = std::strtod(value->c_str(), &end);
    if (value->empty() || *end != '\0' || !(v > 0) || v > 1e6)
        failUsage("--budget takes a number of seconds above 0, not '" + *value + "'");
    return v;
}

// The state after the givens were entered and "解答モードへ" pressed: answer
// mode, no moves, digit 1, blank status, no marks.
std::vector<uint8_t> answerModeFile(const PuzzleLine& puzzle)
{
    loadPuzzleLineGivens(puzzle);
    g_mode = MODE_ANSWER;
    g_digit = 1;
    g_paintPhase = PAINT_STEADY;
    g_historyLen = 0;
    g_status = STATUS_NONE;
    g_remaining = 0;
    return dataFileBytes();
}

int runGenerate(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--diagonal", "--json"},
                                   {"--size", "--stars", "--symmetry", "--count", "--seed", "--jobs", "--budget", "-o"},
                                   {}, 0);
    GenRequest req;
    const long long size = wholeArg(a, "--size", 9, 9, 16);
    if (size != 9 && size != 16)
        failUsage("--size takes 9 or 16, not '" + std::to_string(size) + "'");
    req.boxSize = size == 16 ? 4 : 3;
    req.diagonal = a.has("--diagonal");
    if (const std::string* stars = a.value("--stars"); stars && *stars == "any")
        req.stars = 0;
    else if (stars && (stars->size() != 1 || (*stars)[0] < '1' || (*stars)[0] > '5'))
        failUsage("--stars takes 1 to 5 or 'any', not '" + *stars + "'");
    else
        req.stars = stars ? (*stars)[0] - '0' : 0;
    if (const std::string* symmetry = a.value("--symmetry"); symmetry && !parseSymmetry(*symmetry, req.symmetry))
        failUsage("--symmetry takes none, rot180, rot90, mirror or diagonals, not '" + *symmetry + "'");
    const int count = static_cast<int>(wholeArg(a, "--count", 1, 1, 100000));
    const uint64_t seed = seedArg(a);
    req.jobs = jobCount(a);
    const double budget = budgetArg(a);
    const bool json = a.has("--json");
    const std::string* outFile = a.value("-o");
    if (outFile && count != 1)
        failUsage("-o writes one puzzle: leave out --count or give --count 1");
    if (outFile && *outFile != "-" && !isDataFileName(*outFile))
        failUsage("-o names a data file, ending in .dlk");

    const Clock::time_point start = Clock::now();
    std::string text;
    int made = 0;
    for (int k = 0; k < count; ++k) {
        req.seed = seed + static_cast<uint64_t>(k);
        req.budgetSeconds = budget - std::chrono::duration<double>(Clock::now() - start).count();
        bool drawn = false;
        if (io.errIsTerminal)
            req.progress = [&, k](int attempts) {
                io.err << "\rpuzzle " << (k + 1) << "/" << count << ": " << attempts << " grids tried" << std::flush;
                drawn = true;
            };
        const GenResult r = generatePuzzle(req);  // a budget already spent ends it at once
        if (drawn)
            io.err << "\r\x1b[K" << std::flush;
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
            const std::vector<uint8_t> bytes = answerModeFile(r.puzzle);
            writeOutput(*outFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), io);
        } else if (json) {
            text += "{\"puzzle\":\"" + formatPuzzleLine(r.puzzle) + "\",\"stars\":" + std::to_string(r.stars) +
                    ",\"difficulty\":" + std::to_string(r.difficulty) + ",\"givens\":" + std::to_string(r.givens) +
                    ",\"seed\":" + std::to_string(req.seed) + "}\n";
        } else {
            text += formatPuzzleLine(r.puzzle) + "\n";
        }
        if (text.size() >= 1 << 16) {
            io.out << text;
            text.clear();
            if (!io.out)
                failOutput("cannot write standard output");
        }
    }
    io.out << text;
    finishOutput(io);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", std::chrono::duration<double>(Clock::now() - start).count());
    io.err << made << (made == 1 ? " puzzle" : " puzzles") << " in " << seconds << " s (seed " << seed << ")\n";
    io.err.flush();
    return EXIT_OK;
}

}  // namespace

extern const CliCommand GENERATE_COMMAND = {
    "generate",
    "make new puzzles of a chosen size, rule, star level and symmetry",
    "Usage: dolkamine-cli generate [--size 9|16] [--diagonal] [--stars N|any]\n"
    "                              [--symmetry S] [--count K] [--seed S] [--jobs N]\n"
    "                              [--budget SECONDS] [--json] [-o OUT.dlk]\n"
    "\n"
    "Makes K new puzzles (default 1) and prints each as a puzzle line. Every\n"
    "puzzle has exactly one solution, and the automatic-answer button solves it\n"
    "with exactly the stars asked for. Givens are few: each one left either\n"
    "keeps the solution unique, keeps the stars, or stands by the symmetry.\n"
    "\n"
    "The same seed makes the same puzzles, on any machine and with any --jobs;\n"
    "puzzle k of a run (counted from 0) is the one that --seed S+k alone makes.\n"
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
    "  -h, --help        show this help\n"
    "\n"
    "When standard error is a terminal, the grids tried show there meanwhile.\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 4 an output could not be written, 5 the\n"
    "time budget ended the run before every puzzle was made (those made are\n"
    "printed).\n",
    runGenerate,
};
