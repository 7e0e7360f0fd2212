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
//    naked pair when one of its cells becomes bivalue, and a box/digit can
//    only gain a box/line finding when one of its own marks of that digit is
//    excluded, so both passes look only at units and box/digits marked since
//    they last found nothing there;
//  - a snapshot is a plain copy of this small state.
//
// Marks have three values but only the open ones change while solving: an
// exclusion never lowers a placed mark, and a placement writes placed at its
// own digit only. So a mark is open (bit set), placed (the digit of a filled
// cell, or a placed mark an empty cell already carried when the solve began)
// or excluded (everything else).
#include "fastengine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "solver.h"

namespace {

constexpr int CELLS = MAX_SIZE * MAX_SIZE;  // cell index = row * 16 + col
constexpr int MAX_UNITS = 3 * MAX_SIZE + 2;

inline int cellIndex(int col, int row) { return row * MAX_SIZE + col; }

// The bits of column 0 in a band word (one per 16-bit row lane).
constexpr uint64_t COLUMN_BITS = 0x0001000100010001;

// Board geometry for one size and diagonal setting, built once per solve.
struct Geometry {
    int n = 0;
    int b = 0;
    int unitCount = 0;
    int unitSize[MAX_UNITS];
    uint8_t unitCell[MAX_UNITS][MAX_SIZE];   // cells in visiting order
    bool unitDiagonal[MAX_UNITS];            // a diagonal pair adds no difficulty
    uint8_t cellUnitCount[CELLS];
    uint8_t cellUnit[CELLS][5];
    uint64_t cellUnitMask[CELLS];
    uint64_t unitCellBits[MAX_UNITS][CELLS / 64];  // the cells of each unit as bits
    uint64_t unitBandBits[MAX_UNITS][4];           // the same as band-word bits
    uint8_t cellBox[CELLS];                  // bc * B + br
    uint8_t cellBand[CELLS];                 // row / B
    uint64_t cellLaneBit[CELLS];             // bit of the cell in its band word
    uint64_t boxColumnsMask[4];  // band-word bits of box column bc
    uint64_t diagonalBands[2][4];  // band-word bits of the main and the anti-diagonal
    uint64_t peerBands[CELLS][4];  // band-word bits of the cell's peers
    uint8_t bandCell[4][64];       // the cell of each band-word bit

    Geometry(int boxSize, bool diagonal)
    {
        b = boxSize;
        n = b * b;
        int u = 0;
        auto addUnit = [&](bool diag) {
            unitSize[u] = 0;
            unitDiagonal[u] = diag;
            return u++;
        };
        auto addCell = [&](int unit, int col, int row) { unitCell[unit][unitSize[unit]++] = static_cast<uint8_t>(cellIndex(col, row)); };
        for (int row = 0; row < n; ++row) {
            const int id = addUnit(false);
            for (int k = 0; k < n; ++k)
                addCell(id, k, row);
        }
        for (int col = 0; col < n; ++col) {
            const int id = addUnit(false);
            for (int k = 0; k < n; ++k)
                addCell(id, col, k);
        }
        for (int bc = 0; bc < b; ++bc)
            for (int br = 0; br < b; ++br) {
                const int id = addUnit(false);
                for (int i = bc * b; i < bc * b + b; ++i)
                    for (int j = br * b; j < br * b + b; ++j)
                        addCell(id, i, j);
            }
        if (diagonal) {
            const int main = addUnit(true);
            for (int k = 0; k < n; ++k)
                addCell(main, k, k);
            const int anti = addUnit(true);
            for (int k = 0; k < n; ++k)
                addCell(anti, k, n - 1 - k);
        }
        unitCount = u;

        std::memset(cellUnitCount, 0, sizeof cellUnitCount);
        std::memset(cellUnitMask, 0, sizeof cellUnitMask);
        std::memset(unitCellBits, 0, sizeof unitCellBits);
        std::memset(unitBandBits, 0, sizeof unitBandBits);
        for (int id = 0; id < unitCount; ++id)
            for (int k = 0; k < unitSize[id]; ++k) {
                const int c = unitCell[id][k];
                unitCellBits[id][c / 64] |= uint64_t{1} << (c % 64);
                const int row = c / MAX_SIZE, col = c % MAX_SIZE;
                unitBandBits[id][row / b] |= uint64_t{1} << ((row % b) * 16 + col);
                cellUnit[c][cellUnitCount[c]++] = static_cast<uint8_t>(id);
                cellUnitMask[c] |= uint64_t{1} << id;
            }
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                const int c = cellIndex(col, row);
                cellBox[c] = static_cast<uint8_t>((col / b) * b + row / b);
                cellBand[c] = static_cast<uint8_t>(row / b);
                cellLaneBit[c] = uint64_t{1} << ((row % b) * 16 + col);
                // The peers: every cell of the cell's units but itself.
                for (int w = 0; w < 4; ++w) {
                    peerBands[c][w] = 0;
                    for (int k = 0; k < cellUnitCount[c]; ++k)
                        peerBands[c][w] |= unitBandBits[cellUnit[c][k]][w];
                }
                peerBands[c][row / b] &= ~cellLaneBit[c];
            }
        for (int w = 0; w < 4; ++w)
            for (int pos = 0; pos < 64; ++pos)
                bandCell[w][pos] = static_cast<uint8_t>(cellIndex(pos % 16, std::min(w * b + pos / 16, MAX_SIZE - 1)));
        std::memset(diagonalBands, 0, sizeof diagonalBands);
        for (int k = 0; k < n; ++k) {
            diagonalBands[0][k / b] |= uint64_t{1} << ((k % b) * 16 + k);
            diagonalBands[1][k / b] |= uint64_t{1} << ((k % b) * 16 + (n - 1 - k));
        }
        for (int bc = 0; bc < b; ++bc) {
            uint64_t m = 0;
            for (int lane = 0; lane < b; ++lane)
                for (int col = bc * b; col < bc * b + b; ++col)
                    m |= uint64_t{1} << (lane * 16 + col);
            boxColumnsMask[bc] = m;
        }
    }
};

