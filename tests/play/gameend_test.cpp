// SPDX-License-Identifier: MIT
// The end of a game without a window: a full board told right from wrong by
// its units, and the play clock stepped by hand through its holds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "play/gameend.h"
#include "support/grids.h"
#include "support/state.h"

namespace {

using play::BoardFill;
using play::PlayClock;

class GameEnd : public StateTest {};

// Two digits of a grid swapped within its first row: the row stays whole,
// the first two columns each hold a digit twice.
void swapFirstTwo(Grid& g) { std::swap(g.digit[0][0], g.digit[1][0]); }

TEST_F(GameEnd, FullBoardRightOrWrongByItsUnits)
{
    struct Case {
        const char* name;
        int box;
        bool gridDiagonal;  // the grid's diagonals hold every digit too
        bool rule;          // the diagonal rule is on
        bool swapped;       // two digits of the first row swapped
        bool leaveEmpty;    // one cell left empty
        BoardFill expected;
    };
    const Case cases[] = {
        {"9x9 solution", 3, false, false, false, false, BoardFill::RIGHT},
        {"9x9 repeats in two columns", 3, false, false, true, false, BoardFill::WRONG},
        {"9x9 one cell empty", 3, false, false, false, true, BoardFill::NOT_FULL},
        {"16x16 solution", 4, false, false, false, false, BoardFill::RIGHT},
        {"16x16 repeats in two columns", 4, false, false, true, false, BoardFill::WRONG},
        {"9x9 diagonal solution, rule on", 3, true, true, false, false, BoardFill::RIGHT},
        {"16x16 diagonal solution, rule on", 4, true, true, false, false, BoardFill::RIGHT},
        // A grid right by rows, columns and boxes whose diagonals repeat.
        {"9x9 plain solution, rule on", 3, false, true, false, false, BoardFill::WRONG},
    };
    std::mt19937 rng(29);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g = makeGrid(c.box, rng, c.gridDiagonal);
        if (!c.gridDiagonal && c.rule) {
            // A random grid seldom holds every digit on both diagonals; one that does is drawn anew.
            placeGivens(g, [](int, int) { return true; });
            while (boardIsValidSolution(true)) {
                g = makeGrid(c.box, rng);
                placeGivens(g, [](int, int) { return true; });
            }
        }
        if (c.swapped)
            swapFirstTwo(g);
        placeGivens(g, [&](int col, int row) { return !(c.leaveEmpty && col == g.n - 1 && row == g.n - 1); });
        g_diagonal = c.rule ? 1 : 0;
        EXPECT_EQ(play::boardFill(), c.expected);
    }
}

TEST_F(GameEnd, PlayTimeAsThePlayerReadsIt)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00"}, {999, "0:00"}, {61'000, "1:01"}, {754'500, "12:34"}, {3'600'000, "1:00:00"}, {-5, "0:00"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(play::formatPlayTime(ms), text) << ms;
}

// A clock driven through a list of events, each at its moment (ms); the
// time counted is checked after the last.
TEST(PlayClockTest, CountsOnlyWhileStartedAndUnheld)
{
    struct Event {
        enum Kind { START, RESET, HOLD, RELEASE } kind;
        int64_t at;
        PlayClock::Hold hold = PlayClock::KEY;
    };
    using E = Event;
    struct Case {
        const char* name;
        std::vector<Event> events;
        int64_t now;
        int64_t expected;
    };
    const Case cases[] = {
        {"not started", {}, 5000, 0},
        {"runs from its start", {{E::START, 1000}}, 5000, 4000},
        {"a second start changes nothing", {{E::START, 1000}, {E::START, 3000}}, 5000, 4000},
        {"inactive window",
         {{E::START, 0}, {E::HOLD, 1000, PlayClock::INACTIVE}, {E::RELEASE, 4000, PlayClock::INACTIVE}},
         6000,
         3000},
        {"minimised", {{E::START, 0}, {E::HOLD, 2000, PlayClock::MINIMISED}}, 9000, 2000},
        {"a dialog",
         {{E::START, 0}, {E::HOLD, 500, PlayClock::DIALOG}, {E::RELEASE, 2500, PlayClock::DIALOG}},
         3000,
         1000},
        {"a solve or a generation",
         {{E::START, 0}, {E::HOLD, 100, PlayClock::WORK}, {E::RELEASE, 9100, PlayClock::WORK}},
         9200,
         200},
        {"the pause key", {{E::START, 0}, {E::HOLD, 1000}, {E::RELEASE, 11000}}, 12000, 2000},
        {"two holds overlap: still until both are gone",
         {{E::START, 0},
          {E::HOLD, 1000, PlayClock::MINIMISED},
          {E::HOLD, 2000, PlayClock::DIALOG},
          {E::RELEASE, 3000, PlayClock::MINIMISED},
          {E::RELEASE, 5000, PlayClock::DIALOG}},
         6000,
         2000},
        {"held before its start",
         {{E::HOLD, 0, PlayClock::INACTIVE}, {E::START, 1000}, {E::RELEASE, 4000, PlayClock::INACTIVE}},
         5000,
         1000},
        {"a full board stops it", {{E::START, 0}, {E::HOLD, 7000, PlayClock::DONE}}, 60000, 7000},
        {"reset: nothing counted, waits for the next start",
         {{E::START, 0}, {E::RESET, 5000}, {E::START, 8000}},
         9000,
         1000},
        {"reset takes the pause key away",
         {{E::START, 0}, {E::HOLD, 1000}, {E::RESET, 2000}, {E::START, 3000}},
         4000,
         1000},
        {"reset keeps the window's holds",
         {{E::START, 0}, {E::HOLD, 1000, PlayClock::INACTIVE}, {E::RESET, 2000}, {E::START, 3000}},
         4000,
         0},
        {"time that runs backwards counts nothing", {{E::START, 5000}, {E::HOLD, 4000}}, 3000, 0},
    };
    for (const Case& c : cases) {
        PlayClock clock;
        for (const Event& e : c.events) {
            switch (e.kind) {
            case E::START: clock.start(e.at); break;
            case E::RESET: clock.reset(); break;
            case E::HOLD: clock.setHold(e.hold, true, e.at); break;
            case E::RELEASE: clock.setHold(e.hold, false, e.at); break;
            }
        }
        EXPECT_EQ(clock.elapsed(c.now), c.expected) << c.name;
    }
}

}  // namespace
