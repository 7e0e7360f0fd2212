#include "counter.h"

#include <bit>

#include "random.h"

namespace {

// The units and the peers of every cell of one board shape, worked out once
// at compile time. Cells are numbered row by row (row * N + col), as in a
// puzzle line.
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
                unit[i][k] = static_cast<uint8_t>(i * N + k);                   // row i
                unit[N + i][k] = static_cast<uint8_t>(k * N + i);               // column i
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

    constexpr bool sharesUnit(int a, int b) const
    {
        const int ra = a / N, ca = a % N, rb = b / N, cb = b % N;
        if (ra == rb || ca == cb || (ra / B == rb / B && ca / B == cb / B))
            return true;
        if constexpr (DIAGONAL)
            return (ra == ca && rb == cb) || (ra + ca == N - 1 && rb + cb == N - 1);
        return false;
    }
};

template <int B, bool DIAGONAL>
constexpr Geometry<B, DIAGONAL> GEOMETRY{};

// A depth-first search with candidate bit sets per cell. After every
// placement, naked singles (a cell with one candidate) and hidden singles (a
// digit with one place in a unit) are placed until neither is left; then the
// empty cell with the fewest candidates is guessed, digit by digit, on a
// copy of the board.
template <int B, bool DIAGONAL>
class Search {
    using Geo = Geometry<B, DIAGONAL>;
    static constexpr int N = Geo::N;
    static constexpr int CELLS = Geo::CELLS;
    static constexpr uint16_t ALL = static_cast<uint16_t>((1u << N) - 1);

    struct Grid {
        uint16_t cand[CELLS];  // candidate digits, bit d-1 for digit d; a filled cell holds its digit's bit only
        uint8_t value[CELLS];  // 0 empty, else the digit
        uint16_t placed[Geo::UNITS];  // the digits placed in each unit
        uint64_t dirty;        // units that lost a candidate since their last look for hidden singles
        int open;              // empty cells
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
            ++result_.nodes;
            if ((options_.nodeLimit && result_.nodes > options_.nodeLimit) ||
                ((result_.nodes & 1023) == 0 && options_.stop && options_.stop->load(std::memory_order_relaxed))) {
                result_.complete = false;
                return;
            }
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

// The 9x9 search, on digit-major bit boards. For every digit the board holds
// the set of cells where it can still go, three times over: laid out row by
// row, column by column and box by box. In each layout a unit is a 9-bit
// lane, seven lanes in the first 64-bit word and two in the second, so no
// lane crosses a word and a layout is one 128-bit vector: every unit of a
// layout is checked for a digit with no place, or one place only, by a
// handful of vector operations, for all nine units at once.
//
// It reaches what the generic search reaches: after every placement all
// naked and hidden singles are placed until none is left (that fixpoint
// does not depend on the order of the placements), then the first empty
// cell, row by row, with the fewest candidates is guessed, its digits in
// ascending order (or shuffled). So the search tree, the guesses counted and
// the first solution found are the generic search's on the same board.
typedef uint64_t Lanes __attribute__((vector_size(16)));

constexpr int LANES_IN_FIRST_WORD = 7;

// Lane k, position i (0..8), as a bit index 0..127 over the two words.
constexpr int laneBit(int k, int i)
{
    return k < LANES_IN_FIRST_WORD ? k * 9 + i : 64 + (k - LANES_IN_FIRST_WORD) * 9 + i;
}

enum Layout { BY_ROW, BY_COLUMN, BY_BOX, LAYOUTS };

// Where each cell sits in each layout, its peers there, and the lane masks.
template <bool DIAGONAL>
struct Boards9 {
    uint8_t bitOf[LAYOUTS][81]{};    // cell -> bit index
    uint8_t cellOf[LAYOUTS][128]{};  // bit index -> cell, where a cell sits
    alignas(16) uint64_t own[LAYOUTS][81][2]{};    // the cell's own bit
    alignas(16) uint64_t peers[LAYOUTS][81][2]{};
    alignas(16) uint64_t diagonal[2][2]{};  // the two diagonals, laid out by row
    alignas(16) uint64_t low8[2]{};   // the lower eight bits of every lane
    alignas(16) uint64_t high[2]{};   // the top bit of every lane
    alignas(16) uint64_t first[2]{};  // the lowest bit of every lane
    alignas(16) uint64_t all[2]{};    // every lane whole

    constexpr Boards9()
    {
        for (int c = 0; c < 81; ++c) {
            const int row = c / 9, col = c % 9, box = row / 3 * 3 + col / 3, inBox = row % 3 * 3 + col % 3;
            const int at[LAYOUTS] = {laneBit(row, col), laneBit(col, row), laneBit(box, inBox)};
            for (int l = 0; l < LAYOUTS; ++l) {
                bitOf[l][c] = static_cast<uint8_t>(at[l]);
                cellOf[l][at[l]] = static_cast<uint8_t>(c);
                set(own[l][c], at[l]);
            }
        }
        for (int a = 0; a < 81; ++a)
            for (int b = 0; b < 81; ++b)
                if (a != b && sharesUnit(a, b))
                    for (int l = 0; l < LAYOUTS; ++l)
                        set(peers[l][a], bitOf[l][b]);
        for (int k = 0; k < 9; ++k) {
            set(diagonal[0], laneBit(k, k));
            set(diagonal[1], laneBit(k, 8 - k));
            for (int i = 0; i < 9; ++i) {
                set(i < 8 ? low8 : high, laneBit(k, i));
                set(all, laneBit(k, i));
            }
            set(first, laneBit(k, 0));
        }
    }

