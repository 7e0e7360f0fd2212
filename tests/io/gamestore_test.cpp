// SPDX-License-Identifier: MIT
// The store of data files' extras and the record of finished games.
#include "io/gamestore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <tuple>

#include "iotest.h"

using namespace store;

namespace {

// Builds an entry with values at the ends of their ranges: the first and last note cells, one note
// bit and all sixteen, and redo moves in opposite corners. Only path and hash vary, so entries
// made from the same two arguments compare equal.
FileExtras sampleExtras(const std::string& path, uint64_t hash)
{
    FileExtras e;
    e.hash = hash;
    e.path = path;
    e.diagonal = 1;
    e.notes[0][0] = 0x1;
    e.notes[15][15] = 0xffff;
    e.notes[3][7] = 0x0124;
    e.redo = {{0, 1, 9}, {15, 15, 16}};
    e.clockMs = 123456;
    e.stars = 4;
    return e;
}

}  // namespace

TEST(FileStore, RoundTripsEveryField)
{
    // An entry with its remaining fields at their defaults, beside the hash 0 and -1 stars, to
    // show that zero and negative values are kept.
    FileExtras plain;
    plain.hash = 0;
    plain.path = "/a";
    plain.stars = -1;
    // No entries, one and three. The last path contains a line break followed by text that looks
    // like the store's closing line, which must be read back as part of the path and not as the
    // end of the store.
    const std::vector<std::vector<FileExtras>> cases = {
        {},
        {plain},
        {sampleExtras("/home/p/puzzle one.dlk", 0xfedcba9876543210ull), plain, sampleExtras("/tmp/line\nend 1 x\n", 1)},
    };
    for (const auto& entries : cases) {
        const std::string bytes = fileStoreBytes(entries);
        // Starts out filled, so the case without entries passes only if parsing clears what was
        // there.
        std::vector<FileExtras> back{plain};
        ASSERT_TRUE(parseFileStore(bytes, back)) << bytes;
        EXPECT_EQ(back, entries) << bytes;
    }
}

TEST(FileStore, DamagedStoreIsDroppedWhole)
{
    const std::string good = fileStoreBytes({sampleExtras("/x.dlk", 7), sampleExtras("/y.dlk", 8)});
    std::string flipped = good;
    // Byte 25 lies beyond the 17 characters of the first line, so the damage is in the contents
    // and the heading still reads correctly.
    flipped[25] ^= 1;
    std::string otherVersion = good;
    // The replacement has the same length, so nothing after the version number moves.
    otherVersion.replace(0, std::string("dolkamine-files 1").size(), "dolkamine-files 2");
    const std::string cases[] = {
        "",
        good.substr(0, good.size() - 1),     // the last line end missing
        good.substr(0, good.size() / 2),     // cut short
        good.substr(0, good.rfind("end ")),  // the closing line missing
        flipped,                             // one bit changed
        otherVersion,                        // another version
        good + good,                         // two files run together
        std::string("\0\0\0\n", 4),          // nothing of ours
    };
    for (const std::string& bytes : cases) {
        // The entry put in beforehand must be gone after a refusal. Callers never see old or
        // half-read entries.
        std::vector<FileExtras> entries{sampleExtras("/z", 1)};
        EXPECT_FALSE(parseFileStore(bytes, entries)) << bytes;
        EXPECT_TRUE(entries.empty()) << bytes;
    }
    // A damaged store on disk reads as empty, and the next entry writes a
    // whole new one in its place.
    ScratchDir dir;
    const std::string path = dir / "files";
    writeBytes(path, Bytes(flipped.begin(), flipped.end()));
    // Reading a damaged store is not an error to the caller, only an empty list.
    EXPECT_TRUE(readFileStore(path).empty());
    ASSERT_TRUE(keepExtras(path, sampleExtras("/w.dlk", 9)));
    // Just the new entry is there. None of the damaged store's entries are rescued, not even those
    // the flipped bit did not touch.
    EXPECT_EQ(readFileStore(path), std::vector<FileExtras>{sampleExtras("/w.dlk", 9)});
}

