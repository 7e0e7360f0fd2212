// SPDX-License-Identifier: MIT
// The fast engine's placement: seeding the state from a board, placing a
// digit, and taking the program-wide board in and writing it back.
#include "solver/faststate.h"

namespace fastengine {

template <int B, bool D>
void Engine<B, D>::begin()
{
    geo_ = &geometryFor(B, D);
    std::memset(&s_, 0, sizeof s_);
    std::memset(stalePlaced_, 0, sizeof stalePlaced_);
    slotAUsed_ = false;
    slotBUsed_ = false;
    if (soundUnder_.empty())
        soundUnder_.resize(static_cast<size_t>(State::CELLS_USED) * 16 * B);
    under_ = soundUnder_.data();
    settledStates_.clear();
    clearSoundUnder();
    settledNext_ = 0;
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
    uint64_t seesDigit[N][B] = {};
    // The empty and the filled cells as band words, read off the codes a row
    // at a time, then visited bit by bit (no branch on each cell's code).
    uint64_t empty[B] = {}, filledCells[B] = {};
    for (int row = 0; row < n; ++row) {
#ifdef __SSE2__
        // A row's sixteen codes at once (the codes past column n are zero).
        const __m128i codes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&s_.code[cellIndex(0, row)]));
        const uint32_t zero =
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(codes, _mm_setzero_si128()))) & ((1u << n) - 1);
#else
        uint32_t zero = 0;
        for (int col = 0; col < n; ++col)
            zero |= static_cast<uint32_t>(s_.code[cellIndex(col, row)] == 0) << col;
#endif
        const int shift = (row % B) * 16;
        empty[row / B] |= uint64_t{zero} << shift;
        filledCells[row / B] |= uint64_t{~zero & ((1u << n) - 1)} << shift;
    }
    for (int w = 0; w < B; ++w)
        for (uint64_t m = filledCells[w]; m; m &= m - 1) {
            const int c = geo_->bandCell[w][std::countr_zero(m)];
            const int col = c % MAX_SIZE, row = c / MAX_SIZE;
            const int code = s_.code[c];
            s_.open[c] = 0;
            ++filled;
            if (allOpen)
                for (int k = 0; k < B; ++k)
                    seesDigit[digitOf(code) - 1][k] |= geo_->peerBands[c][k];
            const uint16_t bit = static_cast<uint16_t>(1u << (digitOf(code) - 1));
            const int box = geo_->cellBox[c];
            repeat_ |= (digits.taken(col, row, box) & bit) != 0;
            digits.add(col, row, box, bit);
            s_.placedUnits[digitOf(static_cast<uint8_t>(code)) - 1] |= geo_->cellUnitMask[c];
        }

    for (int w = 0; w < B; ++w)
        for (uint64_t m = empty[w]; m; m &= m - 1) {
            const int bitPos = std::countr_zero(m);
            const int c = geo_->bandCell[w][bitPos];
            const int col = c % MAX_SIZE, row = c / MAX_SIZE;
            const uint16_t taken = digits.taken(col, row, geo_->cellBox[c]);
            const uint16_t open = static_cast<uint16_t>(s_.open[c] & ~taken);
            s_.open[c] = open;
            if (!allOpen) {
                const uint64_t bit = uint64_t{1} << bitPos;
                for (uint16_t d = open; d; d &= d - 1)
                    s_.band[std::countr_zero(d)][w] |= bit;
            }
        }
    if (allOpen)
        for (int d = 0; d < n; ++d)
            for (int w = 0; w < B; ++w)
                s_.band[d][w] = empty[w] & ~seesDigit[d][w];
    // The empty cells with at most one and with two open marks, from the
    // bands: per bit, whether one digit, two or more has it open.
    for (int w = 0; w < B; ++w) {
        uint64_t one = 0, two = 0, more = 0;
        for (int d = 0; d < n; ++d) {
            const uint64_t open = s_.band[d][w];
            more |= two & open;
            two |= one & open;
            one |= open;
        }
        const uint64_t few = empty[w] & ~two, pair = two & ~more;
        // Band rows to cell-index rows (cell index = row * 16 + col).
        for (int lane = 0; lane < B; ++lane) {
            const int row = w * B + lane;
            s_.fewCells[row / 4] |= (few >> (16 * lane) & 0xFFFF) << (row % 4 * 16);
            s_.pairCells[row / 4] |= (pair >> (16 * lane) & 0xFFFF) << (row % 4 * 16);
        }
    }
    // The counts, read off the bands.
    for (int d = 0; d < n; ++d) {
        const uint64_t* bands = s_.band[d];
        uint8_t* counts = s_.count[d];
        for (int w = 0; w < B; ++w) {
            for (int lane = 0; lane < B; ++lane)
                counts[w * B + lane] = static_cast<uint8_t>(std::popcount(bands[w] >> (16 * lane) & 0xFFFF));
            for (int bc = 0; bc < B; ++bc)
                counts[2 * N + bc * B + w] = static_cast<uint8_t>(std::popcount(bands[w] & geo_->boxColumnsMask[bc]));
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
                    count += std::popcount(bands[w] & geo_->diagonalBands[diagonal][w]);
                counts[3 * N + diagonal] = static_cast<uint8_t>(count);
            }
    }
    s_.pairUnits = geo_->unitCount == 64 ? ~uint64_t{0} : (uint64_t{1} << geo_->unitCount) - 1;
    s_.unitsTouched = 0;
    s_.staleUnit = -1;
    // A box/line finding needs the digit open in 1 to B cells of the box:
    // only those are marked for the pass (the others, a digit standing in
    // the box among them, are marked when one of their counts falls).
    std::memset(s_.boxLineDigits, 0, sizeof s_.boxLineDigits);
    for (int d = 0; d < n; ++d) {
        const uint32_t none = static_cast<uint32_t>(unitsWithNone(d) >> (2 * N));
        markBoxLine(static_cast<uint16_t>(1u << d), boxesWithFew(s_.count[d]) & ~none);
    }
    s_.digitsWithOne = static_cast<uint16_t>((1u << n) - 1);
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
                    bytes[open][placed][d] = static_cast<uint8_t>((open >> d & 1)     ? MARK_OPEN
                                                                  : (placed >> d & 1) ? MARK_PLACED
                                                                                      : MARK_EXCLUDED);
    }
};
constexpr MarkBytes markBytes;

template <int B, bool D>
void Engine<B, D>::storeCell(Cell& cell, const State& st, int c) const
{
    const int n = N;
    cell.code = st.code[c];
    const unsigned open = st.open[c];
    const unsigned placed = st.code[c] ? 1u << (digitOf(st.code[c]) - 1) : stalePlaced_[c];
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

#define FASTENGINE_PLACEMENT(B, D)                                                                                     \
    template void Engine<B, D>::begin();                                                                               \
    template int Engine<B, D>::seed(bool);                                                                             \
    template void Engine<B, D>::load();                                                                                \
    template void Engine<B, D>::storeBoard(Cell(&)[MAX_SIZE][MAX_SIZE], const State&) const;
FASTENGINE_FOR_EACH(FASTENGINE_PLACEMENT)
#undef FASTENGINE_PLACEMENT

}  // namespace fastengine
