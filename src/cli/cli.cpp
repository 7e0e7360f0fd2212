// SPDX-License-Identifier: MIT
#include "cli/cli.h"

#include <ostream>

#include "cli/clitools.h"

namespace {

// Every subcommand, in the order the help lists them.
const CliCommand* const COMMANDS[] = {
    &SOLVE_COMMAND,    &BATCH_COMMAND,   &COUNT_COMMAND, &HINT_COMMAND,   &GENERATE_COMMAND, &CHECK_COMMAND,
    &MINIMIZE_COMMAND, &CONVERT_COMMAND, &TEXT_COMMAND,  &RENDER_COMMAND, &PRINT_COMMAND,    &STATS_COMMAND,
};

// The match is exact and case-sensitive, on the text rather than the pointer. An unknown name
// gives null, which runCli must test before using the result.
const CliCommand* findCommand(const std::string& name)
{
    for (const CliCommand* c : COMMANDS)
        if (name == c->name)
            return c;
    return nullptr;
}

std::string overallHelp()
{
    std::string text = "Usage: dolkamine-cli COMMAND [OPTIONS] ARGS...\n"
                       "Solve, rate, convert and export number-placement puzzles without a window.\n\n"
                       "Commands:\n";
    for (const CliCommand* c : COMMANDS) {
        std::string name = c->name;
        // Pads the name so that the summaries line up: "solve" gets five spaces. resize also cuts,
        // so a name over 10 characters would lose its end, and one of exactly 10 would touch its
        // summary.
        name.resize(10, ' ');
        text += "  " + name + c->summary + "\n";
    }
    text += "\n'dolkamine-cli COMMAND --help' or 'dolkamine-cli help COMMAND' describes one\n"
            "command; 'dolkamine-cli --version' prints the version.\n\n"
            "A puzzle line is 81 characters (9x9) or 256 (16x16), row by row from the\n"
            "top-left: 1-9, A-G (10-16, either case), '.' or '0' for an empty cell.\n\n"
            "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 an output could not be written,\n"
            "5 generate ran out of time.\n";
    return text;
}

// The stream is tested only after the flush, since buffered text may fail to be written only then;
// a failure becomes exit code 4.
int print(CliStreams& io, const std::string& text)
{
    io.out << text;
    io.out.flush();
    return io.out ? EXIT_OK : EXIT_NO_OUTPUT;
}

// Stops at "--", after which arguments are operands: {"--", "-h"} is no request for help. Before
// it, a "-h" counts wherever it stands, even as the value of an option.
bool asksForHelp(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--")
            return false;
        if (a == "--help" || a == "-h")
            return true;
    }
    return false;
}

}  // namespace

int runCli(const std::vector<std::string>& args, CliStreams& io)
{
    // No command at all is a usage error, so the help goes to err with code 2, while "--help"
    // prints it to out with code 0.
    if (args.empty()) {
        io.err << overallHelp();
        return EXIT_USAGE;
    }
    const std::string& name = args[0];
    if (name == "--version" || name == "-V")
        return print(io, "dolkamine-cli " DOLKAMINE_VERSION "\n");
    const bool helpCommand = name == "help";
    if (name == "--help" || name == "-h" || (helpCommand && args.size() == 1))
        return print(io, overallHelp());
    if (helpCommand && args.size() > 2) {
        io.err << "dolkamine-cli help: unexpected argument '" << args[2] << "' (see 'dolkamine-cli --help')\n";
        return EXIT_USAGE;
    }
    // For "help CMD" args[1] exists: a lone "help" and more than two arguments have both returned
    // above.
    const std::string& commandName = helpCommand ? args[1] : name;
    const CliCommand* command = findCommand(commandName);
    if (!command) {
        io.err << "dolkamine-cli: unknown command '" << commandName << "' (see 'dolkamine-cli --help')\n";
        return EXIT_USAGE;
    }
    // "help CMD" is "CMD --help", also for a command that reads --help itself.
    const std::vector<std::string> rest =
        helpCommand ? std::vector<std::string>{"--help"} : std::vector<std::string>(args.begin() + 1, args.end());
    // Help is answered before run sees the arguments, so a bad option beside "--help" is not
    // reported. A command whose help is null gets "--help" passed on in rest.
    if (command->help && asksForHelp(rest))
        return print(io, command->help);
    try {
        // failUsage, failInput and failOutput may throw from any depth on this thread and end here
        // as message and exit code; other exceptions pass through to the caller.
        return command->run(rest, io);
    } catch (const CliFailure& failure) {
        io.err << "dolkamine-cli " << command->name << ": " << failure.message;
        if (failure.code == EXIT_USAGE)
            io.err << " (see 'dolkamine-cli " << command->name << " --help')";
        io.err << "\n";
        io.err.flush();
        return failure.code;
    }
}
