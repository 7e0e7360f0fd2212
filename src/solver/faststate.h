// SPDX-License-Identifier: MIT
// The fast engine's state and tables, shared by its sources:
// fastgeometry.cpp (the tables), fastplacement.cpp (seeding, placing,
// loading and storing the board), fastpasses.cpp (the four passes) and
// fastsearch.cpp (trial search, driver and the entry points).
//
// The fast engine. It runs the same driver, passes and trial search as the
// reference code, in the same orders and with the same early returns, on a
// compact copy of the board:
//
//  - the open marks of a cell are one bit set, so excluding is a bit clear;
//  - per digit the open cells are bit boards as well, a word per band of
//    rows (a placement finds the peers that lose its digit there);
//  - per digit and unit the number of open cells is kept in step, a byte
//    each, so the units holding a digit exactly once are found by comparing
//    a digit's row of counts with 1 a vector at a time (hidden singles);
//  - the empty cells with at most one open mark are kept in a bit set
//    (naked singles, contradictions);
//  - a pass that provably finds nothing is skipped: a unit can only gain a
//    naked pair when one of its cells becomes bivalue, a box/digit can only
//    gain a box/line finding when one of its own marks of that digit is
//    excluded (and only while the digit is open in at most B of its cells),
//    and a digit a hidden single when one of its counts falls to one, so
//    these passes look only at units, box/digits and digits marked since
//    they last found nothing there;
//  - a snapshot is a plain copy of this small state.
//
// Marks have three values but only the open ones change while solving: an
// exclusion never lowers a placed mark, and a placement writes placed at its
// own digit only. So a mark is open (bit set), placed (the digit of a filled
// cell, or a placed mark an empty cell already carried when the solve began)
// or excluded (everything else).
#pragma once

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "solver/fastengine.h"
#include "solver/solver.h"

namespace fastengine {

constexpr int CELLS = MAX_SIZE * MAX_SIZE;  // cell index = row * 16 + col
constexpr int MAX_UNITS = 3 * MAX_SIZE + 2;

inline int cellIndex(int col, int row) { return row * MAX_SIZE + col; }
// A cell's word and bit in a cell bit set (fewCells, pairCells).
inline unsigned cellWord(int c) { return static_cast<unsigned>(c) / 64; }
inline uint64_t cellBit(int c) { return uint64_t{1} << (static_cast<unsigned>(c) % 64); }

// The bits of column 0 in a band word (one per 16-bit row lane).
constexpr uint64_t COLUMN_BITS = 0x0001000100010001;

// Board geometry for one size and diagonal setting, built once per solve.
struct Geometry {
    int n = 0;
    int b = 0;
    int unitCount = 0;
    int unitSize[MAX_UNITS];
    uint8_t unitCell[MAX_UNITS][MAX_SIZE];  // cells in visiting order
    bool unitDiagonal[MAX_UNITS];           // a diagonal pair adds no difficulty
    uint8_t unitPos[MAX_UNITS][CELLS];      // a cell's place in a unit's visiting order
    uint8_t cellUnitCount[CELLS];
    uint8_t cellUnit[CELLS][5];
    uint64_t cellUnitMask[CELLS];
    uint64_t unitCellBits[MAX_UNITS][CELLS / 64];  // the cells of each unit as bits
    uint64_t unitBandBits[MAX_UNITS][4];           // the same as band-word bits
    uint8_t cellBox[CELLS];                        // bc * B + br
    uint8_t cellBand[CELLS];                       // row / B
    uint64_t cellLaneBit[CELLS];                   // bit of the cell in its band word
    uint64_t boxColumnsMask[4];                    // band-word bits of box column bc
    uint64_t diagonalBands[2][4];                  // band-word bits of the main and the anti-diagonal
    uint64_t peerBands[CELLS][4];                  // band-word bits of the cell's peers
    uint8_t bandCell[4][64];                       // the cell of each band-word bit
    uint8_t peerBitCell[3][9][64];                 // 9 x 9 without diagonals: see Engine::place
    uint8_t peerShift[CELLS][3];                   // the same: where each band's peer bits move
    // Per unit: the fewest open cells of a digit with which a placement
    // outside the unit leaves no hidden single there, nor (in a box) a
    // box/line finding: two, or B + 1 in a box, more than the most peers
    // one cell outside the unit has in it. unitQuietOwn: the same for one
    // cell of the unit losing the digit, 3 or B + 2. Both are 0 past the
    // last unit, to be read 16 at a time.
    alignas(16) uint8_t unitQuiet[64];
    alignas(16) uint8_t unitQuietOwn[64];
    // 9 x 9: a one at each unit of the cell, in a digit's row of counts
    // (the 32 bytes it takes off the counts when the cell loses the digit).
    alignas(16) uint8_t cellUnitOnes[CELLS][32];

