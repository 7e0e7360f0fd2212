// SPDX-License-Identifier: MIT
#include "gen/setter.h"

#include <algorithm>

#include "gen/counter.h"
#include "solver/solver.h"

namespace {

// A proof that a set of givens has no completion is not waited for beyond
// this many guesses: the given then stays in the set, which is still one
// that cannot stand together, only perhaps not the smallest.
constexpr uint64_t CLASH_NODE_LIMIT = 20000;
// The same bound for the minimising, as the generator has it: a removal
// whose uniqueness takes more guesses to prove is not waited for, and the
// given stays.
constexpr uint64_t MINIMIZE_NODE_LIMIT = 20000;

bool isStopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

int starsOf(const PuzzleRating& r) { return r.status == STATUS_SOLVED ? starCount(r.difficulty) : 0; }

std::vector<SetterCell> givenCells(const PuzzleLine& p)
{
    const int n = p.boxSize * p.boxSize;
    std::vector<SetterCell> cells;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            if (p.digit[col][row])
                cells.push_back({col, row});
    return cells;
}

// Two givens of one unit with the same digit, the first pair in reading
// order of the first cell; empty when there is none.
std::vector<SetterCell> repeatedGivens(const PuzzleLine& p, bool diagonal)
{
    const int b = p.boxSize, n = b * b;
    auto sharesUnit = [&](SetterCell x, SetterCell y) {
        if (x.col == y.col || x.row == y.row || (x.col / b == y.col / b && x.row / b == y.row / b))
            return true;
        return diagonal && ((x.col == x.row && y.col == y.row) || (x.col + x.row == n - 1 && y.col + y.row == n - 1));
    };
    const std::vector<SetterCell> cells = givenCells(p);
    for (size_t i = 0; i < cells.size(); ++i)
        for (size_t j = i + 1; j < cells.size(); ++j)
            if (p.digit[cells[i].col][cells[i].row] == p.digit[cells[j].col][cells[j].row] &&
                sharesUnit(cells[i], cells[j]))
                return {cells[i], cells[j]};
    return {};
}

// A second solution beside first: the first empty cell, in reading order,
// that can take another digit, completed with it. False when stopped.
bool secondSolution(const PuzzleLine& p, bool diagonal, const PuzzleLine& first, const std::atomic<bool>* stop,
                    PuzzleLine& out)
{
    const int n = p.boxSize * p.boxSize;
    CountOptions one;
    one.limit = 1;
    one.stop = stop;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            if (p.digit[col][row])
                continue;
            for (int d = 1; d <= n; ++d) {
                if (d == first.digit[col][row])
                    continue;
                PuzzleLine trial = p;
                trial.digit[col][row] = static_cast<uint8_t>(d);
                const SolutionCount other = countSolutions(trial, diagonal, one);
                if (isStopped(stop))
                    return false;
                if (other.count >= 1) {
                    out = other.solution;
                    return true;
                }
            }
        }
    return false;
}

}  // namespace

