// SPDX-License-Identifier: MIT
#include "play/game.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>

namespace game {

namespace {

using play::Repaint;

using NoteGrid = NoteMask[MAX_SIZE][MAX_SIZE];  // [col][row], as the board
// Written through setNotes alone, so that changed learns of each difference; a direct write here
// would leave the window showing old notes.
NoteGrid notes = {};
CellSet changed;
bool prune = true;

void noteChanged(int col, int row) { changed.add(col, row); }

// A mask equal to the one already there is not recorded, so callers may loop over the whole grid
// and still report just the cells that really differ.
void setNotes(int col, int row, NoteMask mask)
{
    if (notes[col][row] == mask)
        return;
    notes[col][row] = mask;
    noteChanged(col, row);
}

bool answerMode() { return g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING; }

bool onMainDiagonal(int col, int row) { return col == row; }
bool onAntiDiagonal(int col, int row, int n) { return col + row == n - 1; }

// The digits that stand in each unit of the board, givens and answers alike.
struct UnitDigits {
    // Bit d - 1 stands for digit d, as in the notes, so these masks combine with a NoteMask
    // directly.
    NoteMask row[MAX_SIZE] = {}, col[MAX_SIZE] = {}, box[MAX_SIZE] = {};
    NoteMask main = 0, anti = 0;
};

UnitDigits unitDigits()
{
    UnitDigits u;
    const int n = g_size, b = g_boxSize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const int d = digitOf(g_board[c][r].code);
            // An empty cell or a digit beyond the board's size is passed over, which also keeps
            // the shift below in range.
            if (d < 1 || d > n)
                continue;
            const NoteMask bit = static_cast<NoteMask>(1u << (d - 1));
            u.row[r] |= bit;
            u.col[c] |= bit;
            // Boxes count left to right, then down: on a 9 x 9 board, column 7 and row 4 give (4 /
            // 3) * 3 + 7 / 3 = 5.
            u.box[(r / b) * b + c / b] |= bit;
            // The diagonals are gathered whether or not the rule is on; fillNotes decides if they
            // count.
            if (onMainDiagonal(c, r))
                u.main |= bit;
            if (onAntiDiagonal(c, r, n))
                u.anti |= bit;
        }
    return u;
}

// What the journal keeps of the game at one moment. The selected digit and
// the paint's own variables are the window's, not the game's: they are
// neither compared nor put back.
struct Snapshot {
    BoardState board;
    play::RedoList redo;
    NoteGrid notes;