    Geometry(int boxSize, bool diagonal);
};

// One geometry per box size and diagonal setting, built on first use (the
// first use on any thread: static initialisation is thread-safe).
const Geometry& geometryFor(int boxSize, bool diagonal);

// The digits standing in each row, column, box and (with the diagonal rule)
// diagonal, as bit sets: what seeding and the solution search build from
// the filled cells.
template <int B, bool D>
struct UnitDigits {
    static constexpr int N = B * B;
    uint16_t row[N] = {}, column[N] = {}, box[N] = {}, diagonal[2] = {};

    // The digits standing in the units of the cell at (c, r) in box b.
    uint16_t taken(int c, int r, int b) const
    {
        uint16_t digits = row[r] | column[c] | box[b];
        if constexpr (D)
            digits |= (r == c ? diagonal[0] : 0) | (r + c == N - 1 ? diagonal[1] : 0);
        return static_cast<uint16_t>(digits);
    }
    void add(int c, int r, int b, uint16_t bit)
    {
        row[r] |= bit;
        column[c] |= bit;
        box[b] |= bit;
        if constexpr (D) {
            if (r == c)
                diagonal[0] |= bit;
            if (r + c == N - 1)
                diagonal[1] |= bit;
        }
    }
    // Takes away a digit added once.
    void remove(int c, int r, int b, uint16_t bit)
    {
        const uint16_t keep = static_cast<uint16_t>(~bit);
        row[r] &= keep;
        column[c] &= keep;
        box[b] &= keep;
        if constexpr (D) {
            if (r == c)
                diagonal[0] &= keep;
            if (r + c == N - 1)
                diagonal[1] &= keep;
        }
    }
};

// Everything a snapshot must bring back, sized for boxes of B x B: a
// snapshot is a copy of it.
template <int B>
struct State {
    static constexpr int N = B * B;
    static constexpr int CELLS_USED = N * MAX_SIZE;  // cell index = row * 16 + col
    static constexpr int CELL_WORDS = (CELLS_USED + 63) / 64;
    static constexpr int UNIT_BYTES = B == 3 ? 32 : 64;  // 27 or 29 units; 48 or 50
    uint16_t open[CELLS_USED];                           // open marks, bit d-1 for digit d
    uint8_t code[CELLS_USED];
    uint64_t band[N][B];                       // per digit and band: open cells, 16 bits a row
    alignas(16) uint8_t count[N][UNIT_BYTES];  // per digit and unit: open cells
    uint64_t fewCells[CELL_WORDS];             // empty cells with at most one open mark
    uint64_t pairCells[CELL_WORDS];            // empty cells with exactly two open marks
    uint64_t pairUnits;                        // units that may hold a naked pair
    uint64_t placedUnits[N];                   // per digit: units in which it stands
    // A naked pair that eliminates nothing is found again on every pair pass
    // until its unit changes: staleUnit is the unit of the last such pair
    // (-1: none), unitsTouched the units with a cell changed since.
    uint64_t unitsTouched;
    int32_t staleUnit;
    alignas(16) uint16_t boxLineDigits[16];  // per box: digits that may give a box/line finding
                                             // (16 entries at either size: read two vectors at a time)
    uint16_t digitsWithOne;                  // digits that may be open in one cell of a unit: a
                                             // count of theirs fell to one since a hidden-single
                                             // pass last found no unit holding them once
    int32_t remaining;
    int32_t difficulty;
};

template <int B, bool D>
class Engine {
public:
    static constexpr int N = B * B;
    static constexpr int CELL_WORDS = fastengine::State<B>::CELL_WORDS;  // words of a cell bit set
    static constexpr unsigned MAX_THREADS = 8;                           // that share a 16 x 16 trial search

