// The fast engine's trial search and solve driver, and its two entry points:
// the window's solve on the program-wide board and the rating of a puzzle
// line.
#include <algorithm>

#include "fastengine.h"
#include "faststate.h"

namespace fastengine {

template <int B, bool D>
void Engine<B, D>::propagate(int c, int d)
{
    watch_ = stopEarly_;
    dead_ = false;
    propagateSweeps(c, d);
    watch_ = false;
    dead_ = false;
}

template <int B, bool D>
void Engine<B, D>::propagateSweeps(int c, int d)
{
    place(c, d);
    status_ = STATUS_NONE;
    for (;;) {
        progress_ = 0;
        if (!dead_)
            sweep();
        if (dead_)
            status_ = STATUS_CONFLICT;
        if (status_ == STATUS_CONFLICT)
            return;
        if (s_.remaining == 0)
            return;
        if (!progress_)
            break;
    }
    status_ = STATUS_UNSOLVABLE;
}

// One solution that keeps to the open marks of the current board, by a
// depth-first search that fills the cell with fewest candidates first; false
// when there is none or the search gives up (a budget of nodes).
template <int B, bool D>
bool Engine<B, D>::findWitness()
{
    UnitDigits<B, D> used;
    uint8_t cells[N * N];
    int count = 0;
    for (int row = 0; row < N; ++row)
        for (int col = 0; col < N; ++col) {
            const int c = cellIndex(col, row);
            if (s_.code[c] == 0) {
                cells[count++] = static_cast<uint8_t>(c);
                continue;
            }
            used.add(col, row, geo_->cellBox[c], static_cast<uint16_t>(1u << (digitOf(s_.code[c]) - 1)));
        }
    auto candidates = [&](int c) {
        return static_cast<uint16_t>(s_.open[c] & ~used.taken(c % MAX_SIZE, c / MAX_SIZE, geo_->cellBox[c]));
    };
    long budget = 20000;
    auto search = [&](auto& self, int filled) -> bool {
        if (filled == count)
            return true;
        if (--budget < 0)
            return false;
        int best = filled;
        uint16_t bestCandidates = 0;
        int bestCount = N + 1;
        for (int i = filled; i < count; ++i) {
            const uint16_t m = candidates(cells[i]);
            const int k = std::popcount(m);
            if (k < bestCount) {
                best = i;
                bestCandidates = m;
                bestCount = k;
                if (k <= 1)
                    break;
            }
        }
        std::swap(cells[filled], cells[best]);
        const int c = cells[filled];
        for (uint16_t m = bestCandidates; m; m &= m - 1) {
            const uint16_t bit = static_cast<uint16_t>(m & -m);
            used.add(c % MAX_SIZE, c / MAX_SIZE, geo_->cellBox[c], bit);
            witness_[c] = static_cast<uint8_t>(std::countr_zero(bit) + 1);
            if (self(self, filled + 1))
                return true;
            used.remove(c % MAX_SIZE, c / MAX_SIZE, geo_->cellBox[c], bit);
        }
        return false;
    };
    std::memset(witness_, 0, sizeof witness_);
    return search(search, 0);
}

template <int B, bool D>
void Engine<B, D>::trialSearch()
{
    const int n = N;
    slotA_ = s_;
    slotAUsed_ = true;
    // A later trial search without a solution in hand: look for one. (On
    // boards that need few trial searches the search costs more than the
    // trials it saves.)
    if (stopEarly_ && !haveWitness_ && trialsSoFar_++ >= 2 && !witnessTried_) {
        witnessTried_ = true;
        haveWitness_ = findWitness();
    }

    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0)
                continue;
            for (uint16_t m = s_.open[c]; m; m &= m - 1) {
                const int k = std::countr_zero(m) + 1;
                if (knownSound(c, k))
                    continue;  // no contradiction: the board would come back unchanged
                propagate(c, k);
                const bool conflict = status_ == STATUS_CONFLICT;
                if (stopEarly_ && !haveWitness_ && s_.remaining == 0) {
                    // A full board, every digit placed where it was open.
                    haveWitness_ = true;
                    for (int i = 0; i < State::CELLS_USED; ++i)
                        witness_[i] = static_cast<uint8_t>(digitOf(s_.code[i]));
                }
                s_ = slotA_;
                if (conflict) {
                    status_ = STATUS_NONE;
                    exclude(c, k);
                    return;
                }
            }
        }

    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0)
                continue;
            for (uint16_t m = s_.open[c]; m; m &= m - 1) {
                const int k = std::countr_zero(m) + 1;
                // Every other cell keeps the solution's digit free of
                // contradiction under this one: never refuted.
                if (knownSound(c, k))
                    continue;
                propagate(c, k);
                slotB_ = s_;
                slotBUsed_ = true;
                for (int col2 = 0; col2 < n; ++col2)
                    for (int row2 = 0; row2 < n; ++row2) {
                        const int c2 = cellIndex(col2, row2);
                        if (c2 == c || s_.code[c2] != 0)
                            continue;
                        const uint16_t candidates = s_.open[c2];
                        if (!candidates)
                            continue;
                        bool refuted = true;
                        for (uint16_t m2 = candidates; m2; m2 &= m2 - 1) {
                            propagate(c2, std::countr_zero(m2) + 1);
                            const bool conflict = status_ == STATUS_CONFLICT;
                            s_ = slotB_;
                            if (!conflict) {
                                refuted = false;
                                break;
                            }
                        }
                        if (refuted) {
                            s_ = slotA_;
                            status_ = STATUS_NONE;
                            exclude(c, k);
                            return;
                        }
                    }
                s_ = slotA_;
            }
        }

    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0 || std::popcount(s_.open[c]) != 2)
                continue;
            const int low = std::countr_zero(s_.open[c]) + 1;
            const int high = 16 - std::countl_zero(s_.open[c]);
            propagate(c, high);
            const bool firstCompleted = s_.remaining == 0;
            s_ = slotA_;
            propagate(c, low);
            if (s_.remaining == 0 && firstCompleted) {
                altDigit_ = high;
                altCol_ = col;
                altRow_ = row;
                status_ = STATUS_MULTIPLE;
                return;
            }
            s_ = slotA_;
        }

    status_ = STATUS_UNSOLVABLE;
}

