// SPDX-License-Identifier: MIT
// convert: puzzle lines to data files and back.
#include "board/board.h"
#include "board/puzzleline.h"
#include "cli/clitools.h"
#include "io/datafile.h"

namespace {

int runConvert(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {}, {"IN", "OUT"}, 2);
    const std::string& in = a.positional[0];
    const std::string& out = a.positional[1];
    // The named side tells the direction: a .dlk name is the data file, any
    // other name the puzzle line, and "-" takes the other role.
    bool fromData = isDataFileName(in);
    bool toData = isDataFileName(out);
    if (fromData && toData)
        failUsage("both IN and OUT are data files; one side must be a puzzle line");
    if (!fromData && !toData) {
        if (in == "-" && out != "-")
            fromData = true;
        else if (out == "-" && in != "-")
            toData = true;
        else
            failUsage("cannot tell which way to convert: name the data file with .dlk");
    }

    if (fromData) {
        loadDataFileArg(in, io);
        writeOutput(out, formatBoardLine() + "\n", io);
        return EXIT_OK;
    }

    // A puzzle as the window holds it right after the givens were entered.
    writeOutput(out, newPuzzleFile(puzzleLineArg(in, io), MODE_SETUP), io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand CONVERT_COMMAND = {
    "convert",
    "turn a puzzle line into a data file, or a data file into a puzzle line",
    "Usage: dolkamine-cli convert IN OUT\n"
    "\n"
    "A name ending in .dlk is the data file, any other name the puzzle line;\n"
    "'-' stands for standard input or output and takes the role the other side\n"
    "leaves (so 'convert puzzle.txt -' writes a data file to standard output).\n"
    "\n"
    "  line -> data file  IN is a puzzle line, a text file holding one, or '-';\n"
    "                     OUT.dlk gets the puzzle as a new one in setup mode:\n"
    "                     the givens only, digit 1 selected, no moves.\n"
    "  data file -> line  IN.dlk is read; OUT (or '-') gets one puzzle line of\n"
    "                     its board: givens and answers as digits, '.' for empty.\n"
    "\n"
    "Options:\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage (also when the direction cannot be told),\n"
    "3 bad input, 4 OUT could not be written (it is then left as it was).\n",
    runConvert,
};
