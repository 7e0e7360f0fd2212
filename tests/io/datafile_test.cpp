// SPDX-License-Identifier: MIT
#include "io/datafile.h"

#include <sys/stat.h>
#include <unistd.h>

#include "io/iotest.h"
#include "support/state.h"
#include "support/statecopy.h"

namespace {

using DataFile = StateTest;

// Deterministic variety without a library generator.
struct Lcg {
    // Unsigned, so the multiplication in next wraps modulo 2^32 by definition and one seed gives
    // the same sequence on every platform.
    uint32_t s;
    // Steps the generator and returns a value from 0 to bound - 1. The bound must be positive,
    // since it is used as a divisor.
    int next(int bound)
    {
        s = s * 1103515245u + 12345u;
        // The upper 16 bits are used because the low bits of such a generator repeat after very
        // short periods.
        return static_cast<int>((s >> 16) % static_cast<uint32_t>(bound));
    }
};

// Number of moves fillState records, indexed by mode. The 199 is the longest history a file can
// carry: 199 + 0x30 = 0xF7 still fits its count byte, and count 200 is among the refused cases
// below.
constexpr int HISTORY_BY_MODE[4] = {3, 0, 5, 199};

// A busy state of box size b in the given mode: every kind of code and mark,
// the highest digit selected, moves of both kinds and an odd trailing slot.
void fillState(int b, int mode)
{
    // The box size goes in before resetBoard, and g_size is read only after it. Everything below
    // relies on n being b * b, 9 or 16.
    g_boxSize = static_cast<uint8_t>(b);
    resetBoard();
    const int n = g_size;
    // The seed depends on both arguments, 3002 for box 3 in mode 2 for example, so each
    // combination has its own state and repeats it exactly on every run.
    Lcg r{static_cast<uint32_t>(1000 * b + mode)};
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            Cell& c = g_board[col][row];
            const int kind = r.next(3);
            // Kind 0 leaves the cell empty. The other kinds add 1 + (0 to n - 1) to a base, so the
            // digit is always within 1 to n and the saved file passes the loader's checks.
            c.code = kind == 0 ? 0 : static_cast<uint8_t>((kind == 1 ? GIVEN_BASE : ANSWER_BASE) + 1 + r.next(n));
            for (int d = 1; d <= n; ++d)
                c.mark[d] = static_cast<uint8_t>(r.next(3));
        }
    g_board[0][0].code = static_cast<uint8_t>(GIVEN_BASE + n);  // the highest codes appear
    // This corner holds an answer, so moves redirected here from (0, 0) below need no conversion
    // and the highest answer code stays in place.
    g_board[n - 1][n - 1].code = static_cast<uint8_t>(ANSWER_BASE + n);
    g_mode = static_cast<uint8_t>(mode);
    g_paintPhase = PAINT_STEADY;
    g_digit = static_cast<uint8_t>(n);
    // The remainder keeps the status within 0 to 6. A load refuses status 7.
    g_status = static_cast<uint8_t>(mode == MODE_SOLVED ? STATUS_SOLVED : (mode * 2) % 7);
    // Anything from 0 to n * n, both ends included. On a 16x16 board that can exceed 99 and so
    // needs the hundreds byte.
    g_remaining = r.next(n * n + 1);
    const int h = HISTORY_BY_MODE[mode];
    g_historyLen = static_cast<uint8_t>(h);
    for (int i = 0; i < h; ++i) {
        // Moves alternate: even entries are placements, odd ones removals. A removal is marked
        // only by REMOVAL_OFFSET added to both its column and its row.
        const bool removal = i % 2 == 1;
        int col = r.next(n), row = r.next(n);
        if (col == 0 && row == 0)
            col = row = n - 1;  // (0, 0) keeps its given
        // Play never records a move on a given: a given there becomes an answer.
        Cell& c = g_board[col][row];
        // Without this the saved file would be refused, as a load rejects history entries on
        // givens. The digit is kept: GIVEN_BASE + 7 becomes ANSWER_BASE + 7. No later move can
        // bring a given back, so one pass is enough.
        if (isGiven(c.code))
            c.code = static_cast<uint8_t>(c.code - GIVEN_BASE + ANSWER_BASE);
        g_historyCol[i] = static_cast<uint8_t>(col + (removal ? REMOVAL_OFFSET : 0));
        g_historyRow[i] = static_cast<uint8_t>(row + (removal ? REMOVAL_OFFSET : 0));
        g_historyDigit[i] = static_cast<uint8_t>(1 + r.next(n));
    }
    // These values are no legal move on purpose. With 0x30 added, 200 is stored as 0xF8 and 255
    // wraps round to 0x2F, so the round trip also covers bytes that overflow. With 199 moves this
    // is index 199.
    g_historyCol[h] = 7;  // the slot after the last move is kept whatever it holds
    g_historyRow[h] = 200;
    g_historyDigit[h] = 255;
}

