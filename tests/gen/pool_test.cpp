// SPDX-License-Identifier: MIT
#include "gen/pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gen/counter.h"
#include "gen/gentest.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own and removes it afterwards. The tests work through
// PuzzlePool, while bytesOf and put read and replace the pool's file directly, as something
// outside the pool would.
class Pool : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs at the same time from sharing a folder.
        dir = fs::temp_directory_path() / ("dolkamine-pool-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same id may have left. The folder is not created
        // here, so a pool has to cope with one that does not exist yet.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A distinct puzzle for each k: a first row of its own.
    static PuzzleLine puzzle(int k, int boxSize = 3)
    {
        PuzzleLine p;
        p.boxSize = boxSize;
        // k = 12 puts digit 2 in column 3. The result is distinct for k from 0 to 80 and has a
        // single given, so these tests rely on the pool not asking for a unique solution.
        p.digit[k % 9][0] = static_cast<uint8_t>(1 + k / 9);
        return p;
    }
    std::string bytesOf(const PoolKind& kind)
    {
        // Binary mode, here and in put, keeps the bytes exactly as they are on disk.
        std::ifstream in(dir / poolFileName(kind), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void put(const PoolKind& kind, const std::string& bytes)
    {
        std::ofstream(dir / poolFileName(kind), std::ios::binary) << bytes;
    }
    fs::path dir;
};

TEST_F(Pool, HoldsAFewOfEachKindAndNeverHandsOneOutTwice)
{
    PuzzlePool pool(dir.string(), 3);
    const PoolKind nine{3, false, 2, Symmetry::None};
    const PoolKind other{3, true, 2, Symmetry::None};
    EXPECT_EQ(pool.size(nine), 0);
    EXPECT_FALSE(pool.take(nine));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(pool.add(nine, puzzle(k))) << k;
    EXPECT_FALSE(pool.add(nine, puzzle(3))) << "full";
    EXPECT_FALSE(pool.add(other, puzzle(0, 4))) << "a puzzle of another size";
    EXPECT_TRUE(pool.add(other, puzzle(0))) << "each kind has room of its own";
    EXPECT_EQ(pool.size(nine), 3);

    // Oldest first, each once; taken or ready, a puzzle is not added again.
    const std::optional<PuzzleLine> first = pool.take(nine);
    ASSERT_TRUE(first);
    EXPECT_EQ(formatPuzzleLine(*first), formatPuzzleLine(puzzle(0)));
    // Two of the three places are taken now, so these refusals come from recognising the puzzle
    // and not from a full pool; puzzle(3) then fits.
    EXPECT_FALSE(pool.add(nine, puzzle(0))) << "handed out before";
    EXPECT_FALSE(pool.add(nine, puzzle(1))) << "still ready";
    EXPECT_TRUE(pool.add(nine, puzzle(3)));
    // Another pool on the same folder (the next run of the program) sees it all.
    PuzzlePool again(dir.string(), 3);
    for (const int k : {1, 2, 3}) {
        const std::optional<PuzzleLine> p = again.take(nine);
        ASSERT_TRUE(p) << k;
        EXPECT_EQ(formatPuzzleLine(*p), formatPuzzleLine(puzzle(k)));
    }
    EXPECT_FALSE(again.take(nine));
    // Nothing is ready any more, so only the record of puzzles handed out can refuse this one.
    EXPECT_FALSE(again.add(nine, puzzle(2)));
    EXPECT_EQ(again.size(other), 1);
}

TEST_F(Pool, ADamagedFileIsDropped)
{
    PuzzlePool pool(dir.string(), 3);
    const PoolKind kind{4, true, 5, Symmetry::Rotate180};
    ASSERT_TRUE(pool.add(kind, puzzle(0, 4)));
    ASSERT_TRUE(pool.add(kind, puzzle(1, 4)));
    const std::string good = bytesOf(kind);
    PoolContents read;
    ASSERT_TRUE(parsePool(good, kind, read));
    EXPECT_EQ(read.ready.size(), 2u);

    std::string flipped = good;
    // Picks a digit that differs from the byte there, so the text is sure to change.
    flipped[good.size() / 2] = flipped[good.size() / 2] == '1' ? '2' : '1';
    // Well formed in itself, but written for 4 stars and read as 5. It is built before the loop,
    // while read still holds the good contents.
    const std::string otherKind = formatPool({4, true, 4, Symmetry::Rotate180}, read);
    const std::string wrongSize = formatPool(kind, {{puzzle(0, 3)}, {}});
    // Cut short by one byte or by half, altered, of another kind, with a puzzle of the wrong size,
    // with a line too many, with zero bytes (hence the explicit length), and empty.
    for (const std::string& bad : {good.substr(0, good.size() - 1), good.substr(0, good.size() / 2), flipped, otherKind,
                                   wrongSize, good + "P x\n", std::string("\0\1\2", 3), std::string()}) {
        EXPECT_FALSE(parsePool(bad, kind, read)) << bad;
        put(kind, bad);
        EXPECT_EQ(pool.size(kind), 0) << bad;
        EXPECT_FALSE(pool.take(kind)) << bad;
        EXPECT_FALSE(fs::exists(dir / poolFileName(kind))) << "dropped: " << bad;
        // The same puzzle is accepted in each round, so neither the dropped file nor the pool
        // object may still remember it from the round before.
        EXPECT_TRUE(pool.add(kind, puzzle(2, 4))) << "starts afresh after " << bad;
        EXPECT_EQ(pool.size(kind), 1);
        fs::remove(dir / poolFileName(kind));
    }
}

}  // namespace