// Everything a snapshot must bring back, sized for boxes of B x B: a
// snapshot is a copy of it.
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

template <int B>
struct State {
    static constexpr int N = B * B;
    static constexpr int CELLS_USED = N * MAX_SIZE;        // cell index = row * 16 + col
    static constexpr int CELL_WORDS = (CELLS_USED + 63) / 64;
    static constexpr int UNIT_BYTES = B == 3 ? 32 : 64;    // 27 or 29 units; 48 or 50
    uint16_t open[CELLS_USED];                 // open marks, bit d-1 for digit d
    uint8_t code[CELLS_USED];
    uint64_t band[N][B];                       // per digit and band: open cells, 16 bits a row
    alignas(16) uint8_t count[N][UNIT_BYTES];  // per digit and unit: open cells
    uint64_t fewCells[CELL_WORDS];             // empty cells with at most one open mark
    uint64_t pairCells[CELL_WORDS];            // empty cells with exactly two open marks
    uint64_t pairUnits;                        // units that may hold a naked pair
    // A naked pair that eliminates nothing is found again on every pair pass
    // until its unit changes: staleUnit is the unit of the last such pair
    // (-1: none), unitsTouched the units with a cell changed since.
    uint64_t unitsTouched;
    int32_t staleUnit;
    uint16_t boxLineDigits[N];                 // per box: digits that may give a box/line finding
    uint16_t countsChanged;                    // digits whose counts changed since a hidden-single
                                               // pass last found no unit holding them once
    int32_t remaining;
    int32_t difficulty;
};

// One geometry per box size and diagonal setting, built on first use (the
// first use on any thread: static initialisation is thread-safe).
const Geometry& geometryFor(int boxSize, bool diagonal)
{
    if (boxSize == 4) {
        if (diagonal) {
            static const Geometry g(4, true);
            return g;
        }
        static const Geometry g(4, false);
        return g;
    }
    if (diagonal) {
        static const Geometry g(3, true);
        return g;
    }
    static const Geometry g(3, false);
    return g;
}

template <int B, bool D>
class Engine {
public:
    static constexpr int N = B * B;
    static constexpr int CELL_WORDS = ::State<B>::CELL_WORDS;  // words of a cell bit set

