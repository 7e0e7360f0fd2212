// SPDX-License-Identifier: MIT
#include "gen/counter.h"

#include <bit>

#include "gen/counter9.h"
#include "gen/random.h"

namespace {

// The units and the peers of every cell of one board shape, worked out once
// at compile time. Cells are numbered row by row (row * N + col), as in a
// puzzle line.
// Whether cells a and b (row by row) lie in one unit: a row, a column, a
// box, or with the diagonal rule one of the two main diagonals.
template <int B, bool DIAGONAL>
constexpr bool cellsShareUnit(int a, int b)
{
    constexpr int N = B * B;
    const int ra = a / N, ca = a % N, rb = b / N, cb = b % N;
    if (ra == rb || ca == cb || (ra / B == rb / B && ca / B == cb / B))
        return true;
    if constexpr (DIAGONAL)
        return (ra == ca && rb == cb) || (ra + ca == N - 1 && rb + cb == N - 1);
    return false;
}

template <int B, bool DIAGONAL>
struct Geometry {
    static constexpr int N = B * B;
    static constexpr int CELLS = N * N;
    static constexpr int UNITS = 3 * N + (DIAGONAL ? 2 : 0);
    static constexpr int MAX_PEERS = 3 * (N - 1) + (DIAGONAL ? 2 * (N - 1) : 0);

    uint8_t unit[UNITS][N]{};
    uint64_t unitsOf[CELLS]{};  // bit u set when the cell lies in unit u
    uint8_t peerCount[CELLS]{};
    uint8_t peer[CELLS][MAX_PEERS]{};

    constexpr Geometry()
    {
        for (int i = 0; i < N; ++i)
            for (int k = 0; k < N; ++k) {
                unit[i][k] = static_cast<uint8_t>(i * N + k);      // row i
                unit[N + i][k] = static_cast<uint8_t>(k * N + i);  // column i
                const int boxRow = i / B * B, boxCol = i % B * B;
                unit[2 * N + i][k] = static_cast<uint8_t>((boxRow + k / B) * N + boxCol + k % B);  // box i
            }
        if constexpr (DIAGONAL)
            for (int k = 0; k < N; ++k) {
                unit[3 * N][k] = static_cast<uint8_t>(k * N + k);
                unit[3 * N + 1][k] = static_cast<uint8_t>(k * N + (N - 1 - k));
            }
        for (int u = 0; u < UNITS; ++u)
            for (int k = 0; k < N; ++k)
                unitsOf[unit[u][k]] |= uint64_t{1} << u;
        for (int a = 0; a < CELLS; ++a)
            for (int b = 0; b < CELLS; ++b)
                if (a != b && sharesUnit(a, b))
                    peer[a][peerCount[a]++] = static_cast<uint8_t>(b);
    }

    static constexpr bool sharesUnit(int a, int b) { return cellsShareUnit<B, DIAGONAL>(a, b); }
};

template <int B, bool DIAGONAL>
constexpr Geometry<B, DIAGONAL> GEOMETRY{};

// A depth-first search with candidate bit sets per cell. After every
// placement, naked singles (a cell with one candidate) and hidden singles (a
// digit with one place in a unit) are placed until neither is left; then the
// empty cell with the fewest candidates (the first such, row by row) is
// guessed, digit by digit, on a copy of the board. countSolutionsCellByCell
// runs it; the bit-board search further down must follow the same path.
template <int B, bool DIAGONAL>
class Search {
    using Geo = Geometry<B, DIAGONAL>;
    static constexpr int N = Geo::N;
    static constexpr int CELLS = Geo::CELLS;
    static constexpr uint16_t ALL = static_cast<uint16_t>((1u << N) - 1);

    struct Grid {
        uint16_t cand[CELLS];         // candidate digits, bit d-1 for digit d; a filled cell holds its digit's bit only
        uint8_t value[CELLS];         // 0 empty, else the digit
        uint16_t placed[Geo::UNITS];  // the digits placed in each unit
        uint64_t dirty;               // units that lost a candidate since their last look for hidden singles
        int open;                     // empty cells
    };

public:
    Search(const CountOptions& options) : options_(options) {}

