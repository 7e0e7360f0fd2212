// SPDX-License-Identifier: MIT
// The puzzle of the day: fixed by the date, the size and the rule, whatever
// the number of threads; its stars follow the weekday; dates are read
// strictly.
#include "gen/daily.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "gen/counter.h"
#include "solver/solver.h"

namespace {

GenResult make(const CalendarDate& date, int boxSize, bool diagonal, int jobs)
{
    GenRequest request = dailyRequest(date, boxSize, diagonal);
    request.jobs = jobs;
    request.budgetSeconds = 600;
    return generatePuzzle(request);
}

// Each case made twice, on one thread and on three: the same puzzle, one
// solution, rated with the stars of its weekday, the givens in pairs through
// the centre. Kept cheap: 9x9, and 16x16 on a one-star Monday.
TEST(DailyPuzzle, IsFixedByTheDateAndRatedByTheWeekday)
{
    struct Case {
        const char* date;
        int boxSize;
        bool diagonal;
        int weekday;  // of the calendar, 0 Monday
    };
    const Case cases[] = {
        {"2024-01-01", 3, false, 0}, {"2026-03-04", 3, true, 2},  {"2000-02-29", 3, false, 1},
        {"2025-12-26", 3, false, 4}, {"2031-08-03", 3, false, 6}, {"2024-01-01", 4, false, 0},
    };
    std::set<std::string> lines;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.boxSize * c.boxSize) +
                     (c.diagonal ? " diagonal" : ""));
        CalendarDate date;
        ASSERT_TRUE(parseCalendarDate(c.date, date));
        EXPECT_EQ(weekdayOf(date), c.weekday);
        const GenResult one = make(date, c.boxSize, c.diagonal, 1);
        const GenResult three = make(date, c.boxSize, c.diagonal, 3);
        ASSERT_EQ(one.end, GenResult::End::Done) << one.report;
        ASSERT_EQ(three.end, GenResult::End::Done) << three.report;
        const std::string line = formatPuzzleLine(one.puzzle);
        EXPECT_EQ(formatPuzzleLine(three.puzzle), line);
        EXPECT_EQ(one.stars, dailyStars(date));
        const PuzzleRating rating = ratePuzzle(one.puzzle, c.diagonal, true);
        EXPECT_EQ(rating.status, STATUS_SOLVED) << line;
        EXPECT_EQ(starCount(rating.difficulty), dailyStars(date)) << line;
        EXPECT_EQ(countSolutions(one.puzzle, c.diagonal).count, 1) << line;
        for (size_t i = 0; i < line.size(); ++i)
            ASSERT_EQ(line[i] == '.', line[line.size() - 1 - i] == '.') << "half-turn symmetry: " << line;
        lines.insert(line);
    }
    // Two days, two puzzles (2024-01-01 comes twice, at two sizes).
    EXPECT_EQ(lines.size(), std::size(cases));
}

// The week climbs from one star on Monday to five on Friday and keeps five
// over the weekend; seeds tell every day, size and rule apart.
TEST(DailyPuzzle, StarsByWeekdayAndSeedsApart)
{
    CalendarDate monday;
    ASSERT_TRUE(parseCalendarDate("2026-01-05", monday));
    ASSERT_EQ(weekdayOf(monday), 0);
    const int expected[7] = {1, 2, 3, 4, 5, 5, 5};
    std::set<uint64_t> seeds;
    for (int k = 0; k < 7; ++k) {
        const CalendarDate day{2026, 1, 5 + k};
        EXPECT_EQ(weekdayOf(day), k);
        EXPECT_EQ(dailyStars(day), expected[k]) << formatCalendarDate(day);
        EXPECT_EQ(dailyRequest(day, 3, false).stars, expected[k]);
        for (int boxSize : {3, 4})
            for (bool diagonal : {false, true}) {
                const GenRequest request = dailyRequest(day, boxSize, diagonal);
                EXPECT_EQ(request.seed, dailySeed(day, boxSize, diagonal));
                EXPECT_EQ(request.boxSize, boxSize);
                EXPECT_EQ(request.diagonal, diagonal);
                EXPECT_EQ(request.symmetry, Symmetry::Rotate180);
                seeds.insert(request.seed);
            }
    }
    EXPECT_EQ(seeds.size(), 7u * 4u);
}

TEST(DailyPuzzle, DatesAreReadStrictly)
{
    struct Case {
        const char* text;
        const char* fault;  // null: read
    };
    const Case cases[] = {
        {"2024-02-29", nullptr},
        {"0001-01-01", nullptr},
        {"9999-12-31", nullptr},
        {"2026-02-29", "month 2 of 2026 has no day 29"},
        {"1900-02-29", "month 2 of 1900 has no day 29"},
        {"2026-04-31", "month 4 of 2026 has no day 31"},
        {"2026-01-00", "month 1 of 2026 has no day 0"},
        {"2026-13-01", "there is no month 13"},
        {"2026-00-10", "there is no month 0"},
        {"0000-06-01", "the years start at 0001"},
        {"2026-1-05", "a date is written YYYY-MM-DD"},
        {"20260105", "a date is written YYYY-MM-DD"},
        {"2026/01/05", "a date is written YYYY-MM-DD"},
        {" 2026-01-05", "a date is written YYYY-MM-DD"},
        {"2026-01-05x", "a date is written YYYY-MM-DD"},
        {"2026-0a-05", "a date is written YYYY-MM-DD"},
        {"+026-01-05", "a date is written YYYY-MM-DD"},
        {"", "a date is written YYYY-MM-DD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        CalendarDate date{1234, 5, 6};
        std::string error;
        const bool read = parseCalendarDate(c.text, date, &error);
        EXPECT_EQ(read, c.fault == nullptr) << error;
        if (read) {
            EXPECT_TRUE(isCalendarDate(date));
            EXPECT_EQ(formatCalendarDate(date), c.text);
        } else {
            EXPECT_EQ(error, c.fault);
            EXPECT_EQ(date, (CalendarDate{1234, 5, 6})) << "left as it was";
        }
    }
    EXPECT_TRUE(isCalendarDate(todayLocal()));
}

}  // namespace
