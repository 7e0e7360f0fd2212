// batch: rates a whole collection of puzzle lines in one process.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "board/board.h"
#include "clitools.h"
#include "solver/solver.h"
#include "verdict.h"

namespace {

using Clock = std::chrono::steady_clock;

// A puzzle of the input, parsed as it is read. The text is not kept: a
// collection costs its puzzles' digits (one byte a cell, in the shared pool)
// and this entry, whatever the lines around them.
struct Entry {
    int lineNo;
    int error;      // a bad line (with --keep-going): its reason in the list of reasons; else -1
    int boxSize;    // 3 or 4
    size_t digits;  // where its N x N digits, row by row, start in the pool
};

struct Puzzles {
    std::vector<Entry> entries;
    std::vector<uint8_t> pool;
    std::vector<std::string> reasons;

    void clear()
    {
        entries.clear();
        pool.clear();
        reasons.clear();
    }

    PuzzleLine puzzle(const Entry& e) const
    {
        PuzzleLine p;
        p.boxSize = e.boxSize;
        const int n = e.boxSize * e.boxSize;
        const uint8_t* d = pool.data() + e.digits;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                p.digit[col][row] = *d++;
        return p;
    }
};

// Reads the next puzzles of the input, up to limit of them (0: no limit), and
// tells whether the input may hold more. Without keepGoing a bad line stops
// the run; with it the line becomes an entry of its own, with its reason.
bool readEntries(LineReader& lines, const std::string& source, bool keepGoing, size_t limit, Puzzles& into)
{
    std::string_view line;
    std::string error;
    PuzzleLine parsed;
    while (limit == 0 || into.entries.size() < limit) {
        if (!lines.next(line))
            return false;
        if (isSkippedLine(line))
            continue;
        Entry& e = into.entries.emplace_back();
        e.lineNo = lines.lineNo();
        e.error = -1;
        e.boxSize = 0;
        e.digits = into.pool.size();
        if (!parseInputLine(line, lines.cut(), parsed, &error)) {
            if (!keepGoing)
                failInput(source + ":" + std::to_string(e.lineNo) + ": " + error);
            e.error = static_cast<int>(into.reasons.size());
            into.reasons.push_back(error);
            continue;
        }
        e.boxSize = parsed.boxSize;
        const int n = parsed.boxSize * parsed.boxSize;
        into.pool.resize(e.digits + static_cast<size_t>(n * n));
        uint8_t* d = into.pool.data() + e.digits;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                *d++ = parsed.digit[col][row];
    }
    return true;
}


// What the output needs of one rating: its verdict and rating for the
// summary, and its result line.
constexpr int BAD_LINE = -1;  // the status of a line that holds no puzzle

struct Outcome {
    int status = STATUS_NONE;
    int difficulty = 0;
    std::string line;
};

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

void appendBadResult(std::string& out, int lineNo, const std::string& reason, bool json)
{
    if (json) {
        out += "{\"line\":" + std::to_string(lineNo) + ",\"status\":\"bad\",\"error\":\"";
        for (const char ch : reason) {
            const auto b = static_cast<unsigned char>(ch);
            if (ch == '"' || ch == '\\') {
                out += '\\';
                out += ch;
            } else if (b < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", b);
                out += esc;
            } else {
                out += ch;
            }
        }
        out += "\"}\n";
        return;
    }
    // line, verdict, then the three columns of a rating left empty, then why
    out += std::to_string(lineNo) + "\tbad\t-\t-\t-\t" + reason + "\n";
}

// Rates a run of puzzles with the crew. Each thread takes the next small
// block of puzzles until none is left; the calling thread reports progress
// as the blocks complete. Results land at their puzzles' places, so the
// output order is the input order whatever the timing.
void rateAll(Crew& crew, const Puzzles& puzzles, size_t base, size_t count, bool diagonal, bool json,
             Outcome* results, const std::function<void(size_t)>& progress)
{
    const Entry* entries = puzzles.entries.data() + base;
    shareOut(
        crew, count,
        [&](size_t i) {
            Outcome& out = results[i];
            out.line.clear();
            if (entries[i].error >= 0) {
                out.status = BAD_LINE;
                out.difficulty = 0;
                appendBadResult(out.line, entries[i].lineNo, puzzles.reasons[static_cast<size_t>(entries[i].error)],
                                json);
                return;
            }
            const PuzzleRating r = ratePuzzle(puzzles.puzzle(entries[i]), diagonal, json);  // only JSON shows the board
            out.status = r.status;
            out.difficulty = r.difficulty;
            if (json) {
                out.line += "{\"line\":";
                out.line += std::to_string(entries[i].lineNo);
                out.line += ',';
                appendResultJson(out.line, r);
                out.line += "}\n";
            } else {
                appendTextResult(out.line, entries[i].lineNo, r);
            }
        },
        progress);
}

int runBatch(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--diagonal", "--json", "--keep-going"}, {"--jobs"}, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool json = a.has("--json");
    const bool keepGoing = a.has("--keep-going");
    const bool diagonal = a.has("--diagonal");
    const int jobs = jobCount(a);
    InputReader reader(input, io);
    LineReader lines(reader);

    // The puzzles are rated a window at a time, and each window's results
    // written before the next is begun. By default every line is checked
    // before the first is rated (a bad line stops the run with nothing
    // printed), so all parsed puzzles are held; with --keep-going a bad line
    // is a result like any other and the input is read a window at a time,
    // in bounded memory whatever its length.
    constexpr size_t WINDOW = 4096;

    // Helpers only when there are enough puzzles to share: a thread is worth
    // its start for some tens of puzzles. For a file the count is guessed from
    // its size (a 9x9 line and its line end), so that the threads start while
    // the input is read and are running by the time the first puzzle is;
    // otherwise they start once the first puzzles are read.
    constexpr size_t LINES_PER_THREAD = 32;
    std::optional<Crew> crew;
    auto startCrew = [&](size_t puzzles) {
        const size_t helpers = std::min(static_cast<size_t>(jobs), (puzzles + LINES_PER_THREAD - 1) / LINES_PER_THREAD);
        crew.emplace(helpers > 0 ? helpers - 1 : 0);
    };
    if (reader.sizeHint() > 0)
        startCrew(reader.sizeHint() / 82 + 1);

    Puzzles puzzles;
    if (reader.sizeHint() > 0) {
        // Room for the puzzles a file of this size holds, set aside at once.
        const size_t guess = std::min<size_t>(reader.sizeHint() / 82 + 1, keepGoing ? WINDOW : size_t{1} << 20);
        puzzles.entries.reserve(guess);
        puzzles.pool.reserve(guess * 81);
    }
    bool more = readEntries(lines, reader.name(), keepGoing, keepGoing ? WINDOW : 0, puzzles);
    std::vector<Entry>& entries = puzzles.entries;
    if (!crew)
        startCrew(entries.size());

    size_t byStatus[STATUS_SOLVED + 1] = {};
    size_t byStars[6] = {};
    size_t bad = 0;
    size_t rated = 0;

    // Results go out in large chunks: no flush per line, whatever the output.
    constexpr size_t CHUNK = 1 << 16;
    std::string buffer;
    buffer.reserve(CHUNK + 1024);
    ProgressBar bar(io, keepGoing ? 0 : entries.size(), keepGoing);
    const Clock::time_point start = Clock::now();
    std::vector<Outcome> results(std::min(entries.size(), WINDOW));
    size_t base = 0;  // the window's first entry in entries
    for (;;) {
        const size_t count = std::min(WINDOW, entries.size() - base);
        if (count == 0 && !more)
            break;
        rateAll(*crew, puzzles, base, count, diagonal, json, results.data(),
                [&](size_t done) { bar.update(rated + done); });
        rated += count;
        for (size_t i = 0; i < count; ++i) {
            const Outcome& r = results[i];
            if (r.status == BAD_LINE)
                ++bad;
            else
                ++byStatus[r.status >= 0 && r.status <= STATUS_SOLVED ? r.status : STATUS_NONE];
            if (r.status == STATUS_SOLVED)
                ++byStars[starCount(r.difficulty)];
            buffer += r.line;
            if (buffer.size() >= CHUNK) {
                bar.clear();
                io.out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                buffer.clear();
                if (!io.out)
                    failOutput("cannot write standard output");
            }
        }
        if (keepGoing) {
            puzzles.clear();
            if (more)
                more = readEntries(lines, reader.name(), true, WINDOW, puzzles);
            base = 0;
        } else {
            base += count;
        }
    }
    bar.clear();
    io.out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    finishOutput(io);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    const size_t ratedPuzzles = rated - bad;
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.3f s, %.0f puzzles/s", seconds,
                  seconds > 0 ? static_cast<double>(ratedPuzzles) / seconds : 0.0);
    io.err << ratedPuzzles << " puzzles in " << rate << "\n"
           << "  solved " << byStatus[STATUS_SOLVED] << ", multiple " << byStatus[STATUS_MULTIPLE]
           << ", unsolvable " << byStatus[STATUS_UNSOLVABLE] << ", conflict " << byStatus[STATUS_CONFLICT] << "\n"
           << "  stars of the solved: 1: " << byStars[1] << ", 2: " << byStars[2] << ", 3: " << byStars[3]
           << ", 4: " << byStars[4] << ", 5: " << byStars[5] << "\n";
    if (bad > 0)
        io.err << "  bad lines: " << bad << "\n";
    io.err.flush();
    return bad > 0 ? EXIT_BAD_INPUT : EXIT_OK;
}

}  // namespace

