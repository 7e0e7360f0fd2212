// SPDX-License-Identifier: MIT
#include "gen/pool.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "io/safewrite.h"

namespace {

// Turns one kind's pool into checksummed text and back, and keeps it on disk between calls.
// Nothing is cached: size, take and add each lock the mutex, read the whole file into a
// PoolContents and work on that copy, and take and add then write the whole copy back. Reading
// accepts only text that formatting would produce, so a change to the layout must be made in both
// formatPool and parsePool.
constexpr std::string_view MAGIC = "# dolkamine puzzle pool 1 ";

uint64_t fnv(std::string_view bytes)
{
    uint64_t h = 14695981039346656037ULL;
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the hash between platforms.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

std::string hex(uint64_t v)
{
    // Sixteen digits and the terminating zero.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

bool parseHex(std::string_view s, uint64_t& out)
{
    // Exactly 16 digits fill the 64 bits, so the shifts below lose nothing; upper-case digits are
    // refused because hex never writes them.
    if (s.size() != 16)
        return false;
    out = 0;
    for (const char c : s) {
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0)
            return false;
        out = out << 4 | static_cast<uint64_t>(d);
    }
    return true;
}

// Both the file name and the header are built from this text, so changing it orphans the pools
// already on disk.
std::string kindText(const PoolKind& kind)
{
    return std::to_string(kind.boxSize * kind.boxSize) + (kind.diagonal ? "-diagonal-" : "-plain-") +
           std::to_string(kind.stars) + "-" + symmetryName(kind.symmetry);
}

}  // namespace

std::string poolFileName(const PoolKind& kind) { return kindText(kind) + ".pool"; }

uint64_t puzzleFingerprint(const PuzzleLine& puzzle) { return fnv(formatPuzzleLine(puzzle)); }

std::string formatPool(const PoolKind& kind, const PoolContents& contents)
{
    std::string s = std::string(MAGIC) + kindText(kind) + "\n";
    for (const PuzzleLine& p : contents.ready)
        s += "P " + formatPuzzleLine(p) + "\n";
    for (const uint64_t f : contents.shown)
        s += "S " + hex(f) + "\n";
    // The hash is taken before the check line is appended, so it covers everything up to the C.
    s += "C " + hex(fnv(s)) + "\n";
    return s;
}

bool parsePool(std::string_view bytes, const PoolKind& kind, PoolContents& out)
{
    out = {};
    const std::string header = std::string(MAGIC) + kindText(kind) + "\n";
    // The header includes its newline, so a kind whose text merely begins the same does not match.
    if (bytes.substr(0, header.size()) != header)
        return false;
    size_t at = header.size();
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos)
            return false;  // cut short
        const std::string_view line = bytes.substr(at, end - at);
        if (line.size() < 2 || line[1] != ' ')
            return false;
        const std::string_view rest = line.substr(2);
        uint64_t value = 0;
        switch (line[0]) {
        case 'P': {
            PuzzleLine p;
            // Formatting the parsed puzzle again refuses any other spelling of it, so equal
            // puzzles keep equal fingerprints.
            if (!parsePuzzleLine(rest, p) || p.boxSize != kind.boxSize || formatPuzzleLine(p) != rest)
                return false;
            out.ready.push_back(p);
            break;
        }
        case 'S':
            if (!parseHex(rest, value))
                return false;
            out.shown.push_back(value);
            break;
        // The check line must also be the last: bytes after it fail the file even when the hash
        // agrees.
        case 'C': return parseHex(rest, value) && value == fnv(bytes.substr(0, at)) && end + 1 == bytes.size();
        default: return false;
        }
        at = end + 1;
    }
    return false;  // no check line
}

PuzzlePool::PuzzlePool(std::string folder, int capacity) : folder_(std::move(folder)), capacity_(capacity) {}

std::string PuzzlePool::path(const PoolKind& kind) const { return folder_ + "/" + poolFileName(kind); }

bool PuzzlePool::read(const PoolKind& kind, PoolContents& out, bool& damaged)
{
    out = {};
    damaged = false;
    std::ifstream in(path(kind), std::ios::binary);
    if (!in)
        return false;
    // A pool file holds a few lines; anything far larger is not one.
    std::string bytes;
    // A full shown list takes 4096 lines of 19 bytes, about 76 KiB, well inside this 1 MiB.
    bytes.resize(1 << 20);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    if (!parsePool(bytes, kind, out)) {
        // parsePool may have filled part of out before it failed, so callers get empty contents
        // instead.
        out = {};
        damaged = true;
        return false;
    }
    return true;
}

bool PuzzlePool::write(const PoolKind& kind, const PoolContents& contents)
{
    std::error_code ec;
    // The error code keeps a failure here from throwing; the result rests on the file write alone.
    std::filesystem::create_directories(folder_, ec);
    return writeFileSafely(path(kind), formatPool(kind, contents));
}

int PuzzlePool::size(const PoolKind& kind)
{
    // read and write do not lock, so their callers must; the mutex is not recursive, so size and
    // full cannot be called from take or add.
    const std::lock_guard lock(mutex_);
    PoolContents c;
    bool damaged = false;
    read(kind, c, damaged);
    return static_cast<int>(c.ready.size());
}

std::optional<PuzzleLine> PuzzlePool::take(const PoolKind& kind)
{
    const std::lock_guard lock(mutex_);
    PoolContents c;
    bool damaged = false;
    if (!read(kind, c, damaged)) {
        if (damaged)
            std::remove(path(kind).c_str());
        return std::nullopt;
    }
    if (c.ready.empty())
        return std::nullopt;
    const PuzzleLine p = c.ready.front();
    c.ready.erase(c.ready.begin());
    c.shown.push_back(puzzleFingerprint(p));
    // Drops the oldest fingerprints: with 4097 in the list, one goes.
    if (c.shown.size() > SHOWN_KEPT)
        c.shown.erase(c.shown.begin(), c.shown.begin() + static_cast<long>(c.shown.size() - SHOWN_KEPT));
    // The puzzle is handed out only once its removal is on disk.
    if (!write(kind, c))
        return std::nullopt;
    return p;
}

bool PuzzlePool::add(const PoolKind& kind, const PuzzleLine& puzzle)
{
    // A puzzle of another size would make parsePool reject the whole file at the next read.
    if (puzzle.boxSize != kind.boxSize)
        return false;
    const std::lock_guard lock(mutex_);
    PoolContents c;
    bool damaged = false;
    read(kind, c, damaged);  // a damaged file starts afresh
    // Checked again under the lock, since another thread may have added after the caller asked
    // full.
    if (static_cast<int>(c.ready.size()) >= capacity_)
        return false;
    const uint64_t f = puzzleFingerprint(puzzle);
    for (const PuzzleLine& p : c.ready)
        if (puzzleFingerprint(p) == f)
            return false;
    for (const uint64_t s : c.shown)
        if (s == f)
            return false;
    c.ready.push_back(puzzle);
    return write(kind, c);
}