    static Snapshot take()
    {
        Snapshot s;
        s.board = BoardState::take();
        s.redo = play::takeRedo();
        // The qualified name is needed: inside the struct, plain notes would mean the member.
        std::memcpy(s.notes, game::notes, sizeof s.notes);
        return s;
    }
};

template <class T>
bool same(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Tells the members apart by address, so member must point into the very same s that is passed; a
// pointer into another BoardState would match nothing.
bool windowsOwn(const void* member, const BoardState& s)
{
    return member == &s.g_digit || member == &s.g_paintPhase || member == &s.g_resizePending;
}

// Equal in everything of the game's, member by member (a struct's padding
// holds nothing to compare). The board and its history are left to the
// caller where it compares them itself.
bool sameGameBesidesBoard(const Snapshot& a, const Snapshot& b)
{
    // No early exit: the macro visits the whole member list and can merely turn this to false. Of
    // the redo lists just the first len records are compared, so leftovers in the slots behind
    // them do not make two games differ.
    bool equal = true;
#define DOLKAMINE_SAME_MEMBER(Type, name, start, onReset)                                                              \
    if (!windowsOwn(&a.board.name, a.board) && !same(a.board.name, b.board.name))                                      \
        equal = false;
    DOLKAMINE_BOARD_STATE(DOLKAMINE_SAME_MEMBER)
#undef DOLKAMINE_SAME_MEMBER
    return equal && a.redo.len == b.redo.len &&
           std::memcmp(a.redo.records, b.redo.records, sizeof(play::RedoRecord) * a.redo.len) == 0 &&
           same(a.notes, b.notes);
}

void put(const Snapshot& s)
{
    // Kept aside because the board's put overwrites them along with the rest. Without this, an
    // undo would also change the digit the player has selected and drop a pending paint or resize.
    const uint8_t digit = g_digit, phase = g_paintPhase;
    const int32_t resize = g_resizePending;
    s.board.put();
    g_digit = digit;
    g_paintPhase = phase;
    g_resizePending = resize;
    play::putRedo(s.redo);
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            setNotes(c, r, s.notes[c][r]);
}

// What a move from one snapshot to the other repaints: the whole window when
// the buttons or the status line may change, else the cells that differ.
Repaint repaintBetween(const Snapshot& from, const Snapshot& to)
{
    const BoardState &a = from.board, &b = to.board;
    // The history counts here just as empty or not empty: going from 0 to 1 records repaints the
    // whole window, going from 5 to 6 does not.
    if (a.g_mode != b.g_mode || a.g_status != b.g_status || (a.g_historyLen == 0) != (b.g_historyLen == 0) ||
        a.g_difficulty != b.g_difficulty || a.g_altDigit != b.g_altDigit || a.g_altCol != b.g_altCol ||
        a.g_altRow != b.g_altRow)
        return {Repaint::ALL};
    int cells = 0;
    Repaint one{Repaint::NONE};
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            if (!same(a.g_board[c][r], b.g_board[c][r])) {
                ++cells;
                one = {Repaint::CELL, c, r};
            }
    // Reached with no cell different when a step changed notes alone; the window learns of those
    // cells from takeNoteChanges, since the setNotes calls in put recorded them.
    if (cells == 0)
        return {};
    return cells == 1 ? one : Repaint{Repaint::BOARD};
}

bool sameGame(const Snapshot& a, const Snapshot& b)
{
    const BoardState &x = a.board, &y = b.board;
    return sameGameBesidesBoard(a, b) && same(x.g_board, y.g_board) && x.g_historyLen == y.g_historyLen &&
           same(x.g_historyCol, y.g_historyCol) && same(x.g_historyRow, y.g_historyRow) &&
           same(x.g_historyDigit, y.g_historyDigit);
}

// The journal: the game before each step (undo) and after each step taken
// back (redo), the newest at the back.
std::deque<std::unique_ptr<Snapshot>> undoStack, redoStack;
std::unique_ptr<Snapshot> opened;  // the game when the outermost step began
// How many steps are open, one inside another; opened belongs to the first of them.
int depth = 0;

}  // namespace

NoteMask notesOf(int col, int row)
{
    if (col < 0 || row < 0 || col >= MAX_SIZE || row >= MAX_SIZE)
        return 0;
    return notes[col][row];
}

bool anyNotes()
{
    for (const auto& column : notes)
        for (NoteMask m : column)
            if (m)
                return true;
    return false;
}

bool canNote(int col, int row)
{
    // The bounds come before the look at the board, so a place outside it is answered with false
    // and not read.
    return answerMode() && col >= 0 && row >= 0 && col < g_size && row < g_size && isEmpty(g_board[col][row].code);
}

void putNotes(int col, int row, NoteMask mask)
{
    // Bits above the board's digits are cut off: with size 9 the mask is 512 - 1 = 511, which
    // leaves digits 1 to 9.
    if (canNote(col, row))
        setNotes(col, row, static_cast<NoteMask>(mask & ((1u << g_size) - 1)));
}

Repaint toggleNote(int col, int row, int digit)
{
    if (!canNote(col, row) || digit < 1 || digit > g_size)
        return {};
    setNotes(col, row, notes[col][row] ^ static_cast<NoteMask>(1u << (digit - 1)));
    // Empty even when the note was turned, because notes are repainted through takeNoteChanges and
    // not through the returned Repaint.
    return {};
}

Repaint fillNotes()
{
    if (!answerMode())
        return {};
    const UnitDigits u = unitDigits();
    const int n = g_size, b = g_boxSize;
    // The shift is done in unsigned int, so size 16 gives 65536 - 1 = 65535, all 16 bits, before
    // it is narrowed.
    const NoteMask all = static_cast<NoteMask>((1u << n) - 1);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!isEmpty(g_board[c][r].code))
                continue;
            NoteMask taken = u.row[r] | u.col[c] | u.box[(r / b) * b + c / b];
            if (g_diagonal == 1) {
                if (onMainDiagonal(c, r))
                    taken |= u.main;
                if (onAntiDiagonal(c, r, n))
                    taken |= u.anti;
            }
            // With 1 and 2 in the row, 3 in the column and nothing else in the cell's units, taken
            // is 7, and on a 9 x 9 board 511 & ~7 = 504 notes the digits 4 to 9.
            setNotes(c, r, all & ~taken);
        }
    return {};
}

