// SPDX-License-Identifier: MIT
// The player's notes on the board window: drawn over the picture as the
// cursor is, in small digits that each have a fixed place in the cell, in a
// grey that none of the board's own digits or marks use; the notes mode and
// its label; the same-digit tint and the clash marks.
#include "paint/layout.h"
#include "paint/pixelfont.h"
#include "paint/paint.h"
#include "play/game.h"
#include "play/texts.h"
#include "view/accessible.h"
#include "view/view.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Glyphs drawn pixel by pixel, so that they stay sharp in the few pixels a
// note has and grow with the board at a display scale: the pencil marks' 5 x
// 7 figures for the nine notes of a 9 x 9 cell, 3 x 5 ones for the sixteen of
// a 16 x 16 cell, where 10 to 16 are the letters A to G that their keys type
// (two digits in six pixels run into their neighbours). '#' is a pixel.
const char* const SMALL[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
    {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
    {".##", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "##."},
};
const char* const LETTERS[7][5] = {
    {".#.", "#.#", "###", "#.#", "#.#"}, {"##.", "#.#", "##.", "#.#", "##."}, {".##", "#..", "#..", "#..", ".##"},
    {"##.", "#.#", "#.#", "#.#", "##."}, {"###", "#..", "##.", "#..", "###"}, {"###", "#..", "##.", "#..", "#.."},
    {".##", "#..", "#.#", "#.#", ".##"},
};

// The notes' grey; on the high-contrast boards black on the light cells and
// a light grey on the dark ones (21:1 and 12.6:1 against the cells).
QColor noteColor()
{
    switch (boardLook()) {
    case BoardLook::CONTRAST: return QColor(0, 0, 0);
    case BoardLook::CONTRAST_DARK: return QColor(200, 200, 200);
    case BoardLook::STANDARD: break;
    }
    return QColor(96, 96, 96);
}
// The same-digit tint (a pale yellow that the tiles never use) and the clash
// mark (a dashed red-violet ring, unlike every frame of the hint menu). The
// dark look's cells are black, which a multiplied tint leaves black: there
// the tint is a dark amber added by the screen blend instead (its yellow
// answers stay 8.5:1, its notes 5.5:1 on it).
bool darkTint() { return boardLook() == BoardLook::CONTRAST_DARK; }
QColor tintColor() { return darkTint() ? QColor(90, 70, 0) : QColor(255, 236, 150); }
constexpr QColor clashColor() { return QColor(200, 0, 90); }

// A glyph as an image of its pixels in the notes' colour on a clear ground,
// made once: drawing one image is far cheaper than a rectangle a pixel.
QImage glyphImage(const char* const* rows, int height)
{
    const QColor color = noteColor();
    const int width = static_cast<int>(std::strlen(rows[0]));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (rows[r][c] == '#')
                image.setPixel(c, r, color.rgba());
    return image;
}

void drawGlyph(QPainter& p, int x, int y, const char* const* rows, int height)
{
    static std::map<std::pair<const char* const*, QRgb>, QImage> made;
    const std::pair key(rows, noteColor().rgb());
    auto it = made.find(key);
    if (it == made.end())
        it = made.emplace(key, glyphImage(rows, height)).first;
    p.drawImage(x, y, it->second);
}

}  // namespace

// Where note d stands in the cell whose tile starts at (x, y): a square of
// a 3 x 3 (9 x 9) or 4 x 4 (16 x 16) grid inside the tile's borders.
QRect CDolkamineView::noteSlot(int x, int y, int d, int n)
{
    const int per = n == 9 ? 3 : 4, side = n == 9 ? 8 : 6;
    return QRect(x + 2 + side * ((d - 1) % per), y + 2 + side * ((d - 1) / per), side, side);
}

QColor CDolkamineView::noteInk() { return noteColor(); }

namespace {

void drawNote(QPainter& p, int x, int y, int d, int n)
{
    const QRect slot = CDolkamineView::noteSlot(x, y, d, n);
    const int sx = slot.x(), sy = slot.y();
    if (n == 9) {
        drawGlyph(p, sx + 1, sy, pixelfont::FIGURES_5X7[d], 7);
        return;
    }
    drawGlyph(p, sx + 1, sy, d < 10 ? SMALL[d] : LETTERS[d - 10], 5);
}

QRect tileRect(int col, int row) { return QRect(layout::cellX(col), layout::cellY(row), layout::TILE, layout::TILE); }

}  // namespace

void CDolkamineView::takeShownNotes()
{
    // Read while the window owns the puzzle variables; a paint during a solve
    // draws what was taken before it.
    const int n = g_size;
    const bool answering = g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING;
    anyNoteShown_ = false;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r) {
            const bool shows = answering && c < n && r < n && isEmpty(g_board[c][r].code);
            shownNotes_[c][r] = shows ? game::notesOf(c, r) : 0;
            anyNoteShown_ = anyNoteShown_ || shownNotes_[c][r] != 0;
            shownDigits_[c][r] = c < n && r < n ? static_cast<uint8_t>(digitOf(g_board[c][r].code)) : 0;
        }
    shownDigit_ = g_digit;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r) {
            uint32_t open = 0;
            if (g_mode == MODE_SOLVED && c < n && r < n && g_board[c][r].code == 0)
                for (int k = 1; k <= n; ++k)
                    if (g_board[c][r].mark[k] == MARK_OPEN)
                        open |= 1u << (k - 1);
            shownCandidates_[c][r] = open;
        }
    clashes_ = showClashes_ ? game::clashingCells() : game::CellSet{};
}

