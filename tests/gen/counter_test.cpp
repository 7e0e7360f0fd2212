// SPDX-License-Identifier: MIT
#include "gen/counter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gen/random.h"
#include "gen/gentest.h"

namespace {

const std::string BENCH = DOLKAMINE_BENCH_DATA;
const std::string DATA = DOLKAMINE_TEST_DATA;

SolutionCount count(const PuzzleLine& p, bool diagonal, long long limit)
{
    CountOptions o;
    o.limit = limit;
    return countSolutions(p, diagonal, o);
}

// Sets whose every puzzle has exactly one solution under its rule; the
// diagonal sets have several without the diagonal rule.
struct UniqueSet {
    const char* file;
    bool diagonal;
    size_t take;
};

class CounterUniqueSets : public testing::TestWithParam<UniqueSet> {};

TEST_P(CounterUniqueSets, OneSolutionReturnedAndValid)
{
    const UniqueSet& set = GetParam();
    for (const std::string& line : readLines(BENCH + "/" + set.file, set.take)) {
        const PuzzleLine p = parsed(line);
        const SolutionCount r = count(p, set.diagonal, 2);
        EXPECT_EQ(r.count, 1) << line;
        EXPECT_TRUE(r.complete) << line;
        EXPECT_EQ(solutionFault(p, r.solution, set.diagonal), "") << line;
        if (set.diagonal) {
            const SolutionCount plain = count(p, false, 2);
            EXPECT_EQ(plain.count, 2) << "without the diagonal rule: " << line;
            EXPECT_EQ(solutionFault(p, plain.solution, false), "") << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, CounterUniqueSets,
    testing::Values(UniqueSet{"qq_mixed_1000.txt", false, 100}, UniqueSet{"top1465.txt", false, 100},
                    UniqueSet{"forum_hardest_1106.txt", false, 50}, UniqueSet{"diag_clues20_500.txt", true, 50},
                    UniqueSet{"16x16_clues100_100.txt", false, 10}, UniqueSet{"16x16_clues150_100.txt", false, 10},
                    UniqueSet{"16x16_diag_clues90_50.txt", true, 5}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(Counter, ExactCountsOfPuzzlesWithSeveralSolutions)
{
    for (const std::string& entry : readLines(DATA + "/multi_counts.txt")) {
        const long long expected = std::stoll(entry.substr(0, entry.find(' ')));
        const PuzzleLine p = parsed(entry.substr(entry.find(' ') + 1));
        const SolutionCount all = count(p, false, 1000000);
        EXPECT_EQ(all.count, expected) << entry;
        EXPECT_TRUE(all.complete);
        EXPECT_EQ(solutionFault(p, all.solution, false), "") << entry;
        // A limit below the count stops there.
        for (long long limit : {1LL, 2LL, expected - 1}) {
            EXPECT_EQ(count(p, false, limit).count, limit) << entry;
        }
    }
}

// The count of a board is the sum of the counts of its candidate digits in
// any one empty cell: a check that needs no outside reference, at both sizes
// and with the diagonal rule, on boards with a few hundred solutions or less.
TEST(Counter, CountSplitsOverTheDigitsOfACell)
{
    struct Case {
        std::string file;
        bool diagonal;
        int cellsToEmpty;  // givens taken out, from the top-left on
    };
    const Case cases[] = {
        {"16x16_diag_clues90_50.txt", true, 1}, {"diag_clues28_500.txt", true, 6}, {"diag_clues28_500.txt", false, 0},
        {"16x16_clues150_100.txt", false, 20},  {"qq_mixed_1000.txt", false, 2},
    };
    for (const Case& c : cases) {
        for (const std::string& line : readLines(BENCH + "/" + c.file, 3)) {
            PuzzleLine p = parsed(line);
            const bool diagonal = c.diagonal;
            if (c.cellsToEmpty > 0) {
                const int n = p.boxSize * p.boxSize;
                int removed = 0;
                for (int i = 0; i < n * n && removed < c.cellsToEmpty; ++i)
                    if (p.digit[i % n][i / n]) {
                        p.digit[i % n][i / n] = 0;
                        ++removed;
                    }
            }
            const SolutionCount whole = count(p, diagonal, 100000);
            ASSERT_TRUE(whole.complete);
            ASSERT_LT(whole.count, 100000) << line;
            EXPECT_GE(whole.count, 1) << line;
            const int n = p.boxSize * p.boxSize;
            int col = 0, row = 0;
            while (p.digit[col][row])
                if (++col == n) {
                    col = 0;
                    ++row;
                }
            long long sum = 0;
            for (int d = 1; d <= n; ++d) {
                PuzzleLine q = p;
                q.digit[col][row] = static_cast<uint8_t>(d);
                sum += count(q, diagonal, 100000).count;
            }
            EXPECT_EQ(sum, whole.count) << line;
        }
    }
}

TEST(Counter, EmptyBoardReachesTheLimit)
{
    for (int box : {3, 4})
        for (bool diagonal : {false, true})
            for (long long limit : {1LL, 2LL, 500LL}) {
                PuzzleLine empty;
                empty.boxSize = box;
                const SolutionCount r = count(empty, diagonal, limit);
                EXPECT_EQ(r.count, limit) << "box " << box << " diagonal " << diagonal;
                EXPECT_TRUE(r.complete);
                EXPECT_EQ(solutionFault(empty, r.solution, diagonal), "") << "box " << box;
            }
}

TEST(Counter, ContradictoryBoardsHaveNoSolution)
{
    const std::string unique = readLines(BENCH + "/qq_mixed_1000.txt", 1).at(0);
    const std::string unique16 = readLines(BENCH + "/16x16_clues150_100.txt", 1).at(0);
    std::string dots81(81, '.'), dots256(256, '.');
    struct Case {
        std::string name;
        std::string line;
        bool diagonal;
    };
    std::vector<Case> cases;
    {
        std::string s = dots81;  // a repeat in a row
        s[0] = s[8] = '5';
        cases.push_back({"row repeat", s, false});
    }
    {
        std::string s = dots81;  // a repeat in a box
        s[0] = s[10] = '5';
        cases.push_back({"box repeat", s, false});
    }
    {
        std::string s = dots81;  // a repeat on the main diagonal only
        s[0] = s[80] = '7';
        cases.push_back({"diagonal repeat", s, true});
    }
    {
        // Cell (0,0) sees 1-8 in its row and 9 in its column: no candidate
        // left, though no unit repeats a digit.
        std::string s = dots81;
        for (int k = 1; k <= 8; ++k)
            s[k] = static_cast<char>('0' + k);
        s[9 * 4] = '9';
        cases.push_back({"cell without candidate", s, false});
    }
    {
        // Digit 1 has no place left in the first row of the 16x16 board.
        std::string s = dots256;
        for (int k = 0; k < 16; ++k)
            s[16 * (k < 8 ? 4 : 8) + k] = '1';
        s[16 * 4 + 15] = '.';
        s[16 * 8 + 7] = '.';
        s[16 * 12 + 15] = '1';
        s[16 * 12 + 7] = '1';
        s[16 * 12 + 15] = '.';
        cases.push_back({"16x16 digit without place", s, false});
    }
    {
        std::string s = unique;  // a solved puzzle with one given changed
        const size_t at = s.find('.');
        const SolutionCount r = count(parsed(unique), false, 2);
        const int col = static_cast<int>(at % 9), row = static_cast<int>(at / 9);
        const int right = r.solution.digit[col][row];
        s[at] = static_cast<char>('0' + (right % 9) + 1);  // a digit that is not the solution's
        // Fill every other empty cell from the solution: the board is full
        // except for nothing, and wrong in one cell.
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == '.')
                s[i] = static_cast<char>('0' + r.solution.digit[i % 9][i / 9]);
        cases.push_back({"full board, one wrong digit", s, false});
    }
    {
        std::string s = unique16;
        const SolutionCount r = count(parsed(unique16), false, 2);
        for (size_t i = 0; i < s.size(); ++i)
            if (s[i] == '.') {
                const int d = r.solution.digit[i % 16][i / 16] % 16 + 1;
                s[i] = static_cast<char>(d <= 9 ? '0' + d : 'A' + d - 10);
                break;
            }
        cases.push_back({"16x16 one wrong guess", s, false});
    }
    for (const Case& c : cases) {
        const SolutionCount r = count(parsed(c.line), c.diagonal, 2);
        EXPECT_EQ(r.count, 0) << c.name << ": " << c.line;
        EXPECT_TRUE(r.complete) << c.name;
    }
}

// Real puzzles of both sizes, sparse boards cut from them (many solutions,
// random fills) and boards with one digit overwritten (mostly
// contradictions), each followed by its two variants.
std::vector<std::string> crossCheckBoards()
{
    std::vector<std::string> boards;
    for (const auto& [file, take] : {std::pair{"qq_mixed_1000.txt", 40}, std::pair{"17clue_1000.txt", 40},
                                     std::pair{"forum_hardest_1106.txt", 10}, std::pair{"diag_clues20_500.txt", 20},
                                     std::pair{"16x16_clues150_100.txt", 8}, std::pair{"16x16_diag_clues90_50.txt", 4}})
        for (const std::string& line : readLines(BENCH + "/" + file, static_cast<size_t>(take)))
            boards.push_back(line);
    for (const std::string& entry : readLines(DATA + "/multi_counts.txt"))
        boards.push_back(entry.substr(entry.find(' ') + 1));
    const size_t real = boards.size();
    for (size_t i = 0; i < real; ++i) {
        std::string sparse = boards[i], wrong = boards[i];
        for (size_t c = 0; c < sparse.size(); ++c)
            if ((c * 7 + i) % 5 != 0)
                sparse[c] = '.';
        wrong[(i * 13) % wrong.size()] = "123456789"[i % 9];
        boards.push_back(sparse);
        boards.push_back(wrong);
    }
    boards.push_back(std::string(81, '.'));
    boards.push_back(std::string(256, '.'));
    return boards;
}

// With a node limit or a random order, the bit-board searches must take the
// path of the cell-by-cell search exactly: the generator's puzzles follow
// from its first solutions, its guess counts (node limits) and the random
// draws made on the way. A node limit too large to be reached asks for that
// path without stopping anything. Both sizes, both rules.
TEST(Counter, BitBoardSearchTakesTheCellByCellPath)
{
    struct Case {
        long long limit;
        uint64_t nodeLimit;
        bool shuffled;
    };
    constexpr uint64_t NEVER = UINT64_MAX;
    const Case cases[] = {{1, NEVER, false}, {2, NEVER, false}, {500, NEVER, false}, {2, 40, false},
                          {1, 100000, true}, {2, 40, true},     {30, 0, true}};
    int compared = 0, several = 0, none = 0;
    for (const std::string& line : crossCheckBoards()) {
        const PuzzleLine p = parsed(line);
        for (bool diagonal : {false, true})
            for (const Case& c : cases) {
                GenRandom randomA(compared), randomB(compared);
                CountOptions a, b;
                a.limit = b.limit = c.limit;
                a.nodeLimit = b.nodeLimit = c.nodeLimit;
                if (c.shuffled) {
                    a.random = &randomA;
                    b.random = &randomB;
                }
                const SolutionCount fast = countSolutions(p, diagonal, a);
                const SolutionCount plain = countSolutionsCellByCell(p, diagonal, b);
                const std::string what = line + (diagonal ? " diagonal" : "") + " limit " + std::to_string(c.limit);
                EXPECT_EQ(fast.count, plain.count) << what;
                EXPECT_EQ(fast.complete, plain.complete) << what;
                EXPECT_EQ(fast.nodes, plain.nodes) << what;
                EXPECT_EQ(formatPuzzleLine(fast.solution), formatPuzzleLine(plain.solution)) << what;
                EXPECT_EQ(randomA.next(), randomB.next()) << what;
                ++compared;
                several += plain.count > 1;
                none += plain.count == 0;
            }
    }
    // Both kinds of board that the real puzzles alone would not reach.
    EXPECT_GT(several, 100);
    EXPECT_GT(none, 100);
}

// Without a node limit or a random order, 9x9 boards are counted by a search
// that also takes locked candidates away: other guesses, but the same
// counts, and a first solution that is one.
TEST(Counter, SearchWithLockedCandidatesCountsAsTheCellByCellSearch)
{
    int several = 0, none = 0;
    uint64_t fastNodes = 0, plainNodes = 0;
    for (const std::string& line : crossCheckBoards()) {
        const PuzzleLine p = parsed(line);
        if (p.boxSize != 3)
            continue;
        for (bool diagonal : {false, true})
            for (long long limit : {1LL, 2LL, 500LL}) {
                CountOptions o;
                o.limit = limit;
                const SolutionCount fast = countSolutions(p, diagonal, o);
                const SolutionCount plain = countSolutionsCellByCell(p, diagonal, o);
                const std::string what = line + (diagonal ? " diagonal" : "") + " limit " + std::to_string(limit);
                EXPECT_EQ(fast.count, plain.count) << what;
                EXPECT_TRUE(fast.complete) << what;
                if (fast.count > 0) {
                    EXPECT_EQ(solutionFault(p, fast.solution, diagonal), "") << what;
                }
                several += plain.count > 1;
                none += plain.count == 0;
                fastNodes += fast.nodes;
                plainNodes += plain.nodes;
            }
    }
    EXPECT_GT(several, 50);
    EXPECT_GT(none, 50);
    // The eliminations are made: the same counts come with fewer guesses.
    EXPECT_LT(fastNodes, plainNodes);
}

TEST(Counter, NodeLimitStopsEarlyAndSaysSo)
{
    PuzzleLine empty;
    empty.boxSize = 4;
    CountOptions o;
    o.limit = 1000000;
    o.nodeLimit = 50;
    const SolutionCount r = countSolutions(empty, false, o);
    EXPECT_FALSE(r.complete);
    EXPECT_LT(r.count, 1000000);
}

}  // namespace