void clearNotes()
{
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            setNotes(c, r, 0);
}

void setPruneNotes(bool on) { prune = on; }
bool pruneNotes() { return prune; }

Repaint enterDigit(int col, int row)
{
    // Read before the board's action runs, so that what follows rests on the mode the press met,
    // even if the action changes it.
    const bool answering = g_mode != MODE_SETUP;
    const Repaint repaint = play::enterDigit(col, row);
    if (repaint.kind == Repaint::NONE || !answering || !prune)
        return repaint;
    const int n = g_size, b = g_boxSize;
    // All bits but the digit's own: digit 5 clears bit 4, which gives 0xFFEF.
    const NoteMask keep = static_cast<NoteMask>(~(1u << (g_digit - 1)));
    setNotes(col, row, 0);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            // A diagonal joins two cells just when both lie on it. The centre of a 9 x 9 board,
            // (4, 4), lies on both, as 4 + 4 = 8, so an answer there prunes along each of them.
            const bool peer = c == col || r == row || (c / b == col / b && r / b == row / b) ||
                              (g_diagonal == 1 && ((onMainDiagonal(col, row) && onMainDiagonal(c, r)) ||
                                                   (onAntiDiagonal(col, row, n) && onAntiDiagonal(c, r, n))));
            if (peer)
                setNotes(c, r, notes[c][r] & keep);
        }
    return repaint;
}

Repaint pressLowerButton()
{
    const Repaint repaint = play::pressLowerButton();
    clearNotes();
    return repaint;
}

Repaint pressUpperButton()
{
    // Must be read before the press, which may change the mode. In the other modes the notes stay
    // as they are.
    const bool clearsAll = g_mode == MODE_SETUP || g_mode == MODE_SOLVED;
    const Repaint repaint = play::pressUpperButton();
    if (clearsAll)
        clearNotes();
    return repaint;
}

bool CellSet::any() const
{
    for (uint16_t r : rows)
        if (r)
            return true;
    return false;
}

CellSet takeNoteChanges()
{
    // The record is copied before it is emptied; a change made after this call goes into the next
    // one.
    const CellSet taken = changed;
    changed = {};
    return taken;
}

CellSet clashingCells()
{
    CellSet set;
    const int n = g_size, b = g_boxSize;
    if (n == 0)
        return set;
    // Each unit as a way to list its cells: rows, columns, boxes, diagonals.
    const auto unit = [n, b](int kind, int i, int k, int& c, int& r) {
        switch (kind) {
        case 0: c = k, r = i; break;
        case 1: c = i, r = k; break;
        // Here i is the box and k the place in it, row by row: with b = 3, box 5 and place 7 give
        // column 2 * 3 + 1 = 7 and row 1 * 3 + 2 = 5.
        case 2: c = (i % b) * b + k % b, r = (i / b) * b + k / b; break;
        case 3: c = k, r = k; break;
        default: c = k, r = n - 1 - k; break;
        }
    };
    const int kinds = g_diagonal == 1 ? 5 : 3;
    for (int kind = 0; kind < kinds; ++kind)
        for (int i = 0; i < (kind < 3 ? n : 1); ++i) {
            // Two passes over the unit: the first counts each digit, the second marks the cells
            // whose digit was counted more than once. One pass would miss the first cell of a
            // repeat. A cell that clashes in several units simply sets the same bit again.
            int count[MAX_SIZE + 1] = {};
            for (int k = 0; k < n; ++k) {
                int c, r;
                unit(kind, i, k, c, r);
                const int d = digitOf(g_board[c][r].code);
                if (d >= 1 && d <= n)
                    ++count[d];
            }
            for (int k = 0; k < n; ++k) {
                int c, r;
                unit(kind, i, k, c, r);
                const int d = digitOf(g_board[c][r].code);
                if (d >= 1 && d <= n && count[d] > 1)
                    set.add(c, r);
            }
        }
    return set;
}

