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

// All bytes of the file arg, or of the input stream for "-"; a read failure
// is bad input.
std::string readInput(const std::string& arg, CliStreams& io);

// The bytes of a large input, for reading once from start to end: a regular
// file is mapped into memory in one step rather than copied; standard input
// and other files are read as readInput reads them. Failures as readInput.
class InputBytes {
public:
    InputBytes(const std::string& arg, CliStreams& io);
    ~InputBytes();
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;
    std::string_view view() const { return map_ ? std::string_view(static_cast<const char*>(map_), size_) : text_; }

private:
    std::string text_;
    void* map_ = nullptr;
    size_t size_ = 0;
};

// The one puzzle line of arg: "-" reads it from the input stream, an existing
// file is read, anything else is taken as the line itself. Blank lines and
// lines starting with '#' are skipped; no line, two lines or a bad line is bad
// input, named with its source and line number.
PuzzleLine puzzleLineArg(const std::string& arg, CliStreams& io);

// Loads the data file arg ("-" = the input stream) into the program state;
// a bad file is bad input, named with the offset of its fault.
void loadDataFileArg(const std::string& arg, CliStreams& io);

// Writes bytes to the file arg (through a temporary file, so a failure leaves
// nothing behind) or to the output stream for "-". Failure: exit 4.
void writeOutput(const std::string& arg, std::string_view bytes, CliStreams& io);

// Flushes the output stream and turns a failed write into exit 4.
void finishOutput(CliStreams& io);