    // The whole solve on the program-wide board, written back to it.
    void run();
    // The whole solve of a puzzle line's givens on a fresh board; reads and
    // writes no program-wide variable.
    PuzzleRating rate(const PuzzleLine& puzzle, bool withBoard);

private:
    const Geometry* g_ = nullptr;
    using State = ::State<B>;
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
    // An assumption whose propagation empties a cell ends in a contradiction
    // whatever else its sweeps do: the cell can never be filled, and the
    // next naked-single pass reports it. A propagation's state is thrown
    // away after a contradiction, so a rating (which has no use for the
    // counters such a propagation leaves behind) may stop it there. dead_
    // is set when a cell empties while watch_ is on.
    bool stopEarly_ = false;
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
    bool findWitness();
    bool knownSound(int c, int k) const { return haveWitness_ && witness_[c] == k; }

    void begin();
    int seed(bool allOpen);
    void load();
    void solve();
    void storeCell(Cell& cell, const State& st, int c) const;
    void storeBoard(Cell (&board)[MAX_SIZE][MAX_SIZE], const State& st) const;

    // One open cell less in each unit of cell c, in one digit's counts.
    void uncount(uint8_t* counts, int c) const
    {
        // Every cell lies in a row, a column and a box, listed first; some
        // also in one or two diagonals.
        const uint8_t* units = g_->cellUnit[c];
        --counts[units[0]];
        --counts[units[1]];
        --counts[units[2]];
        if constexpr (D)
            for (int k = 3, end = g_->cellUnitCount[c]; k < end; ++k)
                --counts[units[k]];
    }
    void dropOpen(int c, uint16_t bits);
    void dropPeer(int c, int digitIndex);
    void dropOne(int c, int digitIndex);
    void exclude(int c, int d)
    {
        if (s_.open[c] >> (d - 1) & 1)
            dropOne(c, d - 1);
    }
    void place(int c, int d);

    void nakedSingles();
    uint64_t unitsWithOne(int digitIndex) const;
    void hiddenSingles();
    void nakedPair();
    void boxLine();
    bool boxLineAt(int bc, int br, int d, uint64_t inBox);
    void sweep()
    {
        nakedSingles();
        if (dead_)
            return;
        hiddenSingles();
        if (dead_)
            return;
        nakedPair();
        if (dead_)
            return;
        boxLine();
    }
    void propagate(int c, int d);
    void propagateSweeps(int c, int d);
    void trialSearch();
};

template <int B, bool D>
void Engine<B, D>::begin()
{
    g_ = &geometryFor(B, D);
    std::memset(&s_, 0, sizeof s_);
    std::memset(stalePlaced_, 0, sizeof stalePlaced_);
    slotAUsed_ = false;
    slotBUsed_ = false;
}

