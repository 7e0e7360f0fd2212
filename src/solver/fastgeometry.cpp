// SPDX-License-Identifier: MIT
// The fast engine's tables: the units in visiting order, each cell's units,
// and the same sets as bit masks of cells and of band words.
#include <algorithm>

#include "solver/faststate.h"

namespace fastengine {

// Builds the lookup tables that the engine's seeding and passes read through geo_. The units are
// numbered first, in visiting order, and their cell lists then give the cell and band masks. The
// peer words come from those masks, and the quiet thresholds from the peer words, so the blocks
// must stay in this order. geometryFor hands out one shared, constant table per board shape.
Geometry::Geometry(int boxSize, bool diagonal)
{
    b = boxSize;
    n = b * b;
    int u = 0;
    auto addUnit = [&](bool diag) {
        unitSize[u] = 0;
        unitDiagonal[u] = diag;
        return u++;
    };
    std::memset(unitPos, 0, sizeof unitPos);
    auto addCell = [&](int unit, int col, int row) {
        unitPos[unit][cellIndex(col, row)] = static_cast<uint8_t>(unitSize[unit]);
        unitCell[unit][unitSize[unit]++] = static_cast<uint8_t>(cellIndex(col, row));
    };
    // Rows get ids 0 to n - 1, columns n to 2n - 1, boxes 2n to 3n - 1 and diagonals 3n and 3n +
    // 1. seed and boxLine compute ids from these offsets, so the order is fixed.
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
    // Within a box the column also runs outside the row; nakedPair takes the first matching pair
    // in this order.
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
    std::memset(cellUnitOnes, 0, sizeof cellUnitOnes);
    std::memset(cellUnitMask, 0, sizeof cellUnitMask);
    std::memset(unitCellBits, 0, sizeof unitCellBits);
    std::memset(unitBandBits, 0, sizeof unitBandBits);
    for (int id = 0; id < unitCount; ++id)
        for (int k = 0; k < unitSize[id]; ++k) {
            const int c = unitCell[id][k];
            // Two layouts of one cell: column 3, row 5 is index 83, so word 1, bit 19 here; with b
            // = 3 it is band 1, lane 2, bit 35 below.
            unitCellBits[id][c / 64] |= uint64_t{1} << (c % 64);
            const int row = c / MAX_SIZE, col = c % MAX_SIZE;
            unitBandBits[id][row / b] |= uint64_t{1} << ((row % b) * 16 + col);
            cellUnit[c][cellUnitCount[c]++] = static_cast<uint8_t>(id);
            if (b == 3)
                cellUnitOnes[c][id] = 1;
            // At most 50 units exist (16 x 16 with diagonals), so an id always fits the 64-bit
            // mask.
            cellUnitMask[c] |= uint64_t{1} << id;
        }
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col) {
            const int c = cellIndex(col, row);
            // The box's place in box order, without the 2n offset of its unit id.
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
    // The inverse of cellLaneBit: with b = 3, bit 35 of band 1 gives back column 3, row 5. Look up
    // only bits a band word can hold, as lane 3 would land in another band's rows.
    for (int w = 0; w < 4; ++w)
        for (int pos = 0; pos < 64; ++pos)
            bandCell[w][pos] = static_cast<uint8_t>(cellIndex(pos % 16, std::min(w * b + pos / 16, MAX_SIZE - 1)));
    // On a 9 x 9 board without diagonals, the peers of a cell in the other
    // two bands lie in its column: bits col + 16 * lane of their words,
    // moved to the spare bits 9 + 16 * lane and 10 + 16 * lane of its own.
    // The first of the other bands goes to bit 9, the second to bit 10.
    std::memset(peerBitCell, 0, sizeof peerBitCell);
    std::memset(peerShift, 0, sizeof peerShift);
    if (b == 3 && !diagonal)
        for (int w = 0; w < 3; ++w) {
            const int first = w == 0, second = w == 2 ? 1 : 2;
            for (int col = 0; col < 9; ++col) {
                for (int lane = 0; lane < 3; ++lane) {
                    const int c = cellIndex(col, w * 3 + lane);
                    // For column 5 the shifts are 4 and 5: lane 1's bit 21 moves to 25 or 26.
                    peerShift[c][first] = static_cast<uint8_t>(9 - col);
                    peerShift[c][second] = static_cast<uint8_t>(10 - col);
                }
                for (int pos = 0; pos < 64; ++pos) {
                    const int lane = pos / 16, x = pos % 16;
                    if (lane > 2 || x > 10)
                        continue;
                    // With w = 1 and col = 5, bit 25 is lane 1, x = 9, so it names column 5, row 1
                    // in band 0.
                    const int other = x == 9 ? first : x == 10 ? second : w;
                    peerBitCell[w][col][pos] = static_cast<uint8_t>(cellIndex(x < 9 ? x : col, other * 3 + lane));
                }
            }
        }
    std::memset(unitQuiet, 0, sizeof unitQuiet);
    std::memset(unitQuietOwn, 0, sizeof unitQuietOwn);
    for (int id = 0; id < unitCount; ++id) {
        // The most cells of this unit that one cell outside it can see.
        int most = 0;
        for (int row = 0; row < n; ++row)
            for (int col = 0; col < n; ++col) {
                const int c = cellIndex(col, row);
                if (unitBandBits[id][row / b] & cellLaneBit[c])
                    continue;
                int inUnit = 0;
                for (int w = 0; w < 4; ++w)
                    inUnit += std::popcount(peerBands[c][w] & unitBandBits[id][w]);
                most = std::max(most, inUnit);
            }
        const bool box = id >= 2 * n && id < 3 * n;
        // A digit's count at or above this stays at 2 or more, or b + 1 or more for a box, even
        // after all those cells lose it: too many for a hidden single or a box/line find. A plain
        // 9 x 9 row has most = 3, giving 5; a box gives 7.
        unitQuiet[id] = static_cast<uint8_t>(most + (box ? b + 1 : 2));
        // The same margin when only one cell of the unit loses the digit.
        unitQuietOwn[id] = static_cast<uint8_t>(box ? b + 2 : 3);
    }
    std::memset(diagonalBands, 0, sizeof diagonalBands);
    for (int k = 0; k < n; ++k) {
        diagonalBands[0][k / b] |= uint64_t{1} << ((k % b) * 16 + k);
        diagonalBands[1][k / b] |= uint64_t{1} << ((k % b) * 16 + (n - 1 - k));
    }
    // ANDed with a band word, this leaves one box's cells: for b = 3, bc = 1 it has bits 3-5,
    // 19-21 and 35-37.
    for (int bc = 0; bc < b; ++bc) {
        uint64_t m = 0;
        for (int lane = 0; lane < b; ++lane)
            for (int col = bc * b; col < bc * b + b; ++col)
                m |= uint64_t{1} << (lane * 16 + col);
        boxColumnsMask[bc] = m;
    }
}

// Each table is built on the first request for its shape and lives until the program ends, so
// begin can keep its address. Any boxSize other than 4 gets the 9 x 9 table.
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

}  // namespace fastengine
