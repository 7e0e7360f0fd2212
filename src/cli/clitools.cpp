#include "clitools.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ios>
#include <istream>
#include <ostream>

#include "board/board.h"
#include "io/datafile.h"
#include "io/safewrite.h"
#include "solver/solver.h"

void failUsage(const std::string& message) { throw CliFailure{EXIT_USAGE, message}; }
void failInput(const std::string& message) { throw CliFailure{EXIT_BAD_INPUT, message}; }
void failOutput(const std::string& message) { throw CliFailure{EXIT_NO_OUTPUT, message}; }

bool ParsedArgs::has(std::string_view flag) const
{
    for (const std::string& f : flags)
        if (f == flag)
            return true;
    return false;
}

const std::string* ParsedArgs::value(std::string_view option) const
{
    const std::string* found = nullptr;
    for (const auto& [name, v] : values)
        if (name == option)
            found = &v;  // the last one given wins
    return found;
}

ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<std::string_view>& flags,
                     const std::vector<std::string_view>& valued, const std::vector<std::string_view>& names,
                     size_t minArgs)
{
    ParsedArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.empty() || a[0] != '-') {
            parsed.positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        bool known = false;
        for (std::string_view f : flags)
            if (f == a) {
                parsed.flags.push_back(a);
                known = true;
            }
        for (std::string_view v : valued)
            if (v == name) {
                if (eq != std::string::npos) {
                    parsed.values.emplace_back(name, a.substr(eq + 1));
                } else if (i + 1 < args.size()) {
                    parsed.values.emplace_back(name, args[++i]);
                } else {
                    failUsage("option " + name + " needs a value");
                }
                known = true;
            }
        if (!known)
            failUsage("unknown option '" + a + "'");
    }
    if (parsed.positional.size() < minArgs)
        failUsage("missing " + std::string(names[parsed.positional.size()]));
    if (parsed.positional.size() > names.size())
        failUsage("unexpected argument '" + parsed.positional[names.size()] + "'");
    return parsed;
}

bool isDataFileName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    std::string ext(name.substr(name.size() - 4));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return ext == ".dlk";
}

std::string inputName(const std::string& arg) { return arg == "-" ? "standard input" : arg; }
std::string outputName(const std::string& arg) { return arg == "-" ? "standard output" : arg; }

InputReader::InputReader(const std::string& arg, CliStreams& io) : io_(io), name_(inputName(arg))
{
    if (arg == "-")
        return;
    fd_ = ::open(arg.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0)
        failInput("cannot read " + arg + ": " + std::strerror(errno));
    struct stat st;
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        failInput("cannot read " + arg + ": it is a folder");
    }
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        sizeHint_ = static_cast<size_t>(st.st_size);
}

InputReader::~InputReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

size_t InputReader::read(char* buffer, size_t size)
{
    if (fd_ < 0) {
        // A closed or unreadable standard input (a folder, say) sets badbit
        // and leaves the system's reason in errno; the stream may also throw.
        int err = 0;
        size_t got = 0;
        try {
            errno = 0;
            io_.in.read(buffer, static_cast<std::streamsize>(size));
            got = static_cast<size_t>(io_.in.gcount());
            err = errno;
        } catch (const std::ios_base::failure& e) {
            failInput("cannot read standard input: " + e.code().message());
        }
        if (io_.in.bad())
            failInput("cannot read standard input" + (err ? ": " + std::string(std::strerror(err)) : std::string()));
        return got;
    }
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            failInput("cannot read " + name_ + ": " + std::strerror(errno));
    }
}

bool LineReader::fill()
{
    if (atEnd_)
        return false;
    // Appended from a small buffer: only the pages the bytes fill are
    // touched (see readInput).
    char chunk[1 << 14];
    const size_t got = input_.read(chunk, sizeof chunk);
    buf_.append(chunk, got);
    if (got == 0)
        atEnd_ = true;
    return got > 0;
}