// A different state to load over: the other size, other values everywhere,
// and the variables a file does not carry set to something recognisable.
void otherState(int fileBox)
{
    // 7 - 3 = 4 and 7 - 4 = 3, so the load has to change the board size as well as its contents.
    fillState(7 - fileBox, MODE_ANSWERING);
    // From here to g_progress the fields are not part of a file. Odd values make it show if a load
    // touches them.
    g_diagonal = 1;
    g_difficulty = 13;
    g_altDigit = 4;
    g_altCol = 2;
    g_altRow = 1;
    g_progress = 1;
    // Cleared because both a good and a refused load must set it. Were it already 1, the
    // comparison could not tell.
    g_resizePending = 0;
    // Each column entry gets its own index, so a load that writes past the file's last triple
    // shows up as a difference. This also replaces the columns of the moves fillState made.
    for (int h = 0; h < HISTORY_CAPACITY; ++h)
        g_historyCol[h] = static_cast<uint8_t>(h);
}

// What a good load of the state `file` over `before` must leave: the file's
// fields, its N x N cells with mark[1] .. mark[N], history entries 0 .. H, the
// resize flag set, and everything else as it was.
StateCopy afterGoodLoad(const StateCopy& before, const StateCopy& file, uint8_t paintPhase)
{
    // Starting from the earlier state makes each field not copied below a check that the load left
    // it alone. That includes cells outside the file's board when a 9x9 file is loaded over a
    // 16x16 state.
    StateCopy e = before;
    const int n = file.g_size;
    e.g_boxSize = file.g_boxSize;
    e.g_size = file.g_size;
    e.g_mode = file.g_mode;
    e.g_digit = file.g_digit;
    e.g_historyLen = file.g_historyLen;
    e.g_remaining = file.g_remaining;
    e.g_status = file.g_status;
    // Passed in by the caller because it is not simply the file's value: an ordinary load ends in
    // PAINT_BACKGROUND even when PAINT_STEADY was saved.
    e.g_paintPhase = paintPhase;
    e.g_resizePending = 1;
    for (int col = 0; col < n; ++col)
        for (int row = 0; row < n; ++row) {
            e.g_board[col][row].code = file.g_board[col][row].code;
            for (int d = 1; d <= n; ++d)
                e.g_board[col][row].mark[d] = file.g_board[col][row].mark[d];
        }
    // The bound is inclusive because the slot after the last move is in the file too. A history of
    // 0 moves still copies one entry.
    for (int h = 0; h <= file.g_historyLen; ++h) {
        e.g_historyCol[h] = file.g_historyCol[h];
        e.g_historyRow[h] = file.g_historyRow[h];
        e.g_historyDigit[h] = file.g_historyDigit[h];
    }
    return e;
}

// What a refused load must leave: only the status and the resize flag change.
StateCopy afterBadLoad(StateCopy before)
{
    before.g_status = STATUS_BADFILE;
    before.g_resizePending = 1;
    return before;
}

// Eight header bytes, n + 1 bytes for each cell (its code and n marks), h + 1 history triples and
// four bytes of line ends. For n = 9 and h = 0 that is 8 + 810 + 3 + 4 = 825; for n = 16 and h =
// 199 it is 8 + 4352 + 600 + 4 = 4964.
size_t fileSize(int n, int h) { return 8 + static_cast<size_t>(n * n * (n + 1)) + 3 * static_cast<size_t>(h + 1) + 4; }

