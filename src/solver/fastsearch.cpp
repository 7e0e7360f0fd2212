// SPDX-License-Identifier: MIT
// The fast engine's trial search and solve driver, and its two entry points:
// the window's solve on the program-wide board and the rating of a puzzle
// line.
#include <algorithm>
#include <atomic>
#include <climits>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include "solver/fastengine.h"
#include "solver/faststate.h"
#include "solver/processors.h"

namespace fastengine {

template <int B, bool D>
void Engine<B, D>::propagate(int c, int d, bool mayStop)
{
    watch_ = mayStop;
    dead_ = false;
    propagateSweeps(c, d);
    watch_ = false;
    dead_ = false;
}

// The empty cells of a state as band words. Without a contradiction every
// empty cell has an open mark.
template <int B, bool D>
void Engine<B, D>::emptyCells(const State& st, uint64_t (&empty)[B]) const
{
    for (int w = 0; w < B; ++w) {
        uint64_t any = 0;
        for (int d = 0; d < N; ++d)
            any |= st.band[d][w];
        empty[w] = any;
    }
}

// Whether the state a propagation left without a contradiction is closed
// under the passes in full. If so, placing any digit it filled in, on the
// state the propagation began from, never leads to a contradiction: every
// pass made from there keeps, cell by cell, all the candidates this state
// has (a single there is filled here with the same digit, a pair or a
// box/line finding there takes nothing this state still has open), so no
// cell ever loses its last candidate. The same holds for any closed state
// with fewer candidates than this one (see settle).
// That holds when no pass has anything left to do here. A sweep without
// progress shows it for the singles and the box/line pass, which stop only
// at a change; but the pair pass stops at the first pair even when that pair
// takes nothing, so a later pair may still have marks to take, and a unit
// that has no room left for a digit it lacks goes unnoticed by every pass.
// Both are checked.
template <int B, bool D>
bool Engine<B, D>::settled() const
{
    if (s_.remaining == 0)
        return true;  // a full board
    // Every naked pair takes nothing: its two digits are open in its two
    // cells only.
    if (visitTakingPairs([](int, int, int) { return true; }))
        return false;
    return everyDigitFits();
}

// Every digit stands or is open in every unit.
template <int B, bool D>
bool Engine<B, D>::everyDigitFits() const
{
    const uint64_t units = geo_->unitCount == 64 ? ~uint64_t{0} : (uint64_t{1} << geo_->unitCount) - 1;
    for (int d = 0; d < N; ++d)
        if (unitsWithNone(d) & ~s_.placedUnits[d] & units)
            return false;
    return true;
}

// Visits the naked pairs that have a mark to take from a third cell of their
// unit, unit by unit: visit(u, a, b) for the pair cells a and b of unit u.
// Stops at the first visit that returns true, and returns whether one did.
// A visit may take marks: the pairs after it are read afresh. Units outside
// pairUnits hold no pair.
template <int B, bool D>
template <typename Visit>
bool Engine<B, D>::visitTakingPairs(Visit&& visit) const
{
    for (uint64_t units = s_.pairUnits; units; units &= units - 1) {
        const int u = std::countr_zero(units);
        uint64_t inUnit[CELL_WORDS];
        int bivalue = 0;
        for (int w = 0; w < CELL_WORDS; ++w) {
            inUnit[w] = s_.pairCells[w] & geo_->unitCellBits[u][w];
            bivalue += std::popcount(inUnit[w]);
        }
        if (bivalue < 2)
            continue;
        uint8_t at[MAX_SIZE];
        int count = 0;
        for (int w = 0; w < CELL_WORDS; ++w)
            for (uint64_t m = inUnit[w]; m; m &= m - 1)
                at[count++] = static_cast<uint8_t>(w * 64 + std::countr_zero(m));
        for (int a = 0; a + 1 < count; ++a)
            for (int b = a + 1; b < count; ++b) {
                const uint16_t pair = s_.open[at[a]];
                if (pair == s_.open[at[b]] && std::popcount(pair) == 2 && !pairTakesNothing(pair, u) &&
                    visit(u, at[a], at[b]))
                    return true;
            }
    }
    return false;
}

// Takes from the other cells of each unit the two digits of every naked pair
// there that has them open elsewhere; the pair pass takes only the first
// pair it finds, and stops at it again while it takes nothing. Whether a
// mark was taken.
template <int B, bool D>
bool Engine<B, D>::takeEveryPair()
{
    bool took = false;
    visitTakingPairs([&](int u, int a, int b) {
        const uint16_t pair = s_.open[a];
        const uint8_t* cells = geo_->unitCell[u];
        for (int k = 0; k < geo_->unitSize[u]; ++k) {
            const int x = cells[k];
            if (x == a || x == b || s_.code[x] != 0)
                continue;
            if (const uint16_t hit = s_.open[x] & pair) {
                dropOpen(x, hit);
                took = true;
            }
        }
        return false;
    });
    return took;
}

// settled, for a state that may not be closed yet: takes what every naked
// pair has to take and runs the sweeps again, until the state is closed or
// a contradiction shows. The state it ends in has fewer candidates than the
// one the propagation left, so when closed it proves the same (see settled),
// and often more, as it fills in more cells. The status and the progress
// flag stay as the propagation left them.
template <int B, bool D>
bool Engine<B, D>::settle()
{
    if (s_.remaining == 0)
        return true;
    const int status = status_;
    const int progress = progress_;
    watch_ = true;
    dead_ = false;
    status_ = STATUS_NONE;
    while (status_ != STATUS_CONFLICT && s_.remaining != 0 && takeEveryPair())
        sweepUntilStill();
    const bool clear = status_ != STATUS_CONFLICT;
    watch_ = false;
    dead_ = false;
    status_ = status;
    progress_ = progress;
    return clear && (s_.remaining == 0 || everyDigitFits());
}

// Sweeps until one makes no progress, the board is full, or a contradiction
// shows (status_ turns STATUS_CONFLICT; a cell emptied while watch_ is on
// counts as one at once).
template <int B, bool D>
void Engine<B, D>::sweepUntilStill()
{
    for (;;) {
        progress_ = 0;
        if (!dead_)
            sweep();
        if (dead_)
            status_ = STATUS_CONFLICT;
        if (status_ == STATUS_CONFLICT || s_.remaining == 0 || !progress_)
            return;
    }
}

template <int B, bool D>
void Engine<B, D>::propagateSweeps(int c, int d)
{
    place(c, d);
    status_ = STATUS_NONE;
    sweepUntilStill();
    if (status_ != STATUS_CONFLICT && s_.remaining != 0)
        status_ = STATUS_UNSOLVABLE;
}

// One solution that keeps to the open marks of the current board, by a
// depth-first search that fills a cell with fewest candidates and lets the
// passes deduce what follows; false when there is none or the search gives
// up (a budget of propagations). The board, the status and the progress
// flag are left as they were.
template <int B, bool D>
bool Engine<B, D>::findWitness()
{
    const State start = s_;
    const int status = status_;
    const int progress = progress_;
    std::vector<State> stack;
    long budget = B == 3 ? 2000 : 20000;
    auto search = [&](auto& self) -> bool {
        int best = -1;
        int bestCount = N + 1;
        for (int c = 0; c < State::CELLS_USED; ++c)
            if (s_.code[c] == 0) {
                const int k = std::popcount(s_.open[c]);
                if (k < bestCount) {
                    best = c;
                    bestCount = k;
                    if (k <= 2)
                        break;
                }
            }
        stack.push_back(s_);
        for (uint16_t m = s_.open[best]; m; m &= m - 1) {
            if (--budget < 0)
                break;
            propagate(best, std::countr_zero(m) + 1, true);
            if (status_ != STATUS_CONFLICT && (s_.remaining == 0 || self(self))) {
                for (int i = 0; i < State::CELLS_USED; ++i)
                    witness_[i] = static_cast<uint8_t>(digitOf(s_.code[i]));
                stack.pop_back();
                return true;
            }
            s_ = stack.back();
        }
        stack.pop_back();
        return false;
    };
    const bool found = search(search);
    s_ = start;
    status_ = status;
    progress_ = progress;
    return found;
}

// The units (bits in unit order) in which a digit's row of counts is at
// least 1 and below the limit's byte for the unit.
static uint64_t unitsBelow(const uint8_t* counts, const uint8_t* limits, int bytes)
{
    uint64_t mask = 0;
#ifdef __SSE2__
    for (int k = 0; k < bytes / 16; ++k) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(counts + 16 * k));
        const __m128i limit = _mm_load_si128(reinterpret_cast<const __m128i*>(limits + 16 * k));
        // v >= limit exactly when limit - v saturates to zero.
        const __m128i out = _mm_or_si128(_mm_cmpeq_epi8(_mm_subs_epu8(limit, v), _mm_setzero_si128()),
                                         _mm_cmpeq_epi8(v, _mm_setzero_si128()));
        mask |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(out))} << (16 * k);
    }