// Does what seedCandidates does, in bulk, once s_.code holds the cells' codes
// and s_.open the open marks the empty cells start with: every filled cell
// ends with its own digit placed and no open mark, every empty cell loses the
// digits that stand in its units, and the remaining count drops by one per
// filled cell. Also notes whether a unit holds a digit twice. Returns the
// number of filled cells.
template <int B, bool D>
int Engine<B, D>::seed(bool allOpen)
{
    const int n = N;
    UnitDigits<B, D> digits;
    repeat_ = false;
    int filled = 0;
    // With every mark open, a digit is open in the empty cells that see no
    // filled cell holding it: its bands come from the filled cells' peers.
    uint64_t empty[B] = {};
    uint64_t seesDigit[N][B] = {};
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const int c = cellIndex(col, row);
            const int code = s_.code[c];
            if (code == 0) {
                empty[row / B] |= uint64_t{1} << ((row % B) * 16 + col);
                continue;
            }
            s_.open[c] = 0;
            ++filled;
            if (allOpen)
                for (int w = 0; w < B; ++w)
                    seesDigit[code % 30 - 1][w] |= g_->peerBands[c][w];
            const uint16_t bit = static_cast<uint16_t>(1u << (code % 30 - 1));
            const int box = g_->cellBox[c];
            repeat_ |= (digits.taken(col, row, box) & bit) != 0;
            digits.add(col, row, box, bit);
        }

    for (int row = 0; row < n; ++row) {
        uint64_t* bandOfRow = &s_.band[0][row / B];
        const int shift = (row % B) * 16;
        for (int col = 0; col < n; ++col) {
            const int c = cellIndex(col, row);
            if (s_.code[c] != 0)
                continue;
            const uint16_t taken = digits.taken(col, row, g_->cellBox[c]);
            const uint16_t open = static_cast<uint16_t>(s_.open[c] & ~taken);
            s_.open[c] = open;
            const int marks = std::popcount(open);
            if (marks <= 1)
                s_.fewCells[c / 64] |= uint64_t{1} << (c % 64);
            else if (marks == 2)
                s_.pairCells[c / 64] |= uint64_t{1} << (c % 64);
            if (!allOpen) {
                const uint64_t bit = uint64_t{1} << (shift + col);
                for (uint16_t m = open; m; m &= m - 1)
                    bandOfRow[std::countr_zero(m) * B] |= bit;
            }
        }
    }
    if (allOpen)
        for (int d = 0; d < n; ++d)
            for (int w = 0; w < B; ++w)
                s_.band[d][w] = empty[w] & ~seesDigit[d][w];
    // The counts, read off the bands.
    for (int d = 0; d < n; ++d) {
        const uint64_t* bands = s_.band[d];
        uint8_t* counts = s_.count[d];
        for (int w = 0; w < B; ++w) {
            for (int lane = 0; lane < B; ++lane)
                counts[w * B + lane] = static_cast<uint8_t>(std::popcount(bands[w] >> (16 * lane) & 0xFFFF));
            for (int bc = 0; bc < B; ++bc)
                counts[2 * N + bc * B + w] = static_cast<uint8_t>(std::popcount(bands[w] & g_->boxColumnsMask[bc]));
        }
        for (int col = 0; col < N; ++col) {
            int count = 0;
            for (int w = 0; w < B; ++w)
                count += std::popcount(bands[w] & (COLUMN_BITS << col));
            counts[N + col] = static_cast<uint8_t>(count);
        }
        if constexpr (D)
            for (int diagonal = 0; diagonal < 2; ++diagonal) {
                int count = 0;
                for (int w = 0; w < B; ++w)
                    count += std::popcount(bands[w] & g_->diagonalBands[diagonal][w]);
                counts[3 * N + diagonal] = static_cast<uint8_t>(count);
            }
    }
    s_.pairUnits = g_->unitCount == 64 ? ~uint64_t{0} : (uint64_t{1} << g_->unitCount) - 1;
    s_.unitsTouched = 0;
    s_.staleUnit = -1;
    for (int box = 0; box < n; ++box)
        s_.boxLineDigits[box] = static_cast<uint16_t>((1u << n) - 1);
    s_.countsChanged = static_cast<uint16_t>((1u << n) - 1);
    s_.remaining = n * n - filled;
    s_.difficulty = 0;
    return filled;
}

// Takes the program-wide board: codes, open marks, and the placed marks that
// empty cells carry.
template <int B, bool D>
void Engine<B, D>::load()
{
    begin();
    const int n = N;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const Cell& cell = g_board[col][row];
            const int c = cellIndex(col, row);
            s_.code[c] = cell.code;
            if (cell.code != 0)
                continue;
            uint16_t open = 0, placed = 0;
            for (int d = 1; d <= n; ++d) {
                if (cell.mark[d] == MARK_OPEN)
                    open |= static_cast<uint16_t>(1u << (d - 1));
                else if (cell.mark[d] == MARK_PLACED)
                    placed |= static_cast<uint16_t>(1u << (d - 1));
            }
            s_.open[c] = open;
            stalePlaced_[c] = placed;
        }
    const int filled = seed(false);
    status_ = g_status;
    progress_ = filled ? 1 : g_progress;
}

// Four marks at a time: for four digits' open and placed bits, the four mark
// bytes (open 0, placed 2, otherwise excluded 1).
struct MarkBytes {
    uint8_t bytes[16][16][4];
    constexpr MarkBytes() : bytes{}
    {
        for (unsigned open = 0; open < 16; ++open)
            for (unsigned placed = 0; placed < 16; ++placed)
                for (int d = 0; d < 4; ++d)
                    bytes[open][placed][d] = static_cast<uint8_t>(
                        (open >> d & 1) ? MARK_OPEN : (placed >> d & 1) ? MARK_PLACED : MARK_EXCLUDED);
    }
};
constexpr MarkBytes markBytes;

