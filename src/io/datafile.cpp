// SPDX-License-Identifier: MIT
#include "io/datafile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "board/board.h"
#include "io/safewrite.h"

namespace {

// Each field is stored as its value plus '0', so that a small file of a 9 x 9
// board reads almost as text; values above 207 wrap around in the 8 bits.
constexpr uint8_t FIELD_OFFSET = 0x30;
constexpr size_t HEADER_BYTES = 8;
constexpr uint8_t LINE_ENDS[4] = {0x0D, 0x0A, 0x0D, 0x0A};

uint8_t fieldOf(uint8_t byte) { return static_cast<uint8_t>(byte - FIELD_OFFSET); }
uint8_t byteOf(int value) { return static_cast<uint8_t>(value + FIELD_OFFSET); }

std::string hexByte(uint8_t b)
{
    char s[8];
    std::snprintf(s, sizeof s, "0x%02X", b);
    return s;
}

std::string boardName(int n) { return std::to_string(n) + "x" + std::to_string(n); }

// Everything a file holds, checked, before it is stored.
struct FileState {
    uint8_t boxSize = 0;
    uint8_t mode = 0;
    uint8_t paintPhase = 0;
    uint8_t digit = 0;
    uint8_t historyLen = 0;
    uint8_t status = 0;
    int32_t remaining = 0;
    Cell board[MAX_SIZE][MAX_SIZE]{};
    uint8_t historyCol[HISTORY_CAPACITY]{};
    uint8_t historyRow[HISTORY_CAPACITY]{};
    uint8_t historyDigit[HISTORY_CAPACITY]{};
};

// Walks the bytes in file order and stops at the first fault.
class Reader {
public:
    Reader(std::span<const uint8_t> bytes, DataFileFault* fault) : bytes_(bytes), fault_(fault) {}

    // The byte at offset less FIELD_OFFSET; false (with the fault set) when the
    // file has ended before it. `where` names what the byte would have been.
    bool field(size_t offset, const std::string& where, uint8_t& value)
    {
        if (offset >= bytes_.size()) {
            std::string what = bytes_.empty() ? "the file is empty"
                                              : "the file ends after " + std::to_string(bytes_.size()) +
                                                    (bytes_.size() == 1 ? " byte" : " bytes") + ", before " + where;
            if (needed_ != 0)
                what += " (this board and history need " + std::to_string(needed_) + " bytes)";
            return refuse(offset, what);
        }
        value = fieldOf(bytes_[offset]);
        return true;
    }

    bool refuse(size_t offset, const std::string& what)
    {
        if (fault_) {
            fault_->offset = offset;
            fault_->what = what;
        }
        return false;
    }

    // A byte whose value lies outside its range.
    bool outOfRange(size_t offset, const std::string& where, const std::string& allowed)
    {
        const uint8_t b = bytes_[offset];
        return refuse(offset, where + " is " + hexByte(b) + " (value " + std::to_string(fieldOf(b)) + "); " + allowed);
    }

