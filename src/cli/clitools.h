// SPDX-License-Identifier: MIT
// What the subcommands share: the command table entry, argument parsing,
// reading inputs, writing outputs, and failures that carry their exit code.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "board/puzzleline.h"
#include "cli/cli.h"
#include "cli/options.h"

// One subcommand. Adding one is a new entry in the table of cli.cpp.
struct CliCommand {
    const char* name;
    const char* summary;  // one line for the overall help
    const char* help;     // the whole --help text; null: the command reads --help itself
    int (*run)(const std::vector<std::string>& args, CliStreams& io);
    CliOptions options = {};  // what run accepts, as its help lists them
};

extern const CliCommand SOLVE_COMMAND;
extern const CliCommand BATCH_COMMAND;
extern const CliCommand COUNT_COMMAND;
extern const CliCommand GENERATE_COMMAND;
extern const CliCommand CHECK_COMMAND;
extern const CliCommand MINIMIZE_COMMAND;
extern const CliCommand HINT_COMMAND;
extern const CliCommand CONVERT_COMMAND;
extern const CliCommand TEXT_COMMAND;
extern const CliCommand STATS_COMMAND;
// The painted subcommands: in dolkamine-cli-qt the commands themselves (Qt
// Gui), in the plain dolkamine-cli the ones that hand the run over to it.
extern const CliCommand RENDER_COMMAND;
extern const CliCommand PRINT_COMMAND;

// Thrown to end a run: runCli prints the message on the error stream and
// returns the code.
struct CliFailure {
    int code;
    std::string message;
};
[[noreturn]] void failUsage(const std::string& message);
[[noreturn]] void failInput(const std::string& message);
[[noreturn]] void failOutput(const std::string& message);

// True when name ends in ".dlk" (any case).
bool isDataFileName(std::string_view name);

// The name to use in messages: "standard input"/"standard output" for "-".
std::string inputName(const std::string& arg);
std::string outputName(const std::string& arg);

// An input read once from start to end, a piece at a time: the file arg
// through its descriptor, or the input stream for "-". It is read, never
// mapped, so a file that shrinks meanwhile only ends early. A failure to open
// or read it is bad input naming the input and the system's reason. Reading
// ends after maxBytes, so that an endless input costs no more.
class InputReader {
public:
    InputReader(const std::string& arg, CliStreams& io, size_t maxBytes = std::numeric_limits<size_t>::max());
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;
    const std::string& name() const { return name_; }
    // The size of an ordinary file when it was opened; 0 for anything else.
    size_t sizeHint() const { return sizeHint_; }
    // Up to size bytes into buffer; 0 only at the end (or at maxBytes).
    size_t read(char* buffer, size_t size);
    size_t bytesRead() const { return bytesRead_; }

private:
    size_t readSome(char* buffer, size_t size);
    CliStreams& io_;
    std::string name_;
    int fd_ = -1;  // -1: the input stream
    size_t sizeHint_ = 0;
    size_t left_;  // of maxBytes
    size_t bytesRead_ = 0;
};

// The lines of an input one at a time, in memory bounded by the longest line
// kept: a line longer than MAX_LINE bytes is handed out cut to that length
// (cut() tells) and the rest of it is passed over when the next line is asked
// for. A UTF-8 byte-order mark at the very start is skipped. A line is handed
// out without its '\n' and stays valid until the next call.
class LineReader {
public:
    static constexpr size_t MAX_LINE = 1 << 16;
    explicit LineReader(InputReader& input) : input_(input) {}
    bool next(std::string_view& line);  // false at the end of the input
    long long lineNo() const { return lineNo_; }
    // The number the next line gets, from then on counting up from it.
    void numberFrom(long long first) { lineNo_ = first - 1; }
    bool cut() const { return cut_; }

private:
    bool fill();  // reads more onto buf_; false at the end
    InputReader& input_;
    std::string buf_;
    size_t pos_ = 0;
    long long lineNo_ = 0;  // an endless input passes 2^31 lines in some hours
    bool cut_ = false;
    bool skipping_ = false;  // the rest of a cut line is still to pass over
    bool atEnd_ = false;
    bool started_ = false;
};

