// SPDX-License-Identifier: MIT
#include "gen/setter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gen/counter.h"
#include "gen/gentest.h"
#include "solver/solver.h"

namespace {

// Tests checkPuzzle and minimizePuzzle by working out again, with plain solution counts and
// ratings, what their results claim. uniquePuzzles supplies the inputs; the tests then take a
// given out, add a wrong one or fill the grid, and compare verdicts, cell lists and counts.
// countOf stops at its limit, so the default of 2 tells none, one and several apart, while larger
// limits serve where the number itself matters.
long long countOf(const PuzzleLine& p, bool diagonal, long long limit = 2)
{
    CountOptions o;
    o.limit = limit;
    return countSolutions(p, diagonal, o).count;
}

int starsOf(const PuzzleLine& p, bool diagonal)
{
    // Zero stands for a puzzle that the rating solver does not finish, even if it has just one
    // solution.
    const PuzzleRating r = ratePuzzle(p, diagonal, false);
    return r.status == STATUS_SOLVED ? starCount(r.difficulty) : 0;
}

// The diagonal rule stays beside its puzzle because counting, rating and checking take it as an
// argument of their own, and a puzzle may be unique under one rule only.
struct Unique {
    PuzzleLine puzzle;
    bool diagonal;
};

// Unique puzzles of both sizes and rules: generated ones with a given or two
// put back (so that some givens are spare) and a known hard 9 x 9 one.
std::vector<Unique> uniquePuzzles()
{
    std::vector<Unique> out;
    // Each tuple is box size, diagonal rule and stars.
    for (const auto& [box, diagonal, stars] : {std::tuple{3, false, 2}, {3, true, 4}, {4, false, 1}}) {
        GenRequest req;
        req.boxSize = box;
        req.diagonal = diagonal;
        req.stars = stars;
        req.seed = 7;
        const GenResult r = generatePuzzle(req);
        EXPECT_EQ(r.end, GenResult::End::Done) << r.report;
        out.push_back({r.puzzle, diagonal});
    }
    out.push_back({parsed("......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6."), false});
    for (Unique& u : out) {
        const SolutionCount s = countSolutions(u.puzzle, u.diagonal);
        const int n = u.puzzle.boxSize * u.puzzle.boxSize;
        int added = 0;
        // Steps of 7 spread the additions: on a 9 by 9 grid the first cells tried are (0,0), (7,0)
        // and (5,1). Filled cells are passed over, and it stops after two.
        for (int i = 0; i < n * n && added < 2; i += 7)
            if (!u.puzzle.digit[i % n][i / n]) {
                // A digit of the only solution keeps that solution and allows no new one, so the
                // puzzle stays unique and the added given is spare.
                u.puzzle.digit[i % n][i / n] = s.solution.digit[i % n][i / n];
                ++added;
            }
    }
    return out;
}

TEST(CheckPuzzle, OneSolutionTellsRatingAndSpareGivens)
{
    for (const Unique& u : uniquePuzzles()) {
        const std::string what = formatPuzzleLine(u.puzzle);
        const PuzzleCheck c = checkPuzzle(u.puzzle, u.diagonal);
        ASSERT_EQ(c.verdict, PuzzleCheck::ONE) << what;
        EXPECT_EQ(c.count, 1);
        // The check must report the same rating as a direct call, with the spare givens still in
        // place.
        const PuzzleRating r = ratePuzzle(u.puzzle, u.diagonal, false);
        EXPECT_EQ(c.status, r.status) << what;
        EXPECT_EQ(c.difficulty, r.difficulty) << what;
        EXPECT_EQ(c.stars, starsOf(u.puzzle, u.diagonal)) << what;
        // A given is listed exactly when the puzzle stays unique without it.
        size_t listed = 0;
        const int n = u.puzzle.boxSize * u.puzzle.boxSize;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                if (!u.puzzle.digit[col][row])
                    continue;
                // Givens are taken out one at a time. Two spare givens need not be able to go
                // together, so the list says nothing about removing several.
                PuzzleLine without = u.puzzle;
                without.digit[col][row] = 0;
                const bool spare = countOf(without, u.diagonal) == 1;
                // Walks c.spare in step with the grid, so the list has to be ordered row by row.
                // If it holds (7,0) and then (5,1), listed goes from 0 to 1 at (7,0) and waits
                // there until (5,1).
                const bool inList = listed < c.spare.size() && c.spare[listed] == SetterCell{col, row};
                EXPECT_EQ(inList, spare) << what << " at " << col << "," << row;
                listed += inList;
            }
        // Catches entries that were never matched, such as an empty cell or one out of order.
        EXPECT_EQ(listed, c.spare.size()) << what;
    }
}