    // The whole solve on the program-wide board, written back to it.
    void run(const SolveOptions& options);
    // The whole solve of a puzzle line's givens on a fresh board; reads and
    // writes no program-wide variable.
    PuzzleRating rate(const PuzzleLine& puzzle, bool withBoard, const std::atomic<bool>* stop, int threads,
                      FastShortcuts shortcuts);

private:
    const Geometry* geo_ = nullptr;  // the tables of this size and rule
    using State = fastengine::State<B>;
    State s_;
    State slotA_;
    State slotB_;
    bool slotAUsed_ = false;
    bool slotBUsed_ = false;
    uint16_t stalePlaced_[State::CELLS_USED];  // placed marks of cells that were empty when the solve began
    int status_ = STATUS_NONE;
    bool repeat_ = false;  // the board holds a digit twice in a unit
    int progress_ = 0;
    int altCol_ = 0;
    int altRow_ = 0;
    int altDigit_ = 0;
    // The window's solve records its path here when its options ask for it;
    // null in every other run, and while a trial search runs.
    SolveSteps* steps_ = nullptr;
    const std::atomic<bool>* stop_ = nullptr;  // ends the trial search early when it turns true
    FastShortcuts shortcuts_;
    bool stopRequested() const { return stop_ && stop_->load(std::memory_order_relaxed); }
    // Cells are cell indices here (-1: none).
    void record(SolveStep::Kind kind, int c, int d, int unit = -1, int line = -1, int c2 = -1, int d2 = 0);
    void recordPairExclusions(int c, uint16_t hit, uint16_t pair, int u);
    void recordStalePair(int u);
    // An assumption whose propagation empties a cell ends in a contradiction
    // whatever else its sweeps do: the cell can never be filled, and the
    // next naked-single pass reports it. A propagation's state is thrown
    // away after a contradiction, so a rating (which has no use for the
    // counters such a propagation leaves behind) may stop it there. dead_
    // is set when a cell empties while watch_ is on.
    //
    // The window's solve leaves the counters of the last propagation of a
    // trial search on the board (g_progress), and slot B holds the last
    // first assumption of the two-level phase: those propagations run in
    // full and in order there, every other one may stop early and may be
    // skipped when its outcome is known.
    bool stopEarly_ = false;  // a rating: every propagation may stop early
    bool watch_ = false;
    bool dead_ = false;
    // A rating keeps one solution of the board once it has one: the first
    // assumption whose propagation fills the board, or else, from the third
    // trial search on, a plain depth-first search. Every pass is sound, so an
    // assumption of a digit that solution holds never leads to a
    // contradiction, then or later in the solve: its trial is known before
    // it runs.
    bool witnessTried_ = false;
    bool haveWitness_ = false;
    int trialsSoFar_ = 0;
    uint8_t witness_[State::CELLS_USED];
    // A settled state's candidates: the digit's bit for a cell it filled
    // that slot A had empty, the open marks for a cell it left empty (none
    // for the cells slot A had filled).
    struct Candidates {
        uint16_t cell[State::CELLS_USED];
    };
    // Within one trial search, per cell and digit: the cells that some
    // settled state holding that digit in that cell had filled in, as band
    // words. Such a state lies below every state reached from slot A by
    // assuming that digit there (see settled), so under that first
    // assumption each of those cells has a digit free of contradiction.
    // The threads of the two-assumption phase share the main engine's
    // table (under_): a bit only ever gets set, so a read that misses
    // another thread's latest bits only proves less.
    std::vector<uint64_t> soundUnder_;  // [(cell * 16 + digit index) * B + band]
    uint64_t* under_ = nullptr;         // soundUnder_, or the main engine's
    std::vector<int> soundUnderUsed_;   // keys (cell * 16 + digit index) this engine set bits in
    static uint64_t loadWord(uint64_t& word) { return std::atomic_ref<uint64_t>(word).load(std::memory_order_relaxed); }
    static void storeWord(uint64_t& word, uint64_t value)
    {
        std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
    }
    // The cells known under assuming k in cell c, among the given ones.
    void soundUnderOf(int c, int k, const uint64_t (&among)[B], uint64_t (&out)[B]) const
    {
        uint64_t* under = &under_[static_cast<size_t>((c * 16 + k - 1) * B)];
        for (int w = 0; w < B; ++w)
            out[w] = loadWord(under[w]) & among[w];
    }
    void addSoundUnder(int c, int k, const uint64_t (&cells)[B])
    {
        const int key = c * 16 + k - 1;
        uint64_t* under = &under_[static_cast<size_t>(key * B)];
        uint64_t any = 0;
        for (int w = 0; w < B; ++w) {
            const uint64_t was = loadWord(under[w]);
            any |= was;
            storeWord(under[w], was | cells[w]);
        }
        if (!any)
            soundUnderUsed_.push_back(key);
    }
    void clearSoundUnder()
    {
        for (int key : soundUnderUsed_)
            std::memset(&under_[static_cast<size_t>(key * B)], 0, B * sizeof(uint64_t));
        soundUnderUsed_.clear();
    }
    void noteSettled(const uint64_t (&emptyBefore)[B], const uint64_t (&emptyNow)[B]);
    // The settled states without contradiction found so far in this solve,
    // each below the current slot A: one stays below it after a trial search
    // excludes a candidate it does not have, as the sweeps that follow take
    // none of its candidates (see settled). A bounded number, the oldest
    // replaced first.
    std::vector<Candidates> settledStates_;
    size_t settledNext_ = 0;
    // 8 MiB on a 16 x 16 board (few boards find more), 1.2 MiB on a 9 x 9
    // one; a helper engine keeps what one trial search finds, at most 2 MiB.
    static constexpr size_t SETTLED_MAX = B == 4 ? 16384 : 4096;
    static constexpr size_t HELPER_SETTLED_MAX = 4096;
    size_t settledMax_ = SETTLED_MAX;
    Candidates& keepSlot();
    void forgetSettledWith(int c, int k);
    void soundFromSettled(const uint64_t (&emptyA)[B], uint16_t* sound);
    bool findWitness();
    bool knownSound(int c, int k) const { return haveWitness_ && witness_[c] == k; }
    // A trial assumption on a settled slot whose propagation is known
    // before it runs: it places its one cell, the sweep after it finds
    // nothing, and it ends without a contradiction (see quietPlacement).
    // What the slot in s_ offers for that test, prepared once per slot.
    struct Quiet {
        bool usable = false;       // no empty cell with at most one open mark
        uint64_t low[B];           // empty cells with at most three open marks
        uint64_t thinUnits[N];     // per digit: units where it is open in 1 to unitQuiet - 1 cells
        uint64_t thinOwnUnits[N];  // the same below unitQuietOwn
        uint16_t thinOwnDigits;    // the digits with such a unit
        uint16_t thinReady;        // the digits whose thin cells are worked out
        uint64_t thin[N][B];       // per digit: its open cells in its thin units, once asked for
    };
    Quiet quiet_;
    void prepareQuiet();
    bool quietPlacement(int c, int k);
    bool passesQuietly(int c, int k);
    bool quietWithout(int c, int e) const;