// True for a line that holds no puzzle: blank (spaces, tabs, a carriage
// return), or a '#' comment, blanks before it allowed. The one rule of every
// input of puzzle lines.
bool isSkippedLine(std::string_view line);

// The puzzle lines of an input, one at a time, as every command reads them
// (solve's one line, batch, count, print's booklet): blank and comment lines
// passed over, a byte-order mark at the start skipped, lines numbered from 1
// in the input as it stands, no more held than the longest line allowed.
class CollectionReader {
public:
    CollectionReader(const std::string& arg, CliStreams& io, size_t maxBytes = std::numeric_limits<size_t>::max())
            : input_(arg, io, maxBytes), lines_(input_)
    {
    }
    // The next line that is not skipped; false at the end.
    bool next();
    std::string_view text() const { return line_; }
    long long lineNo() const { return lines_.lineNo(); }
    // The number of the input's first line (a chunk of a larger input starts
    // where the chunk was cut from it); 1 unless told.
    void numberFrom(long long first) { lines_.numberFrom(first); }
    // Parses the line as parsePuzzleLine does; a line cut at MAX_LINE bytes
    // is refused as too long (unless a control byte in it says more).
    bool parse(PuzzleLine& out, std::string* error) const;
    const std::string& name() const { return input_.name(); }
    size_t sizeHint() const { return input_.sizeHint(); }
    size_t bytesRead() const { return input_.bytesRead(); }

private:
    InputReader input_;
    LineReader lines_;
    std::string_view line_;
};

// The bytes of the file arg, or of the input stream for "-", up to maxBytes:
// reading stops there, so an endless input costs no more. A read failure is
// bad input.
std::string readInput(const std::string& arg, CliStreams& io, size_t maxBytes);

// The one puzzle line of arg: "-" reads it from the input stream, an existing
// file is read, anything else is taken as the line itself. Blank lines and
// lines starting with '#' are skipped; no line, two lines or a bad line is bad
// input, named with its source and line number. Reading stops at the second
// puzzle line, so an endless input is refused as soon as it has one.
PuzzleLine puzzleLineArg(const std::string& arg, CliStreams& io);

// Loads the data file arg ("-" = the input stream) into the program state;
// a bad file is bad input, named with the offset of its fault. No more is
// read than one byte past the largest data file.
void loadDataFileArg(const std::string& arg, CliStreams& io);

// How a puzzle line given as INPUT goes on the board.
enum class LineEntry {
    ANSWER,  // the givens of an empty board in answer mode, as entered for answering
    SETUP,   // the givens in setup mode, status blank
};

// Puts the INPUT of solve, hint, render and print on the board: a data file
// (a name ending in .dlk) as saved, else its puzzle line (see puzzleLineArg)
// entered as entry says.
void loadBoardArg(const std::string& arg, CliStreams& io, LineEntry entry);

// Writes bytes to the file arg (through a temporary file, so a failure leaves
// nothing behind) or to the output stream for "-". Failure: exit 4.
void writeOutput(const std::string& arg, std::string_view bytes, CliStreams& io);

void writeOutput(const std::string& arg, const std::vector<uint8_t>& bytes, CliStreams& io);

// The data file of a new puzzle on the board: its givens in mode (setup, or
// answer as after "解答モードへ"), digit 1, no moves, blank status, no marks,
// painted.
std::vector<uint8_t> newPuzzleFile(const PuzzleLine& puzzle, int mode);

// Flushes the output stream and turns a failed write into exit 4.
void finishOutput(CliStreams& io);

// Collections of puzzle lines (batch, count): reading them, sharing them out
// among threads, showing progress.