#else
    for (int u = 0; u < bytes; ++u)
        mask |= uint64_t{counts[u] != 0 && counts[u] < limits[u]} << u;
#endif
    return mask;
}

// The test of quietPlacement for the slot now in s_, a state the sweeps
// left without progress.
template <int B, bool D>
void Engine<B, D>::prepareQuiet()
{
    Quiet& q = quiet_;
    q.usable = false;
    for (int w = 0; w < CELL_WORDS; ++w)
        if (s_.fewCells[w])
            return;
    // Per band bit, whether one digit or more has it open, two or more,
    // three or more, four or more.
    uint64_t one[B] = {}, two[B] = {}, three[B] = {}, four[B] = {};
    for (int d = 0; d < N; ++d)
        for (int w = 0; w < B; ++w) {
            const uint64_t open = s_.band[d][w];
            four[w] |= three[w] & open;
            three[w] |= two[w] & open;
            two[w] |= one[w] & open;
            one[w] |= open;
        }
    for (int w = 0; w < B; ++w)
        q.low[w] = one[w] & ~four[w];
    q.thinOwnDigits = 0;
    q.thinReady = 0;
    for (int d = 0; d < N; ++d) {
        q.thinUnits[d] = unitsBelow(s_.count[d], geo_->unitQuiet, State::UNIT_BYTES);
        q.thinOwnUnits[d] = unitsBelow(s_.count[d], geo_->unitQuietOwn, State::UNIT_BYTES);
        q.thinOwnDigits |= static_cast<uint16_t>(uint16_t{q.thinOwnUnits[d] != 0} << d);
    }
    q.usable = true;
}