    void expectLength(size_t n) { needed_ = n; }

private:
    std::span<const uint8_t> bytes_;
    DataFileFault* fault_;
    size_t needed_ = 0;
};

bool validCode(int code, int n)
{
    return code == 0 || (code > GIVEN_BASE && code <= GIVEN_BASE + n) ||
           (code > ANSWER_BASE && code <= ANSWER_BASE + n);
}

// Undo takes entry (col, row, digit) back: a column byte below 50 empties
// (col, row); 50 or more puts the answer digit back at (col - 50, row - 50).
// Both must land inside the board, and a restored answer must be a digit of it.
bool validHistoryEntry(int col, int row, int digit, int n)
{
    if (col < REMOVAL_OFFSET)
        return col < n && row < n;
    return col < REMOVAL_OFFSET + n && row >= REMOVAL_OFFSET && row < REMOVAL_OFFSET + n && digit >= 1 && digit <= n;
}

bool readFile(std::span<const uint8_t> bytes, FileState& f, DataFileFault* fault)
{
    Reader r(bytes, fault);

    // Checked first, so that a huge input is refused without a look at it.
    if (bytes.size() > MAX_DATA_FILE_BYTES)
        return r.refuse(MAX_DATA_FILE_BYTES, "the file is longer than any data file (at most " +
                                                 std::to_string(MAX_DATA_FILE_BYTES) + " bytes)");

    if (!r.field(0, "the board size", f.boxSize))
        return false;
    if (f.boxSize != 3 && f.boxSize != 4)
        return r.outOfRange(0, "the board size byte", "it must be '3' (9x9) or '4' (16x16)");
    const int n = f.boxSize * f.boxSize;

    if (!r.field(1, "the mode", f.mode))
        return false;
    if (f.mode > MODE_SOLVED)
        return r.outOfRange(1, "the mode byte", "modes are 0 to 3");

    // Any paint phase is taken as it stands: painting tolerates a stray one,
    // and a good load sets it to 1 unless the stored status is the bad-file one.
    if (!r.field(2, "the paint phase", f.paintPhase))
        return false;

    if (!r.field(3, "the selected digit", f.digit))
        return false;
    if (f.digit < 1 || f.digit > n)
        return r.outOfRange(3, "the selected digit byte",
                            "a " + boardName(n) + " board has digits 1 to " + std::to_string(n));

    if (!r.field(4, "the history count", f.historyLen))
        return false;
    if (f.historyLen >= HISTORY_CAPACITY)
        return r.outOfRange(4, "the history count byte", "the history holds at most 199 moves");

    // The remaining count is the solver's and is recomputed by every solve, so
    // it is taken as it stands, computed the way the two bytes were written.
    // Its bytes must be ones a save can write back unchanged: hundreds 0 to 2,
    // the rest 0 to 99 (a stray byte would come back as another count).
    uint8_t hundreds, rest;
    if (!r.field(5, "the remaining count", hundreds) || !r.field(6, "the remaining count", rest))
        return false;
    if (bytes[5] < FIELD_OFFSET || hundreds > 2)
        return r.outOfRange(5, "the remaining count's hundreds byte", "it must be '0', '1' or '2'");
    if (bytes[6] < FIELD_OFFSET || rest > 99)
        return r.outOfRange(6, "the remaining count's second byte", "it holds 0 to 99");
    f.remaining = 100 * hundreds + rest;

    if (!r.field(7, "the status", f.status))
        return false;
    if (f.status > STATUS_SOLVED)
        return r.outOfRange(7, "the status byte", "status codes are 0 to 6");

    const size_t cellBytes = static_cast<size_t>(n) + 1;
    const size_t historyStart = HEADER_BYTES + static_cast<size_t>(n) * n * cellBytes;
    r.expectLength(historyStart + 3 * (static_cast<size_t>(f.historyLen) + 1));

    // The names of cells and entries are built only for a message: a good
    // file is read without them.
    auto cellName = [](int col, int row) {
        return "cell (col " + std::to_string(col) + ", row " + std::to_string(row) + ")";
    };
    auto endsBefore = [&r](size_t offset, const std::string& where) {
        uint8_t unused;
        return r.field(offset, where, unused);
    };
    const size_t size = bytes.size();
    size_t at = HEADER_BYTES;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            Cell& c = f.board[col][row];
            if (at >= size)
                return endsBefore(at, "the code of " + cellName(col, row));
            c.code = fieldOf(bytes[at]);
            if (!validCode(c.code, n))
                return r.outOfRange(at, "the code of " + cellName(col, row),
                                    "a " + boardName(n) + " cell holds 0 (empty), 31 to " + std::to_string(30 + n) +
                                        " (given) or 61 to " + std::to_string(60 + n) + " (answer)");
            ++at;
            for (int d = 1; d <= n; ++d, ++at) {
                if (at >= size)
                    return endsBefore(at, "mark " + std::to_string(d) + " of " + cellName(col, row));
                c.mark[d] = fieldOf(bytes[at]);
                if (c.mark[d] > MARK_PLACED)
                    return r.outOfRange(at, "mark " + std::to_string(d) + " of " + cellName(col, row),
                                        "marks are 0, 1 or 2");
            }
        }

    // H + 1 triples: the moves undo can take back, then the slot after the
    // last move, which is kept and written back whatever it holds.
    for (int h = 0; h <= f.historyLen; ++h, at += 3) {
        if (at + 3 > size)
            return endsBefore(size, "the end of history entry " + std::to_string(h));
        f.historyCol[h] = fieldOf(bytes[at]);
        f.historyRow[h] = fieldOf(bytes[at + 1]);
        f.historyDigit[h] = fieldOf(bytes[at + 2]);
        if (h < f.historyLen && !validHistoryEntry(f.historyCol[h], f.historyRow[h], f.historyDigit[h], n))
            return r.refuse(at, "history entry " + std::to_string(h) + " (column " + std::to_string(f.historyCol[h]) +
                                    ", row " + std::to_string(f.historyRow[h]) + ", digit " +
                                    std::to_string(f.historyDigit[h]) + ") is neither an answer entered on the " +
                                    boardName(n) + " board (column and row 0 to " + std::to_string(n - 1) +
                                    ") nor an answer removed from it (column and row 50 to " + std::to_string(49 + n) +
                                    ", digit 1 to " + std::to_string(n) + ")");
        // Undo only ever empties a cell or puts an answer back, so a cell that
        // holds a given now held it at every move: an entry on it cannot come
        // from play, and taking it back would erase or overwrite the given.
        if (h < f.historyLen) {
            const int col = f.historyCol[h] % REMOVAL_OFFSET;
            const int row = f.historyRow[h] % REMOVAL_OFFSET;
            if (isGiven(f.board[col][row].code))
                return r.refuse(at, "history entry " + std::to_string(h) + " takes back a move on " +
                                        cellName(col, row) + ", which holds a given");
        }
    }
    return true;
}

