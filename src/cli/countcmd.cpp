// SPDX-License-Identifier: MIT
// count: how many solutions each puzzle line of a collection has, up to a limit.
#include <cstdio>
#include <ostream>
#include <vector>

#include "board/puzzleline.h"
#include "cli/clitools.h"
#include "cli/json.h"
#include "gen/counter.h"

namespace {

// Up to 10^18: a limit large enough for any count worth waiting for.
constexpr CliOption LIMIT{
    .name = "--limit", .kind = CliOption::WHOLE, .lo = 1, .hi = 1000000000000000000ULL, .range = "1 to 10^18"};
constexpr CliOption SOLUTION{.name = "--solution"};
// The same list goes to parseArgs and into COUNT_COMMAND at the end, so an option added here
// reaches both.
const CliOption* const OPTIONS[] = {&opt::DIAGONAL, &LIMIT,      &opt::JOBS,       &SOLUTION,
                                    &opt::JSON,     &opt::QUIET, &opt::FIRST_LINE, &opt::ECHO_LINE};

// The work is split over two callbacks. The first counts one puzzle and writes its finished result
// line into that puzzle's PuzzleOutcome; the second adds the outcome to the totals. With --jobs
// puzzles are counted on several threads, so the first callback must go on writing to nothing but
// its own out, and the plain counters belong in the second.
int runCount(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool withSolution = a.has(SOLUTION);
    // The default of 2 is the smallest limit that tells no solution, one and more than one apart.
    // The cast loses nothing: LIMIT ends at 10^18, and a long long holds about 9.2 * 10^18.
    const auto limit = static_cast<long long>(a.whole(LIMIT, 2));
    const bool diagonal = a.has(opt::DIAGONAL);
    const bool json = a.has(opt::JSON);
    const bool echo = a.has(opt::ECHO_LINE);
    // The callback below dereferences puzzle without a null test, which rests on the false passed
    // here.
    const CollectionRun run = collectionRun(a, false);
    CountOptions options;
    options.limit = limit;
    size_t puzzles = 0, none = 0, one = 0, more = 0, atLimit = 0;
    const double seconds = workThroughCollection(
        input, io, run,
        [&](long long lineNo, const PuzzleLine* puzzle, const std::string&, PuzzleOutcome& out) {
            const SolutionCount r = countSolutions(*puzzle, diagonal, options);  // no bad line without keepGoing
            // The tally carries the count over to the totals callback, which never looks at the
            // text of the line.
            out.tally = r.count;
            if (json) {
                JsonWriter w(out.line);
                w.beginObject().key("line").number(lineNo).key("count").number(r.count);
                if (withSolution) {
                    w.key("solution");
                    // r.solution is read only when something was counted. Otherwise the key stays,
                    // with null, so that each object of a --solution run has the same keys.
                    if (r.count > 0)
                        w.string(formatPuzzleLine(r.solution));
                    else
                        w.null();
                }
                if (echo)
                    w.key("puzzle").string(formatPuzzleLine(*puzzle));
                w.endObject();
                out.line += '\n';
                return;
            }
            out.line += std::to_string(lineNo);
            out.line += '\t';
            out.line += std::to_string(r.count);
            if (withSolution) {
                out.line += '\t';
                // The dash keeps the column filled, so the puzzle added by --echo stands in the
                // same column on every line.
                out.line += r.count > 0 ? formatPuzzleLine(r.solution) : "-";
            }
            if (echo) {
                out.line += '\t';
                out.line += formatPuzzleLine(*puzzle);
            }
            out.line += '\n';
        },
        [&](const PuzzleOutcome& out) {
            ++puzzles;
            // Counts are capped at the limit. With the default 2, a puzzle that has five solutions
            // comes back as 2 and raises both more and atLimit. With --limit 1, every solvable
            // puzzle lands in one, which then means at least one.
            if (out.tally == 0)
                ++none;
            else if (out.tally == 1)
                ++one;
            else
                ++more;
            atLimit += out.tally == limit;
        });

    // Quiet leaves out only the summary; the exit code is the same.
    if (run.quiet)
        return EXIT_OK;
    char rate[64];
    // For example, 500 puzzles in 0.25 seconds give "0.250 s, 2000 puzzles/s". A time of zero
    // prints a rate of 0 instead of dividing by it.
    std::snprintf(rate, sizeof rate, "%.3f s, %.0f puzzles/s", seconds,
                  seconds > 0 ? static_cast<double>(puzzles) / seconds : 0.0);
    io.err << puzzles << " puzzles in " << rate << "\n"
           << "  no solution " << none << ", one " << one << ", more than one " << more << "\n"
           << "  stopped at the limit of " << limit << ": " << atLimit << "\n";
    io.err.flush();
    return EXIT_OK;
}

}  // namespace

// A const object at namespace scope is local to its file by default; extern lets other files link
// to this one.
extern const CliCommand COUNT_COMMAND = {
    "count",
    "count the solutions of puzzle lines, up to a limit",
    "Usage: dolkamine-cli count [--diagonal] [--limit K] [--jobs N] [--solution] [--json]\n"
    "                           [--echo] [--quiet] [--first-line N] [FILE|-]\n"
    "\n"
    "Counts the solutions of every puzzle line of FILE (standard input when FILE\n"
    "is '-' or left out), exactly, up to K. Unlike solve and batch it does not\n"
    "rate and never gives up: it answers for any board, however sparse.\n" COLLECTION_INPUT_HELP "\n"
    "Result lines, tab-separated:\n"
    "  LINE  COUNT  [SOLUTION]\n"
    "LINE is the line number in the input, COUNT the number of solutions, at\n"
    "most K (K means K or more). SOLUTION, with --solution, is one solution as a\n"
    "puzzle line, or '-' when there is none. With --echo the puzzle line itself\n"
    "follows, as a last column.\n"
    "\n"
    "A summary goes to standard error at the end: how many puzzles have no\n"
    "solution, one, or more, and puzzles per second. When standard error is a\n"
    "terminal, a progress bar shows there while the puzzles are counted.\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --limit K       stop counting a puzzle at K solutions (1 to 10^18;\n"
    "                  default 2: enough to tell a unique puzzle)\n"
    "  --jobs N        count on N threads at once (1 to 256; default: one per\n"
    "                  processor available); the output is the same\n"
    "  --solution      add one solution to each result line\n"
    "  --json          one JSON object per puzzle instead:\n"
    "                  {\"line\":N,\"count\":K}, with --solution also\n"
    "                  \"solution\" (a puzzle line, or null)\n" COLLECTION_RUN_HELP "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 standard output could not\n"
    "be written.\n",
    runCount,
    OPTIONS,
};
