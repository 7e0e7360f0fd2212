// SPDX-License-Identifier: MIT
// dolkamine-cli(6) against the program's own help: every command of --help
// has its subsection, and each subsection lists exactly the options of that
// command's help.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/manpage.h"

namespace {

// Runs the command line in-process on string streams and checks the manual page against the
// result. The help text is split into lines and parsed into sets of names, while the page text is
// loaded once into PAGE and cut up by section. Comparing sets makes order and repeats irrelevant.
// The command names parsed from the overall help drive the per-command test, which runs the
// program again for each one.
std::string helpOf(const std::vector<std::string>& args)
{
    std::istringstream in;
    std::ostringstream out, err;
    CliStreams io{in, out, err};
    EXPECT_EQ(runCli(args, io), EXIT_OK) << err.str();
    return out.str();
}

// The commands the overall help lists ("  NAME      summary" under "Commands:").
std::set<std::string> helpCommands()
{
    std::set<std::string> names;
    bool inside = false;
    for (const std::string& line : manpage::lines(helpOf({"--help"}))) {
        if (inside && line.empty())
            break;
        // Testing this before the flag is updated below keeps the heading itself out of the set.
        // The name runs from column 2 to the next space: "  text      summary" has that space at
        // 6, so 4 characters are taken.
        if (inside)
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        inside = inside || line == "Commands:";
    }
    return names;
}

// The option names of a command's help ("  -o, --output OUT" under
// "Options:"), without the help option every command has.
std::set<std::string> helpOptions(const std::string& command)
{
    std::set<std::string> names;
    bool inside = false;
    for (const std::string& line : manpage::lines(helpOf({command, "--help"}))) {
        if (inside && line.empty())
            break;
        if (inside && line.rfind("  -", 0) == 0) {
            // Walks the comma-separated spellings. For "  -o, --output OUT", p=2 and stop=4 give
            // "-o"; the ", " there moves p to 6, stop=14 gives "--output", and the plain space
            // after it ends the loop. The clamp to the line size covers an option with nothing
            // after it.
            for (size_t p = 2;;) {
                const size_t stop = std::min(line.find_first_of(" ,", p), line.size());
                names.insert(line.substr(p, stop - p));
                if (line.compare(stop, 2, ", ") != 0)
                    break;
                p = stop + 2;
            }
        }
        inside = inside || line == "Options:";
    }
    names.erase("-h");
    names.erase("--help");
    return names;
}

// Keeps the words that start with a dash and have something after it, so other bold words and a
// lone "-" do not upset the comparison.
std::set<std::string> optionsOnly(const std::set<std::string>& words)
{
    std::set<std::string> options;
    for (const std::string& w : words)
        if (w.size() > 1 && w[0] == '-')
            options.insert(w);
    return options;
}

const std::string PAGE = manpage::readPage(DOLKAMINE_CLI_PAGE);

TEST(CliManualPage, HasASubsectionForEveryCommandOfTheHelp)
{
    ASSERT_FALSE(PAGE.empty()) << DOLKAMINE_CLI_PAGE;
    const std::set<std::string> commands = helpCommands();
    // If the help could not be parsed, the set would be empty and the per-command loop in the next
    // test would pass without checking anything. This floor catches that.
    ASSERT_GE(commands.size(), 9u);
    EXPECT_EQ(manpage::subheadings(manpage::section(PAGE, ".SH COMMANDS")), commands);
}

TEST(CliManualPage, ListsExactlyTheOptionsOfEachCommandsHelp)
{
    for (const std::string& command : helpCommands()) {
        SCOPED_TRACE(command);
        const std::string section = manpage::section(PAGE, ".SS " + command);
        EXPECT_EQ(optionsOnly(manpage::boldItems(section)), helpOptions(command));
    }
}

TEST(CliManualPage, NamesTheGeneralOptions)
{
    const std::set<std::string> items = manpage::boldItems(manpage::section(PAGE, ".SH GENERAL OPTIONS"));
    for (const char* word : {"-h", "--help", "help", "-V", "--version"})
        EXPECT_EQ(items.count(word), 1u) << word;
    EXPECT_NE(helpOf({"--help"}).find("--version"), std::string::npos);
}

TEST(CliManualPage, GivesEveryExitCode)
{
    const std::set<std::string> items = manpage::boldItems(manpage::section(PAGE, ".SH EXIT STATUS"));
    // The check goes one way: each code must appear as a bold item of its own, but further bold
    // items are accepted.
    for (const int code : {EXIT_OK, EXIT_USAGE, EXIT_BAD_INPUT, EXIT_NO_OUTPUT, EXIT_NOT_REACHED})
        EXPECT_EQ(items.count(std::to_string(code)), 1u) << code;
}

}  // namespace