    SolutionCount run(const PuzzleLine& puzzle)
    {
        result_.solution.boxSize = B;
        Grid g;
        for (int c = 0; c < CELLS; ++c) {
            g.cand[c] = ALL;
            g.value[c] = 0;
        }
        for (int u = 0; u < Geo::UNITS; ++u)
            g.placed[u] = 0;
        g.dirty = 0;
        g.open = CELLS;
        top_ = 0;
        bool ok = true;
        for (int row = 0; row < N && ok; ++row)
            for (int col = 0; col < N && ok; ++col) {
                const int d = puzzle.digit[col][row];
                if (d < 1 || d > N)
                    continue;
                if (g.value[row * N + col] == d)
                    continue;  // already placed as a single of an earlier given
                ok = assign(g, row * N + col, d - 1);
            }
        if (ok && settle(g))
            explore(g);
        return result_;
    }

private:
    bool finished() const { return result_.count >= options_.limit || !result_.complete; }

    // Places digit d+1 in cell and takes it from every peer; peers left with
    // one candidate are queued. False on a contradiction.
    bool assign(Grid& g, int cell, int d)
    {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        if (!(g.cand[cell] & bit) || g.value[cell])
            return g.value[cell] == d + 1;
        g.dirty |= GEO.unitsOf[cell];
        g.cand[cell] = bit;
        g.value[cell] = static_cast<uint8_t>(d + 1);
        --g.open;
        for (uint64_t units = GEO.unitsOf[cell]; units; units &= units - 1)
            g.placed[std::countr_zero(units)] |= bit;
        const uint8_t* peers = GEO.peer[cell];
        for (int i = 0, n = GEO.peerCount[cell]; i < n; ++i) {
            const int p = peers[i];
            uint16_t m = g.cand[p];
            if (!(m & bit))
                continue;
            m = static_cast<uint16_t>(m & ~bit);
            if (!m)
                return false;
            g.cand[p] = m;
            g.dirty |= GEO.unitsOf[p];
            if (!(m & (m - 1)))
                queue_[top_++] = static_cast<uint16_t>(p);
        }
        return true;
    }

    // Places singles until none is left. False on a contradiction.
    bool settle(Grid& g)
    {
        for (;;) {
            while (top_ > 0) {
                const int c = queue_[--top_];
                if (g.value[c])
                    continue;
                if (!assign(g, c, std::countr_zero(g.cand[c]))) {
                    top_ = 0;
                    return false;
                }
            }
            if (g.open == 0)
                return true;
            bool placed = false;
            while (g.dirty && !placed) {
                const int u = std::countr_zero(g.dirty);
                g.dirty &= g.dirty - 1;
                const uint8_t* cells = GEO.unit[u];
                uint16_t once = 0, twice = 0;
                for (int k = 0; k < N; ++k) {
                    const uint16_t m = g.cand[cells[k]];
                    twice |= once & m;
                    once |= m;
                }
                if (once != ALL)
                    return false;  // a digit with no place left in this unit
                uint16_t hidden = static_cast<uint16_t>(once & ~twice & ~g.placed[u]);
                while (hidden) {
                    const int d = std::countr_zero(hidden);
                    hidden &= static_cast<uint16_t>(hidden - 1);
                    for (int k = 0; k < N; ++k)
                        if (g.cand[cells[k]] & (1u << d)) {
                            if (!assign(g, cells[k], d)) {
                                top_ = 0;
                                return false;
                            }
                            break;
                        }
                    placed = true;
                }
            }
            if (!placed && top_ == 0)
                return true;
        }
    }

    void explore(const Grid& g)
    {
        if (g.open == 0) {
            if (++result_.count == 1)
                for (int c = 0; c < CELLS; ++c)
                    result_.solution.digit[c % N][c / N] = g.value[c];
            return;
        }
        int best = -1, bestCount = N + 1;
        for (int c = 0; c < CELLS; ++c) {
            if (g.value[c])
                continue;
            const int n = std::popcount(g.cand[c]);
            if (n < bestCount) {
                best = c;
                bestCount = n;
                if (n == 2)
                    break;
            }
        }
        uint8_t digits[16];
        int count = 0;
        for (uint16_t m = g.cand[best]; m; m &= static_cast<uint16_t>(m - 1))
            digits[count++] = static_cast<uint8_t>(std::countr_zero(m));
        if (options_.random)
            options_.random->shuffle(digits, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!countGuess(result_, options_))
                return;
            Grid next = g;
            if (assign(next, best, digits[i]) && settle(next))
                explore(next);
            top_ = 0;
            if (finished())
                return;
        }
    }