    void begin();
    int seed(bool allOpen);
    void load();
    void solve();
    void storeCell(Cell& cell, const State& st, int c) const;
    void storeBoard(Cell (&board)[MAX_SIZE][MAX_SIZE], const State& st) const;

    // One open cell less in each unit of cell c, in one digit's counts;
    // true when one of them falls to one.
    bool uncount(uint8_t* counts, int c) const
    {
        // Every cell lies in a row, a column and a box, listed first; some
        // also in one or two diagonals. Counts are bytes, which may alias
        // anything: the unit numbers are read before the first is written.
        const uint8_t* units = geo_->cellUnit[c];
        const int row = units[0], column = units[1], box = units[2];
        bool one = false;
        if constexpr (D)
            for (int k = 3, end = geo_->cellUnitCount[c]; k < end; ++k)
                one |= --counts[units[k]] == 1;
        one |= --counts[row] == 1;
        one |= --counts[column] == 1;
        one |= --counts[box] == 1;
        return one;
    }
    void dropOpen(int c, uint16_t bits);
    void fewerMarks(int c, uint16_t after);
    void peerMarksLeft(int c, uint16_t after, uint64_t& pairUnits);
    static uint32_t boxesWithFew(const uint8_t* counts);
    void markBoxLine(uint16_t bit, uint32_t boxes);
    void dropPeer(int c, int digitIndex);
    void dropOne(int c, int digitIndex);
    void exclude(int c, int d)
    {
        if (s_.open[c] >> (d - 1) & 1)
            dropOne(c, d - 1);
    }
    void place(int c, int d);
    template <bool Look>
    void uncountOwn(int c, uint16_t own);