bool CDolkamineView::notesShowing() const { return anyNoteShown_ || notesMode_ || tintShowing() || clashes_.any(); }

bool CDolkamineView::tintShowing() const { return sameDigitTint_ && shownSize_ != 0; }

void CDolkamineView::drawNotes(QPainter& p, const QRect& clip) const
{
    const int n = shownSize_;
    if (n != 9 && n != 16)
        return;
    // Only the cells the paint reaches: a key repaints one tile, and the
    // notes of a full 16 x 16 board are some four thousand glyphs.
    const auto cellRange = [](int from, int to, int origin, int n) {
        const int first = std::clamp((from - origin) / layout::PITCH - 1, 0, n - 1);
        const int last = std::clamp((to - origin) / layout::PITCH + 1, 0, n - 1);
        return std::pair{first, last};
    };
    const auto [c0, c1] = cellRange(clip.left(), clip.right(), layout::BOARD_X, n);
    const auto [r0, r1] = cellRange(clip.top(), clip.bottom(), layout::BOARD_Y, n);
    // The digit lit: the one under the cursor when the cursor shows on a
    // filled cell, else the one selected on the bar.
    int lit = shownDigit_;
    if (cursorShown_ && cursorCol_ < n && cursorRow_ < n && shownDigits_[cursorCol_][cursorRow_] != 0)
        lit = shownDigits_[cursorCol_][cursorRow_];
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) {
            const int x = layout::cellX(c), y = layout::cellY(r);
            const bool litCell = tintShowing() && shownDigits_[c][r] == lit;
            if (litCell) {
                // Under the digit: the tint fills the tile's inside and the
                // digit is drawn again over it by the multiply blend.
                p.save();
                p.setCompositionMode(darkTint() ? QPainter::CompositionMode_Screen
                                                : QPainter::CompositionMode_Multiply);
                p.fillRect(x + 1, y + 1, layout::TILE - 2, layout::TILE - 2, tintColor());
                p.restore();
            }
            const game::NoteMask mask = shownNotes_[c][r];
            for (int d = 1; d <= n; ++d) {
                if (!(mask & (1u << (d - 1))))
                    continue;
                if (tintShowing() && d == lit)
                    p.fillRect(CDolkamineView::noteSlot(x, y, d, n), tintColor());
                drawNote(p, x, y, d, n);
            }
            if (clashes_.has(c, r)) {
                QPen pen(clashColor(), 2, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
                pen.setDashPattern({3, 2});
                p.setPen(pen);
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QRectF(x + 3, y + 3, layout::TILE - 6, layout::TILE - 6));
            }
        }
}

QRect CDolkamineView::notesLabelRect() const
{
    // Below the lower button in the right-hand column, where the window shows
    // only its background.
    const int n = shownSize_ ? shownSize_ : 9;
    return QRect(layout::columnX(n), layout::LOWER_BUTTON_Y + 50, 100, 20);
}

void CDolkamineView::drawNotesLabel(QPainter& p) const
{
    if (!notesMode_)
        return;
    const QRect r = notesLabelRect();
    p.fillRect(r, QColor(255, 255, 255));
    p.setPen(QPen(noteColor(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0));
    p.drawText(r, Qt::AlignCenter, QString::fromUtf8(texts::NOTES_MODE_LABEL));
}

void CDolkamineView::showNoteChanges()
{
    const game::CellSet changes = game::takeNoteChanges();
    if (!changes.any())
        return;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            if (changes.has(c, r))
                update(toWidget(tileRect(c, r)));
}

void CDolkamineView::updateAidsEverywhere()
{
    update(toWidget(toQRect(layout::boardRect(shownSize_ ? shownSize_ : MAX_SIZE))));
    update(toWidget(notesLabelRect()));
}

void CDolkamineView::setNotesMode(bool on)
{
    if (notesMode_ == on)
        return;
    notesMode_ = on;
    update(toWidget(notesLabelRect()));
    access_->changed();
    emit notesModeChanged(on);
}

void CDolkamineView::setSameDigitTint(bool on)
{
    sameDigitTint_ = on;
    updateAidsEverywhere();
}

void CDolkamineView::setShowClashes(bool on)
{
    showClashes_ = on;
    updateAidsEverywhere();
}

void CDolkamineView::toggleNoteAt(int col, int row, int digit)
{
    if (!game::canNote(col, row))
        return;
    {
        game::StepScope step;
        game::toggleNote(col, row, digit);
    }
    // A note is play: the clock starts with the first one.
    startPlayClock();
    gameChanged();
}

void CDolkamineView::OnFillNotes()
{
    if (g_mode != MODE_ANSWER && g_mode != MODE_ANSWERING)
        return;
    {
        game::StepScope step;
        game::fillNotes();
    }
    startPlayClock();
    gameChanged();
}

void CDolkamineView::gameChanged()
{
    showNoteChanges();
    if (tintShowing() || showClashes_)
        updateAidsEverywhere();
    emit gameMoved();
}
