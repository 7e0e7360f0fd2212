// SPDX-License-Identifier: MIT
#include "gen/generator.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "gen/counter.h"
#include "gen/random.h"
#include "solver/solver.h"

namespace {

using Clock = std::chrono::steady_clock;

// A proof of uniqueness that needs more guesses than this is not waited for:
// the given stays. The limit is a count, not a time, so that the outcome is
// the same on every machine.
constexpr uint64_t UNIQUENESS_NODE_LIMIT = 20000;
// The first round of the counter-first removal (see takeAwayByCounter)
// stops a proof at this many guesses and comes back to it after the rest.
// Most groups are settled by short proofs; the long ones are the groups
// that can go only once others have gone, or not at all.
constexpr uint64_t QUICK_NODE_LIMIT = 300;

struct Cell {
    uint8_t col, row;
};
using Orbit = std::vector<Cell>;

// The cells grouped by the symmetry: each group's givens stand or go together.
std::vector<Orbit> orbitsOf(int n, Symmetry symmetry)
{
    std::vector<int> seen(static_cast<size_t>(n * n), 0);
    std::vector<Orbit> orbits;
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            if (seen[row * n + col])
                continue;
            const int m = n - 1;
            std::vector<std::pair<int, int>> images{{col, row}};
            switch (symmetry) {
            case Symmetry::None: break;
            case Symmetry::Rotate180: images.push_back({m - col, m - row}); break;
            case Symmetry::Rotate90:
                images.push_back({m - row, col});
                images.push_back({m - col, m - row});
                images.push_back({row, m - col});
                break;
            case Symmetry::Mirror: images.push_back({m - col, row}); break;
            case Symmetry::Diagonals:
                images.push_back({row, col});
                images.push_back({m - row, m - col});
                images.push_back({m - col, m - row});
                break;
            }
            Orbit orbit;
            for (const auto& [c, r] : images)
                if (!seen[r * n + c]) {
                    seen[r * n + c] = 1;
                    orbit.push_back({static_cast<uint8_t>(c), static_cast<uint8_t>(r)});
                }
            orbits.push_back(orbit);
        }
    return orbits;
}

// Why a try stopped before its end.
struct Stopper {
    Clock::time_point deadline;
    const std::atomic<bool>* cancel;
    const std::atomic<int>* winner;  // a lower try already succeeded: this one is not needed
    int index;

    bool operator()() const
    {
        return (cancel && cancel->load(std::memory_order_relaxed)) || Clock::now() >= deadline ||
               winner->load(std::memory_order_relaxed) < index;
    }
};

struct Attempt {
    bool done = false;     // a puzzle as asked
    bool stopped = false;  // ended early: nothing can be said
    PuzzleLine puzzle;
    int difficulty = 0;
    int givens = 0;
    int reachedStars = 0;  // the stars it ended with (0: none)
};

int starsOf(const PuzzleRating& r) { return r.status == STATUS_SOLVED ? starCount(r.difficulty) : 0; }

// At 16 x 16, for the top star level or any rating, the groups are taken
// away by the counter alone and only the board it ends with is rated. There
// nearly every board the automatic solver finishes is rated five stars, and
// each rating of a board close to the end costs as much as hundreds of
// counts; a board with no group left that could go keeps each given for
// uniqueness, so no rating of the boards around it is needed. When the
// solver cannot finish that board, the try gives nothing and the next grid
// is tried.
bool counterFirst(const GenRequest& req) { return req.boxSize == 4 && (req.stars == 5 || req.stars == 0); }

