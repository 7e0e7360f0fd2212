// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the journal's reader. Every input must either be
// refused with no record, or give a record whose game can be put on the
// board and which writes back to bytes that read as the same record.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/board.h"
#include "play/game.h"
#include "play/gamejournal.h"

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "journal_fuzz: %s\n", what.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const gamejournal::ReadResult r = gamejournal::decode(data, size);
    if ((r.error == gamejournal::ReadError::NONE) != r.record.has_value())
        fail("a result with an error and a record, or neither");
    if (!r.record)
        return 0;
    const std::vector<uint8_t> again = gamejournal::encode(*r.record);
    const gamejournal::ReadResult back = gamejournal::decode(again.data(), again.size());
    if (!back.record || back.record->window != r.record->window || !(back.record->images.now == r.record->images.now) ||
        !(back.record->images.undo == r.record->images.undo) || !(back.record->images.redo == r.record->images.redo))
        fail("a record that does not read back as itself");
    resetProgramState();
    game::forget();
    if (!game::putImages(r.record->images))
        fail("a record read whole whose game cannot be put back");
    if (g_size != g_boxSize * g_boxSize || g_mode > MODE_SOLVED || g_historyLen >= HISTORY_CAPACITY)
        fail("a game put back outside the board's limits");
    return 0;
}
