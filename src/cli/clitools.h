// What the subcommands share: the command table entry, argument parsing,
// reading inputs, writing outputs, and failures that carry their exit code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/puzzleline.h"
#include "cli.h"

// One subcommand. Adding one is a new entry in the table of cli.cpp.
struct CliCommand {
    const char* name;
    const char* summary;  // one line for the overall help
    const char* help;     // the whole --help text; null: the command reads --help itself
    int (*run)(const std::vector<std::string>& args, CliStreams& io);
};

extern const CliCommand SOLVE_COMMAND;
extern const CliCommand BATCH_COMMAND;
extern const CliCommand CONVERT_COMMAND;
extern const CliCommand TEXT_COMMAND;
#ifdef DOLKAMINE_CLI_RENDER
extern const CliCommand RENDER_COMMAND;  // Qt Gui: only in builds with the window parts
extern const CliCommand PRINT_COMMAND;   // likewise
#endif
#ifdef DOLKAMINE_CLI_DELEGATE
// In the plain program: the painted subcommands, run by dolkamine-cli-qt.
extern const CliCommand RENDER_DELEGATE;
extern const CliCommand PRINT_DELEGATE;
#endif

// Thrown to end a run: runCli prints the message on the error stream and
// returns the code.
struct CliFailure {
    int code;
    std::string message;
};
[[noreturn]] void failUsage(const std::string& message);
[[noreturn]] void failInput(const std::string& message);
[[noreturn]] void failOutput(const std::string& message);

// A command line split into options and the rest. "-" is an argument (the
// standard stream), "--" ends the options.
struct ParsedArgs {
    std::vector<std::string> positional;
    std::vector<std::string> flags;                            // given flags
    std::vector<std::pair<std::string, std::string>> values;  // options with a value
    bool has(std::string_view flag) const;
    const std::string* value(std::string_view option) const;
};
// Accepts only the listed flags and valued options ("-o OUT" or "-o=OUT");
// anything else starting with '-' is a usage error. The other arguments are
// named by names (for the messages); the first minArgs of them are required.
ParsedArgs parseArgs(const std::vector<std::string>& args, const std::vector<std::string_view>& flags,
                     const std::vector<std::string_view>& valued, const std::vector<std::string_view>& names,
                     size_t minArgs);

// True when name ends in ".dlk" (any case).
bool isDataFileName(std::string_view name);

// The name to use in messages: "standard input"/"standard output" for "-".
std::string inputName(const std::string& arg);
std::string outputName(const std::string& arg);

// An input read once from start to end, a piece at a time: the file arg
// through its descriptor, or the input stream for "-". It is read, never
// mapped, so a file that shrinks meanwhile only ends early. A failure to open
// or read it is bad input naming the input and the system's reason.
class InputReader {
public:
    InputReader(const std::string& arg, CliStreams& io);
    ~InputReader();
    InputReader(const InputReader&) = delete;
    InputReader& operator=(const InputReader&) = delete;
    const std::string& name() const { return name_; }
    // The size of an ordinary file when it was opened; 0 for anything else.
    size_t sizeHint() const { return sizeHint_; }
    // Up to size bytes into buffer; 0 only at the end.
    size_t read(char* buffer, size_t size);

private:
    CliStreams& io_;
    std::string name_;
    int fd_ = -1;  // -1: the input stream
    size_t sizeHint_ = 0;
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
    int lineNo() const { return lineNo_; }
    bool cut() const { return cut_; }

private:
    bool fill();  // reads more onto buf_; false at the end
    InputReader& input_;
    std::string buf_;
    size_t pos_ = 0;
    int lineNo_ = 0;
    bool cut_ = false;
    bool skipping_ = false;  // the rest of a cut line is still to pass over
    bool atEnd_ = false;
    bool started_ = false;
};

// True for a line that holds no puzzle: blank, or a '#' comment.
bool isSkippedLine(std::string_view line);

// Parses a line of an input as parsePuzzleLine does; a cut line is refused as
// too long (unless a control byte in it says more).
bool parseInputLine(std::string_view line, bool cut, PuzzleLine& out, std::string* error);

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

// Writes bytes to the file arg (through a temporary file, so a failure leaves
// nothing behind) or to the output stream for "-". Failure: exit 4.
void writeOutput(const std::string& arg, std::string_view bytes, CliStreams& io);

// Flushes the output stream and turns a failed write into exit 4.
void finishOutput(CliStreams& io);

// Puts the givens of a line on an empty board in answer mode, as a puzzle
// set up and switched to answering in the window.
void enterPuzzleForAnswering(const PuzzleLine& line);

// What the window's automatic-answer button does: clear the status, solve,
// switch to the solved mode.
void autoSolve();