// Whether assuming k in the empty cell c of the slot prepared is known to end
// at once without a contradiction, as its propagation would: placing k takes
// only k from c's peers and c's other marks from c's units. When no peer with
// k open keeps fewer than three marks, no naked single, contradiction or new
// pair comes of it (so the pair pass finds what it found on the slot, which
// took nothing); when no unit that loses an open cell falls below its
// unitQuiet (the units of c itself lose every open k and stand at none), no
// hidden single and no box/line finding comes of it either. c itself must
// not be a pair cell, whose pair would go with it.
template <int B, bool D>
bool Engine<B, D>::quietPlacement(int c, int k)
{
    Quiet& q = quiet_;
    const int e = k - 1;
    const uint16_t bit = static_cast<uint16_t>(1u << e);
    if (!q.usable || std::popcount(s_.open[c]) < 3)
        return false;
    uint64_t peers[B], hit = 0;
    for (int w = 0; w < B; ++w) {
        peers[w] = s_.band[e][w] & geo_->peerBands[c][w];
        hit |= peers[w] & q.low[w];
    }
    if (hit)
        return false;
    if (q.thinUnits[e]) {
        // The cells with k open in k's thin units, worked out once per slot.
        if (!(q.thinReady & bit)) {
            uint64_t thin[B] = {};
            for (uint64_t m = q.thinUnits[e]; m; m &= m - 1)
                for (int w = 0; w < B; ++w)
                    thin[w] |= geo_->unitBandBits[std::countr_zero(m)][w];
            for (int w = 0; w < B; ++w)
                q.thin[e][w] = thin[w] & s_.band[e][w];
            q.thinReady |= bit;
        }
        for (int w = 0; w < B; ++w)
            hit |= peers[w] & q.thin[e][w];
        if (hit)
            return false;
    }
    // c's other marks in units with few cells: none may leave a unit with
    // one open cell, nor c's box with a box/line finding.
    const uint64_t units = geo_->cellUnitMask[c];
    for (uint16_t m = static_cast<uint16_t>(s_.open[c] & q.thinOwnDigits & ~bit); m; m &= m - 1) {
        const int own = std::countr_zero(m);
        if ((q.thinOwnUnits[own] & units) && !quietWithout(c, own))
            return false;
    }
    return true;
}