void beginStep()
{
    // An inner step raises the depth but takes no snapshot, so the outermost one keeps its earlier
    // state to compare with.
    if (depth++ == 0)
        opened = std::make_unique<Snapshot>(Snapshot::take());
}

namespace {
bool fileSetupStep = false;  // the step ending is filed in setup mode too
}  // namespace

void endSetupStep()
{
    // The flag matters when this call closes the outermost step. Closing an inner one leaves no
    // trace, and the outer end then decides by its own rule.
    fileSetupStep = true;
    endStep();
    fileSetupStep = false;
}

void endStep()
{
    // With no step open nothing happens. That covers a forget inside a StepScope: it sets the
    // depth to 0, and the scope's end then finds nothing to file.
    if (depth == 0 || --depth > 0)
        return;
    std::unique_ptr<Snapshot> before = std::move(opened);
    const Snapshot after = Snapshot::take();
    // A step that changed nothing leaves the redo side alone, so a refused press does not cost the
    // player what could be redone.
    if (!before || sameGame(*before, after))
        return;
    // Setting up the puzzle is not a part of the game: it is not filed, and
    // once it changes the board no older game can come back over it.
    if (before->board.g_mode == MODE_SETUP && !fileSetupStep) {
        // A setup step that left the board as it was, such as a bare change of mode, is not filed
        // either but keeps the journal.
        if (!same(before->board.g_board, after.board.g_board)) {
            undoStack.clear();
            redoStack.clear();
        }
        return;
    }
    undoStack.push_back(std::move(before));
    if (static_cast<int>(undoStack.size()) > STEP_LIMIT)
        undoStack.pop_front();
    redoStack.clear();
}

bool canUndo() { return !undoStack.empty() || play::canUndo(); }

bool canRedo() { return !redoStack.empty() || play::canRedo(); }

Repaint undo()
{
    if (undoStack.empty())
        return play::undo();
    // Taken before put changes the game, since this is the state that redo has to bring back.
    auto now = std::make_unique<Snapshot>(Snapshot::take());
    const std::unique_ptr<Snapshot> before = std::move(undoStack.back());
    undoStack.pop_back();
    put(*before);
    const Repaint repaint = repaintBetween(*now, *before);
    // Comes last because repaintBetween still reads now, and the move empties it.
    redoStack.push_back(std::move(now));
    return repaint;
}

Repaint redo()
{
    if (redoStack.empty()) {
        // What "1つ戻る" took back, made again as a new step.
        if (!play::canRedo())
            return {};
        // The scope files the board's redo as a step of its own, so that the next undo takes it
        // back through the journal.
        StepScope step;
        return play::redo();
    }
    auto now = std::make_unique<Snapshot>(Snapshot::take());
    const std::unique_ptr<Snapshot> after = std::move(redoStack.back());
    redoStack.pop_back();
    put(*after);
    const Repaint repaint = repaintBetween(*now, *after);
    // Pushed directly, not through endStep, which would clear the steps still waiting to be
    // redone. No limit is needed: undo and redo move one entry from one stack to the other, so
    // their total stays the same.
    undoStack.push_back(std::move(now));
    return repaint;
}

int undoSteps() { return static_cast<int>(undoStack.size()); }
int redoSteps() { return static_cast<int>(redoStack.size()); }

void forget()
{
    clearNotes();
    undoStack.clear();
    redoStack.clear();
    opened.reset();
    depth = 0;
}

}  // namespace game

