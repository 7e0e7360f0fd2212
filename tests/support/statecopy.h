// A copy of every program-wide puzzle variable, to show that an operation
// changed exactly what it should. Needs no test framework (the fuzz target
// uses it too).
#pragma once

#include <cstring>
#include <string>

#include "board/board.h"

struct StateCopy {
    Cell board[MAX_SIZE][MAX_SIZE];
    uint8_t boxSize, size, mode, status, digit, paintPhase, historyLen;
    int32_t diagonal, resizePending, remaining, progress, difficulty, altDigit, altCol, altRow;
    uint8_t historyCol[HISTORY_CAPACITY], historyRow[HISTORY_CAPACITY], historyDigit[HISTORY_CAPACITY];

    static StateCopy take()
    {
        StateCopy s;
        std::memcpy(s.board, g_board, sizeof g_board);
        s.boxSize = g_boxSize;
        s.size = g_size;
        s.mode = g_mode;
        s.status = g_status;
        s.digit = g_digit;
        s.paintPhase = g_paintPhase;
        s.historyLen = g_historyLen;
        s.diagonal = g_diagonal;
        s.resizePending = g_resizePending;
        s.remaining = g_remaining;
        s.progress = g_progress;
        s.difficulty = g_difficulty;
        s.altDigit = g_altDigit;
        s.altCol = g_altCol;
        s.altRow = g_altRow;
        std::memcpy(s.historyCol, g_historyCol, sizeof g_historyCol);
        std::memcpy(s.historyRow, g_historyRow, sizeof g_historyRow);
        std::memcpy(s.historyDigit, g_historyDigit, sizeof g_historyDigit);
        return s;
    }

    // The names of the variables (and the first differing cell or entry) in
    // which other differs from this copy; empty when they are alike.
    std::string differences(const StateCopy& o) const
    {
        std::string d;
        auto note = [&d](bool differs, const std::string& name) {
            if (differs)
                d += (d.empty() ? "" : ", ") + name;
        };
        for (int c = 0; c < MAX_SIZE && d.empty(); ++c)
            for (int r = 0; r < MAX_SIZE; ++r)
                if (std::memcmp(&board[c][r], &o.board[c][r], sizeof(Cell)) != 0) {
                    note(true, "g_board[" + std::to_string(c) + "][" + std::to_string(r) + "]");
                    break;
                }
        note(boxSize != o.boxSize, "g_boxSize");
        note(size != o.size, "g_size");
        note(mode != o.mode, "g_mode");
        note(status != o.status, "g_status");
        note(digit != o.digit, "g_digit");
        note(paintPhase != o.paintPhase, "g_paintPhase");
        note(historyLen != o.historyLen, "g_historyLen");
        note(diagonal != o.diagonal, "g_diagonal");
        note(resizePending != o.resizePending, "g_resizePending");
        note(remaining != o.remaining, "g_remaining");
        note(progress != o.progress, "g_progress");
        note(difficulty != o.difficulty, "g_difficulty");
        note(altDigit != o.altDigit || altCol != o.altCol || altRow != o.altRow, "g_alt*");
        for (int h = 0; h < HISTORY_CAPACITY; ++h)
            if (historyCol[h] != o.historyCol[h] || historyRow[h] != o.historyRow[h] ||
                historyDigit[h] != o.historyDigit[h]) {
                note(true, "history entry " + std::to_string(h));
                break;
            }
        return d;
    }
};
