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
        return diagonal ? countOn<4, true>(puzzle, checked) : countOn<4, false>(puzzle, checked);
    return diagonal ? countOn<3, true>(puzzle, checked) : countOn<3, false>(puzzle, checked);
}