namespace game {

namespace {

// Adds up the members' own sizes, not the size of the struct, so padding takes no room in an
// image.
constexpr size_t boardStateBytes()
{
    size_t n = 0;
#define DOLKAMINE_IMAGE_SIZE(Type, name, start, onReset) n += sizeof(Type);
    DOLKAMINE_BOARD_STATE(DOLKAMINE_IMAGE_SIZE)
#undef DOLKAMINE_IMAGE_SIZE
    return n;
}

// The length, then three bytes for each slot, used or not, which gives all images the same size.
constexpr size_t REDO_BYTES = 4 + 3 * HISTORY_CAPACITY;
constexpr size_t NOTES_BYTES = sizeof(NoteMask) * MAX_SIZE * MAX_SIZE;
constexpr size_t IMAGE_BYTES = boardStateBytes() + REDO_BYTES + NOTES_BYTES;

Image imageOf(const Snapshot& snapshot)
{
    // The paint's own variables are the same in every image: a paint alone
    // is no change of the game, and a game put back is painted whole.
    Snapshot s = snapshot;
    s.board.g_paintPhase = PAINT_BACKGROUND;
    s.board.g_resizePending = 0;
    // The writes below advance through this buffer without a check of their own; they fill it
    // exactly as long as they follow the same list and sizes as IMAGE_BYTES.
    Image out(IMAGE_BYTES);
    uint8_t* at = out.data();
    const auto put = [&at](const void* from, size_t n) {
        std::memcpy(at, from, n);
        at += n;
    };
#define DOLKAMINE_IMAGE_PUT(Type, name, start, onReset) put(&s.board.name, sizeof(Type));
    DOLKAMINE_BOARD_STATE(DOLKAMINE_IMAGE_PUT)
#undef DOLKAMINE_IMAGE_PUT
    const int32_t len = s.redo.len;
    put(&len, 4);
    for (const play::RedoRecord& r : s.redo.records) {
        const uint8_t rec[3] = {r.col, r.row, r.digit};
        put(rec, 3);
    }
    put(s.notes, NOTES_BYTES);
    return out;
}

// The reverse of imageOf, for an image of the right size.
Snapshot snapshotOf(const uint8_t* bytes)
{
    Snapshot s{};
    // Reads IMAGE_BYTES bytes unchecked, in the same order as imageOf writes them; the caller has
    // to know the size first.
    const uint8_t* at = bytes;
    const auto get = [&at](void* to, size_t n) {
        std::memcpy(to, at, n);
        at += n;
    };
#define DOLKAMINE_IMAGE_GET(Type, name, start, onReset) get(&s.board.name, sizeof(Type));
    DOLKAMINE_BOARD_STATE(DOLKAMINE_IMAGE_GET)
#undef DOLKAMINE_IMAGE_GET
    int32_t len = 0;
    get(&len, 4);
    // Taken as it stands, since the loop below runs over the slots and not up to len;
    // snapshotValid checks its range afterwards.
    s.redo.len = len;
    for (play::RedoRecord& r : s.redo.records) {
        uint8_t rec[3];
        get(rec, 3);
        r = {rec[0], rec[1], rec[2]};
    }
    get(s.notes, NOTES_BYTES);
    return s;
}

bool codeValid(uint8_t code, int n)
{
    const int d = digitOf(code);
    return isEmpty(code) || ((isGiven(code) || isAnswer(code)) && d >= 1 && d <= n);
}

// A history column or row byte: a cell of the board, or one with the
// removal offset.
bool historyPlaceValid(uint8_t v, int n) { return v < n || (v >= REMOVAL_OFFSET && v < REMOVAL_OFFSET + n); }

bool snapshotValid(const Snapshot& s)
{
    const BoardState& b = s.board;
    // Checked first, because n bounds the later checks and loops: 3 goes with 9, and 4 with 16.
    if ((b.g_boxSize != 3 && b.g_boxSize != 4) || b.g_size != b.g_boxSize * b.g_boxSize)
        return false;
    const int n = b.g_size;
    if ((b.g_diagonal != 0 && b.g_diagonal != 1) || b.g_mode > MODE_SOLVED || b.g_status > STATUS_SOLVED ||
        b.g_digit < 1 || b.g_digit > n || b.g_paintPhase > PAINT_STEADY ||
        (b.g_resizePending != 0 && b.g_resizePending != 1) || b.g_historyLen >= HISTORY_CAPACITY)
        return false;
    for (int i = 0; i < b.g_historyLen; ++i) {
        const uint8_t c = b.g_historyCol[i], r = b.g_historyRow[i];
        // The removal offset must be on both the column and the row or on neither; a record with
        // it on one alone is refused.
        if (!historyPlaceValid(c, n) || !historyPlaceValid(r, n) || (c >= REMOVAL_OFFSET) != (r >= REMOVAL_OFFSET) ||
            b.g_historyDigit[i] < 1 || b.g_historyDigit[i] > n)
            return false;
    }
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!codeValid(b.g_board[c][r].code, n))
                return false;
            for (int d = 1; d <= n; ++d)
                if (b.g_board[c][r].mark[d] > MARK_PLACED)
                    return false;
        }
    if (s.redo.len < 0 || s.redo.len > HISTORY_CAPACITY)
        return false;
    for (int i = 0; i < s.redo.len; ++i) {
        const play::RedoRecord& r = s.redo.records[i];
        if (!historyPlaceValid(r.col, n) || !historyPlaceValid(r.row, n) || r.digit < 1 || r.digit > n)
            return false;
    }
    // The bits of digits the board does not have: 0xFE00 for size 9, none for size 16.
    const NoteMask outside = static_cast<NoteMask>(~((1u << n) - 1));
    // Covers the whole grid, not just the board, since a note outside the board must be refused
    // too.
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            if (s.notes[c][r] && (c >= n || r >= n || (s.notes[c][r] & outside)))
                return false;
    return true;
}