TEST(CheckPuzzle, SeveralSolutionsSuggestAGiven)
{
    for (const Unique& u : uniquePuzzles()) {
        // Each unique puzzle with a needed given taken out, and the first
        // puzzle of the counts file (hundreds of solutions).
        const PuzzleCheck whole = checkPuzzle(u.puzzle, u.diagonal);
        PuzzleLine p = u.puzzle;
        const int n = p.boxSize * p.boxSize;
        for (int i = 0; i < n * n; ++i)
            if (p.digit[i % n][i / n] &&
                std::find(whole.spare.begin(), whole.spare.end(), SetterCell{i % n, i / n}) == whole.spare.end()) {
                // Removing a given that is not spare leaves at least two solutions, and putting it
                // back would make the puzzle unique again.
                p.digit[i % n][i / n] = 0;
                break;
            }
        struct Several {
            PuzzleLine puzzle;
            bool diagonal;
            // True when a single given is known to be enough for a unique puzzle.
            bool oneGivenShort;
        };
        for (const auto& [several, diagonal, oneGivenShort] :
             {Several{p, u.diagonal, true},
              Several{parsed("8.........95.......76.........426798...571243...893165......916....3.487....1.532"),
                      false, false}}) {
            const std::string what = formatPuzzleLine(several);
            const PuzzleCheck c = checkPuzzle(several, diagonal);
            ASSERT_EQ(c.verdict, PuzzleCheck::SEVERAL) << what;
            // Counting stops at 1000 here, so the number is exact for puzzles with fewer
            // solutions.
            EXPECT_EQ(c.count, countOf(several, diagonal, 1000)) << what;
            // Two solutions never differ in one cell alone, because the rest of its row fixes the
            // digit.
            ASSERT_GE(c.differ.size(), 2u) << what;
            // A given has the same digit in each solution, so it cannot be among the cells that
            // differ.
            for (const SetterCell& d : c.differ)
                EXPECT_EQ(several.digit[d.col][d.row], 0) << what;
            // The suggested given is on a differing cell, leaves the count
            // said, and no given on a differing cell leaves fewer.
            EXPECT_NE(std::find(c.differ.begin(), c.differ.end(), c.addCell), c.differ.end());
            PuzzleLine more = several;
            more.digit[c.addCell.col][c.addCell.row] = static_cast<uint8_t>(c.addDigit);
            EXPECT_EQ(countOf(more, diagonal, 1000), c.leftAfter) << what;
            EXPECT_GE(c.leftAfter, 1);
            // Tries each digit on each differing cell. If the suggestion leaves 3 solutions and
            // some other given leaves 2, the check below fails.
            for (const SetterCell& d : c.differ)
                for (int digit = 1; digit <= n; ++digit) {
                    PuzzleLine other = several;
                    other.digit[d.col][d.row] = static_cast<uint8_t>(digit);
                    const long long left = countOf(other, diagonal, 1000);
                    // A digit that no solution has in that cell leaves none and is no rival to the
                    // suggestion.
                    if (left > 0) {
                        EXPECT_LE(c.leftAfter, left) << what << " at " << d.col << "," << d.row << " " << digit;
                    }
                }
            // The given taken out lies on a differing cell, or it would have been spare. So a
            // choice that leaves one solution exists and the best suggestion must reach 1, though
            // it may be another given.
            if (oneGivenShort) {
                EXPECT_EQ(c.leftAfter, 1) << what;  // a given of the unique puzzle comes back
            }
        }
    }
}

TEST(CheckPuzzle, NoSolutionNamesGivensThatClash)
{
    for (const Unique& u : uniquePuzzles()) {
        // A digit that repeats nowhere but differs from the only solution:
        // then no solution is left. And a plain repeat in a row.
        const SolutionCount s = countSolutions(u.puzzle, u.diagonal);
        const int n = u.puzzle.boxSize * u.puzzle.boxSize;
        PuzzleLine wrong = u.puzzle;
        // Goes back from the last cell to the first empty one that takes a wrong digit without a
        // plain repeat.
        for (int i = n * n - 1; i >= 0; --i) {
            const int col = i % n, row = i / n;
            if (wrong.digit[col][row])
                continue;
            bool placed = false;
            for (int d = 1; d <= n && !placed; ++d) {
                // The solution's own digit would leave the puzzle solvable.
                if (d == s.solution.digit[col][row])
                    continue;
                PuzzleLine t = wrong;
                t.digit[col][row] = static_cast<uint8_t>(d);
                // A clash of just two givens is taken as a repeat in a shared unit, so another
                // digit is tried.
                if (checkPuzzle(t, u.diagonal).clash.size() == 2)
                    continue;  // a repeat: the case below
                wrong = t;
                placed = true;
            }
            if (placed)
                break;
        }
        PuzzleLine repeat = u.puzzle;
        int givenCol = 0;
        // Needs a given in row 0 to stop. uniquePuzzles makes sure of one, as it fills (0,0) first
        // when that cell is empty.
        while (!repeat.digit[givenCol][0])
            ++givenCol;
        for (int col = 0; col < n; ++col)
            if (!repeat.digit[col][0]) {
                // The same digit twice in row 0, which rules out any solution by itself.
                repeat.digit[col][0] = repeat.digit[givenCol][0];
                break;
            }
        for (const PuzzleLine& none : {wrong, repeat}) {
            const std::string what = formatPuzzleLine(none);
            const PuzzleCheck c = checkPuzzle(none, u.diagonal);
            ASSERT_EQ(c.verdict, PuzzleCheck::NONE) << what;
            ASSERT_FALSE(c.clash.empty()) << what;
            // Naming all the givens would be true but no help, so the clash must be a smaller set.
            EXPECT_LT(c.clash.size(), static_cast<size_t>(c.givens)) << what;
            PuzzleLine only;
            only.boxSize = none.boxSize;
            for (const SetterCell& g : c.clash) {
                ASSERT_NE(none.digit[g.col][g.row], 0) << what;
                only.digit[g.col][g.row] = none.digit[g.col][g.row];
            }
            // The named givens contradict each other on their own, without the rest of the puzzle.
            EXPECT_EQ(countOf(only, u.diagonal, 1), 0) << what;
            for (const SetterCell& g : c.clash) {
                PuzzleLine less = only;
                less.digit[g.col][g.row] = 0;
                // With a limit of 1 the count says only whether a solution exists. Each named
                // given must be needed for the clash: of two equal digits in a row, either one
                // alone can be solved.
                EXPECT_EQ(countOf(less, u.diagonal, 1), 1) << what << " without " << g.col << "," << g.row;
            }
        }
    }
}