// Saves a busy state, loads it over a different one and compares the whole state with the
// prediction of afterGoodLoad, so fields that should not change are checked along with those that
// should.
TEST_F(DataFile, RoundTripsInEveryModeAtBothSizes)
{
    for (int b : {3, 4})
        for (int mode = MODE_SETUP; mode <= MODE_SOLVED; ++mode) {
            SCOPED_TRACE("box " + std::to_string(b) + ", mode " + std::to_string(mode));
            fillState(b, mode);
            const StateCopy saved = StateCopy::take();
            const Bytes bytes = dataFileBytes();
            ASSERT_EQ(bytes.size(), fileSize(b * b, HISTORY_BY_MODE[mode]));
            // Compared before otherState runs, while the state should still be exactly the one
            // that was saved.
            EXPECT_EQ(StateCopy::take().differences(saved), "") << "saving changed the state";

            otherState(b);
            // Taken after otherState, since this is the state the load writes over and the one its
            // untouched fields must match.
            const StateCopy before = StateCopy::take();
            DataFileFault fault;
            ASSERT_TRUE(loadDataFile(bytes, &fault)) << "offset " << fault.offset << ": " << fault.what;
            EXPECT_EQ(StateCopy::take().differences(afterGoodLoad(before, saved, PAINT_BACKGROUND)), "");

            // Saved again, the file differs only in the paint phase.
            Bytes again = dataFileBytes();
            // fillState saved PAINT_STEADY, but the load left PAINT_BACKGROUND, which is written
            // as '1'. The byte is then put back so that the rest can be compared in one go.
            EXPECT_EQ(again[2], '1');
            again[2] = bytes[2];
            EXPECT_EQ(again, bytes);
        }
}

// Checks the format against a stored file in both directions. A round trip alone would still pass
// if saving and loading changed in the same way.
TEST_F(DataFile, WorkedExampleIs825Bytes)
{
    const Bytes example = readBytes(fixture("worked_example.dlk"));
    ASSERT_EQ(example.size(), 825u);

    // The example is an empty 9x9 board with a single given 5 in the first cell. The paint phase
    // is set by hand because its byte is part of the exact comparison.
    emptyBoard(3);
    g_paintPhase = PAINT_STEADY;
    g_board[0][0].code = GIVEN_BASE + 5;
    EXPECT_EQ(dataFileBytes(), example);

    // Loads over a busy 16x16 state, so the values expected below have to come from the file.
    otherState(3);
    ASSERT_TRUE(loadDataFile(example));
    EXPECT_EQ(g_boxSize, 3);
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_historyLen, 0);
    EXPECT_EQ(g_remaining, 0);
    EXPECT_EQ(g_status, STATUS_NONE);
    EXPECT_EQ(formatBoardLine(), "5" + std::string(80, '.'));
    // Mark 9 is the last byte of the first cell, at offset 8 + 9 = 17. A wrong cell width would
    // show here.
    EXPECT_EQ(g_board[0][0].mark[9], MARK_OPEN);
}

// The count is split into hundreds and rest, each with 0x30 added. 81 gives 0x30 and 0x30 + 81 =
// 0x81, and 256 gives 0x32 and 0x30 + 56 = 0x68. The rest is one binary value up to 99, not two
// decimal digits.
TEST_F(DataFile, RemainingCountTakesTwoBytes)
{
    struct Case {
        int box;
        int32_t remaining;
        uint8_t hundreds, rest;
    };
    const Case cases[] = {
        {3, 0, 0x30, 0x30},   {3, 81, 0x30, 0x81},  {3, 99, 0x30, 0x93},
        {4, 100, 0x31, 0x30}, {4, 256, 0x32, 0x68},  // "2" "h"
    };
    for (const Case& c : cases) {
        emptyBoard(c.box);
        g_remaining = c.remaining;
        const Bytes bytes = dataFileBytes();
        EXPECT_EQ(bytes[5], c.hundreds) << c.remaining;
        EXPECT_EQ(bytes[6], c.rest) << c.remaining;
        // No case expects -1, so the value checked afterwards can only have come from the load.
        g_remaining = -1;
        ASSERT_TRUE(loadDataFile(bytes));
        EXPECT_EQ(g_remaining, c.remaining);
    }
}

