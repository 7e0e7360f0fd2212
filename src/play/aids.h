// SPDX-License-Identifier: MIT
// Help while playing: the next step explained, the answers checked against
// the unique solution, the way back to before the first mistake, how many
// solutions the givens have, and what caused a contradiction. Every aid reads
// the program-wide board and changes nothing but what it says it does (the
// way back undoes moves through the normal undo). Standard C++ only.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "board/board.h"
#include "play/play.h"
#include "play/texts.h"
#include "solver/solver.h"

namespace play {

struct CellRef {
    int col = 0, row = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};

// The cells of a unit of the current board, in the passes' numbering (see
// SolveStep) and their visiting order (a box column by column).
std::vector<CellRef> unitCells(int unit);

// An elimination on the solver's path before the hinted single: a pair with
// the exclusions it made, or one box/line exclusion.
struct Elimination {
    SolveStep step;                // NAKED_PAIR or BOX_LINE, as the path records it
    std::vector<CellRef> cells;    // the pair's two cells; the box's cells where the digit is open
    std::vector<CellRef> removed;  // the cells that lost a candidate
};

struct Hint {
    enum Kind : uint8_t {
        SOLVED,         // no empty cell and nothing wrong
        WRONG_ANSWER,   // an answer differs from the unique solution: cell
        CONTRADICTION,  // cells: two equal digits of a unit, or the one cell with no digit left
        NAKED_SINGLE,   // cell takes digit, its only candidate
        HIDDEN_SINGLE,  // digit has only cell left in unit
        ASSUMPTION,     // the passes find nothing: the trial search would first assume digit at cell
    };
    Kind kind = SOLVED;
    CellRef cell;
    int digit = 0;
    int unit = -1;                   // HIDDEN_SINGLE: the unit; CONTRADICTION: the unit with the repeat
    std::vector<CellRef> cells;      // CONTRADICTION: the cells that cause it
    std::vector<Elimination> steps;  // eliminations that lead to the single, in order
    int wrongCount = 0;              // WRONG_ANSWER: how many answers differ
    // The solver's own path on this board, as solve --steps records it, up
    // to the single or the contradiction it reaches first, or up to where
    // its sweeps stall (ASSUMPTION).
    std::vector<SolveStep> path;
};

// The next step on the current board (givens and answers): a wrong answer
// or a contradiction on the board as it stands first, else the first step
// of the solver's own path that fills a cell (or finds a cell without a
// candidate), else the trial search's first assumption.
Hint findHint();

// The hint as one sentence: in Japanese for the window, or in English for
// the command line.
std::string hintSentence(const Hint& hint, const texts::HintWords& words = texts::WINDOW_HINT,
                         const texts::Names& names = texts::WINDOW_NAMES);
std::string hintSentenceEnglish(const Hint& hint);

// A hint told in stages, as far as each press has gone: the technique and the
// unit it works in, then the cell as well, then the digit and why (the whole
// sentence).
enum class HintStage : uint8_t { TECHNIQUE = 1, CELL = 2, WHOLE = 3 };
// Whether a hint of its kind is told in stages. A wrong answer, a
// contradiction and a full board are told whole at the first press.
bool hintHasStages(const Hint& hint);
// The unit the first stage names: that of the elimination that leads to the
// single, else the hidden single's own, else the box of the naked single's
// cell; -1 for an assumption, which works in no unit.
int hintStageUnit(const Hint& hint);
// The window's sentence of the hint at stage (the whole one at WHOLE or for a
// hint without stages).
std::string hintSentence(const Hint& hint, HintStage stage);

// How many completions the givens have, and for several, two cells whose
// digits differ between two of them.
struct SolutionSurvey {
    enum Verdict : uint8_t { NONE, ONE, SEVERAL, UNKNOWN };
    Verdict verdict = UNKNOWN;  // UNKNOWN: the count stopped at its node limit
    std::vector<int> solution;  // ONE: the solution, digit at row * N + col
    CellRef differ[2];          // SEVERAL: two cells that differ ...
    int first[2] = {0, 0};      // ... their digits in one solution
    int second[2] = {0, 0};     // ... and in another
};
SolutionSurvey surveySolutions();
// The same survey of a puzzle's digits, taken as givens, on a board of its
// size. It reads no program-wide variable, so it may run on a thread of its
// own while the window goes on; it ends early, as not known, soon after stop
// turns true.
SolutionSurvey surveySolutions(const PuzzleLine& givens, bool diagonal, const std::atomic<bool>* stop = nullptr);
// The givens of the board as a puzzle of its size.
PuzzleLine givensOfBoard();

// Whether the diagonal rule fits a puzzle that came without a word about it
// (a paste of a puzzle of another program, or of ours copied without the
// rule): CLASH when a digit stands twice on a diagonal among its givens,
// NO_SOLUTION when the givens have no completion under the rule but one
// without it, FITS otherwise, also when the counts stop at their node limit
// before they know (so a sparse 16 x 16 keeps the rule at once).
enum class DiagonalFit { FITS, CLASH, NO_SOLUTION };
DiagonalFit diagonalFit(const PuzzleLine& givens);

// The answers checked against the unique solution of the givens.
struct AnswerCheck {
    SolutionSurvey::Verdict verdict = SolutionSurvey::UNKNOWN;
    std::vector<CellRef> wrong;  // answers that differ (ONE only), in reading order
};
AnswerCheck checkAnswers();

// The hardest technique the automatic answer uses on a puzzle's givens, from
// its recorded path: NONE for a full board (or a repeat found at once).
enum class Technique : uint8_t { NONE, NAKED_SINGLE, HIDDEN_SINGLE, NAKED_PAIR, BOX_LINE, TRIAL_SEARCH };
// Solves the puzzle on the program-wide board and puts every puzzle variable
// back afterwards; stop ends the solve early (the answer then means nothing).
Technique hardestTechnique(const PuzzleLine& puzzle, bool diagonal, const std::atomic<bool>* stop = nullptr);
// The command line's name of a technique (its pass's name in solve --steps).
const char* techniqueName(Technique technique);

// Undoes moves through the normal undo until no answer differs from the
// unique solution or the history is empty. undone receives the count.
// Nothing happens unless the givens have exactly one solution.
Repaint undoToBeforeFirstMistake(int* undone = nullptr);

// After a solve that ended in the conflict verdict: the cells that cause it,
// two equal digits of one unit (first found), else the first empty cell with
// no candidate left. Empty when neither is on the board.
std::vector<CellRef> contradictionCells();

// Why a press on (col, row) was refused: the cell of its row, column or box
// (the units the press checks, in that order) that already holds the
// selected digit. False when the press would not be refused for that reason.
bool refusalCause(int col, int row, CellRef* holder);

}  // namespace play