// The counter-first removal: every group goes whose removal the counter
// proves to leave one solution (within UNIQUENESS_NODE_LIMIT guesses, as the
// rated removal). The proofs are first tried with QUICK_NODE_LIMIT, group by
// group. The groups whose proof was cut short are then counted with the full
// limit, all on the board that round left, so that the counts share out over
// threads (the same counts on any number): a group with several solutions
// there has them on every board with fewer givens, and a proof cut short
// again keeps its given, as in the rated removal; a group proven unique goes,
// counted anew when others went before it. False when stopped.
bool takeAwayByCounter(PuzzleLine& puzzle, int& givens, bool diagonal, const std::vector<Orbit>& orbits,
                       const Stopper& stopped, int threads)
{
    auto without = [](PuzzleLine p, const Orbit& orbit) {
        for (const Cell& c : orbit)
            p.digit[c.col][c.row] = 0;
        return p;
    };
    auto provenUnique = [](const SolutionCount& count) { return count.complete && count.count == 1; };
    CountOptions options;
    options.limit = 2;
    options.nodeLimit = QUICK_NODE_LIMIT;
    std::vector<const Orbit*> later;
    for (const Orbit& orbit : orbits) {
        if (stopped())
            return false;
        const PuzzleLine next = without(puzzle, orbit);
        const SolutionCount count = countSolutions(next, diagonal, options);
        if (provenUnique(count)) {
            puzzle = next;
            givens -= static_cast<int>(orbit.size());
        } else if (!count.complete) {
            later.push_back(&orbit);
        }
    }

    options.nodeLimit = UNIQUENESS_NODE_LIMIT;
    const PuzzleLine settled = puzzle;
    std::vector<uint8_t> unique(later.size(), 0);
    std::atomic<size_t> nextCount{0};
    std::atomic<bool> halted{false};
    auto countSome = [&] {
        for (size_t i; (i = nextCount.fetch_add(1)) < later.size();) {
            if (stopped()) {
                halted.store(true);
                return;
            }
            unique[i] = provenUnique(countSolutions(without(settled, *later[i]), diagonal, options));
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && static_cast<size_t>(t) < later.size(); ++t) {
        try {
            helpers.emplace_back(countSome);
        } catch (const std::system_error&) {
            break;
        }
    }
    countSome();
    for (std::thread& t : helpers)
        t.join();
    if (halted.load())
        return false;
    bool changed = false;
    for (size_t i = 0; i < later.size(); ++i) {
        if (!unique[i])
            continue;
        const PuzzleLine next = without(puzzle, *later[i]);
        if (changed && !provenUnique(countSolutions(next, diagonal, options)))
            continue;
        puzzle = next;
        givens -= static_cast<int>(later[i]->size());
        changed = true;
    }
    return true;
}

// One try, a function of the request and its index only: a random complete
// grid, then its givens taken away group by group in random order, each time
// the puzzle stays unique and is still solved with at most the stars asked
// for. When it ends with exactly those stars, the groups that were kept for
// their rating alone are tried again until none can go. ratingThreads: the
// threads each rating may share its trial searches out to (the same result
// on any number); ratingStop: ends a rating early (its try is then not
// needed).
Attempt attempt(const GenRequest& req, int index, const Stopper& stopped, int ratingThreads,
                const std::atomic<bool>* ratingStop)
{
    Attempt out;
    const int n = req.boxSize * req.boxSize;
    GenRandom random(GenRandom::derive(req.seed, static_cast<uint64_t>(index)));

    PuzzleLine empty;
    empty.boxSize = req.boxSize;
    CountOptions fill;
    fill.limit = 1;
    fill.nodeLimit = 100000;
    fill.random = &random;
    const SolutionCount grid = countSolutions(empty, req.diagonal, fill);
    if (grid.count != 1)
        return out;  // no grid within the limit: this try gives nothing

    std::vector<Orbit> orbits = orbitsOf(n, req.symmetry);
    random.shuffle(orbits.data(), orbits.size());

    PuzzleLine puzzle = grid.solution;
    int givens = n * n;
    int difficulty = 0;  // a full grid: nothing to deduce
    CountOptions unique;
    unique.limit = 2;
    unique.nodeLimit = UNIQUENESS_NODE_LIMIT;

    // Tries taking one group away; true when it went.
    auto tryRemove = [&](const Orbit& orbit, bool exactStars, bool& ratedOut) {
        ratedOut = false;
        PuzzleLine next = puzzle;
        for (const Cell& c : orbit)
            next.digit[c.col][c.row] = 0;
        const SolutionCount count = countSolutions(next, req.diagonal, unique);
        if (count.count != 1 || !count.complete)
            return false;  // several solutions, or not proven unique: never again
        // A cancel, or a lower try's success, ends a long rating too; what
        // the try then decides no longer matters.
        const PuzzleRating r = ratePuzzle(next, req.diagonal, false, ratingStop, ratingThreads);
        const int stars = starsOf(r);
        const bool fits = stars > 0 && (req.stars == 0 || (exactStars ? stars == req.stars : stars <= req.stars));
        if (!fits) {
            ratedOut = true;
            return false;
        }
        puzzle = next;
        givens -= static_cast<int>(orbit.size());
        difficulty = r.difficulty;
        return true;
    };

    if (counterFirst(req)) {
        if (!takeAwayByCounter(puzzle, givens, req.diagonal, orbits, stopped, ratingThreads)) {
            out.stopped = true;
            return out;
        }
        const PuzzleRating r = ratePuzzle(puzzle, req.diagonal, false, ratingStop, ratingThreads);
        out.reachedStars = starsOf(r);
        if (out.reachedStars == 0 || (req.stars != 0 && out.reachedStars != req.stars))
            return out;
        out.done = true;
        out.puzzle = puzzle;
        out.difficulty = r.difficulty;
        out.givens = givens;
        return out;
    }

    std::vector<const Orbit*> ratedOut;
    for (const Orbit& orbit : orbits) {
        if (stopped()) {
            out.stopped = true;
            return out;
        }
        bool rated = false;
        if (!tryRemove(orbit, false, rated) && rated)
            ratedOut.push_back(&orbit);
    }
    out.reachedStars = starCount(difficulty);
    if (req.stars != 0 && out.reachedStars != req.stars)
        return out;
    // Uniqueness only gets lost by taking givens away, but a rating may come
    // back within bounds: the groups kept for their rating get another look.
    for (bool removedOne = true; removedOne;) {
        removedOne = false;
        for (auto it = ratedOut.begin(); it != ratedOut.end();) {
            if (stopped()) {
                out.stopped = true;
                return out;
            }
            bool rated = false;
            if (tryRemove(**it, true, rated)) {
                removedOne = true;
                it = ratedOut.erase(it);
            } else if (!rated) {
                it = ratedOut.erase(it);  // no longer unique: it stays for good
            } else {
                ++it;
            }
        }
    }
    out.done = true;
    out.puzzle = puzzle;
    out.difficulty = difficulty;
    out.givens = givens;
    return out;
}

}  // namespace

