// SPDX-License-Identifier: MIT
// check and minimize: the setter's tools for puzzle lines, one result per
// line of a collection (or for a puzzle line given as the argument itself).
#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <vector>

#include "board/board.h"
#include "board/puzzleline.h"
#include "cli/clitools.h"
#include "cli/json.h"
#include "cli/verdict.h"
#include "gen/setter.h"
#include "play/aids.h"
#include "solver/solver.h"

namespace {

// At least 2, because a count that stopped at the first solution could not tell one from several.
// The upper bound of 10^18 fits a signed 64-bit integer, so runCheck can cast the value to long
// long without loss.
constexpr CliOption LIMIT{
    .name = "--limit", .kind = CliOption::WHOLE, .lo = 2, .hi = 1000000000000000000ULL, .range = "2 to 10^18"};
// The chosen word is handed to parseSymmetry as it stands, so each name in this list has to be one
// that function knows.
constexpr CliOption SYMMETRY{
    .name = "--symmetry", .kind = CliOption::CHOICE, .choices = "none|rot180|rot90|mirror|diagonals"};
constexpr CliOption KEEP_STARS{.name = "--keep-stars"};
// There is no --jobs here or in the list for minimize, since eachPuzzle sets the number of jobs to
// 1 for both commands.
const CliOption* const CHECK_OPTIONS[] = {&opt::DIAGONAL, &LIMIT,           &opt::JSON,
                                          &opt::QUIET,    &opt::FIRST_LINE, &opt::ECHO_LINE};
const CliOption* const MINIMIZE_OPTIONS[] = {&opt::DIAGONAL, &SYMMETRY,        &KEEP_STARS,    &opt::JSON,
                                             &opt::QUIET,    &opt::FIRST_LINE, &opt::ECHO_LINE};

// A cell as col,row (from 0), as batch writes the alternative's.
std::string cellText(const SetterCell& c) { return std::to_string(c.col) + ',' + std::to_string(c.row); }

// Writes the cells as one column: (0,0) and (4,7) become "0,0 4,7". An empty list becomes '-', so
// the text after "spare=" or "clash=" is never blank.
std::string cellsText(const std::vector<SetterCell>& cells)
{
    if (cells.empty())
        return "-";
    std::string s;
    // The separator goes in front of each cell but the first, which is recognised by s still being
    // empty.
    for (const SetterCell& c : cells)
        s += (s.empty() ? "" : " ") + cellText(c);
    return s;
}

// The JSON counterpart of cellsText. An empty list stays an array with no elements; there is no
// '-' here.
void writeCells(JsonWriter& w, const std::vector<SetterCell>& cells)
{
    w.beginArray();
    for (const SetterCell& c : cells)
        writeCell(w, c.col, c.row);
    w.endArray();
}

// An overload for a setter's verdict, next to the one batch uses for status codes; the argument's
// type picks between them.
const char* verdictName(PuzzleCheck::Verdict v)
{
    // With no default label, a compiler that checks switches can report an enumerator left out.
    // UNKNOWN breaks out to the last return, which also serves a value outside the enumeration.
    switch (v) {
    case PuzzleCheck::NONE: return "none";
    case PuzzleCheck::ONE: return "one";
    case PuzzleCheck::SEVERAL: return "several";
    case PuzzleCheck::UNKNOWN: break;
    }
    return "unknown";
}

// A puzzle line given as the argument itself, when it names no file.
bool lineArgument(const std::string& arg, PuzzleLine& out)
{
    struct stat st;
    // The order matters: an existing file wins over a puzzle line of the same text, and parsing is
    // tried only when stat fails, for whatever reason. A mistyped file name fails to parse as
    // well, so it goes on to be treated as a file name. On failure out is unchanged, as
    // parsePuzzleLine assigns it last.
    return arg != "-" && stat(arg.c_str(), &st) != 0 && parsePuzzleLine(arg, out);
}

// Runs work on the puzzles of the input (a file, "-", or a puzzle line),
// one at a time on this thread: the technique is found on the program's
// own board.
template <typename Work>
void eachPuzzle(const ParsedArgs& a, CliStreams& io, Work work, size_t& puzzles, double& seconds)
{
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    CollectionRun run = collectionRun(a, false);
    // Replaces whatever job count collectionRun chose. Raising it would let several calls of work
    // use the shared board variables at the same time.
    run.jobs = 1;
    PuzzleLine single;
    // A puzzle given as the argument skips workThroughCollection, so its result is printed here.
    // No time is taken: seconds keeps the caller's value, and the summary then shows 0.000 s.
    if (lineArgument(input, single)) {
        PuzzleOutcome out;
        // The puzzle gets the number a first input line would have, so --first-line applies to it
        // too.
        work(run.firstLine, single, out);
        io.out << out.line;
        finishOutput(io);
        puzzles = 1;
        return;
    }
    // The last callback only adds to puzzles, so the caller has to start it at 0. Unlike batch it
    // needs no tally or detail, and the work functions leave both unset.
    seconds = workThroughCollection(
        input, io, run,
        [&](long long lineNo, const PuzzleLine* puzzle, const std::string&, PuzzleOutcome& out) {
            work(lineNo, *puzzle, out);  // no bad line without keepGoing
        },
        [&](const PuzzleOutcome&) { ++puzzles; });
}

// Written to io.err, so redirecting standard output captures the result lines alone.
void summary(CliStreams& io, const ParsedArgs& a, size_t puzzles, double seconds)
{
    if (a.has(opt::QUIET))
        return;
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.3f s", seconds);
    io.err << puzzles << " puzzles in " << rate << "\n";
    io.err.flush();
}

// Builds a work function that turns one puzzle into one result line, then lets eachPuzzle call it
// for the whole input. The function captures the options and flags by reference, so they must be
// complete before eachPuzzle runs.
int runCheck(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, CHECK_OPTIONS, {"INPUT"}, 0);
    const bool diagonal = a.has(opt::DIAGONAL);
    const bool json = a.has(opt::JSON);
    const bool echo = a.has(opt::ECHO_LINE);
    SetterOptions options;
    // Without --limit the count stops at 1000.
    options.limit = static_cast<long long>(a.whole(LIMIT, 1000));
    // Puzzles are handled one at a time, so the threads are offered to the check of a single
    // puzzle instead.
    options.threads = solveThreads();
    size_t puzzles = 0;
    double seconds = 0;
    auto work = [&](long long lineNo, const PuzzleLine& puzzle, PuzzleOutcome& out) {
        const PuzzleCheck c = checkPuzzle(puzzle, diagonal, options);
        // The technique is looked up only for a puzzle with exactly one solution. For the other
        // verdicts NONE is a mere placeholder, since both output formats write the technique under
        // ONE alone.
        const play::Technique technique =
            c.verdict == PuzzleCheck::ONE ? play::hardestTechnique(puzzle, diagonal) : play::Technique::NONE;
        // Separate from the verdict: a puzzle can have exactly one solution and still not be
        // solved by the automatic answer. It is then reported as verdict "one" with answer
        // "unsolvable".
        const bool solved = c.status == STATUS_SOLVED;
        if (json) {
            JsonWriter w(out.line);
            w.beginObject().key("line").number(lineNo).key("verdict").string(verdictName(c.verdict));
            // These members are written for every verdict. The ones after them depend on it, and
            // UNKNOWN has no branch, so its object ends with these, plus the puzzle if echoed.
            w.key("count")
                .number(c.count)
                .key("atLimit")
                .raw((c.atLimit) ? "true" : "false")
                .key("givens")
                .number(c.givens);
            if (c.verdict == PuzzleCheck::ONE) {
                w.key("answer").string(solved ? "solved" : "unsolvable").key("stars").number(c.stars);
                w.key("difficulty").number(c.difficulty).key("technique").string(play::techniqueName(technique));
                w.key("spare");
                writeCells(w, c.spare);
            } else if (c.verdict == PuzzleCheck::SEVERAL) {
                w.key("differ");
                writeCells(w, c.differ);
                w.key("add").beginObject().key("cell");
                writeCell(w, c.addCell.col, c.addCell.row);
                // The add object is closed before left is written, so left belongs to the puzzle's
                // object: "add":{"cell":...,"digit":7},"left":3.
                w.key("digit").number(c.addDigit).endObject().key("left").number(c.leftAfter);
            } else if (c.verdict == PuzzleCheck::NONE) {
                w.key("clash");
                writeCells(w, c.clash);
            }
            if (echo)
                w.key("puzzle").string(formatPuzzleLine(puzzle));
            w.endObject();
            out.line += '\n';
            return;
        }
        out.line += std::to_string(lineNo) + '\t' + verdictName(c.verdict) + '\t' + std::to_string(c.count) +
                    (c.atLimit ? "+" : "");
        if (c.verdict == PuzzleCheck::ONE) {
            // The first literal is made a std::string because two character pointers cannot be
            // joined with +. Each field after the count carries its name, as the set of fields
            // differs by verdict.
            out.line += std::string("\tanswer=") + (solved ? "solved" : "unsolvable") +
                        "\tstars=" + std::to_string(c.stars) + "\tdifficulty=" + std::to_string(c.difficulty) +
                        "\ttechnique=" + play::techniqueName(technique) + "\tspare=" + cellsText(c.spare);
        } else if (c.verdict == PuzzleCheck::SEVERAL) {
            // The cell and its digit form one value: digit 7 at column 4, row 0 gives add=4,0,7.
            out.line += "\tdiffer=" + cellsText(c.differ) + "\tadd=" + cellText(c.addCell) + ',' +
                        std::to_string(c.addDigit) + "\tleft=" + std::to_string(c.leftAfter);
        } else if (c.verdict == PuzzleCheck::NONE) {
            out.line += "\tclash=" + cellsText(c.clash);
        }
        // The echo comes after the fields of the verdict, so its column number varies; it is the
        // last column in every case.
        if (echo)
            out.line += '\t' + formatPuzzleLine(puzzle);
        out.line += '\n';
    };
    // This fills puzzles and seconds through references, so it has to run before summary.
    eachPuzzle(a, io, work, puzzles, seconds);
    summary(io, a, puzzles, seconds);
    // Reached whenever eachPuzzle returns. No bad lines are counted here, unlike in batch, because
    // the run is set up without keepGoing.
    return EXIT_OK;
}

