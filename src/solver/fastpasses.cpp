// SPDX-License-Identifier: MIT
// The four deduction passes on the fast engine's state, in the reference
// passes' visiting orders and with their early returns.
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "solver/faststate.h"

namespace fastengine {

template <int B, bool D>
template <bool Record>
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
                if constexpr (Record)
                    record(SolveStep::NO_CANDIDATE, c, 0);
            } else {
                place(c, std::countr_zero(open) + 1);
                if (dead_)
                    return;
                if constexpr (Record)
                    record(SolveStep::NAKED_SINGLE, c, std::countr_zero(open) + 1);
            }
        }
    }
}

template <int B, bool D>
template <bool Record>
void Engine<B, D>::hiddenSingles()
{
    // Digits in order; those none of whose counts fell to one since a pass
    // last found no unit holding them once are passed over: counts only
    // fall. (A placement may mark digits still to come.)
    for (int d = 0; d < N; ++d) {
        const unsigned later = s_.digitsWithOne & (~0u << d);
        if (!later)
            break;
        d = std::countr_zero(later);
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        if (!unitsWithOne(d)) {
            s_.digitsWithOne &= static_cast<uint16_t>(~bit);
            continue;
        }
        int u = 0;
        for (;;) {
            // Read again after every placement: it takes d from the peers.
            const uint64_t pending = u >= 64 ? 0 : unitsWithOne(d) & (~uint64_t{0} << u);
            if (!pending)
                break;
            u = std::countr_zero(pending);
            // The unit's one cell with d open: its bit is in exactly one
            // band word, found without a branch on which.
            int band = 0;
            uint64_t bits = 0;
            for (int w = 0; w < B; ++w) {
                const uint64_t m = s_.band[d][w] & geo_->unitBandBits[u][w];
                band += w * (m != 0);
                bits |= m;
            }
            const int c = geo_->bandCell[band][std::countr_zero(bits)];
            place(c, d + 1);
            if (dead_)
                return;
            if constexpr (Record)
                record(SolveStep::HIDDEN_SINGLE, c, d + 1, u);
            ++u;
        }
    }
}

template <int B, bool D>
template <bool Record>
void Engine<B, D>::nakedPair()
{
    while (s_.pairUnits) {
        const int u = std::countr_zero(s_.pairUnits);
        if (u == s_.staleUnit && !(s_.unitsTouched >> u & 1)) {
            // Unchanged since its pair was found eliminating nothing: found again.
            if constexpr (Record)
                recordStalePair(u);
            if (!geo_->unitDiagonal[u])
                ++s_.difficulty;
            return;
        }
        // The unit's bivalue cells in its visiting order (most units hold
        // fewer than two: those are passed over before any is looked at).
        uint64_t inUnit[CELL_WORDS];
        int bivalue = 0;
        for (int w = 0; w < CELL_WORDS; ++w) {
            inUnit[w] = s_.pairCells[w] & geo_->unitCellBits[u][w];
            bivalue += std::popcount(inUnit[w]);
        }
        if (bivalue < 2) {
            s_.pairUnits &= ~(uint64_t{1} << u);
            continue;
        }
        uint16_t mask[MAX_SIZE];
        uint8_t at[MAX_SIZE];
        uint8_t pos[MAX_SIZE];
        int count = 0;
        for (int w = 0; w < CELL_WORDS; ++w)
            for (uint64_t m = inUnit[w]; m; m &= m - 1) {
                const int c = w * 64 + std::countr_zero(m);
                const uint8_t p = geo_->unitPos[u][c];
                int k = count++;
                for (; k > 0 && pos[k - 1] > p; --k) {
                    pos[k] = pos[k - 1];
                    at[k] = at[k - 1];
                }
                pos[k] = p;
                at[k] = static_cast<uint8_t>(c);
            }
        for (int k = 0; k < count; ++k)
            mask[k] = s_.open[at[k]];
        const int size = geo_->unitSize[u];
        const uint8_t* cells = geo_->unitCell[u];
        for (int a = 0; a + 1 < count; ++a)
            for (int b = a + 1; b < count; ++b) {
                if (mask[a] != mask[b])
                    continue;
                const uint16_t pair = mask[a];
                if constexpr (Record)
                    record(SolveStep::NAKED_PAIR, at[a], std::countr_zero(pair) + 1, u, -1, at[b],
                           16 - std::countl_zero(pair));
                bool eliminated = false;
                for (int k = 0; k < size; ++k) {
                    const int c = cells[k];
                    if (c == at[a] || c == at[b])
                        continue;
                    const uint16_t hit = s_.open[c] & pair;
                    if (hit) {
                        if constexpr (Record)
                            recordPairExclusions(c, hit, pair, u);
                        dropOpen(c, hit);
                        progress_ = 1;
                        eliminated = true;
                    }
                }
                if (!eliminated) {
                    s_.staleUnit = u;
                    s_.unitsTouched &= ~(uint64_t{1} << u);
                }
                if (!geo_->unitDiagonal[u])
                    ++s_.difficulty;
                return;  // the unit stays marked: the pair is found again next time
            }
        s_.pairUnits &= ~(uint64_t{1} << u);
    }
}