    static constexpr const Geo& GEO = GEOMETRY<B, DIAGONAL>;
    const CountOptions& options_;
    SolutionCount result_;
    uint16_t queue_[CELLS * 2];  // cells waiting to be placed as naked singles
    int top_ = 0;
};

// The search on digit-major bit boards at 16x16 (9x9 boards go to the packed
// search of counter9.cpp, which follows the same path). For every digit the
// board holds the set of cells where it can still go, three times over: laid
// out row by row, column by column and box by box. In each layout a unit is a
// lane of 16 bits, four lanes in each of four 64-bit words, so no lane
// crosses a word. So every unit of a layout is checked for a
// digit with no place, or with one place only, by a handful of vector
// operations, all units at once.
//
// It reaches what the cell-by-cell search reaches: after every placement all
// naked and hidden singles are placed until none is left (that fixpoint does
// not depend on the order of the placements), then the first empty cell, row
// by row, with the fewest candidates is guessed, its digits in ascending
// order (or shuffled). So the search tree, the guesses counted and the first
// solution found are the cell-by-cell search's on the same board.
typedef uint64_t Lanes __attribute__((vector_size(16)));

// W 128-bit vectors taken as one set of 128 * W bits.
template <int W>
struct Bits {
    Lanes v[W];

#define COUNTER_BITS_OP(OP)                                                                                            \
    friend Bits operator OP(Bits a, const Bits& b)                                                                     \
    {                                                                                                                  \
        for (int i = 0; i < W; ++i)                                                                                    \
            a.v[i] = a.v[i] OP b.v[i];                                                                                 \
        return a;                                                                                                      \
    }
    COUNTER_BITS_OP(&)
    COUNTER_BITS_OP(|)
    COUNTER_BITS_OP(+)  // per 64-bit word
    COUNTER_BITS_OP(-)  // per 64-bit word
#undef COUNTER_BITS_OP

    friend Bits operator~(Bits a)
    {
        for (int i = 0; i < W; ++i)
            a.v[i] = ~a.v[i];
        return a;
    }
    friend Bits operator<<(Bits a, int n)  // per 64-bit word
    {
        for (int i = 0; i < W; ++i)
            a.v[i] = a.v[i] << n;
        return a;
    }
    friend Bits operator>>(Bits a, int n)  // per 64-bit word
    {
        for (int i = 0; i < W; ++i)
            a.v[i] = a.v[i] >> n;
        return a;
    }
    Bits& operator&=(const Bits& b) { return *this = *this & b; }
    Bits& operator|=(const Bits& b) { return *this = *this | b; }

    uint64_t word(int w) const { return v[w >> 1][w & 1]; }
    bool none() const
    {
        Lanes any = v[0];
        for (int i = 1; i < W; ++i)
            any |= v[i];
        return (any[0] | any[1]) == 0;
    }
    static Bits load(const uint64_t* words)
    {
        Bits b;
        for (int i = 0; i < W; ++i)
            __builtin_memcpy(&b.v[i], words + 2 * i, sizeof(Lanes));  // one vector load, not two word loads
        return b;
    }
    static Bits zero() { return load(ZERO); }
    static constexpr uint64_t ZERO[2 * W] = {};
};

enum Layout { BY_ROW, BY_COLUMN, BY_BOX, LAYOUTS };

// Where each cell sits in each layout, its peers there, and the lane masks.
template <bool DIAGONAL>
struct BitBoards {
    static constexpr int B = 4;
    static constexpr int N = B * B;
    static constexpr int CELLS = N * N;
    static constexpr int WORDS = 4;
    static constexpr int PER_WORD = 64 / N;  // lanes in a word

    // Lane k, position i, as a bit index over the words.
    static constexpr int laneBit(int k, int i) { return k / PER_WORD * 64 + k % PER_WORD * N + i; }

    uint8_t bitOf[LAYOUTS][CELLS]{};                    // cell -> bit index
    uint8_t cellOf[LAYOUTS][WORDS * 64]{};              // bit index -> cell, where a cell sits
    uint8_t rowAt[WORDS * 64]{}, colAt[WORDS * 64]{};   // by row: bit index -> the cell's row and column
    alignas(16) uint64_t own[LAYOUTS][CELLS][WORDS]{};  // the cell's own bit
    alignas(16) uint64_t peers[LAYOUTS][CELLS][WORDS]{};
    alignas(16) uint64_t diagonal[2][WORDS]{};  // the two diagonals, laid out by row
    alignas(16) uint64_t low[WORDS]{};          // the lower N-1 bits of every lane
    alignas(16) uint64_t high[WORDS]{};         // the top bit of every lane
    alignas(16) uint64_t first[WORDS]{};        // the lowest bit of every lane
    alignas(16) uint64_t all[WORDS]{};          // every lane whole