bool parseSymmetry(std::string_view name, Symmetry& out)
{
    for (Symmetry s : {Symmetry::None, Symmetry::Rotate180, Symmetry::Rotate90, Symmetry::Mirror, Symmetry::Diagonals})
        if (name == symmetryName(s)) {
            out = s;
            return true;
        }
    return false;
}

const char* symmetryName(Symmetry symmetry)
{
    switch (symmetry) {
    case Symmetry::None: return "none";
    case Symmetry::Rotate180: return "rot180";
    case Symmetry::Rotate90: return "rot90";
    case Symmetry::Mirror: return "mirror";
    case Symmetry::Diagonals: return "diagonals";
    }
    return "none";
}

std::vector<std::vector<std::pair<int, int>>> symmetryGroups(int n, Symmetry symmetry)
{
    std::vector<std::vector<std::pair<int, int>>> groups;
    for (const Orbit& orbit : orbitsOf(n, symmetry)) {
        groups.emplace_back();
        for (const auto& c : orbit)
            groups.back().emplace_back(c.col, c.row);
    }
    return groups;
}

GenResult generatePuzzle(const GenRequest& request)
{
    const Clock::time_point start = Clock::now();
    const double budget = std::clamp(request.budgetSeconds, 0.0, 1e7);
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));

    // Tries are numbered; the threads take the next number in turn. The
    // puzzle is that of the lowest-numbered try that succeeds, so it does not
    // depend on how many threads there are or how fast each one runs: a
    // thread keeps going until no number below the best success is left.
    std::atomic<int> next{0};
    std::atomic<int> winner{INT_MAX};
    std::atomic<int> tried{0};
    std::mutex mutex;
    Attempt best;
    int bestIndex = INT_MAX;
    int starsSeen[6] = {};
    int jobs = std::clamp(request.jobs, 1, 256);

    // Each thread's running try and the flag that ends its rating: set when
    // a lower try succeeds (the rating is then not needed) or on a cancel.
    struct Slot {
        std::atomic<bool> stop{false};
        std::atomic<int> index{INT_MAX};
    };
    const std::unique_ptr<Slot[]> slots(new Slot[static_cast<size_t>(jobs)]);
    auto stopSlots = [&](int above) {
        for (int t = 0; t < jobs; ++t)
            if (slots[t].index.load() > above)
                slots[t].stop.store(true);
    };

    // One try and what it found; false when the search is over for this
    // thread.
    auto tryOne = [&](int index, int ratingThreads, Slot& slot) {
        // The flag is cleared before the index is shown, and the index shown
        // before the winner is read: a success that comes meanwhile either
        // is seen here or sees this try.
        slot.stop.store(false);
        slot.index.store(index);
        if (index >= winner.load())
            return false;
        const Stopper stopped{deadline, request.cancel, &winner, index};
        if (stopped())
            return false;
        Attempt a = attempt(request, index, stopped, ratingThreads, &slot.stop);
        const std::lock_guard lock(mutex);
        // A try that ran into a cancel may rest on a rating cut short.
        if (a.stopped || slot.stop.load() || (request.cancel && request.cancel->load()))
            return true;
        ++starsSeen[a.reachedStars];
        const int count = ++tried;
        if (a.done && index < bestIndex) {
            best = a;
            bestIndex = index;
            winner.store(index);
            stopSlots(index);
        }
        if (request.progress)
            request.progress(count);
        return true;
    };
    auto work = [&](int t) {
        while (tryOne(next.fetch_add(1), 1, slots[t])) {}
        slots[t].index.store(INT_MAX);
    };

    // A cancel reaches the ratings under way through their flags.
    std::mutex watchMutex;
    std::condition_variable watchWake;
    bool finished = false;
    std::thread watcher;
    if (request.cancel) {
        try {
            watcher = std::thread([&] {
                std::unique_lock lock(watchMutex);
                while (!watchWake.wait_for(lock, std::chrono::milliseconds(5), [&] { return finished; }))
                    if (request.cancel->load())
                        stopSlots(INT_MIN);  // again and again: a try may start meanwhile
            });
        } catch (const std::system_error&) {
            // Without it a cancel still ends the search between its steps.
        }
    }
    // A 16 x 16 try spends its time in ratings whose trial searches share
    // out well, and it mostly succeeds: the first try runs alone with its
    // ratings (and a counter-first try's long counts) on every thread, and
    // only when it fails do the threads take tries of their own. (On one
    // thread, or at 9 x 9, the threads take tries from the start.)
    if (request.boxSize == 4 && jobs > 1) {
        next.store(1);
        if (!tryOne(0, jobs, slots[0]) || winner.load() == 0)
            jobs = 1;  // stopped, or done: no thread to start
    }
    std::vector<std::thread> helpers;
    for (int t = 1; t < jobs; ++t) {
        try {
            helpers.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;  // the threads running share the work
        }
    }
    work(0);
    for (std::thread& t : helpers)
        t.join();
    if (watcher.joinable()) {
        {
            const std::lock_guard lock(watchMutex);
            finished = true;
        }
        watchWake.notify_one();
        watcher.join();
    }

    GenResult result;
    result.attempts = tried.load();
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (bestIndex != INT_MAX) {
        result.end = GenResult::End::Done;
        result.puzzle = best.puzzle;
        result.difficulty = best.difficulty;
        result.stars = starCount(best.difficulty);
        result.givens = best.givens;
        return result;
    }
    const bool cancelled = request.cancel && request.cancel->load();
    result.end = cancelled ? GenResult::End::Cancelled : GenResult::End::OutOfTime;
    std::string seen;
    for (int s = 1; s <= 5; ++s)
        if (starsSeen[s])
            seen += (seen.empty() ? "" : ", ") + std::to_string(starsSeen[s]) + " with " + std::to_string(s) +
                    (s == 1 ? " star" : " stars");
    result.report = std::string(cancelled ? "cancelled" : "time budget used up") + " after " +
                    std::to_string(result.attempts) + " grids in " + std::to_string(static_cast<int>(result.seconds)) +
                    " s, no puzzle " +
                    (request.stars ? "with " + std::to_string(request.stars) + " stars" : std::string("rated")) +
                    " yet; the grids ended: " + (seen.empty() ? "none finished" : seen);
    return result;
}