// quietPlacement, and when it holds, the status and progress flag the
// propagation it stands for would leave.
template <int B, bool D>
bool Engine<B, D>::passesQuietly(int c, int k)
{
    if (!quietPlacement(c, k))
        return false;
    status_ = STATUS_UNSOLVABLE;
    progress_ = 0;
    return true;
}

// Whether taking digit index e from cell c, and nothing else, leaves every
// unit of c with e open in two cells or more and c's box without a box/line
// finding for e.
template <int B, bool D>
bool Engine<B, D>::quietWithout(int c, int e) const
{
    const uint8_t* counts = s_.count[e];
    const uint8_t* units = geo_->cellUnit[c];
    for (int k = 0; k < geo_->cellUnitCount[c]; ++k)
        if (counts[units[k]] < 3)
            return false;
    const int box = geo_->cellBox[c], bc = box / B, br = box % B;
    const uint64_t* bands = s_.band[e];
    const uint64_t inBox = bands[br] & geo_->boxColumnsMask[bc] & ~geo_->cellLaneBit[c];
    if (std::popcount(inBox) > B)
        return true;
    int line = 0;
    return boxLineCell(bc, br, e, inBox, line) < 0;
}

// Notes a settled state without contradiction (s_) that filled the cells
// empty in slot A (emptyA) and no longer empty now: under each digit it
// filled in, all of them are known to have a digit free of contradiction.
// The state is kept for the trial searches to come, with its candidates
// only where slot A still had some (the cells filled there are never asked
// about again).
template <int B, bool D>
void Engine<B, D>::noteSettled(const uint64_t (&emptyA)[B], const uint64_t (&emptyNow)[B])
{
    uint64_t filled[B];
    for (int w = 0; w < B; ++w)
        filled[w] = emptyA[w] & ~emptyNow[w];
    Candidates& kept = keepSlot();
    std::memcpy(kept.cell, s_.open, sizeof kept.cell);
    for (int w = 0; w < B; ++w)
        for (uint64_t f = filled[w]; f; f &= f - 1) {
            const int x = geo_->bandCell[w][std::countr_zero(f)];
            const int d = digitOf(s_.code[x]);
            kept.cell[x] = static_cast<uint16_t>(1u << (d - 1));
            addSoundUnder(x, d, filled);
        }
}

// Where the next settled state goes: a new one, or the oldest one kept.
template <int B, bool D>
typename Engine<B, D>::Candidates& Engine<B, D>::keepSlot()
{
    if (settledStates_.size() < settledMax_) {
        // Room for all at the first growth: the pages are touched only as
        // states come, and no growth copies them again.
        if (settledStates_.size() == settledStates_.capacity())
            settledStates_.reserve(settledMax_);
        return settledStates_.emplace_back();
    }
    Candidates& slot = settledStates_[settledNext_];
    settledNext_ = (settledNext_ + 1) % settledStates_.size();
    return slot;
}

// Slot A loses candidate k of cell c.
template <int B, bool D>
void Engine<B, D>::forgetSettledWith(int c, int k)
{
    const uint16_t bit = static_cast<uint16_t>(1u << (k - 1));
    std::erase_if(settledStates_, [&](const Candidates& x) { return (x.cell[c] & bit) != 0; });
    if (settledNext_ >= settledStates_.size())
        settledNext_ = 0;
}

