// convert: puzzle lines to data files and back.
#include "board/board.h"
#include "board/puzzleline.h"
#include "clitools.h"
#include "io/datafile.h"

namespace {

int runConvert(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {}, {}, {"IN", "OUT"}, 2);
    const std::string& in = a.positional[0];
    const std::string& out = a.positional[1];
    const bool fromData = isDataFileName(in);
    const bool toData = isDataFileName(out);
    if (fromData && toData)
        failUsage("both IN and OUT are data files; one side must be a puzzle line");
    if (!fromData && !toData)
        failUsage("neither IN nor OUT ends in .dlk, so the direction is unknown; name the data file with .dlk");

    if (fromData) {
        loadDataFileArg(in, io);
        writeOutput(out, formatBoardLine() + "\n", io);
        return EXIT_OK;
    }

    // A puzzle as the window holds it right after the givens were entered:
    // setup mode, digit 1, no moves, blank status, no marks, painted.
    const PuzzleLine line = puzzleLineArg(in, io);
    loadPuzzleLineGivens(line);
    g_mode = MODE_SETUP;
    g_digit = 1;
    g_paintPhase = PAINT_STEADY;
    g_historyLen = 0;
    g_status = STATUS_NONE;
    g_remaining = 0;
    const std::vector<uint8_t> bytes = dataFileBytes();
    writeOutput(out, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand CONVERT_COMMAND = {
    "convert",
    "turn a puzzle line into a data file, or a data file into a puzzle line",
    "Usage: dolkamine-cli convert IN OUT\n"
    "\n"
    "The side whose name ends in .dlk is the data file; '-' stands for standard\n"
    "input or output.\n"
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
