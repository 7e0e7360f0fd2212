// SPDX-License-Identifier: MIT
#include "play/play.h"

#include "solver/solver.h"

#include <atomic>
#include <cstring>

namespace play {

namespace {

// The redo list: history records that undo took back, the newest last. It
// can never hold more than the history did, so the history's capacity bounds it.
RedoRecord redoList[HISTORY_CAPACITY];
int redoLen = 0;

// Set by stopAutoSolve from the window's thread to end the automatic answer
// running on another.
std::atomic<bool> autoSolveStop{false};

// One history record written as appendHistory does, without ending redo.
void recordMove(int col, int row, int digit)
{
    if (g_historyLen >= HISTORY_CAPACITY)
        g_historyLen = 0;
    g_historyCol[g_historyLen] = static_cast<uint8_t>(col);
    g_historyRow[g_historyLen] = static_cast<uint8_t>(row);
    g_historyDigit[g_historyLen] = static_cast<uint8_t>(digit);
    ++g_historyLen;
    // Every move stays on the board, but none can be taken back any more.
    if (g_historyLen > HISTORY_CAPACITY - 1)
        g_historyLen = 0;
}

}  // namespace

Repaint selectDigit(int digit)
{
    g_digit = static_cast<uint8_t>(digit);
    return {Repaint::DIGIT_BAR};
}

Repaint enterDigit(int col, int row)
{
    Cell& cell = g_board[col][row];
    if (!isEmpty(cell.code) || digitConflicts(col, row))
        return {};
    if (g_mode == MODE_SETUP) {
        cell.code = static_cast<uint8_t>(GIVEN_BASE + g_digit);
        return {Repaint::CELL, col, row};
    }
    g_mode = MODE_ANSWERING;
    cell.code = static_cast<uint8_t>(ANSWER_BASE + g_digit);
    appendHistory(col, row, g_digit);
    // The first recorded move changes the buttons as well.
    if (g_historyLen == 1)
        return {Repaint::ALL};
    return {Repaint::CELL, col, row};
}

Repaint clearCell(int col, int row)
{
    Cell& cell = g_board[col][row];
    switch (g_mode) {
    case MODE_SETUP:
        // Empties any occupied cell, given or not; its marks stay.
        if (!isEmpty(cell.code)) {
            cell.code = 0;
            return {Repaint::CELL, col, row};
        }
        break;
    case MODE_ANSWERING:
        // Removes an answer and records the removal; a given stays.
        if (cell.code > ANSWER_BASE) {
            appendHistory(col + REMOVAL_OFFSET, row + REMOVAL_OFFSET, cell.code - ANSWER_BASE);
            cell.code = 0;
            return {Repaint::CELL, col, row};
        }
        break;
    default:
        // Before the first move and after the solver nothing is removed.
        break;
    }
    return {};
}

Repaint pressLowerButton()
{
    redoLen = 0;
    switch (g_mode) {
    case MODE_SETUP:
        // A status message that is showing stays.
        g_mode = MODE_ANSWER;
        g_historyLen = 0;
        break;
    case MODE_ANSWER:
        g_status = STATUS_NONE;
        g_mode = MODE_SETUP;
        break;
    case MODE_ANSWERING:
    case MODE_SOLVED:
        clearAnswers();
        g_mode = MODE_ANSWER;
        g_status = STATUS_NONE;
        g_historyLen = 0;
        break;
    default: break;
    }
    return {Repaint::ALL};
}

bool upperButtonSolves() { return g_mode == MODE_ANSWER; }

void beginAutoSolve()
{
    autoSolveStop.store(false, std::memory_order_relaxed);
    redoLen = 0;
    g_status = STATUS_ANALYSING;
}

void runAutoSolve(SolveOptions options)
{
    g_status = STATUS_NONE;
    options.stop = &autoSolveStop;
    solvePuzzle(options);
}

void stopAutoSolve() { autoSolveStop.store(true, std::memory_order_relaxed); }

Repaint endAutoSolve()
{
    g_mode = MODE_SOLVED;
    return afterUpperButton();
}

void autoSolve(const SolveOptions& options)
{
    beginAutoSolve();
    runAutoSolve(options);
    endAutoSolve();
}

Repaint afterUpperButton()
{
    if (g_historyLen == 0)
        return {Repaint::ALL};
    return {Repaint::BOARD};
}

Repaint pressUpperButton(const std::function<void()>& paintNow)
{
    switch (g_mode) {
    case MODE_SETUP:
    case MODE_SOLVED:
        redoLen = 0;
        resetBoard();
        g_status = STATUS_NONE;
        g_mode = MODE_SETUP;
        break;
    case MODE_ANSWER:
        beginAutoSolve();
        if (paintNow)
            paintNow();
        runAutoSolve();
        return endAutoSolve();
    case MODE_ANSWERING: undoLastMove(); break;
    default: break;
    }
    return afterUpperButton();
}

// A count at or past the capacity never comes from the program (the data file
// refuses one); it is taken as an empty history rather than writing past the
// arrays.
void appendHistory(int col, int row, int digit)
{
    // A new move: what undo took back can no longer be made again.
    redoLen = 0;
    recordMove(col, row, digit);
}

// A column byte below REMOVAL_OFFSET is an entered answer, which is emptied
// again; otherwise it is a removed answer, which comes back as an answer
// (never as a given). Only the column byte tells the two apart. Taking back
// the last record returns to answer mode with an empty history.
void undoLastMove()
{
    if (g_historyLen == 0)
        return;
    const int i = g_historyLen - 1;
    const int n = g_size;
    if (redoLen < HISTORY_CAPACITY)
        redoList[redoLen++] = {g_historyCol[i], g_historyRow[i], g_historyDigit[i]};
    if (g_historyCol[i] < REMOVAL_OFFSET) {
        const int col = g_historyCol[i], row = g_historyRow[i];
        // A record that points off the board is never written by the
        // program; it is dropped without touching any cell.
        if (col < n && row < n)
            g_board[col][row].code = 0;
    } else {
        const int col = g_historyCol[i] - REMOVAL_OFFSET, row = g_historyRow[i] - REMOVAL_OFFSET;
        const int digit = g_historyDigit[i];
        if (col < n && row >= 0 && row < n && digit >= 1 && digit <= n)
            g_board[col][row].code = static_cast<uint8_t>(ANSWER_BASE + digit);
    }
    --g_historyLen;
    if (g_historyLen == 0)
        g_mode = MODE_ANSWER;
}

void enterPuzzleForAnswering(const PuzzleLine& line)
{
    loadPuzzleLineGivens(line);
    redoLen = 0;
    g_mode = MODE_ANSWER;
    g_historyLen = 0;
    g_status = STATUS_NONE;
}

bool canUndo() { return g_mode == MODE_ANSWERING && g_historyLen > 0; }

bool canRedo() { return redoLen > 0 && (g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING); }

Repaint undo()
{
    if (!canUndo())
        return {};
    return pressUpperButton();
}

// The taken-back record is made again only when the board still shows what
// undo left; anything else means the list is stale, and it is dropped.
Repaint redo()
{
    if (!canRedo())
        return {};
    const RedoRecord r = redoList[--redoLen];
    const int n = g_size;
    const bool removal = r.col >= REMOVAL_OFFSET;
    const int col = removal ? r.col - REMOVAL_OFFSET : r.col;
    const int row = removal ? r.row - REMOVAL_OFFSET : r.row;
    if (col >= n || row < 0 || row >= n || r.digit < 1 || r.digit > n) {
        redoLen = 0;
        return {};
    }
    Cell& cell = g_board[col][row];
    if (removal ? cell.code != ANSWER_BASE + r.digit : !isEmpty(cell.code)) {
        redoLen = 0;
        return {};
    }
    cell.code = removal ? 0 : static_cast<uint8_t>(ANSWER_BASE + r.digit);
    g_mode = MODE_ANSWERING;
    recordMove(r.col, r.row, r.digit);
    // As for a press: the first record changes the buttons as well.
    if (g_historyLen == 1)
        return {Repaint::ALL};
    return {Repaint::CELL, col, row};
}

void clearRedo() { redoLen = 0; }

RedoList takeRedo()
{
    RedoList list;
    std::memcpy(list.records, redoList, sizeof redoList);
    list.len = redoLen;
    return list;
}

void putRedo(const RedoList& list)
{
    std::memcpy(redoList, list.records, sizeof redoList);
    redoLen = list.len;
}

int redoCount() { return redoLen; }

// The solver's two snapshot slots are saved as well: a cancelled solve
// leaves nothing of its own behind.
struct SavedState {
    BoardState board;
    SolverState solver;
    RedoRecord redo[HISTORY_CAPACITY];
    int redoLen;
};

std::shared_ptr<SavedState> saveState()
{
    auto s = std::make_shared<SavedState>();
    s->board = BoardState::take();
    s->solver = SolverState::take();
    std::memcpy(s->redo, redoList, sizeof redoList);
    s->redoLen = redoLen;
    return s;
}

void restoreState(const SavedState& s)
{
    s.board.put();
    s.solver.put();
    std::memcpy(redoList, s.redo, sizeof redoList);
    redoLen = s.redoLen;
}

}  // namespace play