// What the settled states kept from earlier trial searches prove under the
// new slot A: the digits of its empty cells whose assumption has no
// contradiction (sound), and soundUnder_.
template <int B, bool D>
void Engine<B, D>::soundFromSettled(const uint64_t (&emptyA)[B], uint16_t* sound)
{
    for (const Candidates& x : settledStates_) {
        uint64_t filled[B];
        for (int w = 0; w < B; ++w) {
            filled[w] = 0;
            for (uint64_t f = emptyA[w]; f; f &= f - 1) {
                const int y = geo_->bandCell[w][std::countr_zero(f)];
                if (std::has_single_bit(x.cell[y]))
                    filled[w] |= f & -f;
            }
        }
        for (int w = 0; w < B; ++w)
            for (uint64_t f = filled[w]; f; f &= f - 1) {
                const int y = geo_->bandCell[w][std::countr_zero(f)];
                sound[y] |= x.cell[y];
                addSoundUnder(y, std::countr_zero(x.cell[y]) + 1, filled);
            }
    }
}

// Whether assuming k in cell c on slot A is refuted: the first cell, in
// order, every candidate of which then leads to a contradiction (-1: none).
// Leaves slot B as the assumption left it. Which refuted cell is found first
// makes no difference to the solve, so cells known to have a candidate
// without contradiction are passed over, except in order (inOrder), where
// every propagation runs in full as the window's solve leaves the last one's
// counters on the board.
template <int B, bool D>
int Engine<B, D>::refutingCell(int c, int k, bool inOrder, const uint64_t (&emptyA)[B],
                               const std::atomic<int>* passedBy, int index)
{
    propagate(c, k, stopEarly_);
    slotB_ = s_;
    slotBUsed_ = true;
    uint64_t emptyB[B];
    emptyCells(slotB_, emptyB);
    uint64_t known[B] = {};
    const bool quiet = !inOrder && B == 4 && shortcuts_.quietTrials && status_ != STATUS_CONFLICT;
    if (!inOrder) {
        soundUnderOf(c, k, emptyB, known);
        if (quiet)
            prepareQuiet();
    }
    for (int col2 = 0; col2 < N; ++col2)
        for (int row2 = 0; row2 < N; ++row2) {
            const int c2 = cellIndex(col2, row2);
            if (c2 == c || s_.code[c2] != 0)
                continue;
            const uint16_t candidates = s_.open[c2];
            if (!candidates)
                continue;
            if (!inOrder && (known[geo_->cellBand[c2]] & geo_->cellLaneBit[c2]))
                continue;
            if (passedBy && passedBy->load(std::memory_order_relaxed) < index)
                return -1;
            bool refuted = true;
            for (uint16_t m2 = candidates; m2; m2 &= m2 - 1) {
                if (quiet && passesQuietly(c2, std::countr_zero(m2) + 1)) {
                    refuted = false;  // and slot B is left as it was
                    break;
                }
                propagate(c2, std::countr_zero(m2) + 1, !inOrder);
                const bool conflict = status_ == STATUS_CONFLICT;
                if (!conflict && !inOrder && slotB_.remaining - s_.remaining > 1 && closedState()) {
                    uint64_t empty[B];
                    emptyCells(s_, empty);
                    for (int w = 0; w < B; ++w)
                        known[w] |= emptyB[w] & ~empty[w];
                    noteSettled(emptyA, empty);
                }
                s_ = slotB_;
                if (!conflict) {
                    refuted = false;
                    break;
                }
            }
            if (refuted)
                return c2;
        }
    return -1;
}

// A helper engine takes slot A and what is known under it from the main one.
template <int B, bool D>
void Engine<B, D>::startFrom(const Engine& main)
{
    geo_ = main.geo_;
    under_ = main.under_;
    soundUnderUsed_.clear();
    settledStates_.clear();
    settledNext_ = 0;
    settledMax_ = HELPER_SETTLED_MAX;
    slotA_ = main.slotA_;
    s_ = slotA_;
    stopEarly_ = main.stopEarly_;
    stop_ = main.stop_;
    shortcuts_ = main.shortcuts_;
    steps_ = nullptr;
    watch_ = dead_ = false;
}

