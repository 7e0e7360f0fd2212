// SPDX-License-Identifier: MIT
#include "gen/generator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "gen/counter.h"
#include "gen/gentest.h"
#include "solver/solver.h"

namespace {

// Generates puzzles from requests with fixed seeds and tests each finished one against the
// solution counter, the rating solver and solutionFault. A request goes to generatePuzzle, and
// checkPuzzle then recomputes from the returned grid what the result claims, using images for the
// cells a symmetry ties together and describe for the label on a failure. Further tests take
// givens out of large puzzles again, compare runs on different numbers of threads, and end a
// search early by budget or by a cancel flag.
std::string describe(const GenRequest& r)
{
    // boxSize is the side of a box, so its square is the side of the grid: 3 is printed as 9 and 4
    // as 16.
    return std::to_string(r.boxSize * r.boxSize) + (r.diagonal ? " diagonal" : "") + ", stars " +
           std::to_string(r.stars) + ", symmetry " + symmetryName(r.symmetry) + ", seed " + std::to_string(r.seed);
}

// The cells that the symmetry pairs with (col, row), itself included.
std::vector<std::pair<int, int>> images(int n, Symmetry s, int col, int row)
{
    // Coordinates start at 0, so m - x mirrors x: with n = 9, column 1 goes to column 7, and the
    // middle column 4 stays where it is.
    const int m = n - 1;
    switch (s) {
    case Symmetry::None: return {{col, row}};
    case Symmetry::Rotate180: return {{col, row}, {m - col, m - row}};
    // With n = 9 the cell (1,0) gives (8,1), (7,8) and (0,7), the three further quarter turns. The
    // centre (4,4) is listed four times; such duplicates do no harm, as the callers only compare
    // or clear the cells.
    case Symmetry::Rotate90: return {{col, row}, {m - row, col}, {m - col, m - row}, {row, m - col}};
    case Symmetry::Mirror: return {{col, row}, {m - col, row}};
    // Mirroring in one diagonal and then in the other is a half turn, so the group needs that
    // fourth cell to be closed.
    case Symmetry::Diagonals: return {{col, row}, {row, col}, {m - row, m - col}, {m - col, m - row}};
    }
    // Reached only with a value that no case names; the callers' loops then have no cells to
    // visit.
    return {};
}

int givensOf(const PuzzleLine& p)
{
    // Scans 16 by 16 cells whatever boxSize is, so for a smaller grid the cells outside it must be
    // 0, or the total would not match the givens reported.
    int count = 0;
    for (int c = 0; c < 16; ++c)
        for (int r = 0; r < 16; ++r)
            count += p.digit[c][r] != 0;
    return count;
}

// Everything a generated puzzle promises: one solution (the counter), the
// automatic solver's verdict "solved" with the stars asked for (the solver
// itself), givens that follow the symmetry, and, where checkMinimal, no
// group of givens that could still go without losing either promise.
void checkPuzzle(const GenRequest& req, const GenResult& r, bool checkMinimal)
{
    const std::string what = describe(req);
    // An ASSERT leaves only this function, not the test that called it. A caller that goes on to
    // use the puzzle has to look for the fatal failure itself.
    ASSERT_EQ(r.end, GenResult::End::Done) << what << ": " << r.report;
    const PuzzleLine& p = r.puzzle;
    ASSERT_EQ(p.boxSize, req.boxSize) << what;
    const int n = p.boxSize * p.boxSize;

    const SolutionCount count = countSolutions(p, req.diagonal);
    EXPECT_EQ(count.count, 1) << what << ": " << formatPuzzleLine(p);
    // A count of 1 proves uniqueness only when the search ran to its end; cut short, it would mean
    // just one solution found so far.
    EXPECT_TRUE(count.complete);

    // The last argument is true here because rating.board is read below; the ratings that need
    // only status and difficulty pass false.
    const PuzzleRating rating = ratePuzzle(p, req.diagonal, true);
    ASSERT_EQ(rating.status, STATUS_SOLVED) << what << ": " << formatPuzzleLine(p);
    EXPECT_EQ(rating.difficulty, r.difficulty) << what;
    EXPECT_EQ(starCount(rating.difficulty), r.stars) << what;
    // Zero stars asks for any rating, so there is no level to compare with.
    if (req.stars) {
        EXPECT_EQ(r.stars, req.stars) << what << ": " << formatPuzzleLine(p);
    }
    EXPECT_EQ(solutionFault(p, rating.board, req.diagonal), "") << what;
    EXPECT_EQ(givensOf(p), r.givens) << what;

    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            for (const auto& [c, rr] : images(n, req.symmetry, col, row)) {
                // Compares only whether the cells are filled: the symmetry binds the places of the
                // givens, not their digits.
                EXPECT_EQ(p.digit[col][row] != 0, p.digit[c][rr] != 0)
                    << what << ": (" << col << "," << row << ") and (" << c << "," << rr << ")";
            }

    if (!checkMinimal)
        return;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            if (!p.digit[col][row])
                continue;
            // Starts from the whole puzzle each time, so that one group alone is missing and
            // removals do not add up.
            PuzzleLine fewer = p;
            for (const auto& [c, rr] : images(n, req.symmetry, col, row))
                fewer.digit[c][rr] = 0;
            // The group is needed for uniqueness, which settles it without a rating.
            if (countSolutions(fewer, req.diagonal).count != 1)
                continue;
            const PuzzleRating without = ratePuzzle(fewer, req.diagonal, false);
            // A group may also stay for the rating's sake. If 3 stars were asked for and the
            // puzzle without the group is unique but has 4, or the solver cannot finish it, the
            // group is needed. With 0 stars asked for, any solved puzzle without it counts as a
            // failure.
            const bool sameStars =
                without.status == STATUS_SOLVED && (req.stars == 0 || starCount(without.difficulty) == req.stars);
            EXPECT_FALSE(sameStars) << what << ": the given at (" << col << "," << row
                                    << ") could go too: " << formatPuzzleLine(p);
        }
}