// A one-line bar on a terminal's error stream, redrawn at most every 100 ms.
class ProgressBar {
public:
    // total 0 and streaming: the total is not known in advance (the input is
    // worked through as it is read), so a count is shown instead.
    // shown false: never drawn (a quiet run).
    ProgressBar(CliStreams& io, size_t total, bool streaming = false, bool shown = true)
            : io_(io), total_(total), on_(shown && io.errIsTerminal && (total > 0 || streaming))
    {
    }
    void update(size_t done);
    // Takes the bar off the line, before other text goes to the terminal.
    void clear();

private:
    CliStreams& io_;
    size_t total_;
    bool on_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point last_;
};

// The result of one puzzle of a collection: its output text and the numbers
// the command keeps for its summary (a verdict and a rating, a count).
struct PuzzleOutcome {
    long long tally = 0;
    int detail = 0;
    std::string line;
};

// The puzzles of a collection that are all checked before the first is
// worked on: a longer collection is worked through as it is read.
constexpr size_t CHECKED_PUZZLES = size_t(1) << 20;

// What the help of every command that reads a collection says of its input.
#define COLLECTION_INPUT_HELP                                                                                          \
    "Blank lines and comment lines (a '#' first, blanks before it allowed) are\n"                                      \
    "skipped. Up to 1048576 puzzles are all checked before the first is worked\n"                                      \
    "on: a bad line among them stops the run with nothing printed. A longer\n"                                         \
    "input is worked through as it is read, in bounded memory, and a bad line\n"                                       \
    "beyond those stops the run after the results of the lines before it.\n"
static_assert(CHECKED_PUZZLES == 1048576, "the help texts name the number");

// The help entries of the options every command that reads a collection
// takes beside --jobs (opt::ECHO_LINE, opt::QUIET, opt::FIRST_LINE).
#define COLLECTION_RUN_HELP                                                                                            \
    "  --echo          add the puzzle line to each result: a last column, in\n"                                        \
    "                  JSON a last member \"puzzle\"\n"                                                                \
    "  -q, --quiet     no summary and no progress bar on standard error; errors\n"                                     \
    "                  are still reported there\n"                                                                     \
    "  --first-line N  number the input's first line N (1 to 10^18; default 1),\n"                                     \
    "                  in the results and the messages alike: a chunk of a split\n"                                    \
    "                  input gives the results of the whole input's lines\n"

// How a collection is worked through, from the options batch and count share.
struct CollectionRun {
    int jobs = 1;
    bool keepGoing = false;
    bool quiet = false;       // no progress bar (and, for the command, no summary)
    long long firstLine = 1;  // the number of the input's first line
};

// The run --jobs, --quiet and --first-line ask for.
CollectionRun collectionRun(const ParsedArgs& a, bool keepGoing);

// One puzzle of a collection worked on (on any thread): the puzzle of input
// line lineNo, or null for a bad line (with keepGoing), error then saying why.
using CollectionWork =
    std::function<void(long long lineNo, const PuzzleLine* puzzle, const std::string& error, PuzzleOutcome& out)>;

// Works through every puzzle line of the input arg ("-": the input stream)
// on run.jobs threads, skipping blank and comment lines, and writes the outcomes'
// lines to the output in input order, whatever the timing; tally sees every
// outcome in input order (on the calling thread). A progress bar shows on a
// terminal. Returns the seconds from the first puzzle worked on to the end.
//
// The input is read as a stream and only its parsed puzzles are kept (about
// 100 bytes a 9x9 puzzle), never its text. Up to CHECKED_PUZZLES puzzles are
// all checked before the first is worked on, so that a bad line among them
// stops the run before anything is printed; beyond them the rest is read and
// worked through a window at a time, in bounded memory however long the
// input, and a bad line there stops the run after the results of the lines
// before it. With keepGoing a bad line is an outcome like any other and the
// whole input is read a window at a time.
double workThroughCollection(const std::string& arg, CliStreams& io, const CollectionRun& run,
                             const CollectionWork& work, const std::function<void(const PuzzleOutcome&)>& tally);