// Stores a checked file in the program-wide state in one step.
void commit(const FileState& f)
{
    const int n = f.boxSize * f.boxSize;
    g_boxSize = f.boxSize;
    g_size = static_cast<uint8_t>(n);
    g_mode = f.mode;
    g_paintPhase = f.paintPhase;
    g_digit = f.digit;
    g_historyLen = f.historyLen;
    g_remaining = f.remaining;
    g_status = f.status;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            Cell& c = g_board[col][row];
            c.code = f.board[col][row].code;
            for (int d = 1; d <= n; ++d)
                c.mark[d] = f.board[col][row].mark[d];
        }
    for (int h = 0; h <= f.historyLen; ++h) {
        g_historyCol[h] = f.historyCol[h];
        g_historyRow[h] = f.historyRow[h];
        g_historyDigit[h] = f.historyDigit[h];
    }
}

}  // namespace

std::vector<uint8_t> dataFileBytes()
{
    const int n = g_size;
    // The count never exceeds 199; the bound only keeps a damaged state from
    // reading past the history arrays.
    const int last = g_historyLen < HISTORY_CAPACITY ? g_historyLen : HISTORY_CAPACITY - 1;

    std::vector<uint8_t> out;
    out.reserve(HEADER_BYTES + static_cast<size_t>(n) * n * (n + 1) + 3 * static_cast<size_t>(last + 1) + 4);
    out.push_back(byteOf(g_boxSize));
    out.push_back(byteOf(g_mode));
    out.push_back(byteOf(g_paintPhase));
    out.push_back(byteOf(g_digit));
    out.push_back(byteOf(g_historyLen));
    out.push_back(byteOf(g_remaining / 100));
    out.push_back(byteOf(g_remaining % 100));
    out.push_back(byteOf(g_status));
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            const Cell& c = g_board[col][row];
            out.push_back(byteOf(c.code));
            for (int d = 1; d <= n; ++d)
                out.push_back(byteOf(c.mark[d]));
        }
    for (int h = 0; h <= last; ++h) {
        out.push_back(byteOf(g_historyCol[h]));
        out.push_back(byteOf(g_historyRow[h]));
        out.push_back(byteOf(g_historyDigit[h]));
    }
    out.insert(out.end(), std::begin(LINE_ENDS), std::end(LINE_ENDS));
    return out;
}

bool loadDataFile(std::span<const uint8_t> bytes, DataFileFault* fault)
{
    FileState staged;
    const bool good = readFile(bytes, staged, fault);
    if (good) {
        commit(staged);
        // A file saved while showing the bad-file message keeps its stored
        // phase; any other load repaints the whole background next.
        if (g_status != STATUS_BADFILE)
            g_paintPhase = PAINT_BACKGROUND;
    } else {
        g_status = STATUS_BADFILE;
    }
    g_resizePending = 1;
    return good;
}

bool loadDataFileAt(const std::string& path, DataFileFault* fault)
{
    auto unreadable = [&](const std::string& why) {
        g_status = STATUS_BADFILE;
        g_resizePending = 1;
        if (fault) {
            fault->offset = 0;
            fault->what = "cannot read " + path + ": " + why;
        }
        return false;
    };
    // Not blocking in open: a FIFO without a writer would hold the window
    // before it ever shows. Only an ordinary file is read at all.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return unreadable(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return unreadable(std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return unreadable(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not an ordinary file");
    }
    // One byte more than the largest file is enough to tell that it is too long.
    std::vector<uint8_t> bytes(MAX_DATA_FILE_BYTES + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            return unreadable(std::strerror(err));
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return loadDataFile(bytes, fault);
}

bool saveDataFileAt(const std::string& path, std::string* error)
{
    const std::vector<uint8_t> bytes = dataFileBytes();
    return writeFileSafely(path, bytes.data(), bytes.size(), error);
}
