// SPDX-License-Identifier: MIT
// The player's game of ours, around the board's own rules: notes the player
// writes in empty cells, and the step journal that Ctrl+Z and Ctrl+Y walk
// (answers, notes and the buttons' big changes alike). None of it is part of
// the board's state or its data file; it lives beside them. Standard C++ only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/board.h"
#include "play/play.h"

namespace game {

// Notes: bit d - 1 of a cell's mask is set when the player noted digit d
// there. Notes are shown and kept only on empty cells in answer mode (before
// or after the first move); the buttons that leave it, and a new board, take
// them all away.
using NoteMask = uint16_t;
NoteMask notesOf(int col, int row);
bool anyNotes();
// True when the player may note in cell (col, row) now.
bool canNote(int col, int row);
// Turns digit's note in the cell on or off; NONE when notes are not taken there.
play::Repaint toggleNote(int col, int row, int digit);
// Writes in every empty cell the digits that its row, column, box (and the
// diagonals under the rule) leave open, replacing the notes it had; NONE
// outside answer mode.
play::Repaint fillNotes();
void clearNotes();
// Sets the cell's notes as kept elsewhere (a data file's extras); ignored
// where canNote is false.
void putNotes(int col, int row, NoteMask mask);

// Whether an answer takes its digit out of the notes of every cell that
// shares a unit with it (on unless the player turns it off).
void setPruneNotes(bool on);
bool pruneNotes();

// The player's actions with their effect on the notes: the board's own
// action runs exactly as it does without notes, then the notes follow it.
play::Repaint enterDigit(int col, int row);  // an answer prunes the notes
play::Repaint pressLowerButton();            // every mode change clears them
play::Repaint pressUpperButton();            // 全クリア clears them

// A set of cells: bit row of rows[col].
struct CellSet {
    uint16_t rows[MAX_SIZE] = {};
    bool any() const;
    bool has(int col, int row) const { return (rows[col] >> row) & 1; }
    void add(int col, int row) { rows[col] |= static_cast<uint16_t>(1u << row); }
};

// The cells whose notes changed since the last call, for the window to show
// them again; taking them clears the record.
CellSet takeNoteChanges();

// The cells whose digit stands more than once in one of their units (rows,
// columns, boxes, and the diagonals under the rule): every cell of each
// repeat.
CellSet clashingCells();

// The step journal. A step is whatever one action of the player changed of
// the game: the board, its history, mode and status, the answer redo list
// and the notes. Each begins with beginStep, which keeps the game as it is,
// and ends with endStep, which files the step when something changed (a new
// step ends what could be redone). Steps may nest: only the outermost counts.
// The oldest steps are dropped beyond STEP_LIMIT. A step begun in setup mode
// is not filed, and one that changed the board there ends the journal: what
// it kept was a game of another puzzle.
constexpr int STEP_LIMIT = 1000;
void beginStep();
void endStep();
struct StepScope {
    StepScope() { beginStep(); }
    ~StepScope() { endStep(); }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
};

// Ends a step as endStep does, but files it even when it began in setup
// mode: one command of the setter's that changed the puzzle as a whole (the
// givens it does not need taken out), which Ctrl+Z takes back.
void endSetupStep();

// Ctrl+Z: the game as it was before the newest step; with no step left, the
// board's own undo ("1つ戻る") of a record the journal does not know (one
// loaded from a file). Ctrl+Y: the step taken back again; with none, the
// board's own redo of what "1つ戻る" took back. The selected digit stays.
bool canUndo();
bool canRedo();
play::Repaint undo();
play::Repaint redo();
// Taken back or made again steps and board records, for the window's tests.
int undoSteps();
int redoSteps();

// A new board (loaded, pasted, made, resized): no notes, no steps.
void forget();

// The game as bytes, for the journal that outlives the program. An image is
// one moment of the game in a fixed layout: each variable of the board's
// state list in its order and width (this machine's byte order), then the
// redo list (its length as 4 bytes, then col, row, digit of every record
// slot) and the notes (a 2-byte mask per cell, column by column). Images
// holds the game now and the newest steps of each side of the step journal,
// oldest first, as undo and redo find them.
using Image = std::vector<uint8_t>;
size_t imageSize();
struct Images {
    Image now;
    std::vector<Image> undo, redo;
};
// At most maxSteps of each side are taken, the nearest to now.
Images takeImages(int maxSteps);
// True when the bytes are an image this program could have written: every
// code, mark, mode, history record, redo record and note within the board's
// size. Nothing else about a game is trusted.
bool imageValid(const uint8_t* bytes, size_t size);
// Puts the game back from images that are all valid, and returns true; with
// any image invalid, changes nothing and returns false. The paint's own
// variables are set for a whole repaint with a window fit.
bool putImages(const Images& images);

}  // namespace game
