// SPDX-License-Identifier: MIT
// hint: the next step on a board, as the window's hint finds it.
#include <ostream>

#include "board/board.h"
#include "cli/clitools.h"
#include "io/datafile.h"
#include "play/aids.h"
#include "play/play.h"
#include "cli/verdict.h"

namespace {

// Loads the board named by INPUT, asks the play code for the next step and prints it as one
// sentence or, with --json, as one JSON object. The steps share global state rather than passing a
// board along: loading and --diagonal must both come before the search, and the JSON reads
// g_boxSize afterwards to write units. The names here are indexed by the hint's kind, so their
// order must follow that enumeration.
const char* const KIND_NAMES[] = {"solved",       "wrong-answer",  "contradiction",
                                  "naked-single", "hidden-single", "assumption"};
// An empty list comes out as [], so a reader can rely on finding an array.
void writeCells(JsonWriter& w, const std::vector<play::CellRef>& cells)
{
    w.beginArray();
    for (const play::CellRef& c : cells)
        writeCell(w, c.col, c.row);
    w.endArray();
}

std::string hintJson(const play::Hint& h)
{
    std::string s;
    JsonWriter w(s);
    // The cell is null for a solved board, which has no cell to point at; the member itself stays,
    // so the object keeps its shape.
    w.beginObject().key("kind").string(KIND_NAMES[h.kind]).key("cell");
    if (h.kind == play::Hint::SOLVED)
        w.null();
    else
        writeCell(w, h.cell.col, h.cell.row);
    w.key("digit");
    // Digit 0 means that the hint has none and is written as null.
    if (h.digit)
        w.number(h.digit);
    else
        w.null();
    w.key("unit");
    writeUnit(w, h.unit, g_boxSize, true);
    w.key("cells");
    writeCells(w, h.cells);
    w.key("steps").beginArray();
    for (const play::Elimination& e : h.steps) {
        // A pair removes two digits and a box-line step one: a pair of 3 and 7 gives
        // "digits":[3,7], a box-line step on 3 gives [3]. digit2 is read for pairs only.
        const bool pair = e.step.kind == SolveStep::NAKED_PAIR;
        w.beginObject().key("kind").string(pair ? "pair" : "box-line").key("unit");
        writeUnit(w, e.step.unit, g_boxSize, true);
        w.key("line");
        writeUnit(w, e.step.line, g_boxSize, true);
        w.key("cells");
        writeCells(w, e.cells);
        w.key("digits").beginArray().number(e.step.digit);
        if (pair)
            w.number(e.step.digit2);
        w.endArray().key("removed");
        writeCells(w, e.removed);
        w.endObject();
    }
    w.endArray().key("text").string(play::hintSentenceEnglish(h)).endObject();
    s += '\n';
    return s;
}

const CliOption* const OPTIONS[] = {&opt::DIAGONAL, &opt::JSON};

int runHint(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"INPUT"}, 1);
    loadBoardArg(a.positional[0], io, LineEntry::ANSWER);
    // Set after loading and before findHint, which takes no arguments and so sees the rule only
    // through the global. Without the option the value is left as it stands.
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