template <class Stack>
std::vector<Image> newestImages(const Stack& stack, int maxSteps)
{
    std::vector<Image> out;
    const size_t take = std::min(stack.size(), static_cast<size_t>(std::max(maxSteps, 0)));
    // The newest are at the back, so with 10 steps and maxSteps 3 this takes entries 7, 8 and 9,
    // oldest first. A negative maxSteps takes none.
    for (size_t i = stack.size() - take; i < stack.size(); ++i)
        out.push_back(imageOf(*stack[i]));
    return out;
}

}  // namespace

size_t imageSize() { return IMAGE_BYTES; }

Images takeImages(int maxSteps)
{
    Images images;
    images.now = imageOf(Snapshot::take());
    images.undo = newestImages(undoStack, maxSteps);
    images.redo = newestImages(redoStack, maxSteps);
    return images;
}

bool imageValid(const uint8_t* bytes, size_t size)
{
    // The order matters: the size and the pointer are tested before snapshotOf reads the bytes.
    return size == IMAGE_BYTES && bytes && snapshotValid(snapshotOf(bytes));
}

bool putImages(const Images& images)
{
    const auto valid = [](const Image& i) { return imageValid(i.data(), i.size()); };
    // All images are checked before anything is touched, so one bad step leaves the current game
    // and its journal whole.
    if (!valid(images.now) || !std::all_of(images.undo.begin(), images.undo.end(), valid) ||
        !std::all_of(images.redo.begin(), images.redo.end(), valid))
        return false;
    forget();
    const Snapshot now = snapshotOf(images.now.data());
    // Not the helper put, which would keep the window's selected digit; here the digit comes from
    // the image.
    now.board.put();
    play::putRedo(now.redo);
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            setNotes(c, r, now.notes[c][r]);
    for (const Image& i : images.undo)
        undoStack.push_back(std::make_unique<Snapshot>(snapshotOf(i.data())));
    for (const Image& i : images.redo)
        redoStack.push_back(std::make_unique<Snapshot>(snapshotOf(i.data())));
    // Set after the board is put back, which would otherwise overwrite both with the fixed values
    // that imageOf stores.
    g_paintPhase = PAINT_BACKGROUND;
    g_resizePending = 1;
    return true;
}

}  // namespace game
