// SPDX-License-Identifier: MIT
#include "app/boardchanges.h"

#include "board/board.h"
#include "play/play.h"

#include <cstddef>

std::vector<uint8_t> boardWork()
{
    const int b = g_boxSize == 4 ? 4 : 3;
    const int n = b * b;
    std::vector<uint8_t> work;
    work.reserve(1 + n * n * (n + 1) + 1 + 3 * HISTORY_CAPACITY);
    work.push_back(static_cast<uint8_t>(b));
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            work.push_back(g_board[c][r].code);
            for (int d = 1; d <= n; ++d)
                work.push_back(g_board[c][r].mark[d]);
        }
    const int moves = g_historyLen < HISTORY_CAPACITY ? g_historyLen : HISTORY_CAPACITY - 1;
    work.push_back(static_cast<uint8_t>(moves));
    for (int i = 0; i < moves; ++i) {
        work.push_back(g_historyCol[i]);
        work.push_back(g_historyRow[i]);
        work.push_back(g_historyDigit[i]);
    }
    return work;
}

std::vector<uint8_t> boardWorkToCome()
{
    if (g_paintPhase != PAINT_RESET)
        return boardWork();
    const std::shared_ptr<play::SavedState> now = play::saveState();
    resetBoard();
    std::vector<uint8_t> work = boardWork();
    play::restoreState(*now);
    return work;
}

bool boardWorkIsEmpty(const std::vector<uint8_t>& work)
{
    // Everything after the box size is a cell byte, a mark or a move: all
    // zero exactly when the board is empty and the history too.
    for (std::size_t i = 1; i < work.size(); ++i)
        if (work[i] != 0)
            return false;
    return true;
}