// The first of the given first assumptions (cell * 16 + digit index) that is
// refuted, and its refuted cell; -1 when none is. The threads take them in
// order, and one whose number is past a refuted one is not looked at, so the
// answer does not depend on how many threads there are or how fast each runs.
template <int B, bool D>
int Engine<B, D>::firstRefuted(std::span<const uint16_t> firsts, const uint64_t (&emptyA)[B], int& refuted)
{
    const int count = static_cast<int>(firsts.size());
    std::atomic<int> next{0};
    std::atomic<int> best{INT_MAX};
    std::vector<int> refutedCell(firsts.size(), -1);
    auto work = [&](Engine& e) {
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || i > best.load() || e.stopRequested())
                return;
            const uint16_t first = firsts[static_cast<size_t>(i)];
            const int c2 = e.refutingCell(first >> 4, (first & 15) + 1, false, emptyA, &best, i);
            e.s_ = e.slotA_;
            if (c2 >= 0) {
                refutedCell[static_cast<size_t>(i)] = c2;
                int was = best.load();
                while (i < was && !best.compare_exchange_weak(was, i)) {}
            }
        }
    };
    const int helpers = threads_ - 1;
    while (static_cast<int>(workers_.size()) < helpers)
        workers_.push_back(std::make_unique<Engine>());
    std::vector<std::thread> threads;
    for (int h = 0; h < helpers; ++h) {
        workers_[static_cast<size_t>(h)]->startFrom(*this);
        try {
            threads.emplace_back(work, std::ref(*workers_[static_cast<size_t>(h)]));
        } catch (const std::system_error&) {
            break;  // the threads running share the work
        }
    }
    work(*this);
    for (std::thread& t : threads)
        t.join();
    // What the helpers settled holds under slot A as well.
    for (size_t h = 0; h < threads.size(); ++h) {
        for (const Candidates& x : workers_[h]->settledStates_)
            keepSlot() = x;
        const std::vector<int>& keys = workers_[h]->soundUnderUsed_;
        soundUnderUsed_.insert(soundUnderUsed_.end(), keys.begin(), keys.end());
    }
    const int i = best.load();
    if (i == INT_MAX)
        return -1;
    refuted = refutedCell[static_cast<size_t>(i)];
    return i;
}