extern const CliCommand BATCH_COMMAND = {
    "batch",
    "rate a collection of puzzle lines, one result line each",
    "Usage: dolkamine-cli batch [--diagonal] [--json] [--jobs N] [--keep-going] [FILE|-]\n"
    "\n"
    "Solves every puzzle line of FILE (standard input when FILE is '-' or left\n"
    "out) as the automatic-answer button does and prints one result per puzzle.\n"
    "Blank lines and lines starting with '#' are skipped. Every line is checked\n"
    "before the first is solved: a bad line stops the run with nothing printed\n"
    "(unless --keep-going is given).\n"
    "\n"
    "Result lines, tab-separated:\n"
    "  LINE  VERDICT  DIFFICULTY  STARS  ALT\n"
    "LINE is the line number in the input, VERDICT solved, conflict, unsolvable\n"
    "or multiple, DIFFICULTY the solver's count, STARS 1-5 for a solved puzzle\n"
    "and '-' otherwise, ALT 'col,row,digit' of the second solution's cell for\n"
    "multiple and '-' otherwise (columns and rows counted from 0). With\n"
    "--keep-going a bad line gets the result line\n"
    "  LINE  bad  -  -  -  REASON\n"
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
    "                  bounded memory\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input (with --keep-going: after\n"
    "the run, when a line was bad), 4 standard output could not be written.\n",
    runBatch,
};