TEST(FileStore, FindsOnlyTheSameBytesAtTheSamePath)
{
    ScratchDir dir;
    // Neither folder of this path exists yet, so the first keepExtras has to create both levels.
    const std::string store = (dir / "state" / "dolkamine" / "files").string();
    ASSERT_TRUE(keepExtras(store, sampleExtras("/p/a.dlk", 11)));  // makes the folders
    ASSERT_TRUE(keepExtras(store, sampleExtras("/p/b.dlk", 12)));
    // An entry is found only when hash and path both match. The two lookups after this one change
    // one of them each.
    ASSERT_EQ(findExtras(store, 11, "/p/a.dlk"), sampleExtras("/p/a.dlk", 11));
    EXPECT_FALSE(findExtras(store, 12, "/p/a.dlk"));  // the file changed
    EXPECT_FALSE(findExtras(store, 11, "/q/a.dlk"));  // the file copied
    // Keeping a file again replaces its entry.
    FileExtras changed = sampleExtras("/p/a.dlk", 11);
    changed.diagonal = 0;
    ASSERT_TRUE(keepExtras(store, changed));
    // Still two entries: the path /p/a.dlk was replaced and not added a second time.
    EXPECT_EQ(readFileStore(store).size(), 2u);
    EXPECT_EQ(findExtras(store, 11, "/p/a.dlk"), changed);
}

TEST(FileStore, KeepsTheNewestFilesOnly)
{
    ScratchDir dir;
    const std::string store = dir / "files";
    // Five more files than the store holds, so exactly five have to be dropped.
    const size_t total = FILE_STORE_LIMIT + 5;
    auto pathOf = [](size_t i) { return "/f/" + std::to_string(i) + ".dlk"; };
    for (size_t i = 0; i < total; ++i) {
        ASSERT_TRUE(keepExtras(store, sampleExtras(pathOf(i), i)));
        // Keeping file 0 again moves it from the oldest place to the newest. The five oldest are
        // then files 1 to 5, which are the ones dropped, while 0 and 6 survive. Without the move,
        // 0 to 4 would go.
        if (i == 10) {  // the first opened again: it becomes the newest of its time
            ASSERT_TRUE(keepExtras(store, sampleExtras(pathOf(0), 0)));
        }
    }
    const std::vector<FileExtras> entries = readFileStore(store);
    ASSERT_EQ(entries.size(), FILE_STORE_LIMIT);
    // Entries run from oldest to newest, so the last file kept is at the back.
    EXPECT_EQ(entries.back().path, pathOf(total - 1));
    for (size_t i = 1; i <= 5; ++i)
        EXPECT_FALSE(findExtras(store, i, pathOf(i))) << i;
    EXPECT_TRUE(findExtras(store, 0, pathOf(0)));
    EXPECT_TRUE(findExtras(store, 6, pathOf(6)));
}

TEST(FileStore, HashesTheFileAsItIsRead)
{
    ScratchDir dir;
    const Bytes bytes = {'4', '0', '1'};
    writeBytes(dir / "a.dlk", bytes);
    // The hash of a file must equal that of its bytes in memory, since extras are looked up by a
    // hash that may come from either.
    EXPECT_EQ(hashFileAt(dir / "a.dlk"), hashBytes(bytes));
    EXPECT_NE(hashBytes(bytes), hashBytes(Bytes{'4', '0', '2'}));
    EXPECT_FALSE(hashFileAt(dir.path()));           // a folder
    EXPECT_FALSE(hashFileAt(dir / "missing.dlk"));  // nothing
}

