// SPDX-License-Identifier: MIT
#include "gen/daily.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "gen/random.h"

namespace {

// Monday first: the week climbs from one star to five and stays there over
// the weekend, when players have the time.
constexpr int STARS_BY_WEEKDAY[7] = {1, 2, 3, 4, 5, 5, 5};

// Every day's puzzle has its givens in pairs through the centre, as printed
// daily puzzles traditionally do; the choice is part of what makes the day's
// puzzle the same everywhere, so it never follows a user's setting.
constexpr Symmetry DAILY_SYMMETRY = Symmetry::Rotate180;

// Keeps the days' seeds apart from the small seeds people pass to generate
// --seed by hand.
constexpr uint64_t DAILY_SALT = 0x64616c79u;  // "daly"

std::chrono::year_month_day civil(const CalendarDate& date)
{
    return std::chrono::year(date.year) / std::chrono::month(static_cast<unsigned>(date.month)) /
           std::chrono::day(static_cast<unsigned>(date.day));
}

}  // namespace

bool isCalendarDate(const CalendarDate& date)
{
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= 31 && civil(date).ok();
}

bool parseCalendarDate(std::string_view text, CalendarDate& out, std::string* error)
{
    const auto fail = [&](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    const auto digitsAt = [&](size_t from, size_t count, int& value) {
        value = 0;
        for (size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            value = value * 10 + (text[i] - '0');
        }
        return true;
    };
    CalendarDate d;
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digitsAt(0, 4, d.year) || !digitsAt(5, 2, d.month) ||
        !digitsAt(8, 2, d.day))
        return fail("a date is written YYYY-MM-DD");
    if (d.year < 1)
        return fail("the years start at 0001");
    if (d.month < 1 || d.month > 12)
        return fail("there is no month " + std::to_string(d.month));
    if (!isCalendarDate(d))
        return fail("month " + std::to_string(d.month) + " of " + std::to_string(d.year) + " has no day " +
                    std::to_string(d.day));
    out = d;
    return true;
}

std::string formatCalendarDate(const CalendarDate& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

CalendarDate todayLocal()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int weekdayOf(const CalendarDate& date)
{
    // iso_encoding counts Monday 1 to Sunday 7.
    return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(civil(date))).iso_encoding()) - 1;
}

int dailyStars(const CalendarDate& date) { return STARS_BY_WEEKDAY[weekdayOf(date)]; }

uint64_t dailySeed(const CalendarDate& date, int boxSize, bool diagonal)
{
    // One number for the three: the date as YYYYMMDD, then the board.
    const uint64_t day = static_cast<uint64_t>(date.year) * 10000 + static_cast<uint64_t>(date.month) * 100 +
                         static_cast<uint64_t>(date.day);
    const uint64_t key = day * 16 + static_cast<uint64_t>(boxSize) * 2 + (diagonal ? 1 : 0);
    return GenRandom::derive(DAILY_SALT, key);
}

GenRequest dailyRequest(const CalendarDate& date, int boxSize, bool diagonal)
{
    GenRequest request;
    request.boxSize = boxSize;
    request.diagonal = diagonal;
    request.stars = dailyStars(date);
    request.symmetry = DAILY_SYMMETRY;
    request.seed = dailySeed(date, boxSize, diagonal);
    return request;
}