TEST(Generator, NineByNineAtEveryStarLevelAndSymmetry)
{
    for (bool diagonal : {false, true})
        for (int stars = 0; stars <= 5; ++stars)
            for (Symmetry s :
                 {Symmetry::None, Symmetry::Rotate180, Symmetry::Rotate90, Symmetry::Mirror, Symmetry::Diagonals}) {
                GenRequest req;
                req.diagonal = diagonal;
                req.stars = stars;
                req.symmetry = s;
                // Spreads the seeds by star level, 3 stars starting from 130, and adds the
                // symmetry's number. The runs with and without the diagonal rule share a seed.
                req.seed = 100 + static_cast<uint64_t>(stars) * 10 + static_cast<uint64_t>(s);
                checkPuzzle(req, generatePuzzle(req), true);
            }
}

TEST(Generator, SixteenBySixteenAtLowStarLevels)
{
    struct Case {
        bool diagonal;
        int stars;
        Symmetry symmetry;
    };
    const Case cases[] = {
        {false, 1, Symmetry::None},    {false, 2, Symmetry::Rotate180}, {false, 3, Symmetry::Mirror},
        {true, 1, Symmetry::Rotate90}, {true, 2, Symmetry::Diagonals},
    };
    for (const Case& c : cases) {
        GenRequest req;
        req.boxSize = 4;
        req.diagonal = c.diagonal;
        req.stars = c.stars;
        req.symmetry = c.symmetry;
        req.seed = 5;
        req.jobs = 2;
        // Without the minimality pass, which would count solutions anew for each given of a 16 by
        // 16 grid.
        checkPuzzle(req, generatePuzzle(req), false);
    }
}

// Sixteen by sixteen at the top star level and at any rating: besides every
// promise of a puzzle, each group of givens left stands for uniqueness, as
// far as the counter can tell within the generator's guess limit: taking it
// away leaves several solutions, or a proof of one that takes longer.
TEST(Generator, SixteenBySixteenAtTheTopLevelKeepsEachGivenForUniqueness)
{
    struct Case {
        bool diagonal;
        int stars;
        Symmetry symmetry;
    };
    const Case cases[] = {
        {true, 5, Symmetry::None},
        {false, 5, Symmetry::Rotate180},
        {true, 0, Symmetry::Diagonals},
    };
    for (const Case& c : cases) {
        GenRequest req;
        req.boxSize = 4;
        req.diagonal = c.diagonal;
        req.stars = c.stars;
        req.symmetry = c.symmetry;
        req.seed = 7;
        req.jobs = 2;
        req.budgetSeconds = 600;
        const GenResult r = generatePuzzle(req);
        // Stops the test if checkPuzzle gave up, since the loops below need a finished puzzle.
        ASSERT_NO_FATAL_FAILURE(checkPuzzle(req, r, false));
        CountOptions options;
        // Two solutions already disprove uniqueness, so counting further would gain nothing.
        options.limit = 2;
        // Tied to the generator's own guess limit: with a larger one the test could prove a single
        // solution where the generator had to stop, and blame it for a given it rightly kept.
        options.nodeLimit = 20000;
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 16; ++col) {
                if (!r.puzzle.digit[col][row])
                    continue;
                PuzzleLine fewer = r.puzzle;
                for (const auto& [cc, rr] : images(16, req.symmetry, col, row))
                    fewer.digit[cc][rr] = 0;
                const SolutionCount count = countSolutions(fewer, req.diagonal, options);
                // Fails only on a proven single solution. A count of 2 shows that the group is
                // needed, and a count of 1 with complete false is the proof that takes too long.
                EXPECT_FALSE(count.complete && count.count == 1) << describe(req) << ": the given at (" << col << ","
                                                                 << row << ") could go: " << formatPuzzleLine(r.puzzle);
            }
    }
}

