// SPDX-License-Identifier: MIT
// What a data file cannot hold, kept in the state folder beside it: when the
// board is saved to a file or loaded from one, the diagonal rule, the notes,
// the redo list, the play time and the stars are filed under the hash of the
// file's bytes and its path. A file loaded again with those very bytes at
// that path gets them back; any other loads as it always did.
#include <optional>

#include "io/gamestore.h"
#include "play/game.h"
#include "play/play.h"
#include "view/view.h"

void CDolkamineView::keepFileExtras(const std::string& path)
{
    if (storeFolder_.empty())
        return;
    // Hashed as it is on disk: what a later load reads.
    const std::optional<uint64_t> hash = store::hashFileAt(path);
    if (!hash)
        return;
    store::FileExtras e;
    e.hash = *hash;
    e.path = path;
    e.diagonal = static_cast<uint8_t>(g_diagonal == 1 ? 1 : 0);
    for (int c = 0; c < g_size; ++c)
        for (int r = 0; r < g_size; ++r)
            e.notes[c][r] = game::notesOf(c, r);
    const play::RedoList redo = play::takeRedo();
    for (int i = 0; i < redo.len; ++i)
        e.redo.push_back({redo.records[i].col, redo.records[i].row, redo.records[i].digit});
    e.clockMs = clock_.started() ? playTime() : -1;
    e.stars = puzzleStars_;
    // A store that cannot be written costs only what it would have kept.
    store::keepExtras(storeFolder_ + "/" + store::FILE_STORE_NAME, e);
}

bool CDolkamineView::restoreFileExtras(const std::string& path)
{
    if (storeFolder_.empty())
        return false;
    const std::optional<uint64_t> hash = store::hashFileAt(path);
    if (!hash)
        return false;
    const std::optional<store::FileExtras> e =
        store::findExtras(storeFolder_ + "/" + store::FILE_STORE_NAME, *hash, path);
    if (!e)
        return false;
    g_diagonal = e->diagonal;
    for (int c = 0; c < g_size; ++c)
        for (int r = 0; r < g_size; ++r)
            if (e->notes[c][r])
                game::putNotes(c, r, e->notes[c][r]);
    play::RedoList redo{};
    for (const store::Move& m : e->redo)
        if (redo.len < HISTORY_CAPACITY && m.col < g_size && m.row < g_size && m.digit >= 1 && m.digit <= g_size)
            redo.records[redo.len++] = {m.col, m.row, m.digit};
    play::putRedo(redo);
    showNoteChanges();
    puzzleReplaced(false);
    if (g_mode != MODE_SETUP) {
        if (e->stars != STARS_PENDING) {
            puzzleStars_ = e->stars;
            emit starsRated(puzzleStars_);
        } else {
            ratePuzzleOnBoard();
        }
        if (e->clockMs >= 0 && !autoAnswered_) {
            clock_.resume(e->clockMs, true, clockNow());
            emit playClockChanged();
        }
    }
    return true;
}