bool LineReader::next(std::string_view& line)
{
    // Lines are handed out from the buffer where they stand; what lies before
    // start is done with and is dropped only when more must be read, so that
    // a chunk of many short lines is moved once, not once a line.
    size_t start = pos_;
    auto readMore = [&] {
        if (start > 0) {
            buf_.erase(0, start);
            start = 0;
        }
        return fill();
    };
    if (!started_) {
        while (buf_.size() < 3 && fill()) {
        }
        if (buf_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            start = 3;
        started_ = true;
    }
    while (skipping_) {
        const size_t nl = buf_.find('\n', start);
        if (nl != std::string::npos) {
            start = nl + 1;
            skipping_ = false;
        } else {
            start = buf_.size();
            if (!readMore())
                return false;
        }
    }
    size_t searched = start;
    for (;;) {
        const size_t nl = buf_.find('\n', searched);
        if (nl != std::string::npos && nl - start <= MAX_LINE) {
            line = std::string_view(buf_.data() + start, nl - start);
            pos_ = nl + 1;
            cut_ = false;
            ++lineNo_;
            return true;
        }
        if (buf_.size() - start > MAX_LINE) {
            line = std::string_view(buf_.data() + start, MAX_LINE);
            pos_ = start + MAX_LINE;
            cut_ = true;
            skipping_ = true;
            ++lineNo_;
            return true;
        }
        searched = buf_.size() - start;
        if (!readMore()) {
            if (start >= buf_.size())
                return false;
            line = std::string_view(buf_.data() + start, buf_.size() - start);
            pos_ = buf_.size();
            cut_ = false;
            ++lineNo_;
            return true;
        }
        searched += start;
    }
}

bool isSkippedLine(std::string_view line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string_view::npos || line[first] == '#';
}

bool parseInputLine(std::string_view line, bool cut, PuzzleLine& out, std::string* error)
{
    if (parsePuzzleLine(line, out, error))
        return true;  // cannot happen for a cut line: it is far too long
    if (cut && error && error->find("control byte") == std::string::npos)
        *error = "the line is longer than " + std::to_string(LineReader::MAX_LINE) + " bytes";
    return false;
}

std::string readInput(const std::string& arg, CliStreams& io, size_t maxBytes)
{
    InputReader input(arg, io);
    std::string text;
    // An ordinary file is read straight into a buffer of its size; what else
    // comes (a pipe, or a file that grew) is appended from a small buffer.
    // Only the pages the bytes fill are touched: growing the text by large
    // zeroed chunks cost a small file some 30 page faults, a good part of a
    // short command's time.
    if (const size_t hint = std::min(input.sizeHint(), maxBytes); hint > 0) {
        text.resize(hint);
        size_t have = 0;
        while (have < hint) {
            const size_t got = input.read(text.data() + have, hint - have);
            if (got == 0)
                break;
            have += got;
        }
        text.resize(have);
        if (have < hint)
            return text;  // the file was shorter by now
    }
    char chunk[1 << 14];
    while (text.size() < maxBytes) {
        const size_t got = input.read(chunk, std::min(sizeof chunk, maxBytes - text.size()));
        if (got == 0)
            break;
        text.append(chunk, got);
    }
    return text;
}

namespace {

// The one puzzle line of an input; the reading stops at a second one.
PuzzleLine onePuzzleLine(InputReader& input)
{
    LineReader lines(input);
    PuzzleLine result;
    int foundAt = 0;
    std::string_view line;
    while (lines.next(line)) {
        if (isSkippedLine(line))
            continue;
        const int lineNo = lines.lineNo();
        if (foundAt != 0)
            failInput(input.name() + ": more than one puzzle line (lines " + std::to_string(foundAt) + " and " +
                      std::to_string(lineNo) + "); 'batch' takes many");
        std::string error;
        if (!parseInputLine(line, lines.cut(), result, &error))
            failInput(input.name() + ":" + std::to_string(lineNo) + ": " + error);
        foundAt = lineNo;
    }
    if (foundAt == 0)
        failInput(input.name() + ": no puzzle line");
    return result;
}

}  // namespace

PuzzleLine puzzleLineArg(const std::string& arg, CliStreams& io)
{
    struct stat st;
    if (arg == "-" || stat(arg.c_str(), &st) == 0) {
        InputReader input(arg, io);
        return onePuzzleLine(input);
    }
    PuzzleLine line;
    std::string error;
    if (!parsePuzzleLine(arg, line, &error))
        failInput("no file named '" + (arg.size() > 40 ? arg.substr(0, 40) + "..." : arg) +
                  "', and as a puzzle line: " + error);
    return line;
}

void loadDataFileArg(const std::string& arg, CliStreams& io)
{
    // One byte past the largest file: the loader then names the excess.
    const std::string bytes = readInput(arg, io, MAX_DATA_FILE_BYTES + 1);
    DataFileFault fault;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!loadDataFile(std::span<const uint8_t>(data, bytes.size()), &fault))
        failInput(inputName(arg) + ": not a good data file: at offset " + std::to_string(fault.offset) + ", " +
                  fault.what);
}