// Has the same shape as runCheck: the request is filled in first, then a work function turns each
// puzzle into one result line.
int runMinimize(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, MINIMIZE_OPTIONS, {"INPUT"}, 0);
    MinimizeRequest req;
    req.diagonal = a.has(opt::DIAGONAL);
    req.keepStars = a.has(KEEP_STARS);
    req.threads = solveThreads();
    // A null pointer means that --symmetry was not given, and req.symmetry then keeps the default
    // of MinimizeRequest. The result of parseSymmetry is not looked at, which relies on the
    // option's list of choices admitting only names it knows.
    if (const std::string* symmetry = a.choice(SYMMETRY))
        parseSymmetry(*symmetry, req.symmetry);
    const bool json = a.has(opt::JSON);
    const bool echo = a.has(opt::ECHO_LINE);
    size_t puzzles = 0;
    double seconds = 0;
    auto work = [&](long long lineNo, const PuzzleLine& puzzle, PuzzleOutcome& out) {
        const MinimizeResult m = minimizePuzzle(puzzle, req);
        // Only DONE yields a puzzle to print. Any other end shows as '-' in text, or as a null
        // result with unique false in JSON, but the removed and stars values are still written, so
        // the number of columns stays the same.
        const bool done = m.end == MinimizeResult::DONE;
        if (json) {
            JsonWriter w(out.line);
            w.beginObject().key("line").number(lineNo).key("unique").raw((done) ? "true" : "false").key("result");
            if (done)
                w.string(formatPuzzleLine(m.puzzle));
            else
                w.null();
            w.key("removed").number(m.removed).key("stars").number(m.stars);
            // This is the puzzle as it was read, while result above holds the reduced one, so both
            // can be compared in one object.
            if (echo)
                w.key("puzzle").string(formatPuzzleLine(puzzle));
            w.endObject();
            out.line += '\n';
            return;
        }
        out.line += std::to_string(lineNo) + '\t' + (done ? formatPuzzleLine(m.puzzle) : "-") + '\t' +
                    std::to_string(m.removed) + '\t' + std::to_string(m.stars);
        if (echo)
            out.line += '\t' + formatPuzzleLine(puzzle);
        out.line += '\n';
    };
    eachPuzzle(a, io, work, puzzles, seconds);
    summary(io, a, puzzles, seconds);
    return EXIT_OK;
}

}  // namespace

