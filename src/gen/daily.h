// SPDX-License-Identifier: MIT
// The puzzle of the day: for a calendar date, a size and the diagonal rule,
// the one generator request that every player's program makes alike, so that
// the window and the command line give the same puzzle on any machine, in
// any process and with any number of threads. The star level follows the
// weekday.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gen/generator.h"

// A day of the Gregorian calendar, years 1 to 9999.
struct CalendarDate {
    int year = 2000;
    int month = 1;  // 1 .. 12
    int day = 1;    // 1 .. the month's length
    friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Reads "YYYY-MM-DD" (four, two and two digits); false for another form or
// a day the calendar does not have, with the reason in *error.
bool parseCalendarDate(std::string_view text, CalendarDate& out, std::string* error = nullptr);
std::string formatCalendarDate(const CalendarDate& date);
// Whether the date names a day of the calendar in years 1 to 9999.
bool isCalendarDate(const CalendarDate& date);

// Today by the local clock and time zone.
CalendarDate todayLocal();

// 0 Monday, 1 Tuesday, ... 6 Sunday.
int weekdayOf(const CalendarDate& date);

// The stars of the day's puzzle, by its weekday.
int dailyStars(const CalendarDate& date);

// A pure function of its arguments: the generator's seed of the day's puzzle.
uint64_t dailySeed(const CalendarDate& date, int boxSize, bool diagonal);

// The request of the day's puzzle (size, rule, stars, symmetry and seed);
// the caller adds the threads, the budget, a cancel flag and progress.
GenRequest dailyRequest(const CalendarDate& date, int boxSize, bool diagonal);
