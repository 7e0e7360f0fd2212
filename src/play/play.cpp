#include "play/play.h"

#include "solver/solver.h"

#include <cstring>

namespace play {

namespace {

// The redo list: history records that undo took back, the newest last. It
// can never hold more than the history did, so the history's capacity bounds it.
struct RedoRecord {
    uint8_t col, row, digit;
};
RedoRecord redoList[HISTORY_CAPACITY];
int redoLen = 0;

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
    default:
        break;
    }
    return {Repaint::ALL};
}

bool upperButtonSolves() { return g_mode == MODE_ANSWER; }

void beginAutoSolve()
{
    g_stopSolve.store(false, std::memory_order_relaxed);
    redoLen = 0;
    g_status = STATUS_ANALYSING;
}

void runAutoSolve()
{
    g_status = STATUS_NONE;
    solvePuzzle();
}

void stopAutoSolve() { g_stopSolve.store(true, std::memory_order_relaxed); }

Repaint endAutoSolve()
{
    g_mode = MODE_SOLVED;
    return afterUpperButton();
}

void autoSolve()
{
    beginAutoSolve();
    runAutoSolve();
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
    case MODE_ANSWERING:
        undoLastMove();
        break;
    default:
        break;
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

int redoCount() { return redoLen; }

struct SavedState {
    Cell board[MAX_SIZE][MAX_SIZE];
    uint8_t boxSize, size, mode, status, digit, paintPhase, historyLen;
    int32_t diagonal, resizePending, remaining, progress, difficulty, altDigit, altCol, altRow;
    uint8_t historyCol[HISTORY_CAPACITY], historyRow[HISTORY_CAPACITY], historyDigit[HISTORY_CAPACITY];
    RedoRecord redo[HISTORY_CAPACITY];
    int redoLen;
    // The solver's two snapshot slots: a cancelled solve leaves nothing of
    // its own behind.
    Cell snapshotA[MAX_SIZE][MAX_SIZE], snapshotB[MAX_SIZE][MAX_SIZE];
    int32_t snapshotARemaining, snapshotADifficulty, snapshotBRemaining, snapshotBDifficulty;
};

std::shared_ptr<SavedState> saveState()
{
    auto s = std::make_shared<SavedState>();
    std::memcpy(s->board, g_board, sizeof g_board);
    s->boxSize = g_boxSize;
    s->size = g_size;
    s->mode = g_mode;
    s->status = g_status;
    s->digit = g_digit;
    s->paintPhase = g_paintPhase;
    s->historyLen = g_historyLen;
    s->diagonal = g_diagonal;
    s->resizePending = g_resizePending;
    s->remaining = g_remaining;
    s->progress = g_progress;
    s->difficulty = g_difficulty;
    s->altDigit = g_altDigit;
    s->altCol = g_altCol;
    s->altRow = g_altRow;
    std::memcpy(s->historyCol, g_historyCol, sizeof g_historyCol);
    std::memcpy(s->historyRow, g_historyRow, sizeof g_historyRow);
    std::memcpy(s->historyDigit, g_historyDigit, sizeof g_historyDigit);
    std::memcpy(s->redo, redoList, sizeof redoList);
    s->redoLen = redoLen;
    std::memcpy(s->snapshotA, g_snapshotA, sizeof g_snapshotA);
    std::memcpy(s->snapshotB, g_snapshotB, sizeof g_snapshotB);
    s->snapshotARemaining = g_snapshotARemaining;
    s->snapshotADifficulty = g_snapshotADifficulty;
    s->snapshotBRemaining = g_snapshotBRemaining;
    s->snapshotBDifficulty = g_snapshotBDifficulty;
    return s;
}

void restoreState(const SavedState& s)
{
    std::memcpy(g_board, s.board, sizeof g_board);
    g_boxSize = s.boxSize;
    g_size = s.size;
    g_mode = s.mode;
    g_status = s.status;
    g_digit = s.digit;
    g_paintPhase = s.paintPhase;
    g_historyLen = s.historyLen;
    g_diagonal = s.diagonal;
    g_resizePending = s.resizePending;
    g_remaining = s.remaining;
    g_progress = s.progress;
    g_difficulty = s.difficulty;
    g_altDigit = s.altDigit;
    g_altCol = s.altCol;
    g_altRow = s.altRow;
    std::memcpy(g_historyCol, s.historyCol, sizeof g_historyCol);
    std::memcpy(g_historyRow, s.historyRow, sizeof g_historyRow);
    std::memcpy(g_historyDigit, s.historyDigit, sizeof g_historyDigit);
    std::memcpy(redoList, s.redo, sizeof redoList);
    redoLen = s.redoLen;
    std::memcpy(g_snapshotA, s.snapshotA, sizeof g_snapshotA);
    std::memcpy(g_snapshotB, s.snapshotB, sizeof g_snapshotB);
    g_snapshotARemaining = s.snapshotARemaining;
    g_snapshotADifficulty = s.snapshotADifficulty;
    g_snapshotBRemaining = s.snapshotBRemaining;
    g_snapshotBDifficulty = s.snapshotBDifficulty;
}

}  // namespace play
