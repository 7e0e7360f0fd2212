// SPDX-License-Identifier: MIT
#include "play/gamejournal.h"

#include <array>
#include <cstring>

namespace gamejournal {

namespace {

// Turns a game record into one block of bytes and back. Encoding builds the payload first, because
// the header in front of it carries its length and checksum. Each saved step is stored as its
// difference from the neighbouring newer image, so the images must be rebuilt in the order they
// were written. Decoding trusts nothing early: it checks the header's sum, then version and sizes,
// then the payload's sum, and only then reads fields, each with its own range check.
constexpr char MAGIC[8] = {'D', 'L', 'K', 'J', 'R', 'N', 'L', 0};
constexpr uint32_t ORDER_MARK = 0x01020304;
constexpr size_t HEADER_BYTES = 32;
// Names longer than any path the system takes are not a journal of ours.
constexpr uint32_t NAME_BYTES_LIMIT = 1 << 16;

}  // namespace

uint32_t checksum(const uint8_t* data, size_t size)
{
    // Built on the first call and kept; the language makes this initialisation happen once even
    // when threads race to it.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            // Eight shifts work out what one byte value does to the sum, so the loop below can
            // take a whole byte per step.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {

// Grows a byte buffer at its end. Numbers are copied as they lie in memory, so their byte order is
// the machine's.
class Writer {
public:
    std::vector<uint8_t> bytes;
    template <class T>
    void plain(T v)
    {
        const size_t at = bytes.size();
        bytes.resize(at + sizeof v);
        std::memcpy(bytes.data() + at, &v, sizeof v);
    }
    void raw(const uint8_t* p, size_t n) { bytes.insert(bytes.end(), p, p + n); }
    void count(size_t v)
    {
        // Seven bits a byte, lowest first, the top bit meaning more follow: 300 becomes AC 02. The
        // test at the end makes 0 still write one byte.
        do {
            const uint8_t low = v & 0x7F;
            v >>= 7;
            bytes.push_back(static_cast<uint8_t>(low | (v ? 0x80 : 0)));
        } while (v);
    }
};

// Walks a borrowed buffer, which must outlive it. A failed plain or raw read moves nothing, while
// a failed count may have used up bytes.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : at_(p), end_(p + n) {}
    template <class T>
    bool plain(T& v)
    {
        // Compares with the bytes left instead of advancing the pointer first, which could pass
        // the buffer's end.
        if (static_cast<size_t>(end_ - at_) < sizeof v)
            return false;
        std::memcpy(&v, at_, sizeof v);
        at_ += sizeof v;
        return true;
    }
    bool raw(uint8_t* to, size_t n)
    {
        if (static_cast<size_t>(end_ - at_) < n)
            return false;
        std::memcpy(to, at_, n);
        at_ += n;
        return true;
    }
    bool count(size_t& v)
    {
        v = 0;
        // Five bytes at most, so a run of bytes with the top bit set ends in failure and the shift
        // stays below 35.
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ == end_)
                return false;
            const uint8_t b = *at_++;
            v |= static_cast<size_t>(b & 0x7F) << shift;
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool done() const { return at_ == end_; }

private:
    const uint8_t* at_;
    const uint8_t* end_;
};

// The change from one image to the next: runs kept from the one before and
// runs given anew.
void putChange(Writer& w, const game::Image& from, const game::Image& to)
{
    // Both images must have the same size, as from is indexed up to the size of to.
    const size_t n = to.size();
    size_t i = 0;
    while (i < n) {
        size_t kept = 0;
        while (i + kept < n && from[i + kept] == to[i + kept])
            ++kept;
        // The given run ends where four equal bytes begin (a shorter kept
        // run costs more as its own pair) or with the image.
        const size_t first = i + kept;
        // From 1 2 3 4 5 6 7 8 to 1 9 3 8 5 6 7 8, one byte is kept and 9 3 8 are given: the lone
        // equal 3 is too short to end the run, the four equal bytes after it do. The pairs are 1,3
        // and then 4,0.
        size_t end = first;
        while (end < n) {
            size_t same = 0;
            while (same < 4 && end + same < n && from[end + same] == to[end + same])
                ++same;
            if (same == 4 || end + same == n)
                break;
            end += same + 1;
        }
        const size_t given = end - first;
        w.count(kept);
        w.count(given);
        w.raw(to.data() + i + kept, given);
        i += kept + given;
    }
}

bool getChange(Reader& r, const game::Image& from, game::Image& to)
{
    const size_t n = from.size();
    to.resize(n);
    size_t i = 0;
    while (i < n) {
        size_t kept, given;
        // kept is checked before it is subtracted, so the unsigned remainder for given cannot wrap
        // round, and both copies stay inside the image.
        if (!r.count(kept) || !r.count(given) || kept > n - i || given > n - i - kept)
            return false;
        std::memcpy(to.data() + i, from.data() + i, kept);
        if (!r.raw(to.data() + i + kept, given))
            return false;
        i += kept + given;
        if (kept == 0 && given == 0)
            return false;  // no progress: not ours
    }
    return true;
}

}  // namespace

