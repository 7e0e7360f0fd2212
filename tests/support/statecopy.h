// SPDX-License-Identifier: MIT
// A copy of every program-wide puzzle variable, to show that an operation
// changed exactly what it should. Needs no test framework (the fuzz target
// uses it too).
#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "board/board.h"

// Where two copies of one variable first differ: "" for a scalar, "[i]" or
// "[c][r]" for an element of an array; nothing when they are alike.
template <class T>
std::optional<std::string> firstDifference(const T& a, const T& b)
{
    if constexpr (std::is_array_v<T>) {
        for (size_t i = 0; i < std::extent_v<T>; ++i)
            if (const auto inner = firstDifference(a[i], b[i]))
                return "[" + std::to_string(i) + "]" + *inner;
        return std::nullopt;
    } else {
        if (std::memcmp(&a, &b, sizeof(T)) == 0)
            return std::nullopt;
        return std::string();
    }
}

struct StateCopy : BoardState {
    static StateCopy take() { return {BoardState::take()}; }

    // The names of the variables (with the first differing cell or entry) in
    // which other differs from this copy; empty when they are alike.
    std::string differences(const StateCopy& o) const
    {
        std::string d;
#define STATECOPY_NOTE(Type, name, start, onReset)                                                                     \
    if (const auto at = firstDifference(name, o.name))                                                                 \
        d += (d.empty() ? "" : ", ") + std::string(#name) + *at;
        DOLKAMINE_BOARD_STATE(STATECOPY_NOTE)
#undef STATECOPY_NOTE
        return d;
    }
};