PuzzleCheck checkPuzzle(const PuzzleLine& puzzle, bool diagonal, const SetterOptions& options)
{
    PuzzleCheck check;
    const int n = puzzle.boxSize * puzzle.boxSize;
    const std::vector<SetterCell> givens = givenCells(puzzle);
    check.givens = static_cast<int>(givens.size());
    const long long limit = std::max(2LL, options.limit);
    CountOptions counting;
    counting.limit = limit;
    counting.stop = options.stop;
    const SolutionCount count = countSolutions(puzzle, diagonal, counting);
    auto stopped = [&] {
        if (!isStopped(options.stop))
            return false;
        check.stopped = true;
        return true;
    };
    if (stopped() || (!count.complete && count.count < limit)) {
        check.stopped = true;
        return check;
    }
    check.count = count.count;
    check.atLimit = count.count >= limit;
    check.verdict = count.count == 0 ? PuzzleCheck::NONE : count.count == 1 ? PuzzleCheck::ONE : PuzzleCheck::SEVERAL;

    CountOptions unique;
    unique.limit = 2;
    unique.stop = options.stop;
    if (check.verdict == PuzzleCheck::ONE) {
        const PuzzleRating r = ratePuzzle(puzzle, diagonal, false, options.stop, options.threads);
        if (stopped())
            return check;
        check.status = r.status;
        check.difficulty = r.difficulty;
        check.stars = starsOf(r);
        for (const SetterCell& g : givens) {
            PuzzleLine without = puzzle;
            without.digit[g.col][g.row] = 0;
            const SolutionCount c = countSolutions(without, diagonal, unique);
            if (stopped())
                return check;
            if (c.count == 1)
                check.spare.push_back(g);
        }
        return check;
    }

    if (check.verdict == PuzzleCheck::SEVERAL) {
        PuzzleLine second;
        if (!secondSolution(puzzle, diagonal, count.solution, options.stop, second)) {
            check.stopped = true;
            return check;
        }
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col)
                if (count.solution.digit[col][row] != second.digit[col][row])
                    check.differ.push_back({col, row});
        // Every digit tried is that of a solution, so each leaves at least
        // one; the fewest win, the first in reading order among equals.
        for (const SetterCell& cell : check.differ)
            for (const PuzzleLine* s : {&count.solution, const_cast<const PuzzleLine*>(&second)}) {
                PuzzleLine more = puzzle;
                const int d = s->digit[cell.col][cell.row];
                more.digit[cell.col][cell.row] = static_cast<uint8_t>(d);
                const SolutionCount c = countSolutions(more, diagonal, counting);
                if (stopped())
                    return check;
                if (check.addDigit == 0 || c.count < check.leftAfter) {
                    check.addCell = cell;
                    check.addDigit = d;
                    check.leftAfter = c.count;
                }
                if (check.leftAfter == 1)
                    return check;
            }
        return check;
    }

    // No solution: two equal givens in a unit say it at once; otherwise the
    // givens are taken out one by one while the rest still has none.
    check.clash = repeatedGivens(puzzle, diagonal);
    if (!check.clash.empty())
        return check;
    CountOptions any;
    any.limit = 1;
    any.nodeLimit = CLASH_NODE_LIMIT;
    any.stop = options.stop;
    PuzzleLine kept = puzzle;
    for (const SetterCell& g : givens) {
        PuzzleLine without = kept;
        without.digit[g.col][g.row] = 0;
        const SolutionCount c = countSolutions(without, diagonal, any);
        if (stopped())
            return check;
        if (c.count == 0 && c.complete)
            kept = without;
    }
    check.clash = givenCells(kept);
    return check;
}

MinimizeResult minimizePuzzle(const PuzzleLine& puzzle, const MinimizeRequest& request)
{
    MinimizeResult result;
    result.puzzle = puzzle;
    const int n = puzzle.boxSize * puzzle.boxSize;
    CountOptions unique;
    unique.limit = 2;
    unique.stop = request.stop;
    const SolutionCount first = countSolutions(puzzle, request.diagonal, unique);
    if (isStopped(request.stop)) {
        result.end = MinimizeResult::STOPPED;
        return result;
    }
    if (first.count != 1) {
        result.end = MinimizeResult::NOT_UNIQUE;
        return result;
    }
    const int stars = starsOf(ratePuzzle(puzzle, request.diagonal, false, request.stop, request.threads));

    // Each group's givens, the empty cells of a group left out.
    std::vector<std::vector<SetterCell>> groups;
    for (const auto& group : symmetryGroups(n, request.symmetry)) {
        std::vector<SetterCell> cells;
        for (const auto& [col, row] : group)
            if (puzzle.digit[col][row])
                cells.push_back({col, row});
        if (!cells.empty())
            groups.push_back(cells);
    }
    PuzzleLine current = puzzle;
    CountOptions bounded = unique;
    bounded.nodeLimit = MINIMIZE_NODE_LIMIT;
    // Uniqueness once lost by a group's removal is never won back by taking
    // more away, so such a group stays for good; a group kept for the stars
    // alone gets another look after any other removal.
    for (bool removedOne = true; removedOne;) {
        removedOne = false;
        for (auto it = groups.begin(); it != groups.end();) {
            PuzzleLine next = current;
            for (const SetterCell& c : *it)
                next.digit[c.col][c.row] = 0;
            const SolutionCount count = countSolutions(next, request.diagonal, bounded);
            bool fits = count.count == 1 && count.complete;
            const bool unique1 = fits;
            if (fits && request.keepStars)
                fits = starsOf(ratePuzzle(next, request.diagonal, false, request.stop, request.threads)) == stars;
            if (isStopped(request.stop)) {
                result.end = MinimizeResult::STOPPED;
                result.puzzle = puzzle;
                result.removed = 0;
                return result;
            }
            if (fits) {
                current = next;
                result.removed += static_cast<int>(it->size());
                removedOne = true;
                it = groups.erase(it);
            } else if (!unique1 || !request.keepStars) {
                it = groups.erase(it);
            } else {
                ++it;
            }
        }
    }
    result.puzzle = current;
    result.stars = starsOf(ratePuzzle(current, request.diagonal, false, request.stop, request.threads));
    return result;
}
