// SPDX-License-Identifier: MIT
// batch: rates a whole collection of puzzle lines in one process.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "board/board.h"
#include "cli/clitools.h"
#include "cli/json.h"
#include "solver/solver.h"
#include "cli/verdict.h"

namespace {

// The status of a line that holds no puzzle, in an outcome's tally.
constexpr int BAD_LINE = -1;

// Every row has five columns whatever the verdict, with '-' in a column that does not apply, so a
// reader can split on tabs and go by position. A non-null echo adds the puzzle as a sixth column.
void appendTextResult(std::string& out, long long lineNo, const PuzzleRating& r, const PuzzleLine* echo)
{
    // line, verdict, difficulty, stars, alternative cell (col,row,digit)
    out += std::to_string(lineNo);
    out += '\t';
    out += verdictName(r.status);
    out += '\t';
    out += std::to_string(r.difficulty);
    out += '\t';
    // Adding the count to '0' gives a single character, 3 becoming '3', which only works for
    // counts from 0 to 9.
    if (r.status == STATUS_SOLVED)
        out += static_cast<char>('0' + starCount(r.difficulty));
    else
        out += '-';
    out += '\t';
    // The alternative fields are read for this verdict alone. Column 4, row 0, digit 7 is written
    // as 4,0,7.
    if (r.status == STATUS_MULTIPLE)
        out += std::to_string(r.altCol) + "," + std::to_string(r.altRow) + "," + std::to_string(r.altDigit);
    else
        out += '-';
    if (echo) {
        out += '\t';
        // The echo is built from the parsed digits, not copied from the input, so it comes out
        // normalised: 'b' is read as 11 and written as 'B', and '0' is written as '.'.
        out += formatPuzzleLine(*echo);
    }
    out += '\n';
}

// A bad line's text is not kept (it may be 64 KiB of anything): with --echo
// its column is '-' and its object has no "puzzle".
void appendBadResult(std::string& out, long long lineNo, const std::string& reason, bool json, bool echo)
{
    if (json) {
        JsonWriter(out)
            .beginObject()
            .key("line")
            .number(lineNo)
            .key("status")
            .string("bad")
            .key("error")
            .string(reason)
            .endObject();
        out += '\n';
        return;
    }
    // line, verdict, then the three columns of a rating left empty, then why
    out += std::to_string(lineNo) + "\tbad\t-\t-\t-\t" + reason + (echo ? "\t-\n" : "\n");
}

// Passed on to collectionRun by runBatch; check and minimize always pass false in its place.
constexpr CliOption KEEP_GOING{.name = "--keep-going"};
// The same table goes to parseArgs and into BATCH_COMMAND, so an option added here reaches both.
// The usage text is a separate string and has to be extended by hand.
const CliOption* const OPTIONS[] = {&opt::DIAGONAL,  &opt::JSON,  &opt::JOBS,      &KEEP_GOING,
                                    &opt::ECHO_LINE, &opt::QUIET, &opt::FIRST_LINE};

// Works through two callbacks: the first turns one line into an outcome (text, tally, detail), the
// second adds that outcome to the counters. Results go into the outcome's line and the summary to
// io.err, so standard output carries results only.
int runBatch(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool json = a.has(opt::JSON);
    const bool diagonal = a.has(opt::DIAGONAL);
    const bool echo = a.has(opt::ECHO_LINE);
    const CollectionRun run = collectionRun(a, a.has(KEEP_GOING));

    // An outcome's tally is its verdict (or BAD_LINE), its detail the
    // difficulty count.
    size_t byStatus[STATUS_SOLVED + 1] = {};
    // Indexed by the star count itself, so starCount must stay within 0 to 5. Slot 0 is not part
    // of the summary.
    size_t byStars[6] = {};
    size_t bad = 0;
    size_t rated = 0;
    // With --jobs the first callback may run on several threads: it only reads what it captures
    // and writes only to its own outcome. The second changes plain counters without a lock, so its
    // calls must not overlap. The totals are read after the call has returned.
    const double seconds = workThroughCollection(
        input, io, run,
        [&](long long lineNo, const PuzzleLine* puzzle, const std::string& error, PuzzleOutcome& out) {
            // A null puzzle marks a line that could not be read, and error says why. The detail is
            // left unset here, so the second callback must not use it for a bad line.
            if (!puzzle) {
                out.tally = BAD_LINE;
                appendBadResult(out.line, lineNo, error, json, echo);
                return;
            }
            const PuzzleRating r = ratePuzzle(*puzzle, diagonal, json);  // only JSON shows the board
            out.tally = r.status;
            out.detail = r.difficulty;
            if (json) {
                JsonWriter w(out.line);
                w.beginObject().key("line").number(lineNo);
                writeResultMembers(w, r);
                if (echo)
                    w.key("puzzle").string(formatPuzzleLine(*puzzle));
                w.endObject();
                out.line += '\n';
            } else {
                appendTextResult(out.line, lineNo, r, echo ? puzzle : nullptr);
            }
        },
        [&](const PuzzleOutcome& r) {
            // This has to come before the indexing below, because BAD_LINE is -1 and has no slot
            // in byStatus.
            if (r.tally == BAD_LINE) {
                ++bad;
                return;
            }
            ++rated;
            // Slots run from 0 to STATUS_SOLVED. A tally outside that range is counted under
            // STATUS_NONE, which the summary does not print, so the four printed verdicts can add
            // up to less than rated.
            ++byStatus[r.tally >= 0 && r.tally <= STATUS_SOLVED ? r.tally : STATUS_NONE];
            if (r.tally == STATUS_SOLVED)
                ++byStars[starCount(r.detail)];
        });

    if (run.quiet) {
        // No summary, but a run that ends in failure still says why.
        if (bad > 0) {
            io.err << "dolkamine-cli batch: " << bad << (bad == 1 ? " bad line\n" : " bad lines\n");
            io.err.flush();
        }
        return bad > 0 ? EXIT_BAD_INPUT : EXIT_OK;
    }
    char rate[64];
    // Bad lines do not count towards the rate: 500 rated puzzles in 0.25 s give "0.250 s, 2000
    // puzzles/s". A time of zero prints a rate of 0 instead of dividing by it.
    std::snprintf(rate, sizeof rate, "%.3f s, %.0f puzzles/s", seconds,
                  seconds > 0 ? static_cast<double>(rated) / seconds : 0.0);
    io.err << rated << " puzzles in " << rate << "\n"
           << "  solved " << byStatus[STATUS_SOLVED] << ", multiple " << byStatus[STATUS_MULTIPLE] << ", unsolvable "
           << byStatus[STATUS_UNSOLVABLE] << ", conflict " << byStatus[STATUS_CONFLICT] << "\n"
           << "  stars of the solved: 1: " << byStars[1] << ", 2: " << byStars[2] << ", 3: " << byStars[3]
           << ", 4: " << byStars[4] << ", 5: " << byStars[5] << "\n";
    if (bad > 0)
        io.err << "  bad lines: " << bad << "\n";
    io.err.flush();
    // The exit code depends on the bad-line count alone, the same rule as in the quiet branch.
    return bad > 0 ? EXIT_BAD_INPUT : EXIT_OK;
}

}  // namespace