std::vector<uint8_t> encode(const Record& record)
{
    Writer p;
    p.plain(record.sequence);
    p.plain(record.wallMs);
    p.plain(record.window.clockMs);
    p.plain(static_cast<uint8_t>(record.window.clockStarted ? 1 : 0));
    p.plain(record.window.scale);
    p.plain(record.window.stars);
    p.plain(static_cast<uint32_t>(record.window.dataPath.size()));
    p.raw(reinterpret_cast<const uint8_t*>(record.window.dataPath.data()), record.window.dataPath.size());
    const game::Images& im = record.images;
    p.plain(static_cast<uint32_t>(im.undo.size()));
    p.plain(static_cast<uint32_t>(im.redo.size()));
    p.raw(im.now.data(), im.now.size());
    for (const std::vector<game::Image>* side : {&im.undo, &im.redo}) {
        // Each side starts again from the present image, then goes from newest to oldest, so every
        // step is compared with the one next to it in time.
        const game::Image* before = &im.now;
        for (auto it = side->rbegin(); it != side->rend(); ++it) {
            putChange(p, *before, *it);
            before = &*it;
        }
    }
    Writer h;
    h.raw(reinterpret_cast<const uint8_t*>(MAGIC), sizeof MAGIC);
    h.plain(VERSION);
    h.plain(ORDER_MARK);
    h.plain(static_cast<uint32_t>(game::imageSize()));
    h.plain(static_cast<uint32_t>(p.bytes.size()));
    h.plain(checksum(p.bytes.data(), p.bytes.size()));
    // The sum is computed before plain appends it, so it covers just the 28 bytes written so far.
    h.plain(checksum(h.bytes.data(), h.bytes.size()));
    h.raw(p.bytes.data(), p.bytes.size());
    return std::move(h.bytes);
}

