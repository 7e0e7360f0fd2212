// SPDX-License-Identifier: MIT
// stats: the record of finished games the window keeps, as its dialog shows it.
#include <cstdio>
#include <ostream>

#include "cli/clitools.h"
#include "cli/json.h"
#include "gen/daily.h"
#include "io/gamestore.h"
#include "play/gameend.h"

namespace {

// Prints statistics over the recorded finished games, as a table or as one JSON object. runStats
// reads the game record from the state folder, has store::gameStats condense it relative to
// today's date, and hands the result to statsText or statsJson. Both formatters only build a
// string from what they are given; runStats does the reading and the writing.
const CliOption* const OPTIONS[] = {&opt::JSON};

std::string statsText(const store::GameStats& stats, size_t games)
{
    // The heading's column widths must match the format in the loop: "size" and three spaces fill
    // 7 characters, as does %-6s with the space after it.
    std::string s = "size   diagonal  stars  finished  unaided  best      median\n";
    for (const store::StatsRow& r : stats.rows) {
        char line[160];
        // A star level of 0 means not known and prints as "-". The temporary strings behind the
        // c_str() calls live until the whole snprintf call ends, so the pointers stay valid.
        std::snprintf(line, sizeof line, "%-6s %-9s %-6s %-9d %-8d %-9s %s\n", r.size == 16 ? "16x16" : "9x9",
                      r.diagonal ? "yes" : "no", r.stars ? std::to_string(r.stars).c_str() : "-", r.finished, r.unaided,
                      play::formatPlayTime(r.bestMs).c_str(), play::formatPlayTime(r.medianMs).c_str());
        s += line;
    }
    // This is the number of records read, passed in separately rather than summed from the rows.
    s += std::to_string(games) + " games finished\n";
    s += "daily puzzles: " + std::to_string(stats.dailyStreak) + " days in a row, longest " +
         std::to_string(stats.longestDailyStreak) + ", " + std::to_string(stats.dailyFinished) + " days finished\n";
    return s;
}

std::string statsJson(const store::GameStats& stats, size_t games)
{
    std::string s;
    JsonWriter w(s);
    // The outer object and the rows array stay open across the loop and are closed after it.
    w.beginObject().key("games").number(games).key("rows").beginArray();
    for (const store::StatsRow& r : stats.rows) {
        w.beginObject().key("size").number(r.size).key("diagonal").raw(r.diagonal ? "true" : "false").key("stars");
        // The unknown star level 0 becomes null here, where the table shows "-".
        if (r.stars)
            w.number(r.stars);
        else
            w.null();
        w.key("finished").number(r.finished).key("unaided").number(r.unaided);
        // Times stay in milliseconds for programs to read, while the table passes them through
        // formatPlayTime.
        w.key("best_ms").number(r.bestMs).key("median_ms").number(r.medianMs).endObject();
    }
    w.endArray().key("daily").beginObject();
    w.key("streak").number(stats.dailyStreak).key("longest").number(stats.longestDailyStreak);
    // The first endObject closes "daily", the second the outer object.
    w.key("finished").number(stats.dailyFinished).endObject().endObject();
    s += '\n';
    return s;
}

int runStats(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {}, 0);
    const std::string folder = store::stateFolder();
    // Without a state folder the list is simply empty. Joining an empty folder name with "/" would
    // instead point at the root of the file system.
    const std::vector<store::GameResult> games = folder.empty()
                                                     ? std::vector<store::GameResult>{}
                                                     : store::readGameRecord(folder + "/" + store::GAME_RECORD_NAME);
    // The streak depends on the current day, so the same record can give different figures on
    // different days.
    const store::GameStats stats = store::gameStats(games, formatCalendarDate(todayLocal()));
    io.out << (a.has(opt::JSON) ? statsJson(stats, games.size()) : statsText(stats, games.size()));
    finishOutput(io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand STATS_COMMAND = {
    "stats",
    "the record of the games finished in the window",
    "Usage: dolkamine-cli stats [--json]\n"
    "\n"
    "Prints the record of the games finished in the window, as its Help menu\n"
    "shows it: for each size, diagonal rule and star level (- when the stars\n"
    "were not known), the games finished, those finished without the hint\n"
    "menu, and the best and median times; then the days in a row, up to today\n"
    "or yesterday, on which the day's puzzle was finished. The record is\n"
    "$XDG_STATE_HOME/dolkamine/games (~/.local/state/dolkamine/games when\n"
    "XDG_STATE_HOME is unset); without one every count is 0.\n"
    "\n"
    "Options:\n"
    "  --json          print one JSON object instead:\n"
    "                  {\"games\":N,\"rows\":[{\"size\":9|16,\"diagonal\":B,\n"
    "                   \"stars\":N|null,\"finished\":N,\"unaided\":N,\"best_ms\":N,\n"
    "                   \"median_ms\":N}],\"daily\":{\"streak\":N,\"longest\":N,\n"
    "                   \"finished\":N}}\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 4 output not written.\n",
    runStats,
    OPTIONS,
};
