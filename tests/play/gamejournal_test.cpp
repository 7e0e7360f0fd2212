// SPDX-License-Identifier: MIT
// The journal's record: every kind of change of the game at both sizes comes
// back whole from its bytes (and undo goes on as it would have), and bytes
// that are cut short, damaged, of another version or not a record at all
// are refused, never half put on the board.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "play/game.h"
#include "play/gamejournal.h"
#include "play/play.h"
#include "support/state.h"
#include "support/statecopy.h"

namespace {

using gamejournal::ReadError;

// What the board's state leaves out: the notes, the redo list and the step
// journal's depth, as text to compare.
std::string gameBeyondTheBoard()
{
    std::string s;
    // Walks MAX_SIZE in both directions whatever the board's size, so a note left outside a 9 x 9
    // board would show up in the text too.
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            s += std::to_string(game::notesOf(c, r)) + ",";
    const play::RedoList redo = play::takeRedo();
    s += " redo " + std::to_string(redo.len) + ":";
    for (int i = 0; i < redo.len; ++i)
        s += std::to_string(redo.records[i].col) + "/" + std::to_string(redo.records[i].row) + "/" +
             std::to_string(redo.records[i].digit) + " ";
    // Both depths count, since two games can show the same cells and still differ in how far
    // Ctrl+Z and Ctrl+Y can go.
    return s + " steps " + std::to_string(game::undoSteps()) + "/" + std::to_string(game::redoSteps());
}

struct Change {
    const char* name;
    // Runs twice for each size, each time on a freshly started game, so it must give the same
    // result both times and lean on nothing from an earlier entry.
    std::function<void()> apply;
};

void step(const std::function<void()>& action)
{
    // The scope has to outlive the action: what happens between its construction and the end of
    // this function is one step of the journal.
    game::StepScope s;
    action();
}

void answer(int col, int row, int digit)
{
    // The digit is selected first because enterDigit is given only a cell and writes the selected
    // digit.
    step([=] {
        play::selectDigit(digit);
        game::enterDigit(col, row);
    });
}

const std::vector<Change>& changes()
{
    // Entries with several moves chain them with commas, which run left to right. play::undo is
    // called outside a step on purpose, to leave a record in the board's redo list, while
    // game::undo moves along the step journal. The digits used, 4 at (1, 0) and 5 at (2, 0), do
    // not repeat the given 1 in their row.
    static const std::vector<Change> table = {
        {"an answer", [] { answer(1, 0, 4); }},
        {"a removal", [] { answer(1, 0, 4), step([] { play::clearCell(1, 0); }); }},
        {"a note", [] { step([] { game::toggleNote(2, 2, 3); }); }},
        {"notes filled in", [] { step([] { game::fillNotes(); }); }},
        {"the board's undo (a redo record)", [] { answer(1, 0, 4), answer(2, 0, 5), play::undo(); }},
        {"a step taken back", [] { answer(1, 0, 4), answer(2, 0, 5), game::undo(); }},
        {"a step made again", [] { answer(1, 0, 4), answer(2, 0, 5), game::undo(), game::redo(); }},
        {"the diagonal rule", [] { g_diagonal = 1, answer(3, 3, 6); }},
        {"back to setup mode", [] { answer(1, 0, 4), step([] { game::pressLowerButton(); }); }},
        {"the automatic answer", [] { answer(1, 0, 4), step([] { play::autoSolve(); }); }},
    };
    return table;
}

// The parameter is the box size, not the side of the board: 3 gives 9 x 9 and 4 gives 16 x 16.
class Journal : public StateTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        clear();
    }
    // The game lives in globals, so what a test leaves behind would otherwise reach the next one.
    void TearDown() override { clear(); }
    // Empties the board and solver state, the redo list and the journal. Tests also call it
    // halfway, so that what they read afterwards can only have come from the bytes.
    static void clear()
    {
        resetProgramState();
        resetSolverState();
        play::clearRedo();
        game::forget();
    }
    // A puzzle in answer mode of box size b: one given at the top left.
    static void start(int b)
    {
        clear();
        emptyBoard(b);
        // The string needs one character per cell, b to the fourth power: for b = 3 the 1 and 80
        // dots, for b = 4 the 1 and 255 dots.
        givens("1" + std::string(b * b * b * b - 1, '.'));
        game::pressLowerButton();
    }
    static gamejournal::Record recordNow()
    {
        gamejournal::Record r;
        // The sequence, time and window values are arbitrary but not zero, so a field lost on the
        // way through the bytes shows as a difference.
        r.sequence = 7;
        r.wallMs = 1234567;
        r.window = {98765, true, 150, 3, "/home/player/puzzle.dlk"};
        r.images = game::takeImages(gamejournal::KEPT_STEPS);
        return r;
    }
};