ReadResult decode(const uint8_t* bytes, size_t size)
{
    const auto fail = [](ReadError e) { return ReadResult{e, std::nullopt}; };
    // Eight or more bytes with another beginning are not a journal; anything else this short
    // counts as cut off, even 5 bytes of something different.
    if (size < HEADER_BYTES)
        return fail(size >= sizeof MAGIC && std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0 ? ReadError::NOT_A_JOURNAL
                                                                                         : ReadError::TRUNCATED);
    if (std::memcmp(bytes, MAGIC, sizeof MAGIC) != 0)
        return fail(ReadError::NOT_A_JOURNAL);
    Reader h(bytes + sizeof MAGIC, HEADER_BYTES - sizeof MAGIC);
    uint32_t version, order, imageBytes, length, sum, headerSum;
    h.plain(version);
    h.plain(order);
    h.plain(imageBytes);
    h.plain(length);
    h.plain(sum);
    h.plain(headerSum);
    if (headerSum != checksum(bytes, HEADER_BYTES - 4))
        return fail(ReadError::DAMAGED);
    if (version != VERSION || order != ORDER_MARK || imageBytes != game::imageSize())
        return fail(ReadError::FOREIGN);
    // Subtracting from size cannot wrap, since a size below the header was refused above; adding
    // to length could overflow where size_t has 32 bits.
    if (size - HEADER_BYTES < length)
        return fail(ReadError::TRUNCATED);
    if (size - HEADER_BYTES > length)
        return fail(ReadError::DAMAGED);
    const uint8_t* payload = bytes + HEADER_BYTES;
    if (checksum(payload, length) != sum)
        return fail(ReadError::DAMAGED);

    Reader r(payload, length);
    Record rec;
    uint8_t started = 0;
    uint32_t pathLen = 0, undoCount = 0, redoCount = 0;
    // The name's length is bounded here, before the resize below allocates that much. A matching
    // sum shows that the bytes arrived intact, not that the values are in range.
    if (!r.plain(rec.sequence) || !r.plain(rec.wallMs) || !r.plain(rec.window.clockMs) || !r.plain(started) ||
        !r.plain(rec.window.scale) || !r.plain(rec.window.stars) || !r.plain(pathLen) || pathLen > NAME_BYTES_LIMIT ||
        started > 1 || rec.window.clockMs < 0)
        return fail(ReadError::DAMAGED);
    rec.window.clockStarted = started == 1;
    rec.window.dataPath.resize(pathLen);
    if (!r.raw(reinterpret_cast<uint8_t*>(rec.window.dataPath.data()), pathLen) || !r.plain(undoCount) ||
        !r.plain(redoCount) || undoCount > static_cast<uint32_t>(game::STEP_LIMIT) ||
        redoCount > static_cast<uint32_t>(game::STEP_LIMIT))
        return fail(ReadError::DAMAGED);
    game::Images& im = rec.images;
    im.now.resize(imageBytes);
    if (!r.raw(im.now.data(), imageBytes) || !game::imageValid(im.now.data(), im.now.size()))
        return fail(ReadError::DAMAGED);
    // Filled from the back: with n = 3, the first change read makes index 2 from the present
    // image, the next makes index 1 from index 2. The resize comes first, so the before pointer
    // stays valid.
    for (auto [side, n] : {std::pair{&im.undo, undoCount}, std::pair{&im.redo, redoCount}}) {
        side->resize(n);
        const game::Image* before = &im.now;
        // Written newest first; kept oldest first.
        for (uint32_t k = 0; k < n; ++k) {
            game::Image& to = (*side)[n - 1 - k];
            if (!getChange(r, *before, to) || !game::imageValid(to.data(), to.size()))
                return fail(ReadError::DAMAGED);
            before = &to;
        }
    }
    // Bytes left over mean that the counts do not describe the payload, so the record is refused.
    if (!r.done())
        return fail(ReadError::DAMAGED);
    return {ReadError::NONE, std::move(rec)};
}

bool hasPlay(const Record& record)
{
    const game::Images& im = record.images;
    // Steps to take back or redo count as play even if the board is now empty.
    if (!im.undo.empty() || !im.redo.empty())
        return true;
    if (im.now.size() != game::imageSize())
        return false;
    // An empty board in setup mode holds nothing of the player's.
    BoardState s{};
    size_t at = 0;
    // Copies the next n bytes and moves on, so the fields must be taken in the order the image
    // holds them, which the macro's list gives.
    const auto take = [&](void* to, size_t n) {
        std::memcpy(to, im.now.data() + at, n);
        at += n;
    };
#define DOLKAMINE_JOURNAL_GET(Type, name, start, onReset) take(&s.name, sizeof(Type));
    DOLKAMINE_BOARD_STATE(DOLKAMINE_JOURNAL_GET)
#undef DOLKAMINE_JOURNAL_GET
    if (s.g_mode != MODE_SETUP)
        return true;
    for (int c = 0; c < s.g_size; ++c)
        for (int r = 0; r < s.g_size; ++r)
            if (!isEmpty(s.g_board[c][r].code))
                return true;
    return false;
}

}  // namespace gamejournal