    constexpr BitBoards()
    {
        for (int c = 0; c < CELLS; ++c) {
            const int row = c / N, col = c % N, box = row / B * B + col / B, inBox = row % B * B + col % B;
            const int at[LAYOUTS] = {laneBit(row, col), laneBit(col, row), laneBit(box, inBox)};
            for (int l = 0; l < LAYOUTS; ++l) {
                bitOf[l][c] = static_cast<uint8_t>(at[l]);
                cellOf[l][at[l]] = static_cast<uint8_t>(c);
                set(own[l][c], at[l]);
            }
            rowAt[at[BY_ROW]] = static_cast<uint8_t>(row);
            colAt[at[BY_ROW]] = static_cast<uint8_t>(col);
        }
        for (int a = 0; a < CELLS; ++a)
            for (int b = 0; b < CELLS; ++b)
                if (a != b && sharesUnit(a, b))
                    for (int l = 0; l < LAYOUTS; ++l)
                        set(peers[l][a], bitOf[l][b]);
        for (int k = 0; k < N; ++k) {
            set(diagonal[0], laneBit(k, k));
            set(diagonal[1], laneBit(k, N - 1 - k));
            for (int i = 0; i < N; ++i) {
                set(i < N - 1 ? low : high, laneBit(k, i));
                set(all, laneBit(k, i));
            }
            set(first, laneBit(k, 0));
        }
    }

    static constexpr void set(uint64_t* words, int bit) { words[bit / 64] |= uint64_t{1} << (bit % 64); }

    static constexpr bool sharesUnit(int a, int b) { return cellsShareUnit<B, DIAGONAL>(a, b); }
};

template <bool DIAGONAL>
constexpr BitBoards<DIAGONAL> BIT_BOARDS{};

template <bool DIAGONAL>
class BitSearch {
    using Geo = BitBoards<DIAGONAL>;
    static constexpr const Geo& T = BIT_BOARDS<DIAGONAL>;
    static constexpr int B = Geo::B;
    static constexpr int N = Geo::N;
    static constexpr int WORDS = Geo::WORDS;
    using Set = Bits<WORDS / 2>;

    // A placement clears only its own cell's bit in open, not in the other
    // digits' sets: the candidates of digit d+1 are pos[d] & open, and its
    // cells are those plus placed[d].
    struct Grid {
        Set pos[LAYOUTS][N];     // where digit d+1 can go, among the open cells
        Set placed[LAYOUTS][N];  // where digit d+1 is placed
        Set open[LAYOUTS];       // the cells not placed yet
        Set filled;              // by row: cells placed with a digit not known to be their one candidate,
                                 // whose other candidates settle has not yet marked changed
        uint32_t changed;        // digits whose sets changed since settle last looked for their hidden singles
    };

    static Set load(const uint64_t* words) { return Set::load(words); }

public:
    BitSearch(const CountOptions& options) : options_(options) {}

    SolutionCount run(const PuzzleLine& puzzle)
    {
        result_.solution.boxSize = B;
        Grid g;
        for (int l = 0; l < LAYOUTS; ++l) {
            g.open[l] = load(T.all);
            for (int d = 0; d < N; ++d) {
                g.pos[l][d] = g.open[l];
                g.placed[l][d] = Set::zero();
            }
        }
        g.filled = Set::zero();
        g.changed = (1u << N) - 1;
        // The givens are listed first. Their order does not matter: two
        // that exclude each other fail whichever comes first.
        uint8_t givenCell[Geo::CELLS], givenDigit[Geo::CELLS];
        const int givens = listGivens(puzzle, N, givenCell, givenDigit);
        for (int i = 0; i < givens; ++i)
            if (!place(g, givenCell[i], givenDigit[i]))
                return result_;
        if (settle(g))
            explore(g);
        return result_;
    }

private:
    bool finished() const { return result_.count >= options_.limit || !result_.complete; }

