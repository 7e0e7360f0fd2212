#include "board.h"

#include <cstring>

Cell g_board[MAX_SIZE][MAX_SIZE];

uint8_t g_boxSize = 3;
uint8_t g_size = 0;
int32_t g_diagonal = 0;
uint8_t g_mode = MODE_SETUP;
uint8_t g_status = STATUS_NONE;
uint8_t g_digit = 1;
uint8_t g_paintPhase = PAINT_RESET;
int32_t g_resizePending = 0;
uint8_t g_historyLen = 0;
uint8_t g_historyCol[HISTORY_CAPACITY];
uint8_t g_historyRow[HISTORY_CAPACITY];
uint8_t g_historyDigit[HISTORY_CAPACITY];
int32_t g_remaining = 0;
int32_t g_progress = 0;
int32_t g_difficulty = 0;
int32_t g_altDigit = 0;
int32_t g_altCol = 0;
int32_t g_altRow = 0;

void resetBoard()
{
    g_size = static_cast<uint8_t>(g_boxSize * g_boxSize);
    g_mode = MODE_SETUP;
    g_digit = 1;
    const int n = g_size;
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            Cell& cell = g_board[col][row];
            cell.code = 0;
            for (int d = 1; d <= n; ++d)
                cell.mark[d] = MARK_OPEN;
        }
    }
    std::memset(g_historyDigit, 0, sizeof g_historyDigit);
    std::memset(g_historyCol, 0, sizeof g_historyCol);
    std::memset(g_historyRow, 0, sizeof g_historyRow);
    g_paintPhase = PAINT_BACKGROUND;
}

void clearAnswers()
{
    const int n = g_size;
    for (int col = 0; col < n; ++col) {
        for (int row = 0; row < n; ++row) {
            Cell& cell = g_board[col][row];
            if (!isGiven(cell.code))
                cell.code = 0;
            for (int d = 1; d <= n; ++d)
                cell.mark[d] = MARK_OPEN;
        }
    }
}

int digitConflicts(int col, int row)
{
    const int n = g_size;
    const int b = g_boxSize;
    const int d = g_digit;
    auto holds = [d](const Cell& c) { return c.code > GIVEN_BASE && digitOf(c.code) == d; };

    for (int k = 0; k < n; ++k)
        if (holds(g_board[k][row]))
            return 1;
    for (int k = 0; k < n; ++k)
        if (holds(g_board[col][k]))
            return 1;
    const int c0 = b * (col / b);
    const int r0 = b * (row / b);
    for (int i = c0; i < c0 + b; ++i)
        for (int j = r0; j < r0 + b; ++j)
            if (holds(g_board[i][j]))
                return 1;
    return 0;
}

void resetProgramState()
{
    std::memset(g_board, 0, sizeof g_board);
    g_boxSize = 3;
    g_size = 0;
    g_diagonal = 0;
    g_mode = MODE_SETUP;
    g_status = STATUS_NONE;
    g_digit = 1;
    g_paintPhase = PAINT_RESET;
    g_resizePending = 0;
    g_historyLen = 0;
    std::memset(g_historyCol, 0, sizeof g_historyCol);
    std::memset(g_historyRow, 0, sizeof g_historyRow);
    std::memset(g_historyDigit, 0, sizeof g_historyDigit);
    g_remaining = 0;
    g_progress = 0;
    g_difficulty = 0;
    g_altDigit = 0;
    g_altCol = 0;
    g_altRow = 0;
}
