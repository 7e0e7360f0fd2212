#include "play/play.h"

#include "solver/solver.h"

namespace play {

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

void beginAutoSolve() { g_status = STATUS_ANALYSING; }

void runAutoSolve()
{
    g_status = STATUS_NONE;
    solvePuzzle();
}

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
    g_mode = MODE_ANSWER;
    g_historyLen = 0;
    g_status = STATUS_NONE;
}

}  // namespace play