TEST_P(Journal, EveryKindOfChangeComesBackWholeAndUndoGoesOnFromIt)
{
    const int b = GetParam();
    for (const Change& change : changes()) {
        SCOPED_TRACE(std::string(change.name) + " at box size " + std::to_string(b));
        // What a Ctrl+Z would do to the game as it was.
        start(b);
        // The change is played twice. This first run only finds out what an undo leads to; the
        // second is written, wiped and read back, and its undo must end in the same image.
        change.apply();
        // Asked before the undo, which itself changes the answer.
        const bool undoable = game::canUndo();
        game::undo();
        // With a limit of 0 steps only the image of the present game matters here.
        const game::Image afterUndo = game::takeImages(0).now;

        start(b);
        change.apply();
        const gamejournal::Record written = recordNow();
        const StateCopy state = StateCopy::take();
        const std::string beyond = gameBeyondTheBoard();
        const std::vector<uint8_t> bytes = gamejournal::encode(written);
        // Without this the old game would still be in the globals, and a putImages that restored
        // too little would pass.
        clear();

        const gamejournal::ReadResult read = gamejournal::decode(bytes.data(), bytes.size());
        // These two stop the test on failure because the record is dereferenced below.
        ASSERT_EQ(read.error, ReadError::NONE);
        ASSERT_TRUE(read.record);
        EXPECT_EQ(read.record->sequence, written.sequence);
        EXPECT_EQ(read.record->wallMs, written.wallMs);
        EXPECT_EQ(read.record->window, written.window);
        EXPECT_TRUE(gamejournal::hasPlay(*read.record));
        ASSERT_TRUE(game::putImages(read.record->images));
        StateCopy put = StateCopy::take();
        // A game put back is painted whole and the window fitted to it.
        EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
        EXPECT_EQ(g_resizePending, 1);
        // The two paint variables were checked above and rightly differ from the saved state, so
        // they are levelled in the copy before the rest is compared.
        put.g_paintPhase = state.g_paintPhase;
        put.g_resizePending = state.g_resizePending;
        EXPECT_EQ(state.differences(put), "");
        EXPECT_EQ(gameBeyondTheBoard(), beyond);
        const game::Images back = game::takeImages(gamejournal::KEPT_STEPS);
        EXPECT_TRUE(back.now == written.images.now);
        // Compared apart from the contents so that a failure prints both lengths; the comparison
        // below says only true or false.
        EXPECT_EQ(back.undo.size(), written.images.undo.size());
        EXPECT_TRUE(back.undo == written.images.undo);
        EXPECT_TRUE(back.redo == written.images.redo);
        EXPECT_EQ(game::canUndo(), undoable);
        game::undo();
        EXPECT_TRUE(game::takeImages(0).now == afterUndo);
    }
}

TEST_P(Journal, OnlyTheNewestStepsAreKeptAndAGameWithoutPlayIsSaidToHaveNone)
{
    const int b = GetParam();
    start(b);
    // Twenty steps more than a record keeps, each toggling the same note on or off, so the oldest
    // must be dropped.
    for (int i = 0; i < gamejournal::KEPT_STEPS + 20; ++i)
        step([] { game::toggleNote(2, 2, 3); });
    const gamejournal::Record r = recordNow();
    EXPECT_EQ(static_cast<int>(r.images.undo.size()), gamejournal::KEPT_STEPS);
    const std::vector<uint8_t> bytes = gamejournal::encode(r);
    const auto read = gamejournal::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(read.record);
    EXPECT_TRUE(read.record->images.undo == r.images.undo);

    clear();
    emptyBoard(b);
    EXPECT_FALSE(gamejournal::hasPlay(recordNow()));
    // A single given, with no move made, is already enough to count as play.
    givens("1" + std::string(b * b * b * b - 1, '.'));
    EXPECT_TRUE(gamejournal::hasPlay(recordNow()));
}