// The box/line test of box (bc, br) and digit index d, whose open cells in
// the box are inBox (at most B of them): excludes the mark boxLineCell finds.
template <int B, bool D>
template <bool Record>
inline bool Engine<B, D>::boxLineAt(int bc, int br, int d, uint64_t inBox)
{
    int line = 0;
    const int c = boxLineCell(bc, br, d, inBox, line);
    if (c < 0)
        return false;
    dropOne(c, d);
    if constexpr (Record)
        record(SolveStep::BOX_LINE, c, d + 1, 2 * N + bc * B + br, line);
    return true;
}

// The boxes with a digit marked for the box/line pass, as bits in box order.
template <int B, bool D>
inline uint32_t Engine<B, D>::boxesMarked() const
{
#ifdef __SSE2__
    // Sixteen digit sets packed to sixteen bytes (a saturating pack keeps
    // zero and nonzero apart), then compared with zero at once.
    const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(s_.boxLineDigits));
    const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(s_.boxLineDigits + 8));
    const __m128i zero = _mm_cmpeq_epi8(_mm_packs_epi16(low, high), _mm_setzero_si128());
    return ~static_cast<uint32_t>(_mm_movemask_epi8(zero)) & ((1u << N) - 1);
#else
    uint32_t boxes = 0;
    for (int box = 0; box < N; ++box)
        boxes |= uint32_t{s_.boxLineDigits[box] != 0} << box;
    return boxes;
#endif
}

template <int B, bool D>
template <bool Record>
void Engine<B, D>::boxLine()
{
    // Boxes in order (box bc * B + br: columns of boxes outer, rows inner).
    for (uint32_t boxes = boxesMarked(); boxes; boxes &= boxes - 1) {
        const int box = std::countr_zero(boxes);
        const int bc = box / B, br = box % B;
        uint16_t pending = s_.boxLineDigits[box];
        const uint64_t boxCells = geo_->boxColumnsMask[bc];
        while (pending) {
            const int d = std::countr_zero(pending);
            // Both tests need every candidate of the box on one line of B cells.
            const uint64_t inBox = s_.band[d][br] & boxCells;
            if (inBox && std::popcount(inBox) <= B && boxLineAt<Record>(bc, br, d, inBox)) {
                // This box and digit stay marked: there may be more.
                s_.boxLineDigits[box] = pending;
                ++s_.difficulty;
                progress_ = 1;
                return;
            }
            pending &= static_cast<uint16_t>(pending - 1);
        }
        s_.boxLineDigits[box] = 0;
    }
}

template <int B, bool D>
void Engine<B, D>::record(SolveStep::Kind kind, int c, int d, int unit, int line, int c2, int d2)
{
    SolveStep step = SolveStep::of(kind, c % MAX_SIZE, c / MAX_SIZE, d, unit, line);
    if (c2 >= 0)
        step.second(c2 % MAX_SIZE, c2 / MAX_SIZE, d2);
    steps_->add(step);
}

// The marks a pair takes from cell c (hit, within pair), the higher digit
// first as the reference passes take them.
template <int B, bool D>
void Engine<B, D>::recordPairExclusions(int c, uint16_t hit, uint16_t pair, int u)
{
    for (const int d : {16 - std::countl_zero(pair), std::countr_zero(pair) + 1})
        if (hit >> (d - 1) & 1)
            record(SolveStep::PAIR_EXCLUSION, c, d, u);
}

// The pair a unit unchanged since its last pair pass holds: the first two
// cells of the unit, in visiting order, with the same two candidates.
template <int B, bool D>
void Engine<B, D>::recordStalePair(int u)
{
    const int size = geo_->unitSize[u];
    const uint8_t* cells = geo_->unitCell[u];
    for (int a = 0; a < size; ++a) {
        const int ca = cells[a];
        if (s_.code[ca] != 0 || std::popcount(s_.open[ca]) != 2)
            continue;
        for (int b = a + 1; b < size; ++b) {
            const int cb = cells[b];
            if (s_.code[cb] == 0 && s_.open[cb] == s_.open[ca]) {
                record(SolveStep::NAKED_PAIR, ca, std::countr_zero(s_.open[ca]) + 1, u, -1, cb,
                       16 - std::countl_zero(s_.open[ca]));
                return;
            }
        }
    }
}

#define FASTENGINE_PASSES(B, D)                                                                                        \
    template void Engine<B, D>::nakedSingles<false>();                                                                 \
    template void Engine<B, D>::hiddenSingles<false>();                                                                \
    template void Engine<B, D>::nakedPair<false>();                                                                    \
    template void Engine<B, D>::boxLine<false>();                                                                      \
    template void Engine<B, D>::nakedSingles<true>();                                                                  \
    template void Engine<B, D>::hiddenSingles<true>();                                                                 \
    template void Engine<B, D>::nakedPair<true>();                                                                     \
    template void Engine<B, D>::boxLine<true>();
FASTENGINE_FOR_EACH(FASTENGINE_PASSES)
#undef FASTENGINE_PASSES

}  // namespace fastengine
