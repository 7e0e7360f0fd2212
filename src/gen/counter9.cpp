// SPDX-License-Identifier: MIT
#include "gen/counter9.h"

#include <bit>
#include <cstring>

#include "gen/random.h"

namespace {

// The 9x9 board as digit-major bit sets, like the general bit-board search
// (counter.cpp), but packed tighter. For every digit one set of 256 bits,
// four 64-bit words, holds the digit's cells three times over: laid out row
// by row, column by column and box by box, each unit a lane of nine bits.
// Rows, columns and boxes 0-6 fill words 0, 2 and 3 (seven lanes each); the
// two last rows, columns and boxes share word 1 (six lanes). So words 0-1
// hold every row, and the whole set is two 128-bit vectors, against three
// for the general search; it is checked for units with no place or one place
// left by a handful of vector operations, all 27 units at once.
//
// A digit's set holds the cells where it can still go; the cells where it
// is placed are in a set of their own. A placed cell stays in the sets of the
// other digits it could have taken (no work at placing); only the open
// cells' bits are exact, so a set is read together with the open cells or
// its digit's placed ones.
//
// The search is the general one's to the guess: after every placement all
// naked and hidden singles are placed until none is left, then the first
// open cell, row by row, with the fewest candidates is guessed, its digits in
// ascending order (or shuffled), each guess counted as a node. The singles'
// fixpoint does not depend on the order they are found in, so the tree, the
// counts, the nodes and the first solution are the general search's. Only
// counts that need no such path (no node limit, no random order) also take
// locked candidates away once the singles are done: fewer guesses, the same
// count.
typedef uint64_t V __attribute__((vector_size(16)));

constexpr int N = 9;
constexpr int CELLS = 81;
enum Layout { BY_ROW, BY_COLUMN, BY_BOX };

// The bit index, over the four words, of unit k's first cell in a layout.
constexpr int laneBit(int layout, int k)
{
    constexpr int FIRST_WORD[3] = {0, 2, 3};
    return k < 7 ? FIRST_WORD[layout] * 64 + 9 * k : 64 + 18 * layout + 9 * (k - 7);
}

constexpr bool sharesUnit(int a, int b, bool diagonal)
{
    const int ra = a / N, ca = a % N, rb = b / N, cb = b % N;
    if (ra == rb || ca == cb || (ra / 3 == rb / 3 && ca / 3 == cb / 3))
        return true;
    return diagonal && ((ra == ca && rb == cb) || (ra + ca == N - 1 && rb + cb == N - 1));
}

struct Tables {
    uint8_t rowBit[CELLS]{};  // the cell's bit laid out by row (in words 0-1)
    uint8_t cellOf[256]{};    // bit index -> cell, where a cell sits
    uint8_t rowOf[CELLS]{}, colOf[CELLS]{};
    alignas(16) uint64_t own[CELLS][4]{};  // the cell's three bits
    alignas(16) uint64_t peers[CELLS][4]{};
    alignas(16) uint64_t all[4]{};          // every lane whole
    alignas(16) uint64_t low[4]{};          // the lower eight bits of every lane
    alignas(16) uint64_t high[4]{};         // the top bit of every lane
    alignas(16) uint64_t first[4]{};        // the lowest bit of every lane
    alignas(16) uint64_t rows[2]{};         // every row's lane (words 0-1)
    alignas(16) uint64_t diagonal[2][2]{};  // the two main diagonals, laid out by row

    constexpr Tables(bool withDiagonals)
    {
        int at[CELLS][3]{};
        for (int c = 0; c < CELLS; ++c) {
            const int row = c / N, col = c % N, box = row / 3 * 3 + col / 3, inBox = row % 3 * 3 + col % 3;
            at[c][BY_ROW] = laneBit(BY_ROW, row) + col;
            at[c][BY_COLUMN] = laneBit(BY_COLUMN, col) + row;
            at[c][BY_BOX] = laneBit(BY_BOX, box) + inBox;
            rowBit[c] = static_cast<uint8_t>(at[c][BY_ROW]);
            rowOf[c] = static_cast<uint8_t>(row);
            colOf[c] = static_cast<uint8_t>(col);
            for (int l = 0; l < 3; ++l) {
                cellOf[at[c][l]] = static_cast<uint8_t>(c);
                set(own[c], at[c][l]);
                set(all, at[c][l]);
            }
            set(rows, at[c][BY_ROW]);
            if (row == col)
                set(diagonal[0], at[c][BY_ROW]);
            if (row + col == N - 1)
                set(diagonal[1], at[c][BY_ROW]);
        }
        for (int a = 0; a < CELLS; ++a)
            for (int b = 0; b < CELLS; ++b)
                if (a != b && sharesUnit(a, b, withDiagonals))
                    for (int l = 0; l < 3; ++l)
                        set(peers[a], at[b][l]);
        for (int l = 0; l < 3; ++l)
            for (int k = 0; k < N; ++k) {
                for (int i = 0; i < N - 1; ++i)
                    set(low, laneBit(l, k) + i);
                set(high, laneBit(l, k) + N - 1);
                set(first, laneBit(l, k));
            }
    }