void writeOutput(const std::string& arg, std::string_view bytes, CliStreams& io)
{
    if (arg == "-") {
        io.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        finishOutput(io);
        return;
    }
    std::string error;
    if (!writeFileSafely(arg, bytes, &error))
        failOutput(error);
}

void finishOutput(CliStreams& io)
{
    io.out.flush();
    if (!io.out)
        failOutput("cannot write standard output");
}

std::vector<PuzzleEntry> readPuzzleEntries(std::string_view text, const std::string& source)
{
    if (text.size() > UINT32_MAX)
        failInput(source + ": larger than 4 GiB");
    std::vector<PuzzleEntry> entries;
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

void ProgressBar::update(size_t done)
{
    if (!on_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (drawn_ && now - last_ < std::chrono::milliseconds(100))
        return;
    last_ = now;
    drawn_ = true;
    if (total_ == 0) {
        io_.err << "\r" << done << " puzzles done" << std::flush;
        return;
    }
    constexpr size_t WIDTH = 40;
    const size_t filled = done * WIDTH / total_;
    io_.err << "\r[" << std::string(filled, '#') << std::string(WIDTH - filled, '.') << "] " << done << "/"
            << total_ << std::flush;
}

void ProgressBar::clear()
{
    if (on_ && drawn_) {
        io_.err << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }
}

namespace {

// The processors this process may run on.
int availableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace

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

size_t crewHelpers(int jobs, std::string_view text)
{
    constexpr size_t LINES_PER_THREAD = 32;
    const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    return std::min(static_cast<size_t>(jobs), (lines + LINES_PER_THREAD - 1) / LINES_PER_THREAD) - 1;
}

void shareOut(Crew& crew, size_t count, const std::function<void(size_t)>& each,
              const std::function<void(size_t)>& progress)
{
    const size_t jobs = crew.size();
    // A block is small enough that no thread is left with much to finish
    // while the others wait (a thread may be held up by the system) and large
    // enough to keep the threads off the shared counter: a few items.
    const size_t block = std::clamp<size_t>(count / (jobs * 32), 1, 4);
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    const std::function<void(bool)> share = [&](bool reporting) {
        for (;;) {
            const size_t first = next.fetch_add(block);
            if (first >= count)
                return;
            const size_t last = std::min(first + block, count);
            for (size_t i = first; i < last; ++i)
                each(i);
            const size_t total = done.fetch_add(last - first) + (last - first);
            if (reporting)
                progress(total);
        }
    };
    crew.run(share);
    progress(count);
}

namespace {

// Works through one window of puzzles with the crew. Results land at their
// puzzles' places, so the output order is the input order whatever the timing.
void workThroughWindow(Crew& crew, std::string_view text, const PuzzleEntry* entries, size_t count,
                       const std::function<void(const PuzzleEntry&, const PuzzleLine&, PuzzleOutcome&)>& work,
                       PuzzleOutcome* results, const std::function<void(size_t)>& progress)
{
    shareOut(
        crew, count,
        [&](size_t i) {
            PuzzleLine puzzle;
            parsePuzzleLine(text.substr(entries[i].start, entries[i].length), puzzle);  // checked before
            results[i].line.clear();
            work(entries[i], puzzle, results[i]);
        },
        progress);
}

}  // namespace

void workThroughPuzzles(Crew& crew, std::string_view text, const std::vector<PuzzleEntry>& entries, CliStreams& io,
                        const std::function<void(const PuzzleEntry&, const PuzzleLine&, PuzzleOutcome&)>& work,
                        const std::function<void(const PuzzleOutcome&)>& tally)
{
    // Results go out in large chunks: no flush per line, whatever the output.
    constexpr size_t CHUNK = 1 << 16;
    std::string buffer;
    buffer.reserve(CHUNK + 1024);
    ProgressBar bar(io, entries.size());
    constexpr size_t WINDOW = 4096;
    std::vector<PuzzleOutcome> results(std::min(entries.size(), WINDOW));
    for (size_t base = 0; base < entries.size(); base += WINDOW) {
        const size_t count = std::min(WINDOW, entries.size() - base);
        workThroughWindow(crew, text, entries.data() + base, count, work, results.data(),
                          [&](size_t done) { bar.update(base + done); });
        for (size_t i = 0; i < count; ++i) {
            tally(results[i]);
            buffer += results[i].line;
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
}