template <int B, bool D>
SolveStep Engine<B, D>::trialSearch()
{
    const int n = N;
    slotA_ = s_;
    slotAUsed_ = true;
    // A later trial search without a solution in hand: look for one. (On
    // boards that need few trial searches the search costs more than the
    // trials it saves.)
    if (!haveWitness_ && trialsSoFar_++ >= 2 && !witnessTried_) {
        witnessTried_ = true;
        haveWitness_ = findWitness();
    }
    uint64_t emptyA[B];
    emptyCells(slotA_, emptyA);
    // Digits whose assumption is known to end without a contradiction, from
    // the settled propagations so far.
    uint16_t sound[State::CELLS_USED];
    std::memset(sound, 0, sizeof sound);
    clearSoundUnder();
    soundFromSettled(emptyA, sound);
    // Ends the search early at a stop request.
    auto stopped = [this] {
        status_ = STATUS_UNSOLVABLE;
        return SolveStep::of(SolveStep::TRIAL_NOTHING, -1, -1, 0);
    };
    // Slot A back on the board without candidate k of cell c.
    auto excludeFromSlotA = [this](int c, int k) {
        s_ = slotA_;
        status_ = STATUS_NONE;
        exclude(c, k);
        forgetSettledWith(c, k);
    };

    const bool quiet = B == 4 && shortcuts_.quietTrials;
    if (quiet)
        prepareQuiet();
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0)
                continue;
            if (stopRequested())
                return stopped();
            for (uint16_t m = static_cast<uint16_t>(s_.open[c] & ~sound[c]); m; m &= m - 1) {
                const int k = std::countr_zero(m) + 1;
                if (knownSound(c, k))
                    continue;  // no contradiction: the board would come back unchanged
                if (quiet && passesQuietly(c, k))
                    continue;  // nor here: it fills its cell only, which proves nothing
                propagate(c, k, true);
                const bool conflict = status_ == STATUS_CONFLICT;
                if (!conflict) {
                    if (!haveWitness_ && s_.remaining == 0) {
                        // A full board, every digit placed where it was open.
                        haveWitness_ = true;
                        for (int i = 0; i < State::CELLS_USED; ++i)
                            witness_[i] = static_cast<uint8_t>(digitOf(s_.code[i]));
                    }
                    // A propagation that filled only its own cell proves
                    // nothing new.
                    uint64_t empty[B];
                    if (slotA_.remaining - s_.remaining > 1 && (emptyCells(s_, empty), settled())) {
                        for (int w = 0; w < B; ++w)
                            for (uint64_t f = emptyA[w] & ~empty[w]; f; f &= f - 1) {
                                const int x = geo_->bandCell[w][std::countr_zero(f)];
                                sound[x] |= static_cast<uint16_t>(1u << (digitOf(s_.code[x]) - 1));
                            }
                        noteSettled(emptyA, empty);
                    }
                }
                s_ = slotA_;
                if (conflict) {
                    excludeFromSlotA(c, k);
                    return SolveStep::of(SolveStep::TRIAL_CONTRADICTION, col, row, k);
                }
            }
        }

    // The last first assumption of the two-level phase, and whether the
    // counters of its last propagation stay on the board: when the
    // two-candidate test below has no cell to try.
    int lastCell = -1, lastDigit = 0;
    for (int col = n - 1; col >= 0 && lastCell < 0; --col)
        for (int row = n - 1; row >= 0; --row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] == 0 && s_.open[c]) {
                lastCell = c;
                lastDigit = 16 - std::countl_zero(s_.open[c]);
                break;
            }
        }
    bool anyPair = false;
    for (int w = 0; w < CELL_WORDS; ++w)
        anyPair |= s_.pairCells[w] != 0;
    const bool lastInOrder = !stopEarly_ && !anyPair;

    // The first assumptions to look at, in order. Every other cell keeps
    // the solution's digit free of contradiction under such a one: never
    // refuted. (Slot B holds the last one whatever it is.)
    std::vector<uint16_t> firsts;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0)
                continue;
            for (uint16_t m = s_.open[c]; m; m &= m - 1) {
                const int k = std::countr_zero(m) + 1;
                const bool last = c == lastCell && k == lastDigit;
                if (!knownSound(c, k) || (!stopEarly_ && last))
                    firsts.push_back(static_cast<uint16_t>(c * 16 + k - 1));
            }
        }
    // First assumption k of cell c refuted by cell c2.
    auto refuted = [&](int c, int k, int c2) {
        excludeFromSlotA(c, k);
        return SolveStep::of(SolveStep::TRIAL_REFUTED, c % MAX_SIZE, c / MAX_SIZE, k)
            .second(c2 % MAX_SIZE, c2 / MAX_SIZE);
    };
    // On several threads, all but the last one, whose propagations run in
    // order on this engine.
    size_t from = 0;
    if (threads_ > 1 && B == 4 && firsts.size() >= PARALLEL_FIRSTS) {
        size_t spread = firsts.size();
        if (firsts.back() == lastCell * 16 + lastDigit - 1)
            --spread;
        int c2 = -1;
        const int i = firstRefuted(std::span(firsts.data(), spread), emptyA, c2);
        if (stopRequested())
            return stopped();
        if (i >= 0) {
            const int c = firsts[static_cast<size_t>(i)] >> 4, k = (firsts[static_cast<size_t>(i)] & 15) + 1;
            // Slot B as the first assumption left it.
            propagate(c, k, stopEarly_);
            slotB_ = s_;
            slotBUsed_ = true;
            return refuted(c, k, c2);
        }
        from = spread;
    }
    int lastChecked = -1;
    for (size_t i = from; i < firsts.size(); ++i) {
        const int c = firsts[i] >> 4, k = (firsts[i] & 15) + 1;
        if (c != lastChecked && stopRequested())
            return stopped();
        lastChecked = c;
        const bool last = c == lastCell && k == lastDigit;
        const int c2 = refutingCell(c, k, last && lastInOrder, emptyA);
        s_ = slotA_;
        if (c2 >= 0)
            return refuted(c, k, c2);
    }

    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0 || std::popcount(s_.open[c]) != 2)
                continue;
            const int low = std::countr_zero(s_.open[c]) + 1;
            const int high = 16 - std::countl_zero(s_.open[c]);
            propagate(c, high, true);
            const bool firstCompleted = s_.remaining == 0;
            s_ = slotA_;
            propagate(c, low, stopEarly_);
            if (s_.remaining == 0 && firstCompleted) {
                altDigit_ = high;
                altCol_ = col;
                altRow_ = row;
                status_ = STATUS_MULTIPLE;
                return SolveStep::of(SolveStep::TRIAL_TWO_SOLUTIONS, col, row, low).second(-1, -1, high);
            }
            s_ = slotA_;
        }

    status_ = STATUS_UNSOLVABLE;
    return SolveStep::of(SolveStep::TRIAL_NOTHING, -1, -1, 0);
}