template <int B, bool D>
void Engine<B, D>::storeCell(Cell& cell, const State& st, int c) const
{
    const int n = N;
    cell.code = st.code[c];
    const unsigned open = st.open[c];
    const unsigned placed = st.code[c] ? 1u << (st.code[c] % 30 - 1) : stalePlaced_[c];
    int d = 0;
    for (; d + 4 <= n; d += 4)
        std::memcpy(&cell.mark[d + 1], markBytes.bytes[open >> d & 15][placed >> d & 15], 4);
    for (; d < n; ++d)
        cell.mark[d + 1] = markBytes.bytes[open >> d & 1][placed >> d & 1][0];
}

template <int B, bool D>
void Engine<B, D>::storeBoard(Cell (&board)[MAX_SIZE][MAX_SIZE], const State& st) const
{
    for (int col = 0; col < N; ++col)
        for (int row = 0; row < N; ++row)
            storeCell(board[col][row], st, cellIndex(col, row));
}

// Turns the given open marks of cell c into excluded ones and keeps every
// derived set in step.
template <int B, bool D>
void Engine<B, D>::dropOpen(int c, uint16_t bits)
{
    const uint16_t after = static_cast<uint16_t>(s_.open[c] & ~bits);
    s_.open[c] = after;
    s_.unitsTouched |= g_->cellUnitMask[c];
    // A cell that is being placed (already coded) joins neither set.
    if (s_.code[c] == 0) {
        const int left = std::popcount(after);
        const uint64_t bit = uint64_t{1} << (c % 64);
        if (left <= 1) {
            s_.fewCells[c / 64] |= bit;
            if (left == 0)
                dead_ = watch_;
        }
        if (left == 2) {
            s_.pairUnits |= g_->cellUnitMask[c];
            s_.pairCells[c / 64] |= bit;
        } else {
            s_.pairCells[c / 64] &= ~bit;
        }
    }
    s_.boxLineDigits[g_->cellBox[c]] |= bits;
    s_.countsChanged |= bits;
    const uint64_t lane = ~g_->cellLaneBit[c];
    const int band = g_->cellBand[c];
    for (uint16_t m = bits; m; m &= m - 1) {
        const int d = std::countr_zero(m);
        s_.band[d][band] &= lane;
        uncount(s_.count[d], c);
    }
}

// One open mark of an empty cell, all but its bit-board bit, which the caller
// clears.
template <int B, bool D>
inline void Engine<B, D>::dropPeer(int c, int d)
{
    const uint16_t after = static_cast<uint16_t>(s_.open[c] & ~(1u << d));
    s_.open[c] = after;
    s_.unitsTouched |= g_->cellUnitMask[c];
    const int left = std::popcount(after);
    const uint64_t bit = uint64_t{1} << (c % 64);
    if (left <= 1) {
        s_.fewCells[c / 64] |= bit;
        s_.pairCells[c / 64] &= ~bit;
        if (left == 0)
            dead_ = watch_;
    } else if (left == 2) {
        s_.pairUnits |= g_->cellUnitMask[c];
        s_.pairCells[c / 64] |= bit;
    }
    s_.boxLineDigits[g_->cellBox[c]] |= static_cast<uint16_t>(1u << d);
    s_.countsChanged |= static_cast<uint16_t>(1u << d);
    uncount(s_.count[d], c);
}

// One open mark of an empty cell.
template <int B, bool D>
inline void Engine<B, D>::dropOne(int c, int d)
{
    dropPeer(c, d);
    s_.band[d][g_->cellBand[c]] &= ~g_->cellLaneBit[c];
}

// placeDigit on an empty cell whose mark d is open.
template <int B, bool D>
void Engine<B, D>::place(int c, int d)
{
    if (s_.code[c] == 0)
        s_.code[c] = static_cast<uint8_t>(ANSWER_BASE + d);
    s_.fewCells[c / 64] &= ~(uint64_t{1} << (c % 64));
    s_.pairCells[c / 64] &= ~(uint64_t{1} << (c % 64));
    s_.unitsTouched |= g_->cellUnitMask[c];
    // dropOpen of all the cell's open marks, for a cell that now has a code.
    if (const uint16_t own = s_.open[c]) {
        s_.open[c] = 0;
        s_.boxLineDigits[g_->cellBox[c]] |= own;
        s_.countsChanged |= own;
        const uint64_t keep = ~g_->cellLaneBit[c];
        const int band = g_->cellBand[c];
        // Counts are bytes, which may alias anything: the unit numbers are
        // read once, before the first count is written.
        const uint8_t* units = g_->cellUnit[c];
        const int row = units[0], column = units[1], box = units[2];
        for (uint16_t m = own; m; m &= m - 1) {
            const int e = std::countr_zero(m);
            s_.band[e][band] &= keep;
            uint8_t* counts = s_.count[e];
            --counts[row];
            --counts[column];
            --counts[box];
            if constexpr (D)
                for (int k = 3, end = g_->cellUnitCount[c]; k < end; ++k)
                    --counts[units[k]];
        }
    }
    // The peers that still have d open, straight from the digit's bands.
    const int b = B;
    uint64_t* bands = s_.band[d - 1];
    for (int w = 0; w < b; ++w) {
        const uint64_t peers = bands[w] & g_->peerBands[c][w];
        for (uint64_t m = peers; m; m &= m - 1)
            dropPeer(g_->bandCell[w][std::countr_zero(m)], d - 1);
        bands[w] &= ~peers;
    }
    --s_.remaining;
    progress_ = 1;
}

