// SPDX-License-Identifier: MIT
// dolkamine-cli: solving, rating, converting and exporting without a window.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Exit codes.
constexpr int EXIT_OK = 0;
constexpr int EXIT_USAGE = 2;        // unknown subcommand or option, missing or extra argument
constexpr int EXIT_BAD_INPUT = 3;    // unreadable input, bad data file, bad puzzle line
constexpr int EXIT_NO_OUTPUT = 4;    // an output could not be written
constexpr int EXIT_NOT_REACHED = 5;  // generate: the time budget ended before every puzzle was made

// The streams a run talks to: the process's own in main(), string streams in
// the tests.
struct CliStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;  // draw batch's progress bar on err
    bool outIsTerminal = false;  // out is a terminal: text writes UTF-8 there
};

// Runs one command line (args without the program name) and returns the exit
// code. Uses and changes the program-wide puzzle state.
int runCli(const std::vector<std::string>& args, CliStreams& io);