TEST_F(DataFile, HistoryCountThreeCarriesFourTriples)
{
    // On an empty board no entry can lie on a given, which would make the load refuse the file.
    emptyBoard(3);
    g_mode = MODE_ANSWERING;
    g_historyLen = 3;
    // Entries 0 to 2 are the moves, entry 3 is the trailing slot and entry 4 must stay out of the
    // file. Entry 3 names column 61, which no 9x9 move could use, and is still carried.
    const uint8_t entries[5][3] = {{0, 0, 5}, {58, 58, 9}, {4, 7, 2}, {61, 52, 3}, {1, 2, 3}};
    for (int h = 0; h < 5; ++h) {
        g_historyCol[h] = entries[h][0];
        g_historyRow[h] = entries[h][1];
        g_historyDigit[h] = entries[h][2];
    }
    const Bytes bytes = dataFileBytes();
    // The 825 bytes of a file without moves already hold one triple, so three moves add only 3 * 3
    // = 9.
    ASSERT_EQ(bytes.size(), 825u + 9);
    EXPECT_EQ(bytes[4], '3');
    const size_t history = 8 + 810;
    for (int h = 0; h < 4; ++h)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(bytes[history + 3 * h + k], entries[h][k] + 0x30) << "triple " << h;
    EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), (Bytes{0x0D, 0x0A, 0x0D, 0x0A}));

    // 99 occurs in none of the entries, so it shows which slots the load wrote. Entry 4 must still
    // hold it at the end.
    for (int h = 0; h < 5; ++h)
        g_historyCol[h] = g_historyRow[h] = g_historyDigit[h] = 99;
    ASSERT_TRUE(loadDataFile(bytes));
    for (int h = 0; h < 4; ++h) {
        EXPECT_EQ(g_historyCol[h], entries[h][0]) << h;
        EXPECT_EQ(g_historyRow[h], entries[h][1]) << h;
        EXPECT_EQ(g_historyDigit[h], entries[h][2]) << h;
    }
    EXPECT_EQ(g_historyCol[4], 99) << "an entry after the file's last triple changed";
}

TEST_F(DataFile, LineEndsAreOptionalAndTrailingBytesIgnored)
{
    // Five moves on a 16x16 board take 8 + 4352 + 18 = 4378 bytes before the line ends, which
    // leaves room for the trailing text below the length limit.
    fillState(4, MODE_ANSWERING);
    const StateCopy saved = StateCopy::take();
    const Bytes bytes = dataFileBytes();
    const std::string trailing = "\r\n\r\nanything at all \xff\x00";
    const Bytes variants[] = {
        Bytes(bytes.begin(), bytes.end() - 4),  // no line ends
        Bytes(bytes.begin(), bytes.end() - 2),  // one line end
        [&] {
            // Drops the four line-end bytes first, so the trailing text begins directly after the
            // last history triple.
            Bytes b(bytes.begin(), bytes.end() - 4);
            b.insert(b.end(), trailing.begin(), trailing.end());
            return b;
        }(),
    };
    for (const Bytes& v : variants) {
        otherState(4);
        const StateCopy before = StateCopy::take();
        EXPECT_TRUE(loadDataFile(v)) << v.size() << " bytes";
        EXPECT_EQ(StateCopy::take().differences(afterGoodLoad(before, saved, PAINT_BACKGROUND)), "")
            << v.size() << " bytes";
    }
}

TEST_F(DataFile, ShortFilesAreRefusedWithNothingChanged)
{
    fillState(3, MODE_ANSWERING);
    const Bytes bytes = dataFileBytes();
    // The line ends are optional, so cutting into them would give a good file. Here full is 8 +
    // 810 + 18 = 836, the least that can load.
    const size_t full = bytes.size() - 4;  // up to the end of the last triple
    // The cuts fall at nothing at all, inside the header, right after it, after the first cell's
    // code, among the cells, before the trailing triple and one byte short of its end.
    const size_t lengths[] = {0, 1, 5, 8, 9, 400, full - 3, full - 1};
    for (size_t len : lengths) {
        otherState(3);
        const StateCopy before = StateCopy::take();
        DataFileFault fault;
        EXPECT_FALSE(loadDataFile(std::span<const uint8_t>(bytes.data(), len), &fault)) << len;
        EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "") << len << " bytes";
        // The fault lies at the first byte that is missing, whose offset equals the length given.
        EXPECT_EQ(fault.offset, len);
        EXPECT_NE(fault.what.find(len == 0 ? "empty"
                                           : "ends after " + std::to_string(len) + (len == 1 ? " byte," : " bytes,")),
                  std::string::npos)
            << fault.what;
    }
}