    // The passes, and a sweep of them. With Record they also write their
    // steps to steps_; without it they are the plain passes that
    // propagations run, and pay nothing for the recording.
    template <bool Record>
    void nakedSingles();
    uint64_t unitsWithOne(int digitIndex) const;
    uint64_t unitsWithNone(int digitIndex) const;
    template <bool Record>
    void hiddenSingles();
    template <bool Record>
    void nakedPair();
    uint32_t boxesMarked() const;
    template <bool Record>
    void boxLine();
    template <bool Record>
    bool boxLineAt(int bc, int br, int d, uint64_t inBox);
    int boxLineCell(int bc, int br, int d, uint64_t inBox, int& line) const;
    template <bool Record = false>
    void sweep()
    {
        nakedSingles<Record>();
        if (dead_)
            return;
        hiddenSingles<Record>();
        if (dead_)
            return;
        nakedPair<Record>();
        if (dead_)
            return;
        boxLine<Record>();
    }
    void propagate(int c, int d, bool mayStop);
    void emptyCells(const State& st, uint64_t (&empty)[B]) const;
    template <typename Visit>
    bool visitTakingPairs(Visit&& visit) const;
    bool settled() const;
    bool everyDigitFits() const;
    // A naked pair (its two digits, pair) of unit u that takes nothing: its
    // digits are open in its two cells only. (Both digits are below N; the
    // remainder only shows the compiler the rows read are in range.)
    bool pairTakesNothing(uint16_t pair, int u) const
    {
        const int low = std::countr_zero(pair), high = 15 - std::countl_zero(pair);
        return s_.count[low % N][u] == 2 && s_.count[high % N][u] == 2;
    }
    bool takeEveryPair();
    bool settle();
    // What a second-level trial propagation without a contradiction proves
    // is known from the closed state it leads to: settle on a 16 x 16 board,
    // where it spares many propagations. On a 9 x 9 board, and for the
    // first-level propagations (far fewer), taking the pairs' marks and
    // sweeping again costs more than it saves: settled.
    bool closedState() { return B == 4 && shortcuts_.settle ? settle() : settled(); }
    void sweepUntilStill();
    void propagateSweeps(int c, int d);
    // passedBy: when it turns lower than index, the answer is no longer
    // needed (a first assumption before this one was refuted).
    int refutingCell(int c, int k, bool inOrder, const uint64_t (&emptyA)[B],
                     const std::atomic<int>* passedBy = nullptr, int index = 0);
    // On a 16 x 16 board the window's solve, and a rating given more than
    // one thread, look at the first assumptions of the two-assumption phase
    // on several threads (up to threads_), each with an engine of its own
    // that starts from slot A.
    int threads_ = 1;
    static constexpr size_t PARALLEL_FIRSTS = 32;  // fewer are not worth the threads
    std::vector<std::unique_ptr<Engine>> workers_;
    void startFrom(const Engine& main);
    int firstRefuted(std::span<const uint16_t> firsts, const uint64_t (&emptyA)[B], int& refuted);
    SolveStep trialSearch();
};

// Turns the given open marks of cell c into excluded ones and keeps every
// derived set in step.
template <int B, bool D>
inline void Engine<B, D>::dropOpen(int c, uint16_t bits)
{
    const uint16_t after = static_cast<uint16_t>(s_.open[c] & ~bits);
    s_.open[c] = after;
    s_.unitsTouched |= geo_->cellUnitMask[c];
    // A cell that is being placed (already coded) joins neither set.
    if (s_.code[c] == 0) {
        const int left = std::popcount(after);
        const uint64_t bit = cellBit(c);
        if (left <= 1) {
            s_.fewCells[cellWord(c)] |= bit;
            if (left == 0)
                dead_ = watch_;
        }
        if (left == 2) {
            s_.pairUnits |= geo_->cellUnitMask[c];
            s_.pairCells[cellWord(c)] |= bit;
        } else {
            s_.pairCells[cellWord(c)] &= ~bit;
        }
    }
    s_.boxLineDigits[geo_->cellBox[c]] |= bits;
    const uint64_t lane = ~geo_->cellLaneBit[c];
    const int band = geo_->cellBand[c];
    for (uint16_t m = bits; m; m &= m - 1) {
        const int d = std::countr_zero(m);
        s_.band[d][band] &= lane;
        if (uncount(s_.count[d], c))
            s_.digitsWithOne |= static_cast<uint16_t>(1u << d);
    }
}

// An empty cell left with at most two open marks (after) joins the
// few-marks or the pair cells.
template <int B, bool D>
inline void Engine<B, D>::fewerMarks(int c, uint16_t after)
{
    const int left = std::popcount(after);
    const uint64_t bit = cellBit(c);
    if (left <= 1) {
        s_.fewCells[cellWord(c)] |= bit;
        s_.pairCells[cellWord(c)] &= ~bit;
        if (left == 0)
            dead_ = watch_;
    } else {
        s_.pairUnits |= geo_->cellUnitMask[c];
        s_.pairCells[cellWord(c)] |= bit;
    }
}

// fewerMarks for a peer that just lost one mark, for any number left (after),
// without a branch on that number: a placement's peers are many, and how
// many marks each keeps is anyone's guess. The units of a new pair cell are
// gathered in pairUnits.
template <int B, bool D>
inline void Engine<B, D>::peerMarksLeft(int c, uint16_t after, uint64_t& pairUnits)
{
    const int left = std::popcount(after);
    const uint64_t bit = cellBit(c);
    const uint64_t few = bit & -static_cast<uint64_t>(left <= 1);
    const uint64_t pair = -static_cast<uint64_t>(left == 2);
    s_.fewCells[cellWord(c)] |= few;
    s_.pairCells[cellWord(c)] = (s_.pairCells[cellWord(c)] & ~few) | (bit & pair);
    pairUnits |= geo_->cellUnitMask[c] & pair;
    dead_ = dead_ | (watch_ & (left == 0));
}

// The boxes (bits in box order) in which digit counts (a digit's row of
// counts) is open in at most B cells.
template <int B, bool D>
inline uint32_t Engine<B, D>::boxesWithFew(const uint8_t* counts)
{
#ifdef __SSE2__
    // Boxes are units 2N to 3N - 1: bytes 18 to 26, or 32 to 47.
    constexpr int FROM = B == 3 ? 16 : 32;
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(counts + FROM));
    const __m128i few = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(B)), v);
    return static_cast<uint32_t>(_mm_movemask_epi8(few)) >> (2 * N - FROM) & ((1u << N) - 1);