template <int B, bool D>
void Engine<B, D>::nakedSingles()
{
    // Row outer, column inner is ascending cell index; cells that become
    // singles later in the scan are taken in the same pass.
    for (int w = 0; w < CELL_WORDS; ++w) {
        uint64_t visited = 0;
        for (;;) {
            const uint64_t pending = s_.fewCells[w] & ~visited;
            if (!pending)
                break;
            const int bitPos = std::countr_zero(pending);
            visited |= (uint64_t{2} << bitPos) - 1;
            const int c = w * 64 + bitPos;
            const uint16_t open = s_.open[c];
            if (open == 0) {
                status_ = STATUS_CONFLICT;
            } else {
                place(c, std::countr_zero(open) + 1);
                if (dead_)
                    return;
            }
        }
    }
}

// The units (bits in unit order) in which digit index d is open in exactly
// one cell, read off the digit's bands.
template <int B, bool D>
uint64_t Engine<B, D>::unitsWithOne(int d) const
{
    // 27 or 29 units on a 9 x 9 board, 48 or 50 on a 16 x 16 one.
    constexpr int UNITS = State::UNIT_BYTES;
    const uint8_t* counts = s_.count[d];
#ifdef __SSE2__
    const __m128i one = _mm_set1_epi8(1);
    uint64_t mask = 0;
    for (int k = 0; k < UNITS / 16; ++k) {
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(counts + 16 * k));
        mask |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, one)))} << (16 * k);
    }
    return mask;
#else
    uint64_t mask = 0;
    for (int u = 0; u < UNITS; ++u)
        mask |= uint64_t{counts[u] == 1} << u;
    return mask;
#endif
}

template <int B, bool D>
void Engine<B, D>::hiddenSingles()
{
    for (int d = 0; d < N; ++d) {
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        if (!(s_.countsChanged & bit))
            continue;  // still no unit holds d once
        if (!unitsWithOne(d)) {
            s_.countsChanged &= static_cast<uint16_t>(~bit);
            continue;
        }
        int u = 0;
        for (;;) {
            // Read again after every placement: it takes d from the peers.
            const uint64_t pending = u >= 64 ? 0 : unitsWithOne(d) & (~uint64_t{0} << u);
            if (!pending)
                break;
            u = std::countr_zero(pending);
            // The unit's one cell with d open.
            for (int w = 0; w < B; ++w)
                if (const uint64_t m = s_.band[d][w] & g_->unitBandBits[u][w]) {
                    place(g_->bandCell[w][std::countr_zero(m)], d + 1);
                    if (dead_)
                        return;
                    break;
                }
            ++u;
        }
    }
}