TEST_P(Journal, CutDamagedForeignOrStrangeBytesAreRefusedAndChangeNothing)
{
    const int b = GetParam();
    start(b);
    answer(1, 0, 4);
    answer(2, 0, 5);
    // Taking one answer back leaves a step to redo, so the cuts and changed bytes below run over a
    // record that holds redo data as well.
    game::undo();
    const std::vector<uint8_t> good = gamejournal::encode(recordNow());
    const StateCopy before = StateCopy::take();

    // Every cut: truncated, whatever the point.
    for (size_t n = 0; n < good.size(); ++n)
        ASSERT_NE(gamejournal::decode(good.data(), n).error, ReadError::NONE) << "cut at " << n;
    // Every byte changed: the sums find it.
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bad = good;
        // Flipping one bit always gives a different byte, for example 0x41 becomes 0x51; writing a
        // fixed value could leave some bytes as they were.
        bad[i] ^= 0x10;
        const auto r = gamejournal::decode(bad.data(), bad.size());
        ASSERT_NE(r.error, ReadError::NONE) << "byte " << i;
        ASSERT_FALSE(r.record);
    }
    // More bytes after the record.
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_EQ(gamejournal::decode(longer.data(), longer.size()).error, ReadError::DAMAGED);
    // Not a record of ours.
    const std::string text = "1........" + std::string(200, '.');
    // The text has 209 characters, more than the 32 bytes of header fields and sum, so it is
    // refused for what it holds and not for being short.
    EXPECT_EQ(gamejournal::decode(reinterpret_cast<const uint8_t*>(text.data()), text.size()).error,
              ReadError::NOT_A_JOURNAL);

    // Another version, byte order or image layout, with sums that hold.
    struct Foreign {
        const char* what;
        size_t at;  // the header's field
        uint32_t value;
    };
    const Foreign foreign[] = {
        {"version", 8, gamejournal::VERSION + 1},
        {"byte order", 12, 0x04030201},
        {"image size", 16, static_cast<uint32_t>(game::imageSize() + 1)},
    };
    for (const Foreign& f : foreign) {
        std::vector<uint8_t> bad = good;
        std::memcpy(bad.data() + f.at, &f.value, 4);
        // The header's sum covers its first 28 bytes and is stored right behind them. It is made
        // anew after the change, so the altered field is the only thing left to refuse.
        const uint32_t sum = gamejournal::checksum(bad.data(), 28);
        std::memcpy(bad.data() + 28, &sum, 4);
        EXPECT_EQ(gamejournal::decode(bad.data(), bad.size()).error, ReadError::FOREIGN) << f.what;
    }
    // Compared once after all the attempts: decode only reads bytes, and the board changes only
    // through putImages.
    EXPECT_EQ(StateCopy::take().differences(before), "");
}

TEST_P(Journal, ImagesNoGameCouldHaveAreRefusedThoughTheirSumsHold)
{
    const int b = GetParam();
    const int n = b * b;
    start(b);
    answer(1, 0, 4);
    answer(2, 0, 5);
    // Two answers were made as steps, so the undo list is not empty and front() below is valid.
    const gamejournal::Record good = recordNow();
    // Offsets in an image: the board is the state list's first variable, a
    // cell 17 bytes, columns outermost; the box size follows the board.
    constexpr size_t CELL = 17, BOARD = CELL * MAX_SIZE * MAX_SIZE;
    struct Tamper {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Cell (3, 3) starts after three whole columns and three cells, at 17 * (3 * MAX_SIZE + 3);
    // its code is the first byte and its mark the next. The limits follow the board: at 9 x 9 the
    // first entry is a given of 10, at 16 x 16 one of 17.
    const Tamper tampers[] = {
        {"a code beyond any digit", CELL * (3 * MAX_SIZE + 3), static_cast<uint8_t>(GIVEN_BASE + n + 1)},
        {"a code of no kind", CELL * (3 * MAX_SIZE + 3), 99},
        {"a mark beyond placed", CELL * (3 * MAX_SIZE + 3) + 1, 3},
        {"a box size of 5", BOARD, 5},
        {"a size that is not the box squared", BOARD + 1, static_cast<uint8_t>(n + 1)},
    };
    for (const bool inStep : {false, true})
        for (const Tamper& t : tampers) {
            SCOPED_TRACE(std::string(t.what) + (inStep ? " in a step" : " now"));
            gamejournal::Record bad = good;
            // A reference, so the byte is changed inside the record that is encoded and not in a
            // copy.
            game::Image& image = inStep ? bad.images.undo.front() : bad.images.now;
            image[t.at] = t.value;
            // Encoding after the change gives sums that match the bad byte, which leaves the
            // refusal to the check of the values themselves.
            const std::vector<uint8_t> bytes = gamejournal::encode(bad);
            const StateCopy before = StateCopy::take();
            const auto r = gamejournal::decode(bytes.data(), bytes.size());
            EXPECT_EQ(r.error, ReadError::DAMAGED);
            // putImages must refuse by itself, without decode before it. In the step cases the
            // present image is good, yet it may not be put either: one bad step refuses the whole
            // set.
            EXPECT_FALSE(game::putImages(bad.images));
            EXPECT_EQ(StateCopy::take().differences(before), "");
        }
}

// The suffix names the side of the board, so a failure reads Size9 or Size16 instead of a bare
// index.
INSTANTIATE_TEST_SUITE_P(BothSizes, Journal, ::testing::Values(3, 4),
                         [](const auto& info) { return info.param == 3 ? "Size9" : "Size16"; });

}  // namespace
