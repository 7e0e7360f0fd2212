// hint: the next step on a board, as the window's hint finds it.
#include <ostream>

#include "board/board.h"
#include "clitools.h"
#include "io/datafile.h"
#include "play/aids.h"
#include "play/play.h"
#include "verdict.h"

namespace {

const char* const KIND_NAMES[] = {"solved", "wrong-answer", "contradiction", "naked-single", "hidden-single", "assumption"};
void appendCellsJson(std::string& out, const std::vector<play::CellRef>& cells)
{
    out += '[';
    for (size_t i = 0; i < cells.size(); ++i) {
        out += i ? "," : "";
        appendCellJson(out, cells[i].col, cells[i].row);
    }
    out += ']';
}

// The hint's units have always carried the index 0 on a diagonal.
void appendUnit(std::string& out, int unit) { appendUnitJson(out, unit, g_boxSize, "0"); }

// The sentence holds only letters, digits, blanks and punctuation that need
// no escape in a JSON string.
std::string hintJson(const play::Hint& h)
{
    std::string s = std::string("{\"kind\":\"") + KIND_NAMES[h.kind] + "\",\"cell\":";
    if (h.kind == play::Hint::SOLVED)
        s += "null";
    else
        appendCellJson(s, h.cell.col, h.cell.row);
    s += ",\"digit\":" + (h.digit ? std::to_string(h.digit) : std::string("null"));
    s += ",\"unit\":";
    appendUnit(s, h.unit);
    s += ",\"cells\":";
    appendCellsJson(s, h.cells);
    s += ",\"steps\":[";
    for (size_t i = 0; i < h.steps.size(); ++i) {
        const play::Elimination& e = h.steps[i];
        const bool pair = e.step.kind == SolveStep::NAKED_PAIR;
        s += i ? "," : "";
        s += std::string("{\"kind\":\"") + (pair ? "pair" : "box-line") + "\",\"unit\":";
        appendUnit(s, e.step.unit);
        s += ",\"line\":";
        appendUnit(s, e.step.line);
        s += ",\"cells\":";
        appendCellsJson(s, e.cells);
        s += ",\"digits\":[" + std::to_string(e.step.digit);
        if (pair)
            s += "," + std::to_string(e.step.digit2);
        s += "],\"removed\":";
        appendCellsJson(s, e.removed);
        s += '}';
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