template <int B, bool D>
void Engine<B, D>::nakedPair()
{
    while (s_.pairUnits) {
        const int u = std::countr_zero(s_.pairUnits);
        if (u == s_.staleUnit && !(s_.unitsTouched >> u & 1)) {
            // Unchanged since its pair was found eliminating nothing: found again.
            if (!g_->unitDiagonal[u])
                ++s_.difficulty;
            return;
        }
        // Most units hold fewer than two bivalue cells.
        int bivalue = 0;
        for (int w = 0; w < CELL_WORDS; ++w)
            bivalue += std::popcount(s_.pairCells[w] & g_->unitCellBits[u][w]);
        if (bivalue < 2) {
            s_.pairUnits &= ~(uint64_t{1} << u);
            continue;
        }
        const int size = g_->unitSize[u];
        const uint8_t* cells = g_->unitCell[u];
        uint16_t mask[MAX_SIZE];
        uint8_t at[MAX_SIZE];
        int count = 0;
        for (int k = 0; k < size; ++k) {
            const int c = cells[k];
            if (s_.pairCells[c / 64] >> (c % 64) & 1) {
                mask[count] = s_.open[c];
                at[count] = static_cast<uint8_t>(c);
                ++count;
            }
        }
        for (int a = 0; a + 1 < count; ++a)
            for (int b = a + 1; b < count; ++b) {
                if (mask[a] != mask[b])
                    continue;
                const uint16_t pair = mask[a];
                bool eliminated = false;
                for (int k = 0; k < size; ++k) {
                    const int c = cells[k];
                    if (c == at[a] || c == at[b])
                        continue;
                    const uint16_t hit = s_.open[c] & pair;
                    if (hit) {
                        dropOpen(c, hit);
                        progress_ = 1;
                        eliminated = true;
                    }
                }
                if (!eliminated) {
                    s_.staleUnit = u;
                    s_.unitsTouched &= ~(uint64_t{1} << u);
                }
                if (!g_->unitDiagonal[u])
                    ++s_.difficulty;
                return;  // the unit stays marked: the pair is found again next time
            }
        s_.pairUnits &= ~(uint64_t{1} << u);
    }
}

// The box/line test of box (bc, br) and digit index d, whose open cells in
// the box are inBox (at most B of them): excludes the first candidate outside
// the box on the one column, else on the one row, that holds them all.
template <int B, bool D>
bool Engine<B, D>::boxLineAt(int bc, int br, int d, uint64_t inBox)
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
                dropOne(cellIndex(col, other * B + std::countr_zero(below) / 16), d);
                return true;
            }
        }
    }
    // Row test: all candidates of the box in one row.
    int rows = 0;
    int lastLane = 0;
    for (int lane = 0; lane < B; ++lane)
        if (inBox >> (lane * 16) & 0xFFFF) {
            ++rows;
            lastLane = lane;
        }
    if (rows == 1) {
        const uint16_t outside =
            static_cast<uint16_t>((bands[br] >> (lastLane * 16)) & ~(g_->boxColumnsMask[bc] >> (lastLane * 16)));
        if (outside) {
            dropOne(cellIndex(std::countr_zero(outside), br * B + lastLane), d);
            return true;
        }
    }
    return false;
}

template <int B, bool D>
void Engine<B, D>::boxLine()
{
    for (int bc = 0; bc < B; ++bc)
        for (int br = 0; br < B; ++br) {
            const int box = bc * B + br;
            uint16_t pending = s_.boxLineDigits[box];
            if (!pending)
                continue;
            const uint64_t boxCells = g_->boxColumnsMask[bc];
            do {
                const int d = std::countr_zero(pending);
                // Both tests need every candidate of the box on one line of B cells.
                const uint64_t inBox = s_.band[d][br] & boxCells;
                if (inBox && std::popcount(inBox) <= B && boxLineAt(bc, br, d, inBox)) {
                    // This box and digit stay marked: there may be more.
                    s_.boxLineDigits[box] = pending;
                    ++s_.difficulty;
                    progress_ = 1;
                    return;
                }
                pending &= static_cast<uint16_t>(pending - 1);
            } while (pending);
            s_.boxLineDigits[box] = 0;
        }
}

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
            used.add(col, row, g_->cellBox[c], static_cast<uint16_t>(1u << (s_.code[c] % 30 - 1)));
        }
    auto candidates = [&](int c) {
        return static_cast<uint16_t>(s_.open[c] & ~used.taken(c % MAX_SIZE, c / MAX_SIZE, g_->cellBox[c]));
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
            used.add(c % MAX_SIZE, c / MAX_SIZE, g_->cellBox[c], bit);
            witness_[c] = static_cast<uint8_t>(std::countr_zero(bit) + 1);
            if (self(self, filled + 1))
                return true;
            used.remove(c % MAX_SIZE, c / MAX_SIZE, g_->cellBox[c], bit);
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
                        witness_[i] = static_cast<uint8_t>(s_.code[i] % 30);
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
                result.board.digit[col][row] = static_cast<uint8_t>(s_.code[cellIndex(col, row)] % 30);
    return result;
}

}  // namespace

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
