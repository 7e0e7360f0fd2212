// hint: the next step on a board, as the window's hint finds it.
#include <ostream>

#include "board/board.h"
#include "clitools.h"
#include "io/datafile.h"
#include "play/aids.h"
#include "play/play.h"

namespace {

const char* const KIND_NAMES[] = {"solved", "wrong-answer", "contradiction", "naked-single", "hidden-single", "assumption"};
const char* const UNIT_NAMES[] = {"none", "row", "column", "box", "main-diagonal", "anti-diagonal"};

std::string cellJson(const play::CellRef& c)
{
    return "{\"col\":" + std::to_string(c.col) + ",\"row\":" + std::to_string(c.row) + "}";
}

std::string cellsJson(const std::vector<play::CellRef>& cells)
{
    std::string s = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        s += (i ? "," : "") + cellJson(cells[i]);
    return s + "]";
}

std::string unitJson(const play::UnitRef& u)
{
    if (u.kind == play::UnitRef::NONE)
        return "null";
    return std::string("{\"kind\":\"") + UNIT_NAMES[u.kind] + "\",\"index\":" + std::to_string(u.index) + "}";
}

// The sentence holds only letters, digits, blanks and punctuation that need
// no escape in a JSON string.
std::string hintJson(const play::Hint& h)
{
    std::string s = std::string("{\"kind\":\"") + KIND_NAMES[h.kind] + "\"";
    const bool hasCell = h.kind != play::Hint::SOLVED;
    s += ",\"cell\":" + (hasCell ? cellJson(h.cell) : std::string("null"));
    s += ",\"digit\":" + (h.digit ? std::to_string(h.digit) : std::string("null"));
    s += ",\"unit\":" + unitJson(h.unit);
    s += ",\"cells\":" + cellsJson(h.cells);
    s += ",\"steps\":[";
    for (size_t i = 0; i < h.steps.size(); ++i) {
        const play::Elimination& e = h.steps[i];
        s += i ? "," : "";
        s += std::string("{\"kind\":\"") + (e.kind == play::Elimination::PAIR ? "pair" : "box-line") + "\"";
        s += ",\"unit\":" + unitJson(e.unit);
        s += ",\"line\":" + unitJson(e.line);
        s += ",\"cells\":" + cellsJson(e.cells);
        s += ",\"digits\":[" + std::to_string(e.digits[0]);
        if (e.kind == play::Elimination::PAIR)
            s += "," + std::to_string(e.digits[1]);
        s += "],\"removed\":" + cellsJson(e.removed) + "}";
    }
    s += "],\"text\":\"" + play::hintSentenceEnglish(h) + "\"}\n";
    return s;
}

const CliOption* const OPTIONS[] = {&opt::DIAGONAL, &opt::JSON};

int runHint(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"INPUT"}, 1);
    loadBoardArg(a.positional[0], io, LineEntry::ANSWER);
    if (a.has(opt::DIAGONAL))
        g_diagonal = 1;
    const play::Hint h = play::findHint();
    io.out << (a.has(opt::JSON) ? hintJson(h) : play::hintSentenceEnglish(h) + "\n");
    finishOutput(io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand HINT_COMMAND = {
    "hint",
    "the next step on a board, as the window's hint explains it",
    "Usage: dolkamine-cli hint [--diagonal] [--json] INPUT\n"
    "\n"
    "Finds the next step on the board the way the window's hint does: a wrong\n"
    "answer first (one that differs from the unique solution), else a single\n"
    "found by the automatic solver's deduction passes in their order (possibly\n"
    "after pair or box-line eliminations), else the assumption the trial search\n"
    "would try first. Prints one sentence; cells are named rNcM, counted from 1.\n"
    "\n"
    "INPUT is a data file (*.dlk, its givens and answers), a puzzle line given on\n"
    "the command line, a text file holding one puzzle line, or '-' for a puzzle\n"
    "line on standard input.\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --json          print one JSON object instead:\n"
    "                  {\"kind\":\"naked-single|hidden-single|wrong-answer|\n"
    "                   contradiction|assumption|solved\",\"cell\":{\"col\":N,\"row\":N},\n"
    "                   \"digit\":N,\"unit\":{\"kind\":K,\"index\":N}|null,\"cells\":[...],\n"
    "                   \"steps\":[{\"kind\":\"pair|box-line\",...}],\"text\":\"...\"}\n"
    "                  (columns and rows counted from 0)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input.\n",
    runHint,
    OPTIONS,
};
