// SPDX-License-Identifier: MIT
#include "board/board.h"

#include <type_traits>

DOLKAMINE_BOARD_STATE(DOLKAMINE_STATE_DEFINE)

namespace {

// What resetBoard does to one variable of the list: each rule is called with
// the variable and its start value. None reads a variable that another rule
// changes, so the order of the list does not matter.
struct Keep {
    template <class T>
    void operator()(T&, const T&) const
    {
    }
};
struct Start {
    template <class T>
    void operator()(T& var, const T& start) const
    {
        copyWhole(var, start);
    }
};
template <auto V>
struct To {
    template <class T>
    void operator()(T& var, const T&) const
    {
        var = V;
    }
};
struct BoxSquared {
    void operator()(uint8_t& size, const uint8_t&) const { size = static_cast<uint8_t>(g_boxSize * g_boxSize); }
};
// The cells and marks outside the new N x N square keep what they held.
struct ClearSquare {
    void operator()(BoardCells& board, const BoardCells&) const
    {
        const int n = g_boxSize * g_boxSize;
        for (int col = 0; col < n; ++col) {
            for (int row = 0; row < n; ++row) {
                Cell& cell = board[col][row];
                cell.code = 0;
                for (int d = 1; d <= n; ++d)
                    cell.mark[d] = MARK_OPEN;
            }
        }
    }
};

template <class T, class Rule>
void applyReset(T& var, const std::type_identity_t<T>& start, Rule rule)
{
    rule(var, start);
}

}  // namespace

void resetBoard()
{
#define DOLKAMINE_RESET_ONE(Type, name, start, onReset) applyReset(name, start, onReset{});
    DOLKAMINE_BOARD_STATE(DOLKAMINE_RESET_ONE)
#undef DOLKAMINE_RESET_ONE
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

void resetProgramState() { DOLKAMINE_BOARD_STATE(DOLKAMINE_STATE_TO_START) }
