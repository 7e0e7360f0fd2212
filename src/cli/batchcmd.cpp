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
#include <system_error>
#include <thread>
#include <vector>

#include "board/board.h"
#include "clitools.h"
#include "solver/solver.h"
#include "verdict.h"

namespace {

using Clock = std::chrono::steady_clock;

// A puzzle line of the input: where it stands in the text.
struct Entry {
    int lineNo;
    uint32_t start;
    uint32_t length;
};

// Every puzzle of the text, checked before any is solved, so that a bad line
// stops the run before it has printed anything.
std::vector<Entry> readPuzzles(std::string_view text, const std::string& source)
{
    if (text.size() > UINT32_MAX)
        failInput(source + ": larger than 4 GiB");
    std::vector<Entry> entries;
    entries.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    PuzzleLine scratch;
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
        std::string error;
        if (!parsePuzzleLine(line, scratch, &error))
            failInput(source + ":" + std::to_string(lineNo) + ": " + error);
        entries.push_back({lineNo, static_cast<uint32_t>(line.data() - text.data()), static_cast<uint32_t>(line.size())});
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

// What the output needs of one rating: its verdict and rating for the
// summary, and its result line.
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

constexpr int MAX_JOBS = 256;

// The processors this process may run on.
int availableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int jobCount(const ParsedArgs& a)
{
    const std::string* value = a.value("--jobs");
    if (!value)
        return std::min(availableProcessors(), MAX_JOBS);
    int jobs = 0;
    for (char ch : *value) {
        if (ch < '0' || ch > '9' || jobs > MAX_JOBS) {
            jobs = 0;
            break;
        }
        jobs = jobs * 10 + (ch - '0');
    }
    if (jobs < 1 || jobs > MAX_JOBS)
        failUsage("--jobs takes a whole number from 1 to " + std::to_string(MAX_JOBS) + ", not '" + *value + "'");
    return jobs;
}

// Threads that help rate. They are started before the input is checked, so
// that they are up and running by the time the first puzzle is; between runs
// they wait.
class Crew {
public:
    explicit Crew(size_t helpers)
    {
        for (size_t t = 0; t < helpers; ++t) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;  // no more threads to be had: the ones running share the work
            }
        }
    }

    ~Crew()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    size_t size() const { return threads_.size() + 1; }

    // Runs work(false) on every helper and work(true) on the calling thread,
    // and returns when all of them have returned.
    void run(const std::function<void(bool)>& work)
    {
        {
            const std::lock_guard lock(mutex_);
            work_ = &work;
            busy_ = threads_.size();
            ++round_;
        }
        wake_.notify_all();
        work(true);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        work_ = nullptr;
    }

private:
    void serve()
    {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(bool)>* work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || round_ != seen; });
                if (stop_)
                    return;
                seen = round_;
                work = work_;
            }
            (*work)(false);
            {
                const std::lock_guard lock(mutex_);
                --busy_;
            }
            done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(bool)>* work_ = nullptr;
    uint64_t round_ = 0;
    size_t busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// Rates a run of puzzles with the crew. Each thread takes the next small
// block of puzzles until none is left; the calling thread reports progress
// as the blocks complete. Results land at their puzzles' places, so the
// output order is the input order whatever the timing.
void rateAll(Crew& crew, std::string_view text, const Entry* entries, size_t count, bool diagonal, bool json,
             Outcome* results, const std::function<void(size_t)>& progress)
{
    const size_t jobs = crew.size();
    // A block is small enough that no thread is left with much to finish
    // while the others wait (a thread may be held up by the system) and large
    // enough to keep the threads off the shared counter: a few puzzles.
    const size_t block = std::clamp<size_t>(count / (jobs * 32), 1, 4);
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    const std::function<void(bool)> work = [&](bool reporting) {
        for (;;) {
            const size_t first = next.fetch_add(block);
            if (first >= count)
                return;
            const size_t last = std::min(first + block, count);
            for (size_t i = first; i < last; ++i) {
                PuzzleLine puzzle;
                parsePuzzleLine(text.substr(entries[i].start, entries[i].length), puzzle);  // checked before
                const PuzzleRating r = ratePuzzle(puzzle, diagonal, json);  // only JSON shows the board
                Outcome& out = results[i];
                out.status = r.status;
                out.difficulty = r.difficulty;
                out.line.clear();
                if (json) {
                    out.line += "{\"line\":";
                    out.line += std::to_string(entries[i].lineNo);
                    out.line += ',';
                    appendResultJson(out.line, r);
                    out.line += "}\n";
                } else {
                    appendTextResult(out.line, entries[i].lineNo, r);
                }
            }
            const size_t total = done.fetch_add(last - first) + (last - first);
            if (reporting)
                progress(total);
        }
    };
    crew.run(work);
    progress(count);
}

int runBatch(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--diagonal", "--json"}, {"--jobs"}, {"FILE"}, 0);
    const std::string input = a.positional.empty() ? "-" : a.positional[0];
    const bool json = a.has("--json");
    const int jobs = jobCount(a);
    const InputBytes bytes(input, io);
    const std::string_view text = bytes.view();
    // Helpers only when there are enough lines to share: a thread is worth
    // its start for some tens of puzzles.
    constexpr size_t LINES_PER_THREAD = 32;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    Crew crew(std::min(static_cast<size_t>(jobs), (lines + LINES_PER_THREAD - 1) / LINES_PER_THREAD) - 1);
    const std::vector<Entry> entries = readPuzzles(text, inputName(input));

    const bool diagonal = a.has("--diagonal");
    size_t byStatus[STATUS_SOLVED + 1] = {};
    size_t byStars[6] = {};

    // Results go out in large chunks: no flush per line, whatever the output.
    constexpr size_t CHUNK = 1 << 16;
    std::string buffer;
    buffer.reserve(CHUNK + 1024);
    ProgressBar bar(io, entries.size());
    const Clock::time_point start = Clock::now();
    // The puzzles are rated a window at a time, and each window's results
    // written before the next is begun: memory stays bounded whatever the
    // length of the collection.
    constexpr size_t WINDOW = 4096;
    std::vector<Outcome> results(std::min(entries.size(), WINDOW));
    for (size_t base = 0; base < entries.size(); base += WINDOW) {
        const size_t count = std::min(WINDOW, entries.size() - base);
        rateAll(crew, text, entries.data() + base, count, diagonal, json, results.data(),
                [&](size_t done) { bar.update(base + done); });
        for (size_t i = 0; i < count; ++i) {
            const Outcome& r = results[i];
            ++byStatus[r.status <= STATUS_SOLVED ? r.status : STATUS_NONE];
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
