// SPDX-License-Identifier: MIT
// text: the text export of the board in a data file.
#include "cli/clitools.h"
#include "cli/exportutf8.h"
#include "io/textexport.h"

namespace {

constexpr CliOption UTF8{.name = "--utf8"};
constexpr CliOption SHIFT_JIS{.name = "--shift-jis"};
const CliOption* const OPTIONS[] = {&UTF8, &SHIFT_JIS, &opt::OUTPUT};

int runText(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"IN.dlk"}, 1);
    const std::string* output = a.value(opt::OUTPUT);
    if (a.has(UTF8) && a.has(SHIFT_JIS))
        failUsage("--utf8 and --shift-jis exclude each other");
    const std::string target = output ? *output : "-";
    // A terminal today shows UTF-8, so the grid goes there in UTF-8 unless
    // asked otherwise; a file or a pipe gets the export's own Shift_JIS bytes.
    const bool utf8 = a.has(UTF8) || (!a.has(SHIFT_JIS) && target == "-" && io.outIsTerminal);
    loadDataFileArg(a.positional[0], io);
    const std::string bytes = textExportBytes();
    writeOutput(target, utf8 ? exportToUtf8(bytes) : bytes, io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand TEXT_COMMAND = {
    "text",
    "write the text export (Shift_JIS grid) of a data file's board",
    "Usage: dolkamine-cli text [--utf8|--shift-jis] IN.dlk [-o OUT.txt]\n"
    "\n"
    "Writes the board of the data file IN.dlk ('-' for standard input) as the\n"
    "window's text export does: a grid of box-drawing characters in Shift_JIS\n"
    "with CR LF line ends. On a terminal the same grid is written in UTF-8.\n"
    "\n"
    "Options:\n"
    "  --utf8          write UTF-8, also to a file or a pipe\n"
    "  --shift-jis     write Shift_JIS, also to a terminal\n"
    "  -o, --output OUT.txt\n"
    "                  write to OUT.txt instead of standard output\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 the output could not be\n"
    "written (an existing OUT.txt is then left as it was).\n",
    runText,
    OPTIONS,
};
