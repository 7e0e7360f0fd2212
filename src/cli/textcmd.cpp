// text: the text export of the board in a data file.
#include "clitools.h"
#include "io/textexport.h"

namespace {

int runText(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {}, {"-o", "--output"}, {"IN.dlk"}, 1);
    const std::string* output = a.value("-o");
    if (const std::string* o = a.value("--output"))
        output = o;
    loadDataFileArg(a.positional[0], io);
    writeOutput(output ? *output : "-", textExportBytes(), io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand TEXT_COMMAND = {
    "text",
    "write the text export (Shift_JIS grid) of a data file's board",
    "Usage: dolkamine-cli text IN.dlk [-o OUT.txt]\n"
    "\n"
    "Writes the board of the data file IN.dlk ('-' for standard input) as the\n"
    "window's text export does: a grid of box-drawing characters in Shift_JIS\n"
    "with CR LF line ends.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.txt\n"
    "                  write to OUT.txt instead of standard output\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 the output could not be\n"
    "written (an existing OUT.txt is then left as it was).\n",
    runText,
};