    static constexpr void set(uint64_t* words, int bit) { words[bit / 64] |= uint64_t{1} << (bit % 64); }

    static constexpr bool sharesUnit(int a, int b)
    {
        const int ra = a / 9, ca = a % 9, rb = b / 9, cb = b % 9;
        if (ra == rb || ca == cb || (ra / 3 == rb / 3 && ca / 3 == cb / 3))
            return true;
        if constexpr (DIAGONAL)
            return (ra == ca && rb == cb) || (ra + ca == 8 && rb + cb == 8);
        return false;
    }
};

template <bool DIAGONAL>
constexpr Boards9<DIAGONAL> BOARDS9{};

inline Lanes load(const uint64_t* words)
{
    return Lanes{words[0], words[1]};
}

inline bool none(Lanes v)
{
    return (v[0] | v[1]) == 0;
}

template <bool DIAGONAL>
class Search9 {
    static constexpr const Boards9<DIAGONAL>& T = BOARDS9<DIAGONAL>;

    // A placement clears only its own cell's bit in open, not in the other
    // digits' sets: the candidates of digit d+1 are pos[d] & open, and its
    // cells are those plus placed[d].
    struct Grid {
        Lanes pos[LAYOUTS][9];     // where digit d+1 can go, among the open cells
        Lanes placed[LAYOUTS][9];  // where digit d+1 is placed
        Lanes open[LAYOUTS];       // the cells not placed yet
        uint32_t changed;          // digits whose sets changed since settle last looked for their hidden singles
    };

public:
    Search9(const CountOptions& options) : options_(options) {}

    SolutionCount run(const PuzzleLine& puzzle)
    {
        result_.solution.boxSize = 3;
        Grid g;
        for (int l = 0; l < LAYOUTS; ++l) {
            g.open[l] = load(T.all);
            for (int d = 0; d < 9; ++d) {
                g.pos[l][d] = g.open[l];
                g.placed[l][d] = Lanes{0, 0};
            }
        }
        g.changed = 0x1FF;
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < 9; ++col) {
                const int d = puzzle.digit[col][row];
                if (d >= 1 && d <= 9 && !place(g, row * 9 + col, d - 1))
                    return result_;
            }
        if (settle(g))
            explore(g);
        return result_;
    }

private:
    bool finished() const { return result_.count >= options_.limit || !result_.complete; }