#else
    uint32_t boxes = 0;
    for (int box = 0; box < N; ++box)
        boxes |= uint32_t{counts[2 * N + box] <= B} << box;
    return boxes;
#endif
}

// Marks digit bit for the box/line pass in the given boxes (bits in box order).
template <int B, bool D>
inline void Engine<B, D>::markBoxLine(uint16_t bit, uint32_t boxes)
{
#ifdef __SSE2__
    // Each box's lane of the two vectors of sixteen digit sets takes the bit
    // when the box's bit is set.
    const __m128i select = _mm_setr_epi16(1, 2, 4, 8, 16, 32, 64, 128);
    const __m128i digit = _mm_set1_epi16(static_cast<short>(bit));
    __m128i* sets = reinterpret_cast<__m128i*>(s_.boxLineDigits);
    for (int half = 0; half < 2; ++half) {
        const __m128i these = _mm_set1_epi16(static_cast<short>(boxes >> (8 * half) & 0xFF));
        const __m128i on = _mm_cmpeq_epi16(_mm_and_si128(these, select), select);
        _mm_store_si128(sets + half, _mm_or_si128(_mm_load_si128(sets + half), _mm_and_si128(on, digit)));
    }
#else
    for (; boxes; boxes &= boxes - 1)
        s_.boxLineDigits[std::countr_zero(boxes)] |= bit;
#endif
}

// One open mark of an empty cell, all but its bit-board bit, which the caller
// clears.
template <int B, bool D>
inline void Engine<B, D>::dropPeer(int c, int d)
{
    const uint16_t after = static_cast<uint16_t>(s_.open[c] & ~(1u << d));
    s_.open[c] = after;
    s_.unitsTouched |= geo_->cellUnitMask[c];
    if (std::popcount(after) <= 2)
        fewerMarks(c, after);
    s_.boxLineDigits[geo_->cellBox[c]] |= static_cast<uint16_t>(1u << d);
    if (uncount(s_.count[d], c))
        s_.digitsWithOne |= static_cast<uint16_t>(1u << d);
}

// One open mark of an empty cell.
template <int B, bool D>
inline void Engine<B, D>::dropOne(int c, int d)
{
    dropPeer(c, d);
    s_.band[d][geo_->cellBand[c]] &= ~geo_->cellLaneBit[c];
}

// Takes the open marks own of cell c out of the bands and counts, and notes
// them for the hidden-single and the box/line pass: all of them, or with
// Look only those a pass may find something for. A hidden single needs a
// count of one (cells on a diagonal note every digit), a box/line finding
// at most B open cells in the box.
template <int B, bool D>
template <bool Look>
inline void Engine<B, D>::uncountOwn(int c, uint16_t own)
{
    const uint64_t keep = ~geo_->cellLaneBit[c];
    const int band = geo_->cellBand[c];
    // Counts are bytes, which may alias anything: the unit numbers are read
    // once, before the first count is written.
    const uint8_t* units = geo_->cellUnit[c];
    const int row = units[0], column = units[1], box = units[2];
    const int end = D ? geo_->cellUnitCount[c] : 3;
    uint16_t ones = 0, inLine = 0;
    for (uint16_t m = own; m; m &= m - 1) {
        const int e = std::countr_zero(m);
        s_.band[e][band] &= keep;
        uint8_t* counts = s_.count[e];
        for (int k = 3; k < end; ++k)
            --counts[units[k]];
        const int inRow = --counts[row], inColumn = --counts[column], inBox = --counts[box];
        if constexpr (Look) {
            if (inRow == 1 || inColumn == 1 || inBox == 1 || end > 3)
                ones |= static_cast<uint16_t>(1u << e);
            if (inBox <= B)
                inLine |= static_cast<uint16_t>(1u << e);
        }
    }
    s_.digitsWithOne |= Look ? ones : own;
    s_.boxLineDigits[geo_->cellBox[c]] |= Look ? inLine : own;
}