    static constexpr void set(uint64_t* words, int bit) { words[bit / 64] |= uint64_t{1} << (bit % 64); }
};

template <bool DIAGONAL>
constexpr Tables TABLES{DIAGONAL};

// Locked candidates within a band of three rows (or a stack of three
// columns), for one digit. The band is read as 27 bits, row r's cells at
// bits 9r .. 9r+8, so that box s holds three bits of each row, at 9r+3s ..
// 9r+3s+2. Flag r*3+s of a band says whether the digit can go in row r of box
// s; LOCKED_KEEP[flags] holds the bits of the band the digit keeps: when a
// box has it in one row only, the row's other boxes lose it, and when a row
// has it in one box only, the box's other rows lose it. (A stack is the same
// with rows and columns swapped.)
struct LockedTable {
    uint32_t keep[512]{};

    constexpr LockedTable()
    {
        for (int flags = 0; flags < 512; ++flags) {
            int kept = flags;
            for (int s = 0; s < 3; ++s) {
                const int rows = (flags >> s & 1) | (flags >> (3 + s) & 1) << 1 | (flags >> (6 + s) & 1) << 2;
                if (rows == 1 || rows == 2 || rows == 4) {
                    const int r = rows == 1 ? 0 : rows == 2 ? 1 : 2;
                    for (int other = 0; other < 3; ++other)
                        if (other != s)
                            kept &= ~(1 << (r * 3 + other));
                }
            }
            for (int r = 0; r < 3; ++r) {
                const int boxes = flags >> (r * 3) & 7;
                if (boxes == 1 || boxes == 2 || boxes == 4) {
                    const int s = boxes == 1 ? 0 : boxes == 2 ? 1 : 2;
                    for (int other = 0; other < 3; ++other)
                        if (other != r)
                            kept &= ~(1 << (other * 3 + s));
                }
            }
            for (int i = 0; i < 9; ++i)
                if (kept >> i & 1)
                    keep[flags] |= 7u << (i / 3 * 9 + i % 3 * 3);
        }
    }
};

constexpr LockedTable LOCKED_TABLE{};

// The flags of a band: bit r*3+s set when any of row r's three bits in box s
// is.
constexpr int bandFlags(uint32_t band)
{
    const uint32_t t = (band | band >> 1 | band >> 2) & 0x1249249u;  // bits 9r+3s
    const uint32_t u = t | t >> 2 | t >> 4;                          // row r at bits 9r .. 9r+2
    return static_cast<int>((u & 7) | (u >> 6 & 0x38) | (u >> 12 & 0x1c0));
}

V get(const uint64_t* words)
{
    V v;
    std::memcpy(&v, words, sizeof v);  // one vector load, not two word loads
    return v;
}

void put(uint64_t* words, V v) { std::memcpy(words, &v, sizeof v); }

bool none(V v) { return (v[0] | v[1]) == 0; }

// LOCKED: after the singles, locked candidates are eliminated as well (see
// eliminateLocked); the search then guesses less, but no longer takes the
// general search's path.
template <bool DIAGONAL, bool LOCKED>
class Search9 {
    static constexpr const Tables& T = TABLES<DIAGONAL>;

    struct alignas(16) Grid {
        uint64_t cand[N][4];    // where digit d+1 can go (exact in the open cells)
        uint64_t placed[N][4];  // where it is placed
        uint64_t open[4];       // the cells not placed yet
    };

public:
    explicit Search9(const CountOptions& options) : options_(options) {}