// The driver loop, from a seeded state.
template <int B, bool D>
void Engine<B, D>::solve()
{
    // A board that already repeats a digit in a unit has no solution.
    if (repeat_) {
        status_ = STATUS_CONFLICT;
        // Only the window's solve records, and its board is still g_board.
        SolveStep repeat;
        if (steps_ && findRepeatedDigit(repeat))
            steps_->add(repeat);
    }
    while (!repeat_) {
        progress_ = 0;
        if (steps_) {
            ++steps_->sweep;
            sweep<true>();
        } else {
            sweep();
        }
        if (status_ == STATUS_CONFLICT)
            break;
        if (s_.remaining == 0) {
            status_ = STATUS_SOLVED;
            break;
        }
        if (progress_)
            continue;
        ++s_.difficulty;
        // The sweeps that follow assumptions are thrown away with their
        // states: only the conclusion is a step of the solve.
        SolveSteps* const steps = steps_;
        steps_ = nullptr;
        const SolveStep found = trialSearch();
        steps_ = steps;
        if (steps_)
            steps_->add(found);
        if (status_ == STATUS_UNSOLVABLE || status_ == STATUS_MULTIPLE)
            break;
    }
}

template <int B, bool D>
void Engine<B, D>::run(const SolveOptions& options)
{
    load();
    stopEarly_ = false;
    threads_ = B == 4 ? solveThreads() : 1;  // only a 16 x 16 search shares its work out
    witnessTried_ = false;
    haveWitness_ = false;
    trialsSoFar_ = 0;
    steps_ = options.steps;
    stop_ = options.stop;
    shortcuts_ = options.shortcuts;
    solve();
    stop_ = nullptr;
    steps_ = nullptr;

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
PuzzleRating Engine<B, D>::rate(const PuzzleLine& puzzle, bool withBoard, const std::atomic<bool>* stop, int threads,
                                FastShortcuts shortcuts)
{
    shortcuts_ = shortcuts;
    threads_ = std::clamp(threads, 1, static_cast<int>(MAX_THREADS));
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
    stop_ = stop;
    solve();
    stop_ = nullptr;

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

void fastSolvePuzzle(const SolveOptions& options)
{
    // About 8 KiB of state and snapshots each: kept off the stack.
    const bool diagonal = g_diagonal == 1;
    if (g_boxSize == 4) {
        if (diagonal) {
            static Engine<4, true> engine;
            engine.run(options);
        } else {
            static Engine<4, false> engine;
            engine.run(options);
        }
    } else if (diagonal) {
        static Engine<3, true> engine;
        engine.run(options);
    } else {
        static Engine<3, false> engine;
        engine.run(options);
    }
}

int solveThreads() { return std::min(availableProcessors(), static_cast<int>(Engine<4, false>::MAX_THREADS)); }

PuzzleRating ratePuzzle(const PuzzleLine& puzzle, bool diagonal, bool withBoard, const std::atomic<bool>* stop,
                        int threads, FastShortcuts shortcuts)
{
    if (puzzle.boxSize == 4) {
        if (diagonal) {
            thread_local Engine<4, true> engine;
            return engine.rate(puzzle, withBoard, stop, threads, shortcuts);
        }
        thread_local Engine<4, false> engine;
        return engine.rate(puzzle, withBoard, stop, threads, shortcuts);
    }
    if (diagonal) {
        thread_local Engine<3, true> engine;
        return engine.rate(puzzle, withBoard, stop, threads, shortcuts);
    }
    thread_local Engine<3, false> engine;
    return engine.rate(puzzle, withBoard, stop, threads, shortcuts);
}