// placeDigit on an empty cell whose mark d is open.
template <int B, bool D>
inline void Engine<B, D>::place(int c, int d)
{
    if (s_.code[c] == 0)
        s_.code[c] = static_cast<uint8_t>(ANSWER_BASE + d);
    s_.fewCells[cellWord(c)] &= ~cellBit(c);
    s_.pairCells[cellWord(c)] &= ~cellBit(c);
    s_.unitsTouched |= geo_->cellUnitMask[c];
    // dropOpen of all the cell's open marks, for a cell that now has a code.
    if (const uint16_t own = s_.open[c]) {
        s_.open[c] = 0;
        // A cell with many open marks (a sparse board) notes only the digits
        // the passes may find something for, which spares them most; with
        // few, noting them all costs less than looking.
        if (B == 4 && std::popcount(own) > 7)
            uncountOwn<true>(c, own);
        else
            uncountOwn<false>(c, own);
    }
    // The peers that still have d open, straight from the digit's bands:
    // each loses d as dropPeer takes it. The units and boxes they touch are
    // gathered in registers and written once, since every count written may
    // alias the state's other fields.
    const Geometry& geo = *geo_;
    const uint16_t bit = static_cast<uint16_t>(1u << (d - 1));
    uint8_t* counts = s_.count[d - 1];
    uint64_t* bands = s_.band[d - 1];
    uint64_t touched = 0, pairUnits = 0;
#ifdef __SSE2__
    __m128i lost[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
#endif
    auto dropPeerMark = [&](int p) {
        const uint16_t after = static_cast<uint16_t>(s_.open[p] & ~bit);
        s_.open[p] = after;
        touched |= geo.cellUnitMask[p];
        // On a 16 x 16 board a peer is seldom left with two marks or fewer,
        // and the branch is the cheaper way.
        if constexpr (B == 3)
            peerMarksLeft(p, after, pairUnits);
        else if (std::popcount(after) <= 2)
            fewerMarks(p, after);
            // uncount without its look for a count of one (d is marked for the
            // hidden-single pass below): that look costs 5 % here. On a 9 x 9
            // board the peers' units are summed in two vectors and taken off
            // the counts once, after the loop.
#ifdef __SSE2__
        if constexpr (B == 3) {
            const __m128i* ones = reinterpret_cast<const __m128i*>(geo.cellUnitOnes[p]);
            lost[0] = _mm_add_epi8(lost[0], _mm_load_si128(ones));
            lost[1] = _mm_add_epi8(lost[1], _mm_load_si128(ones + 1));
            return;
        }
#endif
        const uint8_t* units = geo.cellUnit[p];
        const int row = units[0], column = units[1], box = units[2];
        if constexpr (D)
            for (int k = 3, end = geo.cellUnitCount[p]; k < end; ++k)
                --counts[units[k]];
        --counts[row];
        --counts[column];
        --counts[box];
    };
    if constexpr (B == 3 && !D) {
        // One loop over the peers of all three bands, with a single exit:
        // the other bands' peers are in the cell's column, and their bits
        // go to spare bits of the cell's own band word (peerBitCell).
        const uint64_t* peers = geo.peerBands[c];
        const uint8_t* shift = geo.peerShift[c];
        uint64_t all = 0;
        for (int w = 0; w < 3; ++w) {
            const uint64_t hit = bands[w] & peers[w];
            bands[w] &= ~hit;
            all |= hit << shift[w];
        }
        const uint8_t* cellOf = geo.peerBitCell[geo.cellBand[c]][static_cast<unsigned>(c) % MAX_SIZE];
        for (uint64_t m = all; m; m &= m - 1)
            dropPeerMark(cellOf[std::countr_zero(m)]);
    } else {
        for (int w = 0; w < B; ++w) {
            const uint64_t peers = bands[w] & geo.peerBands[c][w];
            bands[w] &= ~peers;
            for (uint64_t m = peers; m; m &= m - 1)
                dropPeerMark(geo.bandCell[w][std::countr_zero(m)]);
        }
    }
    // The boxes are units 2N to 3N - 1, in box order. One where d is still
    // open in more than B cells has no box/line finding for it.
    if constexpr (B == 3) {
#ifdef __SSE2__
        __m128i* rows = reinterpret_cast<__m128i*>(counts);
        _mm_store_si128(rows, _mm_sub_epi8(_mm_load_si128(rows), lost[0]));
        _mm_store_si128(rows + 1, _mm_sub_epi8(_mm_load_si128(rows + 1), lost[1]));
#endif
        // Written without a branch on whether any peer had d: which peers do
        // varies from placement to placement, and so would the branch.
        s_.unitsTouched |= touched;
        s_.pairUnits |= pairUnits;
        s_.digitsWithOne |= static_cast<uint16_t>(bit & -static_cast<unsigned>(touched != 0));
        markBoxLine(bit, static_cast<uint32_t>(touched >> (2 * N)) & boxesWithFew(counts));
    } else if (touched) {
        // A 16 x 16 board has many peers to a placement, nearly always some
        // with d open, and few boxes touched: the loop is cheaper.
        s_.unitsTouched |= touched;
        s_.digitsWithOne |= bit;
        for (uint64_t boxes = touched >> (2 * N) & ((uint64_t{1} << N) - 1); boxes; boxes &= boxes - 1) {
            const int box = std::countr_zero(boxes);
            if (counts[2 * N + box] <= B)
                s_.boxLineDigits[box] |= bit;
        }
    }
    // The cell's own box no longer has d open anywhere: no box/line finding
    // for d there, now or later.
    s_.boxLineDigits[geo.cellBox[c]] &= static_cast<uint16_t>(~bit);
    s_.placedUnits[d - 1] |= geo_->cellUnitMask[c];
    --s_.remaining;
    progress_ = 1;
}

// The mark a box/line finding for box (bc, br) and digit index d would
// exclude, given the digit's open cells in the box (inBox, 1 to B of them):
// the first candidate outside the box on the one column, else on the one
// row, that holds them all. Its cell (-1: none), and in line that column's
// or row's unit.
template <int B, bool D>
inline int Engine<B, D>::boxLineCell(int bc, int br, int d, uint64_t inBox, int& line) const
{
    const uint64_t* bands = s_.band[d];
    // Column test: all candidates of the box in one column.
    const uint16_t columns = static_cast<uint16_t>(inBox | inBox >> 16 | inBox >> 32 | inBox >> 48);
    if (std::popcount(columns) == 1) {
        const int col = std::countr_zero(columns);
        for (int other = 0; other < B; ++other) {
            if (other == br)
                continue;
            if (const uint64_t below = bands[other] & (COLUMN_BITS << col)) {
                line = N + col;
                return cellIndex(col, other * B + std::countr_zero(below) / 16);
            }
        }
    }
    // Row test: all candidates of the box in one row, the lane of the
    // lowest (a band word has a 16-bit lane per row).
    const int lane = std::countr_zero(inBox) / 16;
    if ((inBox >> (lane * 16)) <= 0xFFFF) {
        const uint16_t outside =
            static_cast<uint16_t>((bands[br] >> (lane * 16)) & ~(geo_->boxColumnsMask[bc] >> (lane * 16)));
        if (outside) {
            line = br * B + lane;
            return cellIndex(std::countr_zero(outside), line);
        }
    }
    return -1;
}

// The units (bits in unit order, and the spare bytes past the last unit)
// whose byte in a digit's row of counts (BYTES of them) is value.
template <int BYTES>
inline uint64_t unitsCounting(const uint8_t* counts, uint8_t value)
{
    uint64_t mask = 0;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    for (int k = 0; k < BYTES / 16; ++k) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(counts + 16 * k));
        mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))} << (16 * k);
    }
#else
    for (int u = 0; u < BYTES; ++u)
        mask |= uint64_t{counts[u] == value} << u;
#endif
    return mask;
}

// The units in which digit index d is open in exactly one cell.
template <int B, bool D>
inline uint64_t Engine<B, D>::unitsWithOne(int d) const
{
    return unitsCounting<State::UNIT_BYTES>(s_.count[d], 1);
}

// The units (and the spare bits past the last unit) in which digit index d
// is open in no cell.
template <int B, bool D>
inline uint64_t Engine<B, D>::unitsWithNone(int d) const
{
    return unitsCounting<State::UNIT_BYTES>(s_.count[d], 0);
}

// The four engines: a source that defines members of Engine instantiates
// them for each size and rule with FASTENGINE_INSTANTIATE(its member list).
#define FASTENGINE_FOR_EACH(X) X(3, false) X(3, true) X(4, false) X(4, true)

}  // namespace fastengine