// The entries are the command's name, a one-line description, the full help, the function to run
// and its options. The default of --limit stands in the help and again in runCheck, so a change
// has to be made in both.
extern const CliCommand CHECK_COMMAND = {
    "check",
    "tell a setter what puzzle lines need: solutions, rating, spare givens",
    "Usage: dolkamine-cli check [--diagonal] [--limit K] [--json] [--echo] [--quiet]\n"
    "                           [--first-line N] [INPUT|FILE|-]\n"
    "\n"
    "Checks each puzzle line of FILE (standard input when it is '-' or left\n"
    "out), or the puzzle line INPUT itself: its exact number of solutions, up\n"
    "to K, and what follows from it. One solution: what the automatic answer\n"
    "makes of it (solved or unsolvable, stars, difficulty), the hardest\n"
    "technique on its path, and the givens without which it is still unique.\n"
    "Several: the cells where two solutions differ, and one given on them that\n"
    "leaves the fewest solutions. None: givens that cannot stand together\n"
    "(without any one of them the rest has a solution).\n" COLLECTION_INPUT_HELP "\n"
    "Result lines, tab-separated:\n"
    "  LINE  one      1   answer=A  stars=S  difficulty=D  technique=T  spare=CELLS\n"
    "  LINE  several  K   differ=CELLS  add=COL,ROW,DIGIT  left=L\n"
    "  LINE  none     0   clash=CELLS\n"
    "K followed by '+' is the limit reached. A is solved or unsolvable (stars\n"
    "0). CELLS are COL,ROW pairs (from 0) separated by blanks, or '-'. T is none, naked-single, hidden-single, "
    "naked-pair, box-line or\n"
    "trial-search. With --echo the puzzle line follows, as a last column.\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --limit K       count at most K solutions (2 to 10^18; default 1000)\n"
    "  --json          one JSON object per puzzle instead: {\"line\":N,\n"
    "                  \"verdict\":\"one|several|none\",\"count\":K,\"atLimit\":B,\n"
    "                  \"givens\":G, ...} with, for one, \"answer\", \"stars\",\n"
    "                  \"difficulty\", \"technique\" and \"spare\" (cells as\n"
    "                  {\"col\":C,\"row\":R}, from 0); for several, \"differ\",\n"
    "                  \"add\" ({\"cell\":...,\"digit\":D}) and \"left\"; for none,\n"
    "                  \"clash\"\n" COLLECTION_RUN_HELP "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 standard output could not\n"
    "be written.\n",
    runCheck,
    CHECK_OPTIONS,
};

