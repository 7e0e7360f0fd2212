// SPDX-License-Identifier: MIT
// The one list of the program-wide state: what follows from it (the copy,
// putting a copy back, the start values, resetBoard) reaches every variable.
#include <cstring>
#include <string>
#include <vector>

#include "support/state.h"
#include "support/statecopy.h"

namespace {

// Changes the last byte of a variable, whatever its type.
template <class T>
void touch(T& var)
{
    reinterpret_cast<unsigned char*>(&var)[sizeof(T) - 1] ^= 0x5a;
}

using StateList = StateTest;

TEST_F(StateList, TheCopyNoticesEachVariableAndPutsItBack)
{
    std::vector<std::string> names;
#define NOTE_NAME(Type, name, start, onReset) names.push_back(#name);
    DOLKAMINE_BOARD_STATE(NOTE_NAME)
#undef NOTE_NAME
    ASSERT_EQ(names.size(), 19u);
    size_t i = 0;
#define CHECK_ONE(Type, name, start, onReset)                                                                          \
    {                                                                                                                  \
        const StateCopy before = StateCopy::take();                                                                    \
        touch(name);                                                                                                   \
        const std::string seen = before.differences(StateCopy::take());                                                \
        EXPECT_EQ(seen.substr(0, names[i].size()), names[i]) << seen;                                                  \
        EXPECT_EQ(seen.find(", "), std::string::npos) << "only " << names[i] << " changed: " << seen;                  \
        before.put();                                                                                                  \
        EXPECT_EQ(before.differences(StateCopy::take()), "") << names[i] << " is put back";                            \
        ++i;                                                                                                           \
    }
    DOLKAMINE_BOARD_STATE(CHECK_ONE)
#undef CHECK_ONE
}

// Every variable away from its start value, then back to it.
TEST_F(StateList, ResetProgramStateBringsBackEveryStartValue)
{
    const StateCopy start = StateCopy::take();
#define TOUCH_ONE(Type, name, start, onReset) touch(name);
    DOLKAMINE_BOARD_STATE(TOUCH_ONE)
#undef TOUCH_ONE
    EXPECT_NE(start.differences(StateCopy::take()), "");
    resetProgramState();
    EXPECT_EQ(start.differences(StateCopy::take()), "");
    EXPECT_EQ(g_boxSize, 3);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_paintPhase, PAINT_RESET);
}

// resetBoard changes the size, the mode, the digit, the paint phase, the N x N
// cells and the history entries, and nothing else.
TEST_F(StateList, ResetBoardChangesWhatItShouldAndKeepsTheRest)
{
    g_boxSize = 3;
#define FILL_ONE(Type, name, start, onReset) std::memset(&name, 7, sizeof name);
    DOLKAMINE_BOARD_STATE(FILL_ONE)
#undef FILL_ONE
    g_boxSize = 3;
    const StateCopy before = StateCopy::take();
    resetBoard();
    EXPECT_EQ(before.differences(StateCopy::take()),
              "g_board[0][0], g_size, g_mode, g_digit, g_paintPhase, g_historyCol[0], g_historyRow[0], "
              "g_historyDigit[0]");
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
    EXPECT_EQ(g_board[8][8].code, 0);
    EXPECT_EQ(g_board[8][8].mark[9], MARK_OPEN);
    EXPECT_EQ(g_board[8][8].mark[10], 7) << "marks beyond N stay";
    EXPECT_EQ(g_board[9][0].code, 7) << "cells outside the square stay";
    EXPECT_EQ(g_historyCol[199], 0);
}

}  // namespace