TEST_F(DataFile, OutOfRangeValuesAreRefusedWithNothingChanged)
{
    // Base files: 9x9 and 16x16, each with two undoable moves (a placement and
    // a removal) at the history's start.
    auto base = [](int b) {
        fillState(b, MODE_ANSWERING);
        // Cuts the five moves of fillState to two, so fillState's entry 2 becomes the trailing
        // slot.
        g_historyLen = 2;
        g_historyCol[0] = 1, g_historyRow[0] = 2, g_historyDigit[0] = 3;
        g_historyCol[1] = 51, g_historyRow[1] = 52, g_historyDigit[1] = 4;
        return dataFileBytes();
    };
    const Bytes nine = base(3);
    const Bytes sixteen = base(4);
    const size_t cells = 8;
    // The cells of a 9x9 board take 81 * 10 = 810 bytes and those of a 16x16 board 256 * 17 =
    // 4352. The history follows them directly.
    const size_t history9 = 8 + 810;
    const size_t history16 = 8 + 4352;

    struct Case {
        const char* what;
        int box;
        size_t offset;
        uint8_t byte;
    };
    // Each case changes one byte of a base file. A stored byte is the value plus 0x30, so 0x3A is
    // 10, 0xF8 is 200 and 0x2F wraps to 255. Codes sit at multiples of n + 1 past the header:
    // cells + 10 is the second cell of a 9x9 board and cells + 800 its last.
    const Case cases[] = {
        {"box size 2", 3, 0, '2'},
        {"box size 5 would overrun the board", 3, 0, '5'},
        {"box size 0", 3, 0, '0'},
        {"box size byte 0", 4, 0, 0x00},
        {"mode 4", 3, 1, '4'},
        {"mode 255", 4, 1, 0x2F},
        {"digit 0", 3, 3, '0'},
        {"digit 10 on 9x9", 3, 3, 0x3A},
        {"digit 17 on 16x16", 4, 3, 0x41},
        {"history count 200", 3, 4, 0xF8},
        {"history count 207", 4, 4, 0xFF},
        {"remaining count below zero", 3, 5, 0x2F},
        {"remaining count hundreds 3", 4, 5, '3'},
        {"remaining count with an oversized rest", 3, 6, 0x94},
        {"status 7", 3, 7, '7'},
        {"status 255", 4, 7, 0x2F},
        {"code 1", 3, cells, 0x31},
        {"code 30", 3, cells, 0x30 + 30},
        {"code 40 (given 10) on 9x9", 3, cells + 10, 0x30 + 40},
        {"code 47 on 16x16", 4, cells, 0x30 + 47},
        {"code 60", 4, cells + 17, 0x30 + 60},
        {"code 70 (answer 10) on 9x9", 3, cells + 800, 0x30 + 70},
        {"code 77 on 16x16", 4, history16 - 17, 0x30 + 77},
        {"code 255", 3, cells, 0x2F},
        {"mark 3", 3, cells + 1, '3'},
        {"mark 255 of the last cell", 4, history16 - 1, 0x2F},
        {"placement in column 9 of 9x9", 3, history9, 0x30 + 9},
        {"placement in row 9 of 9x9", 3, history9 + 1, 0x30 + 9},
        {"placement in column 49", 4, history16, 0x30 + 49},
        {"removal in column 59 of 9x9", 3, history9 + 3, 0x30 + 59},
        {"removal in row 49", 3, history9 + 4, 0x30 + 49},
        {"removal in row 66 of 16x16", 4, history16 + 4, 0x30 + 66},
        {"removal of digit 0", 3, history9 + 5, '0'},
        {"removal of digit 10 on 9x9", 3, history9 + 5, 0x3A},
        {"removal of digit 17 on 16x16", 4, history16 + 5, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so the changed byte does not carry over into the next one.
        Bytes file = c.box == 3 ? nine : sixteen;
        ASSERT_LT(c.offset, file.size());
        file[c.offset] = c.byte;
        otherState(c.box);
        const StateCopy before = StateCopy::take();
        DataFileFault fault;
        EXPECT_FALSE(loadDataFile(file, &fault));
        // This holds for faults at the very end of the file too, so a load has to check everything
        // before it stores the first field.
        EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "");
        // A history entry is reported at its first byte.
        const size_t history = c.box == 3 ? history9 : history16;
        // Integer division rounds down to the start of the triple: a bad digit at history + 5 is
        // reported at history + 5 / 3 * 3 = history + 3. Offsets before the history are exact.
        const size_t expected = c.offset >= history ? history + (c.offset - history) / 3 * 3 : c.offset;
        EXPECT_EQ(fault.offset, expected) << fault.what;
        EXPECT_FALSE(fault.what.empty());
    }
}

