// batch: rates a whole collection of puzzle lines in one process.
#include <chrono>
#include <cstdio>
#include <ostream>

#include "board/board.h"
#include "clitools.h"
#include "verdict.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Entry {
    int lineNo;
    PuzzleLine puzzle;
};

// Every puzzle of the text, checked before any is solved, so that a bad line
// stops the run before it has printed anything.
std::vector<Entry> readPuzzles(std::string_view text, const std::string& source)
{
    std::vector<Entry> entries;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        Entry& e = entries.emplace_back();
        e.lineNo = lineNo;
        std::string error;
        if (!parsePuzzleLine(line, e.puzzle, &error))
            failInput(source + ":" + std::to_string(lineNo) + ": " + error);
    }
    return entries;
}

// A one-line bar on a terminal's error stream, redrawn at most every 100 ms.
class ProgressBar {
public:
    ProgressBar(CliStreams& io, size_t total) : io_(io), total_(total), on_(io.errIsTerminal && total > 0) {}

    void update(size_t done)
    {
        if (!on_)
            return;
        const Clock::time_point now = Clock::now();
        if (drawn_ && now - last_ < std::chrono::milliseconds(100))
            return;
        last_ = now;
        drawn_ = true;
        constexpr size_t WIDTH = 40;
        const size_t filled = done * WIDTH / total_;
        io_.err << "\r[" << std::string(filled, '#') << std::string(WIDTH - filled, '.') << "] " << done << "/"
                << total_ << std::flush;
    }

    // Takes the bar off the line, before other text goes to the terminal.
    void clear()
    {
        if (on_ && drawn_) {
            io_.err << "\r\x1b[K" << std::flush;
            drawn_ = false;
        }
    }

private:
    CliStreams& io_;
    size_t total_;
    bool on_;
    bool drawn_ = false;
    Clock::time_point last_;
};

void appendTextResult(std::string& out, int lineNo)
{
    // line, verdict, difficulty, stars, alternative cell (col,row,digit)
    out += std::to_string(lineNo);
    out += '\t';
    out += verdictName(g_status);
    out += '\t';
    out += std::to_string(g_difficulty);
    out += '\t';
    if (g_status == STATUS_SOLVED)
        out += static_cast<char>('0' + starCount(g_difficulty));
    else
        out += '-';
    out += '\t';
    if (g_status == STATUS_MULTIPLE)
        out += std::to_string(g_altCol) + "," + std::to_string(g_altRow) + "," + std::to_string(g_altDigit);
    else
        out += '-';
    out += '\n';
}

int runBatch(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--diagonal", "--json"}, {}, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool json = a.has("--json");
    const std::vector<Entry> entries = readPuzzles(readInput(input, io), inputName(input));

    g_diagonal = a.has("--diagonal") ? 1 : 0;
    size_t byStatus[STATUS_SOLVED + 1] = {};
    size_t byStars[6] = {};

    // Results go out in large chunks: no flush per line, whatever the output.
    constexpr size_t CHUNK = 1 << 16;
    std::string buffer;
    buffer.reserve(CHUNK + 1024);
    ProgressBar bar(io, entries.size());
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < entries.size(); ++i) {
        enterPuzzleForAnswering(entries[i].puzzle);
        autoSolve();

        ++byStatus[g_status <= STATUS_SOLVED ? g_status : STATUS_NONE];
        if (g_status == STATUS_SOLVED)
            ++byStars[starCount(g_difficulty)];
        if (json) {
            buffer += "{\"line\":";
            buffer += std::to_string(entries[i].lineNo);
            buffer += ',';
            appendResultJson(buffer);
            buffer += "}\n";
        } else {
            appendTextResult(buffer, entries[i].lineNo);
        }
        if (buffer.size() >= CHUNK) {
            bar.clear();
            io.out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            buffer.clear();
            if (!io.out)
                failOutput("cannot write standard output");
        }
        bar.update(i + 1);
    }
    bar.clear();
    io.out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    finishOutput(io);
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
    "Usage: dolkamine-cli batch [--diagonal] [--json] [FILE|-]\n"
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
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 standard output could not\n"
    "be written.\n",
    runBatch,
};