// A const at namespace scope is local to its file by default; extern lets other files link to this
// one. The help macros are joined to the neighbouring string literals, so they must expand to
// literals themselves.
extern const CliCommand BATCH_COMMAND = {
    "batch",
    "rate a collection of puzzle lines, one result line each",
    "Usage: dolkamine-cli batch [--diagonal] [--json] [--jobs N] [--keep-going] [--echo]\n"
    "                           [--quiet] [--first-line N] [FILE|-]\n"
    "\n"
    "Solves every puzzle line of FILE (standard input when FILE is '-' or left\n"
    "out) as the automatic-answer button does and prints one result per puzzle.\n" COLLECTION_INPUT_HELP
    "With --keep-going no bad line stops the run.\n"
    "\n"
    "Result lines, tab-separated:\n"
    "  LINE  VERDICT  DIFFICULTY  STARS  ALT\n"
    "LINE is the line number in the input, VERDICT solved, conflict, unsolvable\n"
    "or multiple, DIFFICULTY the solver's count, STARS 1-5 for a solved puzzle\n"
    "and '-' otherwise, ALT 'col,row,digit' of the second solution's cell for\n"
    "multiple and '-' otherwise (columns and rows counted from 0). With\n"
    "--keep-going a bad line gets the result line\n"
    "  LINE  bad  -  -  -  REASON\n"
    "With --echo each result ends in one more column, the puzzle line (with '.'\n"
    "for empty cells and A-G for 10-16; '-' for a bad line).\n"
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
    "  --keep-going    a bad line does not stop the run: it gets its own result\n"
    "                  (verdict bad, with the reason; in JSON \"status\":\"bad\"\n"
    "                  and \"error\"), the others are rated, and the exit code is\n"
    "                  3 at the end; the input is read as the run goes, in\n"
    "                  bounded memory\n" COLLECTION_RUN_HELP "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input (with --keep-going: after\n"
    "the run, when a line was bad), 4 standard output could not be written.\n",
    runBatch,
    OPTIONS,
};