    // Puts digit d+1 in cell and takes it from the cell's peers. False when
    // d+1 can no longer go there; cells and units left empty are found by
    // settle. ONLY: the cell is known to be open with d+1 as its one
    // candidate, so no other digit loses a place.
    template <bool ONLY = false>
    static bool place(Grid& g, int cell, int d)
    {
        const int rowBit = T.bitOf[BY_ROW][cell], w = rowBit / 64, shift = rowBit % 64;
        if (!ONLY && !(g.open[BY_ROW].word(w) >> shift & 1))
            return g.placed[BY_ROW][d].word(w) >> shift & 1;  // placed already
        if (!(g.pos[BY_ROW][d].word(w) >> shift & 1))
            return false;
        g.changed |= 1u << d;
        if (!ONLY)
            g.filled |= load(T.own[BY_ROW][cell]);
        for (int l = 0; l < LAYOUTS; ++l) {
            const Set bit = load(T.own[l][cell]);
            g.pos[l][d] &= ~load(T.peers[l][cell]);
            g.placed[l][d] |= bit;
            g.open[l] &= ~bit;
        }
        return true;
    }

    // Places naked and hidden singles until none is left. False on a
    // contradiction: a cell without a candidate, a digit without a place in
    // a unit, or singles that exclude each other. The naked singles are
    // placed first, all found at once; only when there is none are the
    // digits whose sets changed since their last look checked for hidden
    // ones, one digit at a time.
    static bool settle(Grid& g)
    {
        const Set low = load(T.low), high = load(T.high), first = load(T.first);
        for (;;) {
            const Set open = g.open[BY_ROW];
            if (open.none())
                return true;
            Set once = Set::zero(), twice = Set::zero();
            for (int d = 0; d < N; ++d) {
                twice |= once & g.pos[BY_ROW][d];
                once |= g.pos[BY_ROW][d];
            }
            if (!(open & ~once).none())
                return false;
            const Set naked = open & ~twice;
            if (!naked.none()) {
                // The digit of each naked single read from four bit planes:
                // plane k holds the cells where a digit with bit k set in
                // its index can go. If an earlier single of this look took
                // the cell's last candidate, place refuses.
                Set plane[4] = {Set::zero(), Set::zero(), Set::zero(), Set::zero()};
                for (int d = 1; d < N; ++d)
                    for (int k = 0; k < 4; ++k)
                        if (d >> k & 1)
                            plane[k] |= g.pos[BY_ROW][d];
                for (int w = 0; w < WORDS; ++w)
                    for (uint64_t m = naked.word(w); m; m &= m - 1) {
                        const int bit = std::countr_zero(m);
                        int d = 0;
                        for (int k = 0; k < 4; ++k)
                            d |= static_cast<int>(plane[k].word(w) >> bit & 1) << k;
                        if (!place<true>(g, T.cellOf[BY_ROW][w * 64 + bit], d))
                            return false;
                    }
                continue;
            }
            // The digits that had a place in a cell filled since the last
            // look lost it; a cell's bits stay in the other digits' sets.
            if (!g.filled.none()) {
                for (int e = 0; e < N; ++e)
                    g.changed |= static_cast<uint32_t>(!(g.pos[BY_ROW][e] & g.filled).none()) << e;
                g.filled = Set::zero();
            }
            // Per layout: a lane is nonzero when adding its lower bits to
            // themselves plus all ones carries into its top bit, or that bit
            // is set; a lane that is zero once its lowest bit is taken away
            // held one bit.
            bool found = false;
            while (g.changed && !found) {
                const int d = std::countr_zero(g.changed);
                g.changed &= g.changed - 1;
                Set hidden[LAYOUTS], empty = Set::zero(), any = Set::zero();
                for (int l = 0; l < LAYOUTS; ++l) {
                    const Set x = (g.pos[l][d] & g.open[l]) | g.placed[l][d];
                    empty |= high & ~(((x & low) + low) | x);
                    const Set rest = x & (x - first);  // a lane that is zero borrows, but then empty is set
                    const Set lone = (high & ~(((rest & low) + low) | rest)) >> (N - 1);
                    hidden[l] = x & ((lone << N) - lone) & g.open[l];  // modulo 2^64 per word
                    any |= hidden[l];
                }
                if (!empty.none())
                    return false;
                found = !any.none();
                if constexpr (DIAGONAL)
                    for (int k = 0; k < 2; ++k) {
                        const Set x = ((g.pos[BY_ROW][d] & open) | g.placed[BY_ROW][d]) & load(T.diagonal[k]);
                        int n = 0;
                        for (int w = 0; w < WORDS; ++w)
                            n += std::popcount(x.word(w));
                        if (n == 0)
                            return false;
                        if (n == 1 && !(x & open).none()) {
                            hidden[BY_ROW] |= x;
                            found = true;
                        }
                    }
                if (found)
                    for (int l = 0; l < LAYOUTS; ++l)
                        for (int w = 0; w < WORDS; ++w)
                            for (uint64_t m = hidden[l].word(w); m; m &= m - 1)
                                if (!place(g, T.cellOf[l][w * 64 + std::countr_zero(m)], d))
                                    return false;
            }
            if (!found)
                return true;
        }
    }