    SolutionCount run(const PuzzleLine& puzzle)
    {
        result_.solution.boxSize = 3;
        uint8_t givenCell[CELLS], givenDigit[CELLS];
        const int givens = listGivens(puzzle, N, givenCell, givenDigit);
        // Every digit loses the given cells and, for its own givens, their
        // peers at once; a given that lost its own place sees another given
        // of its digit, and the board has no solution.
        V seen[N][2], mine[N][2], taken[2] = {};
        for (int d = 0; d < N; ++d)
            seen[d][0] = seen[d][1] = mine[d][0] = mine[d][1] = V{};
        for (int i = 0; i < givens; ++i) {
            const int c = givenCell[i], d = givenDigit[i];
            for (int h = 0; h < 2; ++h) {
                seen[d][h] |= get(T.peers[c] + 2 * h);
                mine[d][h] |= get(T.own[c] + 2 * h);
                taken[h] |= get(T.own[c] + 2 * h);
            }
        }
        Grid g;
        for (int d = 0; d < N; ++d)
            for (int h = 0; h < 2; ++h) {
                const V cand = get(T.all + 2 * h) & ~seen[d][h] & ~(taken[h] & ~mine[d][h]);
                if (!none(mine[d][h] & ~cand))
                    return result_;
                put(g.cand[d] + 2 * h, cand);
                put(g.placed[d] + 2 * h, mine[d][h]);
            }
        for (int h = 0; h < 2; ++h)
            put(g.open + 2 * h, get(T.all + 2 * h) & ~taken[h]);
        if (settle(g, (1u << N) - 1))
            explore(g);
        return result_;
    }

private:
    bool finished() const { return result_.count >= options_.limit || !result_.complete; }

    // Puts digit d+1 in cell: takes it from the cell's peers and the cell
    // from the other digits, which are added to changed with d. False when
    // d+1 can no longer go there; cells and units left empty are found by
    // settle.
    static bool place(Grid& g, int cell, int d, uint32_t& changed)
    {
        const int bit = T.rowBit[cell], w = bit / 64, shift = bit % 64;
        if (!(g.open[w] >> shift & 1))
            return g.placed[d][w] >> shift & 1;  // placed already
        if (!(g.cand[d][w] >> shift & 1))
            return false;
        const V own0 = get(T.own[cell]), own1 = get(T.own[cell] + 2);
        const V keep0 = get(g.cand[d]) & ~get(T.peers[cell]), keep1 = get(g.cand[d] + 2) & ~get(T.peers[cell] + 2);
        uint32_t lost = 0;  // the digits that could go in the cell, d among them
        for (int e = 0; e < N; ++e)
            lost |= static_cast<uint32_t>(g.cand[e][w] >> shift & 1) << e;
        put(g.cand[d], keep0);
        put(g.cand[d] + 2, keep1);
        put(g.placed[d], get(g.placed[d]) | own0);
        put(g.placed[d] + 2, get(g.placed[d] + 2) | own1);
        put(g.open, get(g.open) & ~own0);
        put(g.open + 2, get(g.open + 2) & ~own1);
        changed |= lost;
        return true;
    }

    // place for an open cell whose one candidate is d+1: no other digit
    // loses a place, and only d has changed.
    static bool placeOnly(Grid& g, int cell, int d)
    {
        const int bit = T.rowBit[cell];
        if (!(g.cand[d][bit / 64] >> (bit % 64) & 1))
            return false;  // an earlier single of this look took the place
        put(g.cand[d], get(g.cand[d]) & ~get(T.peers[cell]));
        put(g.cand[d] + 2, get(g.cand[d] + 2) & ~get(T.peers[cell] + 2));
        put(g.placed[d], get(g.placed[d]) | get(T.own[cell]));
        put(g.placed[d] + 2, get(g.placed[d] + 2) | get(T.own[cell] + 2));
        put(g.open, get(g.open) & ~get(T.own[cell]));
        put(g.open + 2, get(g.open + 2) & ~get(T.own[cell] + 2));
        return true;
    }