TEST(FileStore, StateFolderFollowsXdg)
{
    const char* oldState = std::getenv("XDG_STATE_HOME");
    // Copied at once, because the text getenv points to may change with the next setenv. After
    // this oldState only tells whether the variable was set at all.
    const std::string keepState = oldState ? oldState : "";
    setenv("XDG_STATE_HOME", "/s/state", 1);
    EXPECT_EQ(stateFolder(), "/s/state/dolkamine");
    setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: ignored
    // Gives HOME a value if it has none, since the next line builds a string from it and a null
    // pointer is not allowed there.
    setenv("HOME", std::getenv("HOME") ? std::getenv("HOME") : "/h", 1);
    EXPECT_EQ(stateFolder(), std::string(std::getenv("HOME")) + "/.local/state/dolkamine");
    if (oldState)
        setenv("XDG_STATE_HOME", keepState.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST(GameRecord, RoundTripsAndDropsDamage)
{
    // The two games differ in every field, among them an ordinary game with an empty last field
    // and a daily one that carries its date there.
    const std::vector<GameResult> games = {
        {"2026-12-01", 9, false, 3, 61000, false, ""},
        {"2026-12-02", 16, true, 0, 1, true, "2026-12-02"},
    };
    const std::string bytes = gameRecordBytes(games);
    std::vector<GameResult> back;
    ASSERT_TRUE(parseGameRecord(bytes, back));
    EXPECT_EQ(back, games);
    std::string badDate = bytes;
    // February 30 has the right shape but is no day of the calendar, so checking the digits alone
    // would not catch it.
    badDate.replace(badDate.find("2026-12-01"), 10, "2026-02-30");
    // A record cut short, one with an impossible date, and an intact store of the other kind. The
    // first parse starts with the good games still in back, so it also shows that a refusal
    // empties the list.
    for (const std::string& bad : {bytes.substr(0, bytes.size() - 3), badDate, fileStoreBytes({})}) {
        EXPECT_FALSE(parseGameRecord(bad, back)) << bad;
        EXPECT_TRUE(back.empty());
    }
    ScratchDir dir;
    const std::string path = dir / "games";
    // Each call adds one game to the file, the first one creating it, and the order of the calls
    // is the order read back.
    for (const GameResult& g : games)
        ASSERT_TRUE(recordGame(path, g));
    EXPECT_EQ(readGameRecord(path), games);
}

TEST(GameStats, ScriptedRunOfGames)
{
    // Three 9x9 three-star games, one with a hint; two 16x16 diagonal ones of
    // unknown stars; a 9x9 diagonal daily run over the turn of a month.
    const std::vector<GameResult> games = {
        {"2026-11-29", 9, false, 3, 300000, false, ""},        {"2026-11-29", 9, false, 3, 100000, true, ""},
        {"2026-11-30", 9, false, 3, 200000, false, ""},        {"2026-11-30", 16, true, 0, 50000, false, ""},
        {"2026-12-01", 16, true, 0, 70000, false, ""},         {"2026-11-28", 9, true, 2, 9000, false, "2026-11-28"},
        {"2026-11-30", 9, true, 4, 8000, false, "2026-11-30"}, {"2026-12-01", 9, true, 5, 7000, false, "2026-12-01"},
        {"2026-12-01", 9, true, 5, 7000, false, "2026-12-01"},  // played twice: one day
        {"2026-12-02", 9, true, 1, 6000, true, "2026-12-02"},
    };
    struct Row {
        int size;
        bool diagonal;
        int stars, finished, unaided;
        int64_t best, median;
    };
    // Rows are ordered by size, then diagonal, then stars. The best time counts games with a hint:
    // 100000 comes from one, though only 2 of those 3 games are unaided. With an even number of
    // games the median is the mean of the middle two: (50000 + 70000) / 2 = 60000.
    const Row expected[] = {
        {9, false, 3, 3, 2, 100000, 200000}, {9, true, 1, 1, 0, 6000, 6000}, {9, true, 2, 1, 1, 9000, 9000},
        {9, true, 4, 1, 1, 8000, 8000},      {9, true, 5, 2, 2, 7000, 7000}, {16, true, 0, 2, 2, 50000, 60000},
    };
    const GameStats stats = gameStats(games, "2026-12-03");
    // Fatal on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(stats.rows.size(), std::size(expected));
    for (size_t i = 0; i < stats.rows.size(); ++i) {
        const StatsRow& r = stats.rows[i];
        const Row& e = expected[i];
        EXPECT_EQ(std::tie(r.size, r.diagonal, r.stars, r.finished, r.unaided, r.bestMs, r.medianMs),
                  std::tie(e.size, e.diagonal, e.stars, e.finished, e.unaided, e.best, e.median))
            << "row " << i;
    }
    // Five daily games fall on four different days: 11-28, 11-30, 12-01 and 12-02.
    EXPECT_EQ(stats.dailyFinished, 4);
    EXPECT_EQ(stats.longestDailyStreak, 3);  // 11-30, 12-01, 12-02
    // The streak as the days go on: today's puzzle may still come.
    const std::pair<const char*, int> streaks[] = {
        {"2026-12-02", 3}, {"2026-12-03", 3}, {"2026-12-04", 0}, {"2026-11-30", 1}, {"2026-11-29", 1}, {"bad", 0},
    };
    for (const auto& [today, streak] : streaks)
        EXPECT_EQ(gameStats(games, today).dailyStreak, streak) << today;
}

TEST(GameStats, DayNumbers)
{
    // Days are counted from 1970-01-01 as 0. The pairs cover the leap day of 2024, the missing one
    // of 2023, a month 13 and a date without its leading zeros. The invalid ones give no number
    // and are not moved to a nearby day.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"1970-01-01", 0},
        {"2000-03-01", 11017},
        {"2024-02-29", 19782},
        {"2023-02-29", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"26-1-1", std::nullopt},
    };
    for (const auto& [date, day] : cases)
        EXPECT_EQ(dayNumber(date), day) << date;
}