    // Puts digit d+1 in cell and takes it from the cell's peers. False when
    // d+1 can no longer go there; cells and units left empty are found by
    // settle. ONLY: d+1 is known to be the cell's one candidate, so no other
    // digit loses a place.
    template <bool ONLY = false>
    static bool place(Grid& g, int cell, int d)
    {
        const int rowBit = T.bitOf[BY_ROW][cell], w = rowBit / 64, shift = rowBit % 64;
        if (!(g.open[BY_ROW][w] >> shift & 1))
            return g.placed[BY_ROW][d][w] >> shift & 1;  // placed already
        if (!(g.pos[BY_ROW][d][w] >> shift & 1))
            return false;
        if (ONLY)
            g.changed |= 1u << d;
        else
            for (int e = 0; e < 9; ++e)
                g.changed |= static_cast<uint32_t>(g.pos[BY_ROW][e][w] >> shift & 1) << e;
        for (int l = 0; l < LAYOUTS; ++l) {
            const Lanes bit = load(T.own[l][cell]);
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
        const Lanes low8 = load(T.low8), high = load(T.high), first = load(T.first);
        for (;;) {
            const Lanes open = g.open[BY_ROW];
            if (none(open))
                return true;
            Lanes once = {0, 0}, twice = {0, 0};
            for (int d = 0; d < 9; ++d) {
                twice |= once & g.pos[BY_ROW][d];
                once |= g.pos[BY_ROW][d];
            }
            if (!none(open & ~once))
                return false;
            const Lanes naked = open & ~twice;
            if (!none(naked)) {
                // The digit of each naked single read from four bit planes:
                // plane k holds the cells where a digit with bit k set in
                // its index can go. If an earlier single of this look took
                // the cell's last candidate, place refuses.
                Lanes plane[4] = {};
                for (int d = 1; d < 9; ++d)
                    for (int k = 0; k < 4; ++k)
                        if (d >> k & 1)
                            plane[k] |= g.pos[BY_ROW][d];
                for (int w = 0; w < 2; ++w)
                    for (uint64_t m = naked[w]; m; m &= m - 1) {
                        const int bit = std::countr_zero(m);
                        int d = 0;
                        for (int k = 0; k < 4; ++k)
                            d |= static_cast<int>(plane[k][w] >> bit & 1) << k;
                        if (!place<true>(g, T.cellOf[BY_ROW][w * 64 + bit], d))
                            return false;
                    }
                continue;
            }
            // Per layout: a lane is nonzero when adding 0xFF to its lower
            // eight bits carries into its top bit, or that bit is set; a lane
            // that is zero once its lowest bit is taken away held one bit.
            bool found = false;
            while (g.changed && !found) {
                const int d = std::countr_zero(g.changed);
                g.changed &= g.changed - 1;
                Lanes hidden[LAYOUTS];
                for (int l = 0; l < LAYOUTS; ++l) {
                    const Lanes x = (g.pos[l][d] & g.open[l]) | g.placed[l][d];
                    if (!none(high & ~(((x & low8) + low8) | x)))
                        return false;
                    const Lanes rest = x & (x - first);  // no lane is zero, so no borrow leaves a lane
                    const Lanes lone = (high & ~(((rest & low8) + low8) | rest)) >> 8;
                    hidden[l] = x & ((lone << 9) - lone) & g.open[l];
                    found |= !none(hidden[l]);
                }
                if constexpr (DIAGONAL)
                    for (int k = 0; k < 2; ++k) {
                        const Lanes x = ((g.pos[BY_ROW][d] & open) | g.placed[BY_ROW][d]) & load(T.diagonal[k]);
                        const int n = std::popcount(x[0]) + std::popcount(x[1]);
                        if (n == 0)
                            return false;
                        if (n == 1 && !none(x & open)) {
                            hidden[BY_ROW] |= x;
                            found = true;
                        }
                    }
                if (found)
                    for (int l = 0; l < LAYOUTS; ++l)
                        for (int w = 0; w < 2; ++w)
                            for (uint64_t m = hidden[l][w]; m; m &= m - 1)
                                if (!place(g, T.cellOf[l][w * 64 + std::countr_zero(m)], d))
                                    return false;
            }
            if (!found)
                return true;
        }
    }

    void explore(const Grid& g)
    {
        const Lanes open = g.open[BY_ROW];
        if (none(open)) {
            if (++result_.count == 1)
                for (int d = 0; d < 9; ++d)
                    for (int w = 0; w < 2; ++w)
                        for (uint64_t m = g.placed[BY_ROW][d][w]; m; m &= m - 1) {
                            const int c = T.cellOf[BY_ROW][w * 64 + std::countr_zero(m)];
                            result_.solution.digit[c % 9][c / 9] = static_cast<uint8_t>(d + 1);
                        }
            return;
        }
        // The first open cell, row by row, with the fewest candidates. After
        // settle every open cell has two or more, and most boards have a cell
        // with two; otherwise atLeast[k], the cells with at least k
        // candidates, is summed bit-sliced over the digits.
        Lanes atLeast[11] = {};
        for (int d = 0; d < 9; ++d) {
            const Lanes p = g.pos[BY_ROW][d];
            atLeast[3] |= atLeast[2] & p;
            atLeast[2] |= atLeast[1] & p;
            atLeast[1] |= p;
        }
        Lanes fewest = open & ~atLeast[3];
        if (none(fewest)) {
            for (int k = 0; k < 11; ++k)
                atLeast[k] = Lanes{0, 0};
            for (int d = 0; d < 9; ++d) {
                const Lanes p = g.pos[BY_ROW][d];
                for (int k = d + 1; k >= 2; --k)
                    atLeast[k] |= atLeast[k - 1] & p;
                atLeast[1] |= p;
            }
            for (int k = 3; none(fewest); ++k)
                fewest = open & atLeast[k] & ~atLeast[k + 1];
        }
        const int best = T.cellOf[BY_ROW][fewest[0] ? std::countr_zero(fewest[0]) : 64 + std::countr_zero(fewest[1])];
        const int bit = T.bitOf[BY_ROW][best];
        uint8_t digits[9];
        int count = 0;
        for (int d = 0; d < 9; ++d)
            if (g.pos[BY_ROW][d][bit / 64] >> (bit % 64) & 1)
                digits[count++] = static_cast<uint8_t>(d);
        if (options_.random)
            options_.random->shuffle(digits, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            ++result_.nodes;
            if ((options_.nodeLimit && result_.nodes > options_.nodeLimit) ||
                ((result_.nodes & 1023) == 0 && options_.stop && options_.stop->load(std::memory_order_relaxed))) {
                result_.complete = false;
                return;
            }
            Grid next = g;
            if (place(next, best, digits[i]) && settle(next))
                explore(next);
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
    if (puzzle.boxSize == 4)
        return countSolutionsCellByCell(puzzle, diagonal, options);
    CountOptions checked = options;
    if (checked.limit < 1)
        checked.limit = 1;
    if (diagonal)
        return Search9<true>(checked).run(puzzle);
    return Search9<false>(checked).run(puzzle);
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