    // Places naked and hidden singles until none is left. False on a
    // contradiction: a cell without a candidate, a digit without a place in
    // a unit, or singles that exclude each other. The naked singles are
    // placed first, all found at once; only when there is none are the
    // digits whose sets changed since their last look checked for hidden
    // ones, one digit at a time. changed: the digits whose sets changed
    // since they were last looked at.
    static bool settle(Grid& g, uint32_t changed)
    {
        uint32_t touched = 0;  // the digits changed since their last look for locked candidates
        const V rows = get(T.rows);
        const V low0 = get(T.low), low1 = get(T.low + 2), high0 = get(T.high), high1 = get(T.high + 2);
        const V first0 = get(T.first), first1 = get(T.first + 2);
        for (;;) {
            const V open = get(g.open) & rows;
            if (none(open))
                return true;
            V once{}, twice{};
            for (int d = 0; d < N; ++d) {
                const V p = get(g.cand[d]);
                twice |= once & p;
                once |= p;
            }
            if (!none(open & ~once))
                return false;
            const V naked = open & ~twice;
            if (!none(naked)) {
                // The digit of each naked single read from four bit planes:
                // plane k holds the cells where a digit with bit k set in
                // its index can go.
                V plane[4] = {};
                for (int d = 1; d < N; ++d)
                    for (int k = 0; k < 4; ++k)
                        if (d >> k & 1)
                            plane[k] |= get(g.cand[d]);
                for (int w = 0; w < 2; ++w)
                    for (uint64_t m = naked[w]; m; m &= m - 1) {
                        const int bit = std::countr_zero(m);
                        int d = 0;
                        for (int k = 0; k < 4; ++k)
                            d |= static_cast<int>(plane[k][w] >> bit & 1) << k;
                        if (!placeOnly(g, T.cellOf[w * 64 + bit], d))
                            return false;
                        changed |= 1u << d;
                    }
                continue;
            }
            // Per lane: it is nonzero when adding its lower bits to
            // themselves plus all ones carries into its top bit, or that bit
            // is set; it held one bit when it is zero once its lowest bit is
            // taken away (a lane that is zero borrows, but is found first).
            bool found = false;
            touched |= changed;
            while (changed && !found) {
                const int d = std::countr_zero(changed);
                changed &= changed - 1;
                const V open0 = get(g.open), open1 = get(g.open + 2);
                const V x0 = get(g.cand[d]) & (open0 | get(g.placed[d]));
                const V x1 = get(g.cand[d] + 2) & (open1 | get(g.placed[d] + 2));
                const V empty = (high0 & ~(((x0 & low0) + low0) | x0)) | (high1 & ~(((x1 & low1) + low1) | x1));
                if (!none(empty))
                    return false;
                const V rest0 = x0 & (x0 - first0), rest1 = x1 & (x1 - first1);
                const V lone0 = (high0 & ~(((rest0 & low0) + low0) | rest0)) >> (N - 1);
                const V lone1 = (high1 & ~(((rest1 & low1) + low1) | rest1)) >> (N - 1);
                V hidden0 = x0 & ((lone0 << N) - lone0) & open0;
                const V hidden1 = x1 & ((lone1 << N) - lone1) & open1;
                if constexpr (DIAGONAL)
                    for (int k = 0; k < 2; ++k) {
                        const V x = x0 & get(T.diagonal[k]);
                        const int n = std::popcount(x[0]) + std::popcount(x[1]);
                        if (n == 0)
                            return false;
                        if (n == 1)
                            hidden0 |= x & open0;
                    }
                if (none(hidden0 | hidden1))
                    continue;
                // A cell can be the single of its row, column and box at
                // once: the cells placed already drop out word by word.
                found = true;
                const uint64_t hidden[4] = {hidden0[0], hidden0[1], hidden1[0], hidden1[1]};
                for (int w = 0; w < 4; ++w)
                    for (uint64_t m = hidden[w] & g.open[w]; m; m &= m - 1)
                        if (!place(g, T.cellOf[w * 64 + std::countr_zero(m)], d, changed))
                            return false;
            }
            if (found)
                continue;
            if constexpr (LOCKED)
                if (touched && eliminateLocked(g, touched, changed))
                    continue;
            return true;
        }
    }

