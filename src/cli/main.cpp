// SPDX-License-Identifier: MIT
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv)
{
    // The C++ streams need not stay in step with stdio; unsynchronised they
    // buffer, which batch relies on for its speed.
    std::ios::sync_with_stdio(false);
    CliStreams io{std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runCli(args, io);
}
