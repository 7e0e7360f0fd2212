// SPDX-License-Identifier: MIT
// The pool of ready puzzles: a few made ahead for each size, rule, star level
// and symmetry, so that a new puzzle can be shown at once. Each kind has a
// file of its own in the pool's folder, rewritten whole through a temporary
// file at every change; a file that does not read back exactly as written is
// dropped. A puzzle leaves the pool when it is taken, and the pool remembers
// the last puzzles handed out so that none comes twice.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/puzzleline.h"
#include "gen/generator.h"

struct PoolKind {
    int boxSize = 3;
    bool diagonal = false;
    int stars = 3;  // 1 .. 5
    Symmetry symmetry = Symmetry::None;
};

// The file of a kind in the pool's folder: "9-plain-3-none.pool" and so on.
std::string poolFileName(const PoolKind& kind);

// What one kind's file holds: the puzzles ready, oldest first, and a
// fingerprint of each puzzle handed out, oldest first.
struct PoolContents {
    std::vector<PuzzleLine> ready;
    std::vector<uint64_t> shown;
};

// The fingerprint of a puzzle line (64-bit FNV-1a of its text).
uint64_t puzzleFingerprint(const PuzzleLine& puzzle);

// The file's bytes: a header naming the kind, "P <puzzle line>" lines,
// "S <16 hex digits>" lines, and a last line "C <16 hex digits>" with the
// fingerprint of all the bytes before it.
std::string formatPool(const PoolKind& kind, const PoolContents& contents);
// False for anything formatPool does not write for this kind: another kind's
// header, a bad line, a puzzle of another size, a missing or wrong check line.
bool parsePool(std::string_view bytes, const PoolKind& kind, PoolContents& out);

class PuzzlePool {
public:
    static constexpr int DEFAULT_CAPACITY = 3;  // puzzles ready per kind
    static constexpr size_t SHOWN_KEPT = 4096;  // fingerprints remembered per kind

    // folder: where the files are; it is made (with its parents) at the
    // first write.
    explicit PuzzlePool(std::string folder, int capacity = DEFAULT_CAPACITY);

    const std::string& folder() const { return folder_; }
    int capacity() const { return capacity_; }
    // The puzzles ready for a kind (0 for a missing or damaged file).
    int size(const PoolKind& kind);
    bool full(const PoolKind& kind) { return size(kind) >= capacity_; }
    // The oldest puzzle of the kind, taken out of the pool; none when the
    // pool has none (a damaged file is removed then) or the file cannot be
    // written back, so that it is never handed out twice.
    std::optional<PuzzleLine> take(const PoolKind& kind);
    // Adds a puzzle; false when the kind is full, the puzzle is already
    // there or was handed out before, or the file cannot be written.
    bool add(const PoolKind& kind, const PuzzleLine& puzzle);

private:
    bool read(const PoolKind& kind, PoolContents& out, bool& damaged);
    bool write(const PoolKind& kind, const PoolContents& contents);
    std::string path(const PoolKind& kind) const;

    std::string folder_;
    int capacity_;
    std::mutex mutex_;  // the window's thread takes while a filler adds
};
