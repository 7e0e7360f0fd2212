// SPDX-License-Identifier: MIT
// Helpers shared by the counter and generator tests.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/puzzleline.h"

// The first `limit` puzzle lines of a file (blank and '#' lines skipped).
inline std::vector<std::string> readLines(const std::string& path, size_t limit = SIZE_MAX)
{
    std::ifstream in(path);
    // A function that returns a value cannot use ASSERT, so an unreadable file marks the test as
    // failed and yields an empty list.
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> lines;
    std::string line;
    // Only lines kept count towards limit; a limit of 0 reads nothing.
    while (lines.size() < limit && std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

inline PuzzleLine parsed(const std::string& text)
{
    PuzzleLine p;
    std::string error;
    // Does not stop the test on bad text: the failure is recorded and p is returned as the parser
    // left it.
    EXPECT_TRUE(parsePuzzleLine(text, p, &error)) << error << ": " << text;
    return p;
}

// Empty when grid is a complete, valid solution that keeps every digit of
// puzzle; otherwise what is wrong with it.
inline std::string solutionFault(const PuzzleLine& puzzle, const PuzzleLine& grid, bool diagonal)
{
    const int b = puzzle.boxSize, n = b * b;
    if (grid.boxSize != b)
        return "wrong size";
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int d = grid.digit[c][r];
            // Must come before the unit checks, which shift by the digit and rely on it being 1 to
            // n.
            if (d < 1 || d > n)
                return "cell " + std::to_string(c) + "," + std::to_string(r) + " not filled";
            if (puzzle.digit[c][r] && puzzle.digit[c][r] != d)
                return "given at " + std::to_string(c) + "," + std::to_string(r) + " changed";
        }
    auto unitOk = [&](auto cellAt) {
        unsigned seen = 0;
        for (int k = 0; k < n; ++k) {
            const auto [c, r] = cellAt(k);
            seen |= 1u << grid.digit[c][r];
        }
        // Bits 1 to n must all be set: for n = 9 that is 1024 - 2 = 1022. A unit has n cells, so a
        // repeated digit leaves another one's bit clear. For n = 16 the mask needs 17 bits.
        return seen == ((1u << (n + 1)) - 2);
    };
    for (int i = 0; i < n; ++i) {
        if (!unitOk([&](int k) { return std::pair{k, i}; }))
            return "row " + std::to_string(i) + " repeats a digit";
        if (!unitOk([&](int k) { return std::pair{i, k}; }))
            return "column " + std::to_string(i) + " repeats a digit";
        // Box i starts at column i % b * b and row i / b * b. With b = 3, box 5 starts at (6,3),
        // and k = 7 adds (1,2), giving (7,5).
        if (!unitOk([&](int k) { return std::pair{i % b * b + k % b, i / b * b + k / b}; }))
            return "box " + std::to_string(i) + " repeats a digit";
    }
    if (diagonal) {
        if (!unitOk([&](int k) { return std::pair{k, k}; }))
            return "main diagonal repeats a digit";
        if (!unitOk([&](int k) { return std::pair{n - 1 - k, k}; }))
            return "anti-diagonal repeats a digit";
    }
    return "";
}
