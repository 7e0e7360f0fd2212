// SPDX-License-Identifier: MIT
// The rules of play: what each press of the board window does to the
// program-wide state, by mode, with the move history and its undo and the
// automatic answer's sequence around the solver. Standard C++ only, so the
// window, the command line and the tests run the same actions. Each action
// returns what the window must repaint; the window turns that into its
// repaint requests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "board/board.h"
#include "board/puzzleline.h"
#include "solver/solver.h"

namespace play {

// What an action changed on screen. The background is never erased by these.
struct Repaint {
    enum Kind : uint8_t {
        NONE,       // nothing
        CELL,       // the cell (col, row)
        DIGIT_BAR,  // the digit bar
        BOARD,      // the whole board
        ALL,        // the whole client area (buttons and labels changed)
    };
    Kind kind = NONE;
    int col = 0, row = 0;
    friend bool operator==(const Repaint&, const Repaint&) = default;
};

// A press on the digit bar: digit becomes the selected one (every mode).
Repaint selectDigit(int digit);

// A left press on cell (col, row): an empty cell takes the selected digit,
// unless the digit already stands in its row, column or box; a given in setup
// mode, otherwise a recorded answer (the first one enters MODE_ANSWERING).
// Anything else is refused silently (NONE).
Repaint enterDigit(int col, int row);

// A right press on cell (col, row): in setup mode any occupied cell is
// emptied; after the first move an answer is removed and the removal
// recorded; otherwise nothing.
Repaint clearCell(int col, int row);

// The lower button: "解答モードへ", "作成モードへ" or "最初に戻る" by mode.
Repaint pressLowerButton();

// The upper button: "全クリア", "自動解答" or "1つ戻る" by mode. In answer mode
// it solves: paintNow runs once the analysing status is set and before the
// solver starts, so the window can show that status while it waits.
Repaint pressUpperButton(const std::function<void()>& paintNow = {});

// True when the upper button would run the automatic answer.
bool upperButtonSolves();

// The automatic answer in its three steps, for a window that paints between
// the first and second or runs the second elsewhere: the analysing status;
// the solver itself (status cleared first); answer mode's end, MODE_SOLVED
// whatever the verdict, with the closing repaint. The solve runs with the
// options given (a record of its path, say), and always with stopAutoSolve's
// request as its stop.
void beginAutoSolve();
void runAutoSolve(SolveOptions options = {});
Repaint endAutoSolve();
// Asks a runAutoSolve in progress on another thread to end soon; its result
// is then meaningless and the caller puts back the state it saved. The next
// beginAutoSolve clears the request.
void stopAutoSolve();
// All three at once, with nothing painted between.
void autoSolve(const SolveOptions& options = {});

// The repaint that follows every press of the upper button: the whole window
// when the history is empty (the buttons may have changed), else the board.
Repaint afterUpperButton();

// The move history: one record appended (a removal carries REMOVAL_OFFSET on
// its column and row); the record that would be the 200th empties the
// history instead. undoLastMove takes back the newest record.
void appendHistory(int col, int row, int digit);
void undoLastMove();

// Redo: what undo took back, newest last, until a new move or any other
// change of the board. Kept beside the history and never in the data file.
// undoLastMove files the record it takes back here; appendHistory (a new
// move) and every other board change (clearRedo) empty it.
bool canUndo();  // "1つ戻る" would take back a record
bool canRedo();
// Undo as the "1つ戻る" button does it (NONE when it would not act).
Repaint undo();
// Makes the newest taken-back move again and records it in the history as
// the mouse would have; NONE when there is nothing to redo.
Repaint redo();
void clearRedo();
int redoCount();

// The redo list itself, copied whole (the game's step journal keeps it with
// each step, so that a step taken back brings back what could be redone).
struct RedoRecord {
    uint8_t col, row, digit;
};
struct RedoList {
    RedoRecord records[HISTORY_CAPACITY];
    int len;
};
RedoList takeRedo();
void putRedo(const RedoList& list);

// Every program-wide puzzle variable, copied whole, so a window can put the
// state back as it was (an automatic answer that the user cancels).
struct SavedState;
std::shared_ptr<SavedState> saveState();
void restoreState(const SavedState& saved);

// A puzzle line's digits as the givens of an empty board in answer mode with
// an empty history and no status, ready for the automatic answer.
void enterPuzzleForAnswering(const PuzzleLine& line);

}  // namespace play