    // Takes the locked candidates of the digits in touched away, band by
    // band and stack by stack; the digits that lost one are added to
    // changed, and touched is emptied. True when any went.
    static bool eliminateLocked(Grid& g, uint32_t& touched, uint32_t& changed)
    {
        constexpr uint32_t BAND = (1u << 27) - 1, PART = (1u << 18) - 1;
        const uint32_t before = changed;
        for (; touched; touched &= touched - 1) {
            const int d = std::countr_zero(touched);
            // Rows by bands (words 0 and 1), then columns by stacks (words 2
            // and 1, read after the rows' eliminations).
            for (int layout = 0; layout < 2; ++layout) {
                const int word = layout == 0 ? 0 : 2, shift = layout == 0 ? 0 : 18;
                const uint64_t lanes = g.cand[d][word] & g.open[word];
                const uint64_t lastTwo = (g.cand[d][1] & g.open[1]) >> shift & PART;
                const uint32_t bands[3] = {static_cast<uint32_t>(lanes & BAND),
                                           static_cast<uint32_t>(lanes >> 27 & BAND),
                                           static_cast<uint32_t>(lanes >> 54 | lastTwo << 9)};
                uint64_t gone[2] = {0, 0};  // the bits to take away: in word, and in word 1
                for (int b = 0; b < 3; ++b) {
                    const uint32_t lost = bands[b] & ~LOCKED_TABLE.keep[bandFlags(bands[b])];
                    if (b < 2)
                        gone[0] |= static_cast<uint64_t>(lost) << (27 * b);
                    else {
                        gone[0] |= static_cast<uint64_t>(lost & 0x1ff) << 54;
                        gone[1] |= static_cast<uint64_t>(lost >> 9) << shift;
                    }
                }
                for (int h = 0; h < 2; ++h)
                    for (uint64_t m = gone[h]; m; m &= m - 1) {
                        const int c = T.cellOf[(h == 0 ? word : 1) * 64 + std::countr_zero(m)];
                        put(g.cand[d], get(g.cand[d]) & ~get(T.own[c]));
                        put(g.cand[d] + 2, get(g.cand[d] + 2) & ~get(T.own[c] + 2));
                        changed |= 1u << d;
                    }
            }
        }
        return changed != before;
    }

    // The open cells with the fewest candidates when each has three or more:
    // atLeast[k], the cells with at least k candidates, summed bit-sliced
    // over the digits.
    static V fewestBeyondTwo(const Grid& g, V open)
    {
        V atLeast[N + 2];
        for (V& s : atLeast)
            s = V{};
        for (int d = 0; d < N; ++d) {
            const V p = get(g.cand[d]);
            for (int k = d + 1; k >= 2; --k)
                atLeast[k] |= atLeast[k - 1] & p;
            atLeast[1] |= p;
        }
        V fewest{};
        for (int k = 3; none(fewest); ++k)
            fewest = open & atLeast[k] & ~atLeast[k + 1];
        return fewest;
    }

    // g is the caller's to give up: the last digit tried is placed on it
    // instead of on a copy.
    void explore(Grid& g)
    {
        const V open = get(g.open) & get(T.rows);
        if (none(open)) {
            if (++result_.count == 1)
                for (int d = 0; d < N; ++d)
                    for (int w = 0; w < 2; ++w)
                        for (uint64_t m = g.placed[d][w] & T.rows[w]; m; m &= m - 1) {
                            const int c = T.cellOf[w * 64 + std::countr_zero(m)];
                            result_.solution.digit[T.colOf[c]][T.rowOf[c]] = static_cast<uint8_t>(d + 1);
                        }
            return;
        }
        // The first open cell, row by row, with the fewest candidates. After
        // settle every open cell has two or more, and most boards have a cell
        // with two: the cells with one, two and three or more candidates are
        // summed bit-sliced over the digits, and only boards without such a
        // cell count further.
        V one{}, two{}, three{};
        for (int d = 0; d < N; ++d) {
            const V p = get(g.cand[d]);
            three |= two & p;
            two |= one & p;
            one |= p;
        }
        V fewest = open & ~three;
        if (none(fewest))
            fewest = fewestBeyondTwo(g, open);
        const int w = fewest[0] ? 0 : 1;
        const int bit = w * 64 + std::countr_zero(static_cast<uint64_t>(fewest[w]));
        const int best = T.cellOf[bit];
        uint8_t digits[N];
        int count = 0;
        for (int d = 0; d < N; ++d) {
            digits[count] = static_cast<uint8_t>(d);
            count += static_cast<int>(g.cand[d][w] >> (bit % 64) & 1);
        }
        if (options_.random)
            options_.random->shuffle(digits, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!countGuess(result_, options_))
                return;
            if (i + 1 < count) {
                Grid next = g;
                uint32_t changed = 0;
                if (place(next, best, digits[i], changed) && settle(next, changed))
                    explore(next);
            } else if (uint32_t changed = 0; place(g, best, digits[i], changed) && settle(g, changed)) {
                explore(g);
            }
            if (finished())
                return;
        }
    }

    const CountOptions& options_;
    SolutionCount result_;
};

}  // namespace

SolutionCount countSolutions9x9(const PuzzleLine& puzzle, bool diagonal, const CountOptions& options)
{
    if (options.random || options.nodeLimit)
        return diagonal ? Search9<true, false>(options).run(puzzle) : Search9<false, false>(options).run(puzzle);
    return diagonal ? Search9<true, true>(options).run(puzzle) : Search9<false, true>(options).run(puzzle);
}
