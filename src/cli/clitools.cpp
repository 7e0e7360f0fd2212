// SPDX-License-Identifier: MIT
#include "cli/clitools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ios>
#include <istream>
#include <optional>
#include <ostream>

#include "board/board.h"
#include "cli/crew.h"
#include "io/datafile.h"
#include "io/safewrite.h"
#include "play/play.h"
#include "solver/solver.h"

void failUsage(const std::string& message) { throw CliFailure{EXIT_USAGE, message}; }
void failInput(const std::string& message) { throw CliFailure{EXIT_BAD_INPUT, message}; }
void failOutput(const std::string& message) { throw CliFailure{EXIT_NO_OUTPUT, message}; }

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

InputReader::InputReader(const std::string& arg, CliStreams& io, size_t maxBytes)
        : io_(io), name_(inputName(arg)), left_(maxBytes)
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
    const size_t got = readSome(buffer, std::min(size, left_));
    left_ -= got;
    bytesRead_ += got;
    return got;
}

size_t InputReader::readSome(char* buffer, size_t size)
{
    if (size == 0)
        return 0;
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
        while (buf_.size() < 3 && fill()) {}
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

bool CollectionReader::next()
{
    while (lines_.next(line_))
        if (!isSkippedLine(line_))
            return true;
    return false;
}

bool CollectionReader::parse(PuzzleLine& out, std::string* error) const
{
    if (parsePuzzleLine(line_, out, error))
        return true;  // cannot happen for a cut line: it is far too long
    if (lines_.cut() && error && error->find("control byte") == std::string::npos)
        *error = "the line is longer than " + std::to_string(LineReader::MAX_LINE) + " bytes";
    return false;
}

std::string readInput(const std::string& arg, CliStreams& io, size_t maxBytes)
{
    InputReader input(arg, io, maxBytes);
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
    while (const size_t got = input.read(chunk, sizeof chunk))
        text.append(chunk, got);
    return text;
}

namespace {

// The one puzzle line of an input; the reading stops at a second one.
PuzzleLine onePuzzleLine(CollectionReader& lines)
{
    PuzzleLine result;
    long long foundAt = 0;
    while (lines.next()) {
        const long long lineNo = lines.lineNo();
        if (foundAt != 0)
            failInput(lines.name() + ": more than one puzzle line (lines " + std::to_string(foundAt) + " and " +
                      std::to_string(lineNo) + "); 'batch' takes many");
        std::string error;
        if (!lines.parse(result, &error))
            failInput(lines.name() + ":" + std::to_string(lineNo) + ": " + error);
        foundAt = lineNo;
    }
    if (foundAt == 0)
        failInput(lines.name() + ": no puzzle line");
    return result;
}

}  // namespace

PuzzleLine puzzleLineArg(const std::string& arg, CliStreams& io)
{
    struct stat st;
    if (arg == "-" || stat(arg.c_str(), &st) == 0) {
        CollectionReader lines(arg, io);
        return onePuzzleLine(lines);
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

void loadBoardArg(const std::string& arg, CliStreams& io, LineEntry entry)
{
    if (isDataFileName(arg)) {
        loadDataFileArg(arg, io);
    } else if (entry == LineEntry::ANSWER) {
        play::enterPuzzleForAnswering(puzzleLineArg(arg, io));
    } else {
        loadPuzzleLineGivens(puzzleLineArg(arg, io));
        g_mode = MODE_SETUP;
        g_status = STATUS_NONE;
    }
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

void writeOutput(const std::string& arg, const std::vector<uint8_t>& bytes, CliStreams& io)
{
    writeOutput(arg, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), io);
}

std::vector<uint8_t> newPuzzleFile(const PuzzleLine& puzzle, int mode)
{
    loadPuzzleLineGivens(puzzle);
    g_mode = static_cast<uint8_t>(mode);
    g_digit = 1;
    g_paintPhase = PAINT_STEADY;
    g_historyLen = 0;
    g_status = STATUS_NONE;
    g_remaining = 0;
    return dataFileBytes();
}

void finishOutput(CliStreams& io)
{
    io.out.flush();
    if (!io.out)
        failOutput("cannot write standard output");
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
    io_.err << "\r[" << std::string(filled, '#') << std::string(WIDTH - filled, '.') << "] " << done << "/" << total_
            << std::flush;
}

void ProgressBar::clear()
{
    if (on_ && drawn_) {
        io_.err << "\r\x1b[K" << std::flush;
        drawn_ = false;
    }
}

namespace {

// The puzzles of a collection as they are read. The text is not kept: a
// puzzle costs its digits (one byte a cell, in the shared pool) and its
// entry, whatever the lines around it.
struct HeldPuzzles {
    struct Entry {
        long long lineNo;
        int error;        // a bad line (with keepGoing): its reason in reasons; else -1
        uint32_t digits;  // where its N x N digits, row by row, start in the pool
        uint8_t boxSize;  // 3 or 4
    };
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

enum class ReadEnd { INPUT_ENDED, LIMIT_REACHED, BAD_LINE };

// Reads puzzles onto into until limit of them are held. Without keepGoing a
// bad line ends the reading: at once as a failure when failure is null, else
// with its message left there (the puzzles before it are still to be worked
// through). With keepGoing it becomes an entry of its own, with its reason.
ReadEnd readPuzzles(CollectionReader& lines, bool keepGoing, size_t limit, HeldPuzzles& into, std::string* failure)
{
    std::string error;
    PuzzleLine parsed;
    while (into.entries.size() < limit) {
        if (!lines.next())
            return ReadEnd::INPUT_ENDED;
        if (!lines.parse(parsed, &error)) {
            const std::string message = lines.name() + ":" + std::to_string(lines.lineNo()) + ": " + error;
            if (!keepGoing && !failure)
                failInput(message);
            if (!keepGoing) {
                *failure = message;
                return ReadEnd::BAD_LINE;
            }
            into.entries.push_back({lines.lineNo(), static_cast<int>(into.reasons.size()), 0, 0});
            into.reasons.push_back(error);
            continue;
        }
        const size_t at = into.pool.size();
        into.entries.push_back({lines.lineNo(), -1, static_cast<uint32_t>(at), static_cast<uint8_t>(parsed.boxSize)});
        const int n = parsed.boxSize * parsed.boxSize;
        into.pool.resize(at + static_cast<size_t>(n * n));
        uint8_t* d = into.pool.data() + at;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                *d++ = parsed.digit[col][row];
    }
    return ReadEnd::LIMIT_REACHED;
}

}  // namespace

CollectionRun collectionRun(const ParsedArgs& a, bool keepGoing)
{
    CollectionRun run;
    run.jobs = jobCount(a);
    run.keepGoing = keepGoing;
    run.quiet = a.has(opt::QUIET);
    run.firstLine = static_cast<long long>(a.whole(opt::FIRST_LINE, 1));
    return run;
}

double workThroughCollection(const std::string& arg, CliStreams& io, const CollectionRun& run,
                             const CollectionWork& work, const std::function<void(const PuzzleOutcome&)>& tally)
{
    using Clock = std::chrono::steady_clock;
    const int jobs = run.jobs;
    const bool keepGoing = run.keepGoing;
    CollectionReader lines(arg, io);
    lines.numberFrom(run.firstLine);

    // Puzzles are worked through a window at a time, and each window's
    // results written before the next is begun.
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
    const size_t firstRead = keepGoing ? WINDOW : CHECKED_PUZZLES;
    HeldPuzzles held;
    if (lines.sizeHint() > 0) {
        const size_t guess = std::min(lines.sizeHint() / 82 + 1, firstRead);
        startCrew(guess);
        // Room for the puzzles a file of this size holds, set aside at once.
        held.entries.reserve(guess);
        held.pool.reserve(guess * 81);
    }
    bool more = readPuzzles(lines, keepGoing, firstRead, held, nullptr) == ReadEnd::LIMIT_REACHED;
    if (!crew)
        startCrew(held.entries.size());

    // Results go out in large chunks: no flush per line, whatever the output.
    constexpr size_t CHUNK = 1 << 16;
    std::string buffer;
    buffer.reserve(CHUNK + 1024);
    const bool streaming = keepGoing || more;  // the total is not known
    ProgressBar bar(io, streaming ? 0 : held.entries.size(), streaming, !run.quiet);
    const Clock::time_point start = Clock::now();
    std::vector<PuzzleOutcome> results(std::min(held.entries.size(), WINDOW));
    std::string failure;  // a bad line met once results were out
    size_t done = 0;      // puzzles worked through before the window
    size_t base = 0;      // the window's first entry in held
    for (;;) {
        const size_t count = std::min(WINDOW, held.entries.size() - base);
        if (count == 0) {
            if (!more)
                break;
            held.clear();
            base = 0;
            const ReadEnd end = readPuzzles(lines, keepGoing, WINDOW, held, &failure);
            more = end == ReadEnd::LIMIT_REACHED;
            continue;
        }
        if (results.size() < count)
            results.resize(count);
        const HeldPuzzles::Entry* entries = held.entries.data() + base;
        shareOut(
            *crew, count,
            [&](size_t i) {
                const HeldPuzzles::Entry& e = entries[i];
                PuzzleOutcome& out = results[i];
                out.line.clear();
                if (e.error >= 0) {
                    work(e.lineNo, nullptr, held.reasons[static_cast<size_t>(e.error)], out);
                } else {
                    const PuzzleLine puzzle = held.puzzle(e);
                    work(e.lineNo, &puzzle, std::string(), out);
                }
            },
            [&](size_t n) { bar.update(done + n); });
        done += count;
        base += count;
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
    if (!failure.empty())
        failInput(failure);
    return std::chrono::duration<double>(Clock::now() - start).count();
}
