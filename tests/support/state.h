// SPDX-License-Identifier: MIT
// Test helpers: a fixture that puts every program-wide variable back to its
// start value, and small board builders.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "board/puzzleline.h"
#include "solver/solver.h"

class StateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetProgramState();
        resetSolverState();
    }

    // An empty board of box size b, the way the first repaint leaves it.
    static void emptyBoard(int b)
    {
        g_boxSize = static_cast<uint8_t>(b);
        resetBoard();
    }

    // Givens from a puzzle line; fails the test on a bad line.
    static void givens(const std::string& line)
    {
        PuzzleLine p;
        std::string error;
        ASSERT_TRUE(parsePuzzleLine(line, p, &error)) << error;
        loadPuzzleLineGivens(p);
    }
};