    // The open cells with the fewest candidates when each has three or more:
    // atLeast[k], the cells with at least k candidates, summed bit-sliced
    // over the digits.
    static Set fewestBeyondTwo(const Grid& g, const Set& open)
    {
        Set atLeast[N + 2];
        for (Set& s : atLeast)
            s = Set::zero();
        for (int d = 0; d < N; ++d) {
            const Set p = g.pos[BY_ROW][d];
            for (int k = d + 1; k >= 2; --k)
                atLeast[k] |= atLeast[k - 1] & p;
            atLeast[1] |= p;
        }
        Set fewest = Set::zero();
        for (int k = 3; fewest.none(); ++k)
            fewest = open & atLeast[k] & ~atLeast[k + 1];
        return fewest;
    }

    // g is the caller's to give up: the last digit tried is placed on it
    // instead of on a copy.
    void explore(Grid& g)
    {
        const Set open = g.open[BY_ROW];
        if (open.none()) {
            if (++result_.count == 1)
                for (int d = 0; d < N; ++d)
                    for (int w = 0; w < WORDS; ++w)
                        for (uint64_t m = g.placed[BY_ROW][d].word(w); m; m &= m - 1) {
                            const int bit = w * 64 + std::countr_zero(m);
                            result_.solution.digit[T.colAt[bit]][T.rowAt[bit]] = static_cast<uint8_t>(d + 1);
                        }
            return;
        }
        // The first open cell, row by row, with the fewest candidates. After
        // settle every open cell has two or more, and most boards have a cell
        // with two: the cells with one, two and three or more candidates are
        // summed bit-sliced over the digits, and only boards without such a
        // cell count further.
        Set one = Set::zero(), two = Set::zero(), three = Set::zero();
        for (int d = 0; d < N; ++d) {
            const Set p = g.pos[BY_ROW][d];
            three |= two & p;
            two |= one & p;
            one |= p;
        }
        Set fewest = open & ~three;
        if (fewest.none())
            fewest = fewestBeyondTwo(g, open);
        int w = 0;
        while (!fewest.word(w))
            ++w;
        const int best = T.cellOf[BY_ROW][w * 64 + std::countr_zero(fewest.word(w))];
        const int bit = T.bitOf[BY_ROW][best];
        uint8_t digits[16];
        int count = 0;
        for (int d = 0; d < N; ++d) {
            digits[count] = static_cast<uint8_t>(d);
            count += static_cast<int>(g.pos[BY_ROW][d].word(bit / 64) >> (bit % 64) & 1);
        }
        if (options_.random)
            options_.random->shuffle(digits, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!countGuess(result_, options_))
                return;
            if (i + 1 < count) {
                Grid next = g;
                if (place(next, best, digits[i]) && settle(next))
                    explore(next);
            } else if (place(g, best, digits[i]) && settle(g)) {
                explore(g);
            }
            if (finished())
                return;
        }
    }

    const CountOptions& options_;
    SolutionCount result_;
};

template <int B, bool DIAGONAL>
SolutionCount countOn(const PuzzleLine& puzzle, const CountOptions& options)
{
    Search<B, DIAGONAL> search(options);
    return search.run(puzzle);
}

}  // namespace

SolutionCount countSolutions(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options)
{
    CountOptions checked = options;
    if (checked.limit < 1)
        checked.limit = 1;
    if (puzzle.boxSize == 4)
        return diagonal ? BitSearch<true>(checked).run(puzzle) : BitSearch<false>(checked).run(puzzle);
    return countSolutions9x9(puzzle, diagonal, checked);
}

SolutionCount countSolutionsCellByCell(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options)
{
    CountOptions checked = options;
    if (checked.limit < 1)
        checked.limit = 1;
    if (puzzle.boxSize == 4)
        return diagonal ? countOn<4, true>(puzzle, checked) : countOn<4, false>(puzzle, checked);
    return diagonal ? countOn<3, true>(puzzle, checked) : countOn<3, false>(puzzle, checked);
}