// The symmetry names in this help repeat the choices of SYMMETRY, so a new one has to be added in
// both places.
extern const CliCommand MINIMIZE_COMMAND = {
    "minimize",
    "take out the givens a unique puzzle does not need",
    "Usage: dolkamine-cli minimize [--diagonal] [--symmetry S] [--keep-stars] [--json]\n"
    "                              [--echo] [--quiet] [--first-line N] [INPUT|FILE|-]\n"
    "\n"
    "Takes givens out of each puzzle line of FILE (standard input when it is\n"
    "'-' or left out), or of the puzzle line INPUT itself, in reading order,\n"
    "while its solution stays unique, until none can go.\n" COLLECTION_INPUT_HELP "\n"
    "Result lines, tab-separated:\n"
    "  LINE  RESULT  REMOVED  STARS\n"
    "RESULT is the puzzle line left, or '-' when the puzzle has not exactly one\n"
    "solution; REMOVED the givens taken out; STARS the automatic answer's stars\n"
    "for the result (0: it does not solve it). With --echo the puzzle line\n"
    "follows, as a last column.\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --symmetry S    givens paired by S go out together: none (default),\n"
    "                  rot180, rot90, mirror or diagonals\n"
    "  --keep-stars    take a given out only when the automatic answer still\n"
    "                  solves the puzzle with the same stars\n"
    "  --json          one JSON object per puzzle instead: {\"line\":N,\n"
    "                  \"unique\":B,\"result\":LINE|null,\"removed\":R,\"stars\":S}\n" COLLECTION_RUN_HELP
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 standard output could not\n"
    "be written.\n",
    runMinimize,
    MINIMIZE_OPTIONS,
};