TEST(Generator, SameSeedSamePuzzleWithAnyNumberOfThreads)
{
    struct Case {
        int boxSize;
        bool diagonal;
        int stars;
    };
    // The last takes the counter-first removal; its first grid gives nothing.
    const Case cases[] = {{3, false, 5}, {4, false, 2}, {4, true, 5}};
    for (const Case& c : cases) {
        GenRequest req;
        req.boxSize = c.boxSize;
        req.diagonal = c.diagonal;
        req.stars = c.stars;
        req.seed = 42;
        req.jobs = 1;
        // Ample time, because a run ended by the clock would depend on the speed of the machine
        // and not on the seed alone.
        req.budgetSeconds = 600;
        const GenResult one = generatePuzzle(req);
        ASSERT_EQ(one.end, GenResult::End::Done) << one.report;
        for (int jobs : {2, 3, 8}) {
            req.jobs = jobs;
            const GenResult many = generatePuzzle(req);
            ASSERT_EQ(many.end, GenResult::End::Done) << many.report;
            EXPECT_EQ(formatPuzzleLine(many.puzzle), formatPuzzleLine(one.puzzle)) << "jobs " << jobs;
            EXPECT_EQ(many.difficulty, one.difficulty);
        }
        // The request still has the 8 jobs of the last round; that does not matter, as the thread
        // count has just been shown not to change the puzzle.
        req.seed = 43;
        EXPECT_NE(formatPuzzleLine(generatePuzzle(req).puzzle), formatPuzzleLine(one.puzzle)) << "another seed";
    }
}

TEST(Generator, TimeBudgetAndCancelEndItWithAReport)
{
    GenRequest req;
    req.boxSize = 4;
    req.diagonal = true;
    req.stars = 5;
    req.seed = 9;
    req.jobs = 2;
    // One millisecond, far too short for a 16 by 16 puzzle at 5 stars, so the search must end on
    // the clock.
    req.budgetSeconds = 0.001;
    const GenResult late = generatePuzzle(req);
    EXPECT_EQ(late.end, GenResult::End::OutOfTime);
    EXPECT_NE(late.report.find("time budget used up"), std::string::npos) << late.report;
    EXPECT_NE(late.report.find("5 stars"), std::string::npos) << late.report;

    // Set before the call, so the flag has to be seen before the first attempt; hence the 0
    // attempts below.
    std::atomic<bool> cancel{true};
    // Raised again so that the cancel, not the clock, is what ends this run.
    req.budgetSeconds = 30;
    req.cancel = &cancel;
    const GenResult cancelled = generatePuzzle(req);
    EXPECT_EQ(cancelled.end, GenResult::End::Cancelled);
    EXPECT_NE(cancelled.report.find("cancelled"), std::string::npos) << cancelled.report;
    EXPECT_EQ(cancelled.attempts, 0);
}

// A cancel that comes while the search runs (as the window's Cancel button
// does, from another thread) ends it at its next step, long before its budget,
// with the progress seen so far.
TEST(Generator, CancelDuringTheSearchEndsIt)
{
    GenRequest req;
    req.boxSize = 4;
    req.diagonal = true;
    req.stars = 5;
    req.seed = 6;  // its first grids give nothing: seconds of search on two threads
    req.jobs = 2;
    req.budgetSeconds = 600;
    std::atomic<bool> cancel{false};
    // Atomic because the callback may run on a worker thread of the search.
    std::atomic<int> progressCalls{0};
    req.cancel = &cancel;
    req.progress = [&](int) { ++progressCalls; };
    std::thread canceller([&] {
        // Lets the search get under way first; a cancel at the very start is the case of the test
        // before.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancel.store(true);
    });
    const GenResult result = generatePuzzle(req);
    // Joined before any check, since the thread refers to the local flag and a std::thread
    // destroyed while joinable ends the program.
    canceller.join();
    EXPECT_EQ(result.end, GenResult::End::Cancelled) << result.report;
    EXPECT_LT(result.seconds, req.budgetSeconds);
    EXPECT_NE(result.report.find("cancelled"), std::string::npos) << result.report;
    // Holds only if progress is called once for each attempt counted, also for the last ones
    // around the cancel.
    EXPECT_EQ(result.attempts, progressCalls.load());
}

TEST(Generator, SymmetryNames)
{
    for (Symmetry s :
         {Symmetry::None, Symmetry::Rotate180, Symmetry::Rotate90, Symmetry::Mirror, Symmetry::Diagonals}) {
        // Starts as None, so for None itself only the returned true shows that the name was
        // understood.
        Symmetry back = Symmetry::None;
        EXPECT_TRUE(parseSymmetry(symmetryName(s), back));
        EXPECT_EQ(back, s);
    }
    Symmetry out;
    EXPECT_FALSE(parseSymmetry("rot45", out));
}

}  // namespace