// The counterpart of the refusals above. Tightening the loader's checks would make it refuse files
// that it accepts today.
TEST_F(DataFile, ValuesOutsideTheChecksAreTakenAsTheyStand)
{
    // Bytes that the loader deliberately does not check, and what they load as.
    struct Case {
        const char* what;
        size_t offset;  // from the start; history offsets are for a 9x9 file with two moves
        uint8_t byte;
    };
    const size_t history = 8 + 810;
    const Case cases[] = {
        {"stray paint phase", 2, 'x'},
        {"remaining count that no board has", 5, '2'},
        {"placement of digit 0 (undo does not read it)", history + 2, '0'},
        {"trailing slot column", history + 6, 0xFF},
        {"trailing slot row", history + 7, 0x2F},
        {"trailing slot digit", history + 8, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty board keeps both moves below off givens, so the changed byte is the only
        // unusual thing in the file.
        emptyBoard(3);
        g_mode = MODE_ANSWERING;
        g_remaining = 0;
        g_historyLen = 2;
        g_historyCol[0] = 1, g_historyRow[0] = 2, g_historyDigit[0] = 3;
        g_historyCol[1] = 51, g_historyRow[1] = 52, g_historyDigit[1] = 4;
        Bytes file = dataFileBytes();
        file[c.offset] = c.byte;
        otherState(3);
        DataFileFault fault;
        ASSERT_TRUE(loadDataFile(file, &fault)) << fault.what;
        EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
        // Byte 5 is changed to '2' in one case, which gives 100 * 2 + 0 = 200, more than the 81
        // cells of the board, and loads all the same.
        EXPECT_EQ(g_remaining, 100 * (file[5] - 0x30) + (file[6] - 0x30));
        // Written back as read, apart from the paint phase.
        Bytes again = dataFileBytes();
        // Other odd bytes survive unchanged: a trailing digit of 0x00 loads as 208, and 208 + 0x30
        // wraps back to 0x00.
        if (c.offset == 2)
            EXPECT_EQ(again[2], '1');
        else
            EXPECT_EQ(again, file);
    }
}

// Here the saved status is itself the one a refused load sets. The load still returns true, so
// callers have to tell success from failure by the return value and not by g_status.
TEST_F(DataFile, SavedBadFileStatusKeepsItsPaintPhase)
{
    for (uint8_t phase : {PAINT_RESET, PAINT_BACKGROUND, PAINT_STEADY}) {
        fillState(3, MODE_SETUP);
        g_status = STATUS_BADFILE;
        g_paintPhase = phase;
        const Bytes file = dataFileBytes();
        otherState(3);
        ASSERT_TRUE(loadDataFile(file));
        EXPECT_EQ(g_status, STATUS_BADFILE);
        // The one case in which the file's paint phase is kept. With the other statuses tested
        // here a load ends in PAINT_BACKGROUND.
        EXPECT_EQ(g_paintPhase, phase);
        EXPECT_EQ(g_resizePending, 1);
    }
}

TEST_F(DataFile, PathWrappersSaveAndLoad)
{
    ScratchDir dir;
    fillState(4, MODE_SOLVED);
    const StateCopy saved = StateCopy::take();
    const Bytes bytes = dataFileBytes();
    std::string error;
    ASSERT_TRUE(saveDataFileAt((dir / "puzzle.dlk").string(), &error)) << error;
    EXPECT_EQ(readBytes(dir / "puzzle.dlk"), bytes);
    // The folder holds the saved file and nothing else, so a save must not leave a temporary file
    // behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"puzzle.dlk"});

    otherState(4);
    StateCopy before = StateCopy::take();
    ASSERT_TRUE(loadDataFileAt((dir / "puzzle.dlk").string()));
    EXPECT_EQ(StateCopy::take().differences(afterGoodLoad(before, saved, PAINT_BACKGROUND)), "");

    // A file that cannot be opened is a bad file; so is a folder.
    for (const std::string& path : {(dir / "missing.dlk").string(), dir.path().string()}) {
        // Taken anew for each path, because the refusal before it has already changed the status.
        before = StateCopy::take();
        DataFileFault fault;
        EXPECT_FALSE(loadDataFileAt(path, &fault)) << path;
        EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "") << path;
        EXPECT_NE(fault.what.find(path), std::string::npos) << fault.what;
    }

    // A save that cannot be made says why and leaves the state alone.
    before = StateCopy::take();
    // The parent folder does not exist, and saving must report that instead of creating it.
    EXPECT_FALSE(saveDataFileAt((dir / "no-such-folder" / "x.dlk").string(), &error));
    EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
    EXPECT_EQ(StateCopy::take().differences(before), "");
}

