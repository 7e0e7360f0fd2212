// SPDX-License-Identifier: MIT
// The painted subcommands, as the plain dolkamine-cli knows them: it runs
// dolkamine-cli-qt with the same arguments. That program is looked for only
// beside this one (the build tree) and in ../libexec/dolkamine (an install),
// both found from this program's own location, never from the environment.
#include <unistd.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "cli/clitools.h"

namespace {

std::string ownDirectory()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    std::string self(path, static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

[[noreturn]] void runWindowCli(const char* name, const std::vector<std::string>& args, CliStreams& io)
{
    io.out.flush();
    io.err.flush();
    const std::string dir = ownDirectory();
    for (const std::string& candidate : {dir + "/dolkamine-cli-qt", dir + "/../libexec/dolkamine/dolkamine-cli-qt"}) {
        if (dir.empty() || access(candidate.c_str(), X_OK) != 0)
            continue;
        std::vector<std::string> words{candidate, name};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(candidate.c_str(), argv.data());
        failOutput("cannot start " + candidate);
    }
    failOutput("this subcommand needs dolkamine-cli-qt, which is not installed beside dolkamine-cli");
}

int delegateRender(const std::vector<std::string>& args, CliStreams& io) { runWindowCli("render", args, io); }
int delegatePrint(const std::vector<std::string>& args, CliStreams& io) { runWindowCli("print", args, io); }

}  // namespace

// No help text of their own: "--help" is handed on like any argument.
const CliCommand RENDER_COMMAND = {"render", "paint the board window to a PNG file", nullptr, delegateRender};
const CliCommand PRINT_COMMAND = {"print", "the printed page as a one-page PDF file, or a booklet of puzzles", nullptr,
                                  delegatePrint};
