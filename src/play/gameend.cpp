// SPDX-License-Identifier: MIT
#include "play/gameend.h"

#include "board/board.h"
#include "solver/solver.h"

#include <algorithm>
#include <cstdio>

namespace play {

// Judges a full board by whether a digit repeats, turns milliseconds into readable text, and keeps
// the play clock. The clock holds a banked sum and a mark: a reading adds the time since the mark
// without storing it, and a change of holds banks it first.
BoardFill boardFill()
{
    const int n = g_size;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (isEmpty(g_board[c][r].code))
                return BoardFill::NOT_FULL;
    return boardRepeatsDigit() ? BoardFill::WRONG : BoardFill::RIGHT;
}

std::string formatPlayTime(int64_t ms)
{
    // Parts of a second are cut off: 3661999 ms gives 3661 s, so h, m and s are each 1 and the
    // text is 1:01:01.
    const int64_t seconds = std::max<int64_t>(ms, 0) / 1000;
    const long long h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[32];
    if (h > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", h, m, s);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", m, s);
    return text;
}

void PlayClock::settle(int64_t now)
{
    if (running() && now > mark_)
        counted_ += now - mark_;
    mark_ = std::max(mark_, now);
}

void PlayClock::start(int64_t now)
{
    if (started_)
        return;
    started_ = true;
    mark_ = now;
}

void PlayClock::reset()
{
    started_ = false;
    counted_ = 0;
    holds_ &= ~GAME_HOLDS;
}

void PlayClock::resume(int64_t counted, bool started, int64_t now)
{
    reset();
    started_ = started;
    counted_ = std::max<int64_t>(counted, 0);
    mark_ = now;
}

void PlayClock::setHold(Hold hold, bool on, int64_t now)
{
    // Must come before holds_ changes, since the stretch up to now belongs to the old holds.
    settle(now);
    if (on)
        holds_ |= hold;
    else
        holds_ &= ~static_cast<unsigned>(hold);
}

int64_t PlayClock::elapsed(int64_t now) const
{
    if (running() && now > mark_)
        return counted_ + (now - mark_);
    return counted_;
}

}  // namespace play