// The driver loop, from a seeded state.
template <int B, bool D>
void Engine<B, D>::solve()
{
    // A board that already repeats a digit in a unit has no solution.
    if (repeat_)
        status_ = STATUS_CONFLICT;
    while (!repeat_) {
        progress_ = 0;
        sweep();
        if (status_ == STATUS_CONFLICT)
            break;
        if (s_.remaining == 0) {
            status_ = STATUS_SOLVED;
            break;
        }
        if (progress_)
            continue;
        ++s_.difficulty;
        trialSearch();
        if (status_ == STATUS_UNSOLVABLE || status_ == STATUS_MULTIPLE)
            break;
    }
}

template <int B, bool D>
void Engine<B, D>::run()
{
    load();
    stopEarly_ = false;
    witnessTried_ = false;
    haveWitness_ = false;
    solve();

    storeBoard(g_board, s_);
    g_remaining = s_.remaining;
    g_difficulty = s_.difficulty;
    g_status = static_cast<uint8_t>(status_);
    g_progress = progress_;
    if (status_ == STATUS_MULTIPLE) {
        g_altCol = altCol_;
        g_altRow = altRow_;
        g_altDigit = altDigit_;
    }
    if (slotAUsed_) {
        storeBoard(g_snapshotA, slotA_);
        g_snapshotARemaining = slotA_.remaining;
        g_snapshotADifficulty = slotA_.difficulty;
    }
    if (slotBUsed_) {
        storeBoard(g_snapshotB, slotB_);
        g_snapshotBRemaining = slotB_.remaining;
        g_snapshotBDifficulty = slotB_.difficulty;
    }
}

// A fresh board holds every mark open: the givens' digits leave the empty
// cells in seeding, as they do in the window.
template <int B, bool D>
PuzzleRating Engine<B, D>::rate(const PuzzleLine& puzzle, bool withBoard)
{
    begin();
    const int n = N;
    const uint16_t all = static_cast<uint16_t>((1u << n) - 1);
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            const int d = puzzle.digit[col][row];
            s_.code[c] = static_cast<uint8_t>(d ? GIVEN_BASE + d : 0);
            s_.open[c] = all;
        }
    seed(true);
    stopEarly_ = true;
    witnessTried_ = false;
    haveWitness_ = false;
    trialsSoFar_ = 0;
    status_ = STATUS_NONE;
    progress_ = 0;
    altCol_ = altRow_ = altDigit_ = 0;
    solve();

    PuzzleRating result;
    result.status = status_;
    result.difficulty = s_.difficulty;
    result.remaining = s_.remaining;
    if (status_ == STATUS_MULTIPLE) {
        result.altCol = altCol_;
        result.altRow = altRow_;
        result.altDigit = altDigit_;
    }
    result.board.boxSize = B;
    if (withBoard)
        for (int col = 0; col < n; ++col)
            for (int row = 0; row < n; ++row)
                result.board.digit[col][row] = static_cast<uint8_t>(digitOf(s_.code[cellIndex(col, row)]));
    return result;
}

}  // namespace fastengine

using fastengine::Engine;

void fastSolvePuzzle()
{
    // About 8 KiB of state and snapshots each: kept off the stack.
    const bool diagonal = g_diagonal == 1;
    if (g_boxSize == 4) {
        if (diagonal) {
            static Engine<4, true> engine;
            engine.run();
        } else {
            static Engine<4, false> engine;
            engine.run();
        }
    } else if (diagonal) {
        static Engine<3, true> engine;
        engine.run();
    } else {
        static Engine<3, false> engine;
        engine.run();
    }
}

PuzzleRating ratePuzzle(const PuzzleLine& puzzle, bool diagonal, bool withBoard)
{
    if (puzzle.boxSize == 4) {
        if (diagonal) {
            thread_local Engine<4, true> engine;
            return engine.rate(puzzle, withBoard);
        }
        thread_local Engine<4, false> engine;
        return engine.rate(puzzle, withBoard);
    }
    if (diagonal) {
        thread_local Engine<3, true> engine;
        return engine.rate(puzzle, withBoard);
    }
    thread_local Engine<3, false> engine;
    return engine.rate(puzzle, withBoard);
}

