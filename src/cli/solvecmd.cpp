// SPDX-License-Identifier: MIT
// solve: what the window's automatic-answer button does, for one puzzle.
#include <ostream>

#include "board/board.h"
#include "cli/clitools.h"
#include "cli/json.h"
#include "play/play.h"
#include "io/datafile.h"
#include "cli/verdict.h"

namespace {

// Solves one puzzle and reports the outcome as a data file, as text or as JSON. runSolve loads the
// input into the program-wide board state, sets the paint and diagonal globals, and then lets
// play::autoSolve work on that state. The verdict, the grid and the saved file are read back from
// the same globals, so they must all come after the solve. The step path is the exception: it
// travels in a local SolveSteps that autoSolve fills only on request.
constexpr CliOption STEPS{.name = "--steps"};
const CliOption* const OPTIONS[] = {&opt::DIAGONAL, &STEPS, &opt::JSON, &opt::OUTPUT};

int runSolve(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"INPUT"}, 1);
    const std::string* output = a.value(opt::OUTPUT);
    // ANSWER enters a puzzle line's digits in answer mode; the render command uses SETUP unless it
    // is asked to solve.
    loadBoardArg(a.positional[0], io, LineEntry::ANSWER);
    // The window paints the loaded or entered board before the button can be
    // pressed; that paint leaves the steady phase.
    g_paintPhase = PAINT_STEADY;
    g_resizePending = 0;
    // Assigned in both cases, so the command line alone decides the rule, whatever value the
    // global held before.
    g_diagonal = a.has(opt::DIAGONAL) ? 1 : 0;

    // The path is recorded by the very solve that gives the verdict.
    SolveSteps steps;
    // Without --steps the pointer is null and the local list stays empty. Every later use of it is
    // guarded by the same option.
    play::autoSolve({.steps = a.has(STEPS) ? &steps : nullptr});

    // The bytes are taken after the solve, so the file holds the solved state. With "-" the early
    // return also means that --json and --steps print nothing.
    if (output) {
        writeOutput(*output, dataFileBytes(), io);
        if (*output == "-")
            return EXIT_OK;  // the data file is the output; no text after it
    }

    std::string text;
    if (a.has(opt::JSON)) {
        JsonWriter w(text);
        w.beginObject();
        // currentRating takes a snapshot of the globals the solve left. The members go into the
        // object opened just above, which must still be open.
        writeResultMembers(w, currentRating());
        // The key is absent without --steps, so a reader can tell "not asked for" from an empty
        // path.
        if (a.has(STEPS)) {
            w.key("steps");
            writeSteps(w, steps.steps, g_boxSize);
        }
        w.endObject();
        text += '\n';
    } else {
        // The steps come before the verdict, one per line, so the verdict and the grid end the
        // output.
        if (a.has(STEPS))
            for (const SolveStep& step : steps.steps)
                text += stepLine(step, g_boxSize) + "\n";
        text += verdictLine() + "\n" + boardGrid();
    }
    io.out << text;
    finishOutput(io);
    // A conflict, an unsolvable puzzle or a second solution still exits with EXIT_OK; scripts must
    // read the verdict, not the exit code.
    return EXIT_OK;
}

}  // namespace

// A const at namespace scope has internal linkage by default; extern makes the command visible to
// other source files.
extern const CliCommand SOLVE_COMMAND = {
    "solve",
    "solve one puzzle as the automatic-answer button does, and print the verdict",
    "Usage: dolkamine-cli solve [--diagonal] [--steps] [--json] [-o OUT.dlk] INPUT\n"
    "\n"
    "Solves one puzzle exactly as the window's automatic-answer button does and\n"
    "prints the verdict as the status line words it, then the board.\n"
    "\n"
    "INPUT is a data file (*.dlk), a puzzle line given on the command line, a\n"
    "text file holding one puzzle line, or '-' for a puzzle line on standard\n"
    "input. A puzzle line becomes the givens of an empty board in answer mode;\n"
    "a data file is solved from the state it holds (answers count as fixed).\n"
    "\n"
    "Options:\n"
    "  --diagonal      the two main diagonals are units too\n"
    "  --steps         first print the solver's path, one line per step: the\n"
    "                  sweep (from 1), the pass, and what it placed or excluded\n"
    "                  where; for a trial search the assumption and its outcome\n"
    "                  (the sweeps inside assumptions are not steps). Units are\n"
    "                  counted from 0, boxes row by row from the top-left\n"
    "  --json          print one JSON object instead:\n"
    "                  {\"status\":\"solved|conflict|unsolvable|multiple\",\"code\":N,\n"
    "                   \"difficulty\":N,\"stars\":N|null,\n"
    "                   \"alt\":{\"col\":N,\"row\":N,\"digit\":N}|null,\"remaining\":N,\n"
    "                   \"board\":\"<puzzle line of the final board>\"}\n"
    "                  with --steps also \"steps\":[{\"sweep\":N,\"pass\":P,\"action\":A,\n"
    "                   \"cell\":C,\"digit\":N,\"cell2\":C,\"digit2\":N,\"unit\":U,\"line\":U},..]\n"
    "                  P: repeat-check naked-single hidden-single naked-pair\n"
    "                  box-line trial-search; A: repeat place no-candidate pair\n"
    "                  exclude contradiction refuted two-solutions nothing;\n"
    "                  C: {\"col\":N,\"row\":N}; U: {\"kind\":\"row|column|box|\n"
    "                  main-diagonal|anti-diagonal\",\"index\":N|null}; unused: null\n"
    "  -o, --output OUT.dlk\n"
    "                  also save the state after the solve as a data file\n"
    "                  ('-' writes it to standard output instead of the verdict)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Columns and rows are counted from 0, from the left and from the top.\n"
    "Exit codes: 0 solved or not (the verdict says which), 2 bad usage, 3 bad\n"
    "input, 4 the output file could not be written.\n",
    runSolve,
    OPTIONS,
};