// A data file is never longer than a 16 x 16 board with 199 moves; bytes
// after the history load up to that size and no further.
TEST_F(DataFile, FilesLongerThanTheLargestAreRefused)
{
    // Its length is 8 + 4352 + 600 + 4 = 4964 bytes, which must equal MAX_DATA_FILE_BYTES. A
    // change to the format or the move limit has to change that constant too.
    fillState(4, MODE_SOLVED);  // 199 moves: the largest file there is
    const StateCopy saved = StateCopy::take();
    Bytes largest = dataFileBytes();
    ASSERT_EQ(largest.size(), MAX_DATA_FILE_BYTES);
    fillState(3, MODE_ANSWERING);
    const StateCopy small = StateCopy::take();
    Bytes padded = dataFileBytes();
    // The 9x9 file is complete after its history, so the added bytes are ignored and only the
    // total length matters.
    padded.resize(MAX_DATA_FILE_BYTES, 'x');

    struct Case {
        const char* name;
        Bytes bytes;
        bool good;
    };
    Bytes longer = largest;
    longer.push_back('\n');
    Bytes huge = padded;
    // Grown from a file that loads, so its length is the only reason left to refuse it.
    huge.resize(1 << 22, 0);
    const Case cases[] = {
        {"the largest file", largest, true},
        {"a 9x9 file padded to that size", padded, true},
        {"one byte more", longer, false},
        {"4 MiB", huge, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        otherState(3);
        const StateCopy before = StateCopy::take();
        DataFileFault fault;
        EXPECT_EQ(loadDataFile(c.bytes, &fault), c.good) << fault.what;
        if (c.good) {
            // Both good files have the same length, so the contents decide which saved state to
            // expect.
            const StateCopy& file = c.bytes.size() == largest.size() && c.bytes == largest ? saved : small;
            EXPECT_EQ(StateCopy::take().differences(afterGoodLoad(before, file, PAINT_BACKGROUND)), "");
        } else {
            EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "");
            // The offset is that of the first byte too many, however long the input is.
            EXPECT_EQ(fault.offset, MAX_DATA_FILE_BYTES);
            EXPECT_NE(fault.what.find("longer than any data file"), std::string::npos) << fault.what;
        }
    }
}

