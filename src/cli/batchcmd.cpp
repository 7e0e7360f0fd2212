// batch: rates a whole collection of puzzle lines in one process.
#include <chrono>
#include <cstdio>
#include <ostream>
#include <vector>

#include "board/board.h"
#include "clitools.h"
#include "solver/solver.h"
#include "verdict.h"

namespace {

using Clock = std::chrono::steady_clock;

void appendTextResult(std::string& out, int lineNo, const PuzzleRating& r)
{
    // line, verdict, difficulty, stars, alternative cell (col,row,digit)
    out += std::to_string(lineNo);
    out += '\t';
    out += verdictName(r.status);
    out += '\t';
    out += std::to_string(r.difficulty);
    out += '\t';
    if (r.status == STATUS_SOLVED)
        out += static_cast<char>('0' + starCount(r.difficulty));
    else
        out += '-';
    out += '\t';
    if (r.status == STATUS_MULTIPLE)
        out += std::to_string(r.altCol) + "," + std::to_string(r.altRow) + "," + std::to_string(r.altDigit);
    else
        out += '-';
    out += '\n';
}

int runBatch(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--diagonal", "--json"}, {"--jobs"}, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool json = a.has("--json");
    const int jobs = jobCount(a);
    const InputBytes bytes(input, io);
    const std::string_view text = bytes.view();
    Crew crew(crewHelpers(jobs, text));
    const std::vector<PuzzleEntry> entries = readPuzzleEntries(text, inputName(input));

    const bool diagonal = a.has("--diagonal");
    size_t byStatus[STATUS_SOLVED + 1] = {};
    size_t byStars[6] = {};
    const Clock::time_point start = Clock::now();
    workThroughPuzzles(
        crew, text, entries, io,
        [&](const PuzzleEntry& entry, const PuzzleLine& puzzle, PuzzleOutcome& out) {
            const PuzzleRating r = ratePuzzle(puzzle, diagonal, json);  // only JSON shows the board
            // The tally holds the verdict and the difficulty, for the summary.
            out.tally = r.status + (STATUS_SOLVED + 1) * static_cast<long long>(r.difficulty);
            if (json) {
                out.line += "{\"line\":";
                out.line += std::to_string(entry.lineNo);
                out.line += ',';
                appendResultJson(out.line, r);
                out.line += "}\n";
            } else {
                appendTextResult(out.line, entry.lineNo, r);
            }
        },
        [&](const PuzzleOutcome& out) {
            const int status = static_cast<int>(out.tally % (STATUS_SOLVED + 1));
            ++byStatus[status];
            if (status == STATUS_SOLVED)
                ++byStars[starCount(static_cast<int32_t>(out.tally / (STATUS_SOLVED + 1)))];
        });
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    char rate[64];
    std::snprintf(rate, sizeof rate, "%.3f s, %.0f puzzles/s", seconds,
                  seconds > 0 ? static_cast<double>(entries.size()) / seconds : 0.0);
    io.err << entries.size() << " puzzles in " << rate << "\n"
           << "  solved " << byStatus[STATUS_SOLVED] << ", multiple " << byStatus[STATUS_MULTIPLE]
           << ", unsolvable " << byStatus[STATUS_UNSOLVABLE] << ", conflict " << byStatus[STATUS_CONFLICT] << "\n"
           << "  stars of the solved: 1: " << byStars[1] << ", 2: " << byStars[2] << ", 3: " << byStars[3]
           << ", 4: " << byStars[4] << ", 5: " << byStars[5] << "\n";
    io.err.flush();
    return EXIT_OK;
}
}  // namespace

extern const CliCommand BATCH_COMMAND = {
    "batch",
    "rate a collection of puzzle lines, one result line each",
    "Usage: dolkamine-cli batch [--diagonal] [--json] [--jobs N] [FILE|-]\n"
    "\n"
    "Solves every puzzle line of FILE (standard input when FILE is '-' or left\n"
    "out) as the automatic-answer button does and prints one result per puzzle.\n"
    "Blank lines and lines starting with '#' are skipped. Every line is checked\n"
    "before the first is solved: a bad line stops the run with nothing printed.\n"
    "\n"
    "Result lines, tab-separated:\n"
    "  LINE  VERDICT  DIFFICULTY  STARS  ALT\n"
    "LINE is the line number in the input, VERDICT solved, conflict, unsolvable\n"
    "or multiple, DIFFICULTY the solver's count, STARS 1-5 for a solved puzzle\n"
    "and '-' otherwise, ALT 'col,row,digit' of the second solution's cell for\n"
    "multiple and '-' otherwise (columns and rows counted from 0).\n"
    "\n"
    "A summary goes to standard error at the end: counts by verdict and by\n"
    "stars, and puzzles per second. When standard error is a terminal, a\n"
    "progress bar shows there while the puzzles are solved.\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --json          one JSON object per puzzle instead: \"line\" and the\n"
    "                  members of 'solve --json'\n"
    "  --jobs N        rate on N threads at once (1 to 256; default: one per\n"
    "                  processor available); the output is the same\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 standard output could not\n"
    "be written.\n",
    runBatch,
};