bool symmetric(const PuzzleLine& p, Symmetry s)
{
    // Compares each cell of a group with the group's first one, which is enough to make them all
    // filled or all empty.
    for (const auto& group : symmetryGroups(p.boxSize * p.boxSize, s))
        for (const auto& [col, row] : group)
            if ((p.digit[col][row] != 0) != (p.digit[group[0].first][group[0].second] != 0))
                return false;
    return true;
}

TEST(MinimizePuzzle, LeavesOnlyNeededGivens)
{
    struct Case {
        Symmetry symmetry;
        bool keepStars;
    };
    for (const Unique& u : uniquePuzzles())
        for (const Case& k :
             {Case{Symmetry::None, true}, Case{Symmetry::None, false}, Case{Symmetry::Rotate180, true}}) {
            // A full solution grid is the puzzle with every given spare.
            PuzzleLine input = k.symmetry == Symmetry::None ? u.puzzle : countSolutions(u.puzzle, u.diagonal).solution;
            const std::string what =
                formatPuzzleLine(input) + " " + symmetryName(k.symmetry) + (k.keepStars ? " keeping stars" : "");
            MinimizeRequest req;
            req.diagonal = u.diagonal;
            req.symmetry = k.symmetry;
            req.keepStars = k.keepStars;
            const MinimizeResult m = minimizePuzzle(input, req);
            ASSERT_EQ(m.end, MinimizeResult::DONE) << what;
            const PuzzleLine& p = m.puzzle;
            EXPECT_EQ(countOf(p, u.diagonal), 1) << what;
            const int stars = starsOf(p, u.diagonal);
            EXPECT_EQ(m.stars, stars);
            // Without keepStars the rating may change as givens go, so only uniqueness is held to.
            if (k.keepStars) {
                EXPECT_EQ(stars, starsOf(input, u.diagonal)) << what;
            }
            EXPECT_TRUE(symmetric(p, k.symmetry)) << what;
            const int n = p.boxSize * p.boxSize;
            int removed = 0;
            for (int i = 0; i < n * n; ++i) {
                const int col = i % n, row = i / n;
                // A cell is either emptied or keeps its digit; nothing may be added or changed.
                ASSERT_TRUE(!p.digit[col][row] || p.digit[col][row] == input.digit[col][row]) << what;
                // Counts cells, not groups: a pair taken out under Rotate180 adds 2.
                removed += input.digit[col][row] && !p.digit[col][row];
            }
            EXPECT_EQ(m.removed, removed) << what;
            EXPECT_GT(removed, 0) << what;
            // No group of givens left can go without losing what was kept.
            for (const auto& group : symmetryGroups(n, k.symmetry)) {
                PuzzleLine less = p;
                bool any = false;
                for (const auto& [col, row] : group) {
                    any = any || less.digit[col][row];
                    less.digit[col][row] = 0;
                }
                // A group already empty has to be skipped, as taking nothing away leaves the
                // puzzle unique and would look like a failure.
                if (!any)
                    continue;
                // With keepStars a group may be kept for the rating alone: if the puzzle without
                // it is unique but goes from 2 stars to 3, the group is needed. Without keepStars
                // a single solution is enough to show that it could go.
                const bool stillFits =
                    countOf(less, u.diagonal) == 1 && (!k.keepStars || starsOf(less, u.diagonal) == stars);
                EXPECT_FALSE(stillFits) << what << " could lose " << group[0].first << "," << group[0].second;
            }
        }
}

TEST(MinimizePuzzle, RefusesAPuzzleWithoutOneSolution)
{
    const PuzzleLine several =
        parsed("8.........95.......76.........426798...571243...893165......916....3.487....1.532");
    // The default request is enough here, since the refusal rests on the puzzle. The caller must
    // get its own givens back unchanged.
    const MinimizeResult m = minimizePuzzle(several, {});
    EXPECT_EQ(m.end, MinimizeResult::NOT_UNIQUE);
    EXPECT_EQ(formatPuzzleLine(m.puzzle), formatPuzzleLine(several));
}

}  // namespace
