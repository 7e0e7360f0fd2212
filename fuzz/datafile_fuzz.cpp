// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the data-file loader. Every input must either load
// a state inside the data model's limits, which saves back to the same bytes,
// or be refused with nothing but the status and the resize flag changed.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "board/board.h"
#include "io/datafile.h"
#include "support/statecopy.h"

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "datafile_fuzz: %s\n", what.c_str());
    std::abort();
}

// A busy 16x16 state to load over, so that a 9x9 load must leave the cells
// outside its square, the marks beyond its N and the later history alone.
void startState()
{
    resetProgramState();
    g_boxSize = 4;
    resetBoard();
    for (int col = 0; col < MAX_SIZE; ++col)
        for (int row = 0; row < MAX_SIZE; ++row) {
            Cell& c = g_board[col][row];
            c.code = static_cast<uint8_t>((col + row) % 3 == 0 ? 0 : GIVEN_BASE + 1 + (col * 7 + row) % 16);
            for (int d = 1; d <= MAX_SIZE; ++d)
                c.mark[d] = static_cast<uint8_t>((col + row + d) % 3);
        }
    for (int h = 0; h < HISTORY_CAPACITY; ++h) {
        g_historyCol[h] = static_cast<uint8_t>(h % 16);
        g_historyRow[h] = static_cast<uint8_t>(h % 13);
        g_historyDigit[h] = static_cast<uint8_t>(1 + h % 16);
    }
    g_historyLen = 17;
    g_mode = MODE_ANSWERING;
    g_digit = 12;
    g_status = STATUS_MULTIPLE;
    g_paintPhase = PAINT_STEADY;
    g_remaining = 77;
    g_diagonal = 1;
    g_difficulty = 9;
    g_altDigit = 3;
    g_altCol = 4;
    g_altRow = 5;
    g_progress = 1;
}

bool validCode(int code, int n)
{
    return code == 0 || (code >= 31 && code <= 30 + n) || (code >= 61 && code <= 60 + n);
}

void checkGoodLoad(std::span<const uint8_t> in, const StateCopy& before)
{
    if (in.size() > MAX_DATA_FILE_BYTES)
        fail("a file of " + std::to_string(in.size()) + " bytes loaded");
    const StateCopy now = StateCopy::take();
    const int b = now.g_boxSize;
    const int n = now.g_size;
    if ((b != 3 && b != 4) || n != b * b)
        fail("board size " + std::to_string(b) + "/" + std::to_string(n));
    if (now.g_mode > MODE_SOLVED || now.g_digit < 1 || now.g_digit > n || now.g_status > STATUS_SOLVED ||
        now.g_historyLen >= HISTORY_CAPACITY)
        fail("a header value out of range");
    if (now.g_resizePending != 1)
        fail("resize flag not set");
    const uint8_t storedPhase = static_cast<uint8_t>(in[2] - 0x30);
    if (now.g_paintPhase != (now.g_status == STATUS_BADFILE ? storedPhase : PAINT_BACKGROUND))
        fail("paint phase " + std::to_string(now.g_paintPhase));
    for (int col = 0; col < MAX_SIZE; ++col)
        for (int row = 0; row < MAX_SIZE; ++row) {
            const Cell& c = now.g_board[col][row];
            const Cell& old = before.g_board[col][row];
            const bool inside = col < n && row < n;
            if (inside && !validCode(c.code, n))
                fail("cell code " + std::to_string(c.code));
            if (!inside && c.code != old.code)
                fail("a cell outside the board changed");
            for (int d = 1; d <= MAX_SIZE; ++d) {
                if (inside && d <= n && c.mark[d] > MARK_PLACED)
                    fail("mark " + std::to_string(c.mark[d]));
                if ((!inside || d > n) && c.mark[d] != old.mark[d])
                    fail("a mark outside the board changed");
            }
        }
    for (int h = 0; h < HISTORY_CAPACITY; ++h) {
        const int col = now.g_historyCol[h], row = now.g_historyRow[h], digit = now.g_historyDigit[h];
        if (h < now.g_historyLen) {
            const bool placement = col < n && row < n;
            const bool removal = col >= 50 && col < 50 + n && row >= 50 && row < 50 + n && digit >= 1 && digit <= n;
            if (!placement && !removal)
                fail("history entry " + std::to_string(h) + " cannot be undone safely");
            if (isGiven(now.g_board[col % 50][row % 50].code))
                fail("history entry " + std::to_string(h) + " would undo onto a given");
        } else if (h > now.g_historyLen && (col != before.g_historyCol[h] || row != before.g_historyRow[h] ||
                                            digit != before.g_historyDigit[h])) {
            fail("history entry " + std::to_string(h) + " after the file's last changed");
        }
    }
    if (now.g_diagonal != before.g_diagonal || now.g_difficulty != before.g_difficulty ||
        now.g_altDigit != before.g_altDigit || now.g_altCol != before.g_altCol || now.g_altRow != before.g_altRow ||
        now.g_progress != before.g_progress)
        fail("a variable the file does not carry changed");

    // Saved again, the bytes up to the end of the history block come back,
    // except the paint phase (a good load replaces it).
    const std::vector<uint8_t> out = dataFileBytes();
    const size_t end = 8 + static_cast<size_t>(n * n * (n + 1)) + 3 * static_cast<size_t>(now.g_historyLen + 1);
    if (out.size() != end + 4)
        fail("saved size " + std::to_string(out.size()) + ", expected " + std::to_string(end + 4));
    for (size_t i = 0; i < end; ++i)
        if (i != 2 && out[i] != in[i])
            fail("byte " + std::to_string(i) + " saved differently");
    if (now.g_remaining != 100 * (in[5] - 0x30) + (in[6] - 0x30))
        fail("remaining count");
    if (out[end] != 0x0D || out[end + 1] != 0x0A || out[end + 2] != 0x0D || out[end + 3] != 0x0A)
        fail("line ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startState();
    const StateCopy before = StateCopy::take();
    const std::span<const uint8_t> in(data, size);
    DataFileFault fault;
    if (loadDataFile(in, &fault)) {
        checkGoodLoad(in, before);
    } else {
        StateCopy expected = before;
        expected.g_status = STATUS_BADFILE;
        expected.g_resizePending = 1;
        const std::string changed = StateCopy::take().differences(expected);
        if (!changed.empty())
            fail("a refused file changed " + changed);
        if (fault.what.empty() || fault.offset > size)
            fail("a refusal without a reason");
    }
    return 0;
}