// Undo only empties a cell or puts an answer back: an entry on a cell that
// holds a given would erase or overwrite it, so the file is refused.
TEST_F(DataFile, HistoryEntriesOnGivensAreRefused)
{
    struct Case {
        const char* name;
        int box;
        int col, row;  // the cell of entry 1 (of 3)
        bool removal;
        uint8_t code;  // what the cell holds
        bool good;
    };
    // The cases differ in board size, kind of move and position, corners and edges included, but
    // only the code in the cell decides whether the file loads.
    const Case cases[] = {
        {"placement on a given", 3, 4, 7, false, GIVEN_BASE + 2, false},
        {"removal on a given", 3, 8, 8, true, GIVEN_BASE + 9, false},
        {"placement on a given, 16x16", 4, 15, 0, false, GIVEN_BASE + 16, false},
        {"removal on a given, 16x16", 4, 0, 15, true, GIVEN_BASE + 1, false},
        {"placement on an answer", 3, 4, 7, false, ANSWER_BASE + 2, true},
        {"removal on an empty cell", 4, 0, 15, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fillState(c.box, MODE_ANSWERING);  // 5 moves, none on a given
        // Set after fillState, which turned the givens under its own moves into answers. Another
        // entry left on this cell would meet the given too, and entry 1 would no longer be the one
        // at fault, so the others are shifted one row on.
        g_board[c.col][c.row].code = c.code;
        const int offset = c.removal ? REMOVAL_OFFSET : 0;
        g_historyCol[1] = static_cast<uint8_t>(c.col + offset);
        g_historyRow[1] = static_cast<uint8_t>(c.row + offset);
        g_historyDigit[1] = 1;
        // The other moves keep off that cell.
        for (int h : {0, 2, 3, 4})
            if (g_historyCol[h] % REMOVAL_OFFSET == c.col && g_historyRow[h] % REMOVAL_OFFSET == c.row)
                g_historyRow[h] =
                    static_cast<uint8_t>(g_historyRow[h] - g_historyRow[h] % REMOVAL_OFFSET + (c.row + 1) % g_size);
        const StateCopy saved = StateCopy::take();
        const Bytes bytes = dataFileBytes();
        otherState(c.box);
        const StateCopy before = StateCopy::take();
        DataFileFault fault;
        EXPECT_EQ(loadDataFile(bytes, &fault), c.good) << fault.what;
        if (c.good) {
            EXPECT_EQ(StateCopy::take().differences(afterGoodLoad(before, saved, PAINT_BACKGROUND)), "");
        } else {
            EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "");
            const int n = c.box * c.box;
            // Entry 1 starts one triple into the history: 8 + 810 + 3 = 821 for 9x9 and 8 + 4352 +
            // 3 = 4363 for 16x16.
            EXPECT_EQ(fault.offset, 8 + static_cast<size_t>(n * n * (n + 1)) + 3);  // entry 1
            EXPECT_NE(fault.what.find("history entry 1"), std::string::npos) << fault.what;
            EXPECT_NE(fault.what.find("given"), std::string::npos) << fault.what;
        }
    }
}

// Loading from a path reads only ordinary files, and at most one byte past
// the largest data file: a FIFO with no writer, a device or a folder is a bad
// file at once.
TEST_F(DataFile, LoadingFromAPathRefusesWhatIsNotAnOrdinaryFile)
{
    ScratchDir dir;
    const std::string fifo = (dir / "fifo.dlk").string();
    // Opening a FIFO for reading normally blocks until a writer comes. If the loader stopped
    // checking the kind of file first, this test would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = (dir / "zero.dlk").string();
    // This device never reaches an end, so reading it until end of file would not finish.
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);  // read only, never written
    const std::string big = (dir / "big.dlk").string();
    fillState(3, MODE_ANSWER);
    Bytes bytes = dataFileBytes();
    // The first bytes are a complete 9x9 file, so only the length of 1 MiB can be the reason for
    // refusal.
    bytes.resize(1 << 20, 'x');
    writeBytes(big, bytes);

    struct Case {
        std::string path;
        // A piece of text the fault message must contain, so that each path is refused for its own
        // reason.
        const char* whatHas;
    };
    const Case cases[] = {
        {fifo, "not an ordinary file"},
        {zero, "not an ordinary file"},
        {dir.path().string(), "folder"},
        {big, "longer than any data file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        otherState(3);
        const StateCopy before = StateCopy::take();
        DataFileFault fault;
        EXPECT_FALSE(loadDataFileAt(c.path, &fault));
        EXPECT_EQ(StateCopy::take().differences(afterBadLoad(before)), "");
        EXPECT_NE(fault.what.find(c.whatHas), std::string::npos) << fault.what;
    }
}

}  // namespace
