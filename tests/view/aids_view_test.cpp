// SPDX-License-Identifier: MIT
// The hint menu on the real board window (Qt's offscreen platform): the marks
// each command draws on what the window shows, the hint's second press, and
// that every mark goes away at the next press leaving the very pixels that
// were there before.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/aids.h"
#include "support/pixels.h"
#include "support/qtapp.h"
#include "play/texts.h"
#include "support/state.h"
#include "support/statecopy.h"
#include "support/viewtest.h"
#include "view/view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

constexpr COLORREF HINT_VIOLET = RGB(140, 0, 255);
constexpr COLORREF WRONG_ORANGE = RGB(255, 140, 0);
constexpr COLORREF DIFFERS_GREEN = RGB(0, 170, 0);
constexpr COLORREF CAUSE_MAGENTA = RGB(200, 0, 200);
constexpr COLORREF REFUSAL_AMBER = RGB(255, 190, 0);

// One solution: 534678912 672195348 198342567 ...
const char* const PUZZLE = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// 872 solutions.
const char* const SEVERAL = "8.........95.......76.........426798...571243...893165......916....3.487....1.532";
// Row 1 holds 1 .. 8 and r4c1 holds 9: r1c1 has no digit left.
const char* const DEAD_CELL = ".12345678..................9.....................................................";
// 16 x 16 with the diagonal rule, 39 givens: the counter gives up at its
// node limit after some tenths of a second.
const char* const SPARSE_16 =
    "D9....AE........A.....9........1......8.......F...........8...A...............G.........8........E...2..5..4.."
    "7.....84............32.A..E.B6.....BD..3.4...........A........5..7.5G.2.1.................D.....6.F..........2."
    "...................................";

// What the whole hint adds when the next press of key enters its digit.
std::string againWith(const char* key)
{
    std::string s = texts::AID_HINT_AGAIN;
    s.replace(s.find("%s"), 2, key);
    return s;
}

// The whole tile of a cell, borders included.
QRect tile(int col, int row) { return QRect(cellX(col), cellY(row), TILE, TILE); }

class AidsView : public ViewTest {
protected:
    // What the window shows.
    QImage img() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The puzzle's givens in answer mode, painted, as a new puzzle comes:
    // after a command, which takes any marks away.
    void start(const char* line)
    {
        view->dismissOverlay();
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p));
        play::enterPuzzleForAnswering(p);
        view->InvalidateRect(nullptr, false);
        settle();
    }

    void press(Qt::MouseButton button, QPoint p)
    {
        QTest::mousePress(view.get(), button, Qt::NoModifier, p);
        QTest::mouseRelease(view.get(), button, Qt::NoModifier, p);
        settle();
    }
    static QPoint cellPoint(int col, int row) { return {cellX(col) + 13, cellY(row) + 13}; }
    static QPoint digitPoint(int d) { return {digitBarX(g_size) + 13, digitTileY(d) + 13}; }
    // A point of the window that belongs to no area: a press there does nothing.
    static QPoint nowhere() { return {20, 700}; }

    void answer(int col, int row, int d)
    {
        press(Qt::LeftButton, digitPoint(d));
        press(Qt::LeftButton, cellPoint(col, row));
        ASSERT_EQ(g_board[col][row].code, ANSWER_BASE + d);
    }

    void command(unsigned id)
    {
        ASSERT_TRUE(view->OnCmdMsg(id));
        view->waitForSolve();  // the count runs off the window's thread
        settle();
    }

    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), static_cast<Qt::Key>(k), m);
        settle();
    }

    // The board painted afresh over what the screen image holds, as a repaint
    // of the whole window would paint it, the puzzle left as it is.
    QImage freshPaint() const
    {
        QImage fresh = view->screen().image().copy();
        const uint8_t phase = g_paintPhase;
        const int32_t pending = g_resizePending;
        g_paintPhase = PAINT_STEADY;
        g_resizePending = 0;
        {
            CDC dc(&fresh);
            paintBoard(&dc, [](int, int) {});
        }
        g_paintPhase = phase;
        g_resizePending = pending;
        return fresh;
    }
};

TEST_F(AidsView, HintMarksTheCellAndTheSecondPressEntersIt)
{
    start(PUZZLE);
    const play::Hint expected = play::findHint();
    ASSERT_TRUE(expected.kind == play::Hint::NAKED_SINGLE || expected.kind == play::Hint::HIDDEN_SINGLE);
    // With the hinted digit already selected, entering it changes only its cell.
    press(Qt::LeftButton, digitPoint(expected.digit));
    const QImage before = img().copy();

    command(ID_AID_HINT);
    const QRect cell = tile(expected.cell.col, expected.cell.row);
    EXPECT_GT(countColour(img(), cell, HINT_VIOLET), 20);
    EXPECT_EQ(countColour(before, cell, HINT_VIOLET), 0);
    EXPECT_EQ(view->lastAidMessage(), play::hintSentence(expected) + againWith("H"));
    EXPECT_EQ(g_historyLen, 0) << "the first press changes nothing";

    command(ID_AID_HINT);
    EXPECT_EQ(g_board[expected.cell.col][expected.cell.row].code, ANSWER_BASE + expected.digit);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    EXPECT_TRUE(view->overlay().empty());
    const QImage after = img();
    EXPECT_EQ(countColour(after, cell, HINT_VIOLET), 0);
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            if (col != expected.cell.col || row != expected.cell.row) {
                EXPECT_EQ(after.copy(tile(col, row)), before.copy(tile(col, row))) << col << "," << row;
            }
}

// A hint told in stages, on the real window, by its own command or by the
// hint command with the setting on: the first press marks the unit it works
// in and names no cell, the second marks the cell and takes the cursor there,
// the third tells the digit (and that the key again enters it), the fourth
// enters it. A wrong answer is told and marked whole at the first press and
// at every one after, and nothing is entered.
TEST_F(AidsView, StagedHintTellsMoreAtEachPressAndEntersAtTheFourth)
{
    struct Case {
        const char* name;
        const char* line;
        bool diagonal;
        unsigned command;
        const char* key;  // the command's key, as the whole hint names it
        play::Hint::Kind kind;
        int col, row, digit;        // the hinted cell and its digit
        char unitKind;              // the first stage's unit: 'r'ow, 'c'olumn, 'b'ox, 'd'iagonal
        int unitIndex;              // counted from 0; boxes row by row
        QPoint wrongAt = {-1, -1};  // an answer entered wrong before the hint
        int wrongDigit = 0;
    };
    const Case cases[] = {
        {"naked single: its box", "....5....3.4...9...5..8.......32..89..756..3..2...94.5..9.36...5.........76....92",
         false, ID_AID_HINT_STAGED, "Shift+H", play::Hint::NAKED_SINGLE, 8, 4, 1, 'b', 5},
        {"hidden single in a row", "....5....3.4...9...5..8.......32..89..756.231.2...94.5..9.36...5.........76....92",
         false, ID_AID_HINT_STAGED, "Shift+H", play::Hint::HIDDEN_SINGLE, 2, 5, 3, 'r', 5},
        {"hidden single in a column, by H with the setting on",
         "....5....3.4...95..5..8......532..89..756.231.23..94.5..9.365..53........76..5392", false, ID_AID_HINT, "H",
         play::Hint::HIDDEN_SINGLE, 4, 7, 9, 'c', 4},
        {"hidden single in a box", ".91....3...4..3.1.6.3.418..1..9..24335.1.4..84..83.1..83..1..95.15......946.....1",
         false, ID_AID_HINT_STAGED, "Shift+H", play::Hint::HIDDEN_SINGLE, 7, 5, 5, 'b', 5},
        {"hidden single in a diagonal",
         ".4...51....6.......1...6...6..4.2.....4...9.....3.9..5...1...8.......3....79...1.", true, ID_AID_HINT_STAGED,
         "Shift+H", play::Hint::HIDDEN_SINGLE, 4, 4, 1, 'd', 0},
        // The pair r1c8, r3c8 in column 8 holds 1 and 5; then r9c8 takes 9.
        {"a pair first", "..9.463.261.2..784..2..89.6.5.9.7........2.39............6..4......2....7365.42..", false,
         ID_AID_HINT_STAGED, "Shift+H", play::Hint::NAKED_SINGLE, 7, 8, 9, 'c', 7},
        // In box 6, 6 lies only in column 7; then r2c7 takes 2.
        {"a box/line exclusion first",
         ".716289.4.....5..8..89..7......3149.439....81.......73...46.1.7.64...8.9......346", false, ID_AID_HINT_STAGED,
         "Shift+H", play::Hint::NAKED_SINGLE, 6, 1, 2, 'b', 5},
        // 2 at r1c4 is wrong (6).
        {"a wrong answer jumps the stages",
         PUZZLE,
         false,
         ID_AID_HINT_STAGED,
         "Shift+H",
         play::Hint::WRONG_ANSWER,
         3,
         0,
         0,
         'r',
         -1,
         {3, 0},
         2},
    };
    const auto marked = [this](AidMark::Kind kind) {
        std::vector<play::CellRef> cells;
        for (const AidMark& m : view->overlay().marks)
            if (m.kind == kind)
                cells.push_back(m.cell);
        return cells;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.line);
        g_diagonal = c.diagonal ? 1 : 0;
        if (c.wrongAt.x() >= 0)
            answer(c.wrongAt.x(), c.wrongAt.y(), c.wrongDigit);
        if (c.command == ID_AID_HINT) {
            command(ID_AID_STAGED_HINTS);
            ASSERT_TRUE(view->stagedHints());
        }
        const int historyBefore = g_historyLen;
        const play::Hint h = play::findHint();
        ASSERT_EQ(h.kind, c.kind);
        ASSERT_EQ(h.cell, (play::CellRef{c.col, c.row}));
        const QPoint cursorBefore = view->cursorCell();
        const QRect cell = tile(c.col, c.row);

        command(c.command);
        if (c.kind == play::Hint::WRONG_ANSWER) {
            for (int again = 0; again < 3; ++again) {
                EXPECT_EQ(view->lastAidMessage(), play::hintSentence(h));
                EXPECT_EQ(marked(AidMark::WRONG), (std::vector<play::CellRef>{h.cell}));
                EXPECT_EQ(view->cursorCell(), QPoint(c.col, c.row));
                command(c.command);
            }
            EXPECT_EQ(g_historyLen, historyBefore);
            continue;
        }
        // The unit, and nothing on the cell.
        const int n = g_size;
        const int unit = c.unitKind == 'r'   ? c.unitIndex
                         : c.unitKind == 'c' ? n + c.unitIndex
                         : c.unitKind == 'b' ? 2 * n + c.unitIndex % 3 * 3 + c.unitIndex / 3
                                             : 3 * n + c.unitIndex;
        EXPECT_EQ(view->lastAidMessage(), play::hintSentence(h, play::HintStage::TECHNIQUE));
        EXPECT_EQ(marked(AidMark::HINT_UNIT), play::unitCells(unit));
        EXPECT_TRUE(marked(AidMark::HINT_CELL).empty());
        EXPECT_EQ(countColour(img(), cell, HINT_VIOLET), 0);
        EXPECT_EQ(view->cursorCell(), cursorBefore);
        EXPECT_FALSE(view->overlay().hintPending);

        command(c.command);
        EXPECT_EQ(view->lastAidMessage(), play::hintSentence(h, play::HintStage::CELL));
        EXPECT_EQ(marked(AidMark::HINT_CELL), (std::vector<play::CellRef>{h.cell}));
        EXPECT_GT(countColour(img(), cell, HINT_VIOLET), 20);
        EXPECT_EQ(view->cursorCell(), QPoint(c.col, c.row));
        EXPECT_FALSE(view->overlay().hintPending);
        EXPECT_TRUE(isEmpty(g_board[c.col][c.row].code));

        command(c.command);
        EXPECT_EQ(view->lastAidMessage(), play::hintSentence(h) + againWith(c.key));
        EXPECT_EQ(marked(AidMark::HINT_CELL), (std::vector<play::CellRef>{h.cell}));
        EXPECT_TRUE(view->overlay().hintPending);
        EXPECT_EQ(g_historyLen, historyBefore);

        command(c.command);
        EXPECT_EQ(g_board[c.col][c.row].code, ANSWER_BASE + c.digit);
        EXPECT_EQ(g_historyLen, historyBefore + 1);
        EXPECT_TRUE(view->overlay().empty());
        if (view->stagedHints())
            command(ID_AID_STAGED_HINTS);
    }
}

// Esc, a press or another command ends the stages, as it takes the marks
// away: the next staged press starts again at the first stage. An assumption
// leaves no mark at its first stage, and Esc still ends it.
TEST_F(AidsView, StagesEndWithEscAPressOrAnotherCommand)
{
    struct Case {
        const char* name;
        const char* line;
        int pressesBefore;  // staged presses before the interruption
        enum { ESC, PRESS, COMMAND } by;
    };
    const char* const hidden = "....5....3.4...9...5..8.......32..89..756.231.2...94.5..9.36...5.........76....92";
    const char* const assumption = "....5....3.4...95..5..8......532..89..756.231.23..94.5..9.365..53..9.....76.45392";
    const Case cases[] = {
        {"Esc after the second", hidden, 2, Case::ESC},
        {"a press after the first", hidden, 1, Case::PRESS},
        {"the check after the second", hidden, 2, Case::COMMAND},
        {"Esc after an assumption's first", assumption, 1, Case::ESC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.line);
        const play::Hint h = play::findHint();
        for (int i = 0; i < c.pressesBefore; ++i)
            command(ID_AID_HINT_STAGED);
        switch (c.by) {
        case Case::ESC: key(Qt::Key_Escape); break;
        case Case::PRESS: press(Qt::LeftButton, nowhere()); break;
        case Case::COMMAND: command(ID_AID_CHECK); break;
        }
        command(ID_AID_HINT_STAGED);
        EXPECT_EQ(view->lastAidMessage(), play::hintSentence(h, play::HintStage::TECHNIQUE));
    }
}

// The hint takes the cursor to the cell it names, shown if it was shown and
// hidden if it was hidden, so that the next digit key answers there.
TEST_F(AidsView, HintTakesTheCursorToItsCell)
{
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "cursor shown" : "cursor hidden");
        start(PUZZLE);
        if (shown)
            key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(view->cursorShown(), shown);
        const play::Hint h = play::findHint();
        ASSERT_NE(QPoint(h.cell.col, h.cell.row), view->cursorCell());
        command(ID_AID_HINT);
        EXPECT_EQ(view->cursorCell(), QPoint(h.cell.col, h.cell.row));
        EXPECT_EQ(view->cursorShown(), shown);
        key(Qt::Key_0 + h.digit);
        EXPECT_EQ(g_board[h.cell.col][h.cell.row].code, ANSWER_BASE + h.digit);
    }
}

// On one cell the hint's mark and the cursor are told apart: neither shares a
// colour with the other, and with both on the cell the cursor shows whole and
// the hint's mark shows wherever the cursor does not lie, which is most of it.
TEST_F(AidsView, HintFrameAndCursorDifferOnTheSameCell)
{
    start(PUZZLE);
    const play::Hint h = play::findHint();
    const QRect cell = tile(h.cell.col, h.cell.row);
    const QImage picture = view->screen().image().copy();
    command(ID_AID_HINT);  // the cursor goes there, hidden
    ASSERT_FALSE(view->cursorShown());
    const QImage hintAlone = view->composeShown(picture).copy(cell);
    key(Qt::Key_Right);  // shows the cursor where it stands, the marks kept
    ASSERT_FALSE(view->overlay().empty());
    ASSERT_EQ(view->cursorCell(), QPoint(h.cell.col, h.cell.row));
    const QImage both = view->composeShown(picture).copy(cell);
    key(Qt::Key_Escape);
    ASSERT_TRUE(view->overlay().empty());
    const QImage cursorAlone = view->composeShown(picture).copy(cell);
    const QImage plain = picture.copy(cell);

    // The pixels each one changes, and the colours it changes them to.
    const auto changes = [&plain](const QImage& img) {
        std::vector<QPoint> at;
        std::set<QRgb> colours;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != plain.pixel(x, y)) {
                    at.push_back({x, y});
                    colours.insert(img.pixel(x, y));
                }
        return std::pair{at, colours};
    };
    const auto [hintAt, hintColours] = changes(hintAlone);
    const auto [cursorAt, cursorColours] = changes(cursorAlone);
    ASSERT_GT(hintAt.size(), 20u);
    ASSERT_GT(cursorAt.size(), 20u);
    for (const QRgb colour : hintColours)
        EXPECT_FALSE(cursorColours.count(colour)) << std::hex << colour;
    // Each pixel of the two together is the hint's or the cursor's.
    size_t hintShown = 0;
    for (const QPoint& p : hintAt) {
        hintShown += both.pixel(p) == hintAlone.pixel(p);
        EXPECT_TRUE(both.pixel(p) == hintAlone.pixel(p) || both.pixel(p) == cursorAlone.pixel(p))
            << p.x() << "," << p.y();
    }
    EXPECT_GT(2 * hintShown, hintAt.size()) << "the cursor hides most of the hint's mark";
    for (const QPoint& p : cursorAt)
        EXPECT_EQ(both.pixel(p), cursorAlone.pixel(p)) << p.x() << "," << p.y() << " of the cursor hidden";
}

// The window shows what the board holds, with the marks and the cursor that
// are set, after every step of every sequence: a mark taken away never brings
// back an older picture (an answer typed after a hint stayed on the board but
// went from the window at the next command), and no mark is ever drawn into
// the screen image itself.
TEST_F(AidsView, TheWindowShowsWhatTheBoardHoldsAfterEveryStep)
{
    struct Step {
        enum Kind { COMMAND, KEY, LEFT, RIGHT } kind;
        int value;  // the command id or the key
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        QPoint at = {};  // a press's point
    };
    const auto cmd = [](unsigned id) { return Step{Step::COMMAND, static_cast<int>(id)}; };
    const auto k = [](int key, Qt::KeyboardModifiers m = Qt::NoModifier) { return Step{Step::KEY, key, m}; };
    const auto left = [](QPoint p) { return Step{Step::LEFT, 0, Qt::NoModifier, p}; };
    const auto right = [](QPoint p) { return Step{Step::RIGHT, 0, Qt::NoModifier, p}; };
    const Step toCell20[] = {k(Qt::Key_Home, Qt::ControlModifier), k(Qt::Key_Right), k(Qt::Key_Right)};
    const Step toCell30[] = {k(Qt::Key_Home, Qt::ControlModifier), k(Qt::Key_Right), k(Qt::Key_Right),
                             k(Qt::Key_Right)};
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // r1c3 takes 4; 2 at r1c4 is wrong (6) but clashes with nothing; 5 at
    // r1c3 is refused (5 stands at r1c1).
    std::vector<Sequence> sequences = {
        {"hint, cursor moved, a right answer typed, check", {cmd(ID_AID_HINT)}},
        {"hint, a wrong answer typed, every hint command, undo, redo, Esc", {cmd(ID_AID_HINT)}},
        {"hint, answer by mouse, check, cleared, hint, Esc, undo, redo", {cmd(ID_AID_HINT)}},
        {"refused key with the blink on, then answers by key and a check", {cmd(ID_AID_REFUSAL_BLINK)}},
    };
    auto& a = sequences[0].steps;
    a.insert(a.end(), std::begin(toCell20), std::end(toCell20));
    a.insert(a.end(), {k(Qt::Key_4), cmd(ID_AID_CHECK), k(Qt::Key_Down), cmd(ID_AID_HINT), cmd(ID_AID_CHECK)});
    auto& b = sequences[1].steps;
    b.insert(b.end(), std::begin(toCell30), std::end(toCell30));
    b.insert(b.end(), {k(Qt::Key_2), cmd(ID_AID_CHECK), cmd(ID_AID_COUNT), cmd(ID_AID_CONTRADICTION),
                       cmd(ID_AID_BACK_TO_MISTAKE), cmd(ID_AID_HINT), cmd(ID_AID_HINT), cmd(ID_EDIT_UNDO),
                       cmd(ID_EDIT_REDO), cmd(ID_AID_CHECK), k(Qt::Key_Escape), k(Qt::Key_2), cmd(ID_AID_HINT),
                       k(Qt::Key_Delete), cmd(ID_AID_CHECK)});
    auto& c = sequences[2].steps;
    c.insert(c.end(), {left(digitPoint(4)), left(cellPoint(2, 0)), cmd(ID_AID_CHECK), right(cellPoint(2, 0)),
                       cmd(ID_AID_HINT), k(Qt::Key_Escape), cmd(ID_EDIT_UNDO), cmd(ID_AID_HINT), cmd(ID_EDIT_REDO),
                       cmd(ID_AID_COUNT), left(nowhere())});
    auto& d = sequences[3].steps;
    d.insert(d.end(), std::begin(toCell20), std::end(toCell20));
    d.insert(d.end(), {k(Qt::Key_5), k(Qt::Key_4), k(Qt::Key_Right), k(Qt::Key_2), cmd(ID_AID_CHECK), k(Qt::Key_Right),
                       k(Qt::Key_5), cmd(ID_EDIT_UNDO), cmd(ID_AID_HINT), k(Qt::Key_PageDown)});

    const COLORREF markColours[] = {HINT_VIOLET, WRONG_ORANGE, DIFFERS_GREEN, CAUSE_MAGENTA, REFUSAL_AMBER};
    for (const Sequence& seq : sequences) {
        SCOPED_TRACE(seq.name);
        start(PUZZLE);
        int stepsWithMarks = 0;
        for (size_t i = 0; i < seq.steps.size(); ++i) {
            SCOPED_TRACE("after step " + std::to_string(i + 1));
            const Step& st = seq.steps[i];
            switch (st.kind) {
            case Step::COMMAND: command(static_cast<unsigned>(st.value)); break;
            case Step::KEY: key(st.value, st.mods); break;
            case Step::LEFT: press(Qt::LeftButton, st.at); break;
            case Step::RIGHT: press(Qt::RightButton, st.at); break;
            }
            stepsWithMarks += !view->overlay().empty();
            const QImage shown = img();
            const QImage expected =
                view->composeShown(freshPaint()).copy(shown.rect()).convertToFormat(QImage::Format_RGB32);
            int wrong = 0;
            QRect where;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != expected.pixel(x, y)) {
                        ++wrong;
                        where |= QRect(x, y, 1, 1);
                    }
            EXPECT_EQ(wrong, 0) << "pixels shown otherwise than painted afresh, within " << where.x() << ","
                                << where.y() << " " << where.width() << "x" << where.height();
            for (COLORREF colour : markColours)
                EXPECT_EQ(countColour(view->screen().image(), toQRect(boardRect(9)), colour), 0)
                    << "a mark in the screen image";
        }
        EXPECT_GE(stepsWithMarks, 2) << "the sequence shows marks";
    }
}

TEST_F(AidsView, EveryMarkGoesAtTheNextPress)
{
    struct Case {
        const char* name;
        const char* line;
        unsigned id;
        COLORREF colour;
        QPoint dismiss;  // the press that takes the marks away
    };
    const Case cases[] = {
        {"hint", PUZZLE, ID_AID_HINT, HINT_VIOLET, nowhere()},
        {"count", SEVERAL, ID_AID_COUNT, DIFFERS_GREEN, nowhere()},
        {"hint, then a right press", PUZZLE, ID_AID_HINT, HINT_VIOLET, cellPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.line);
        const QImage before = img().copy();
        command(c.id);
        EXPECT_GT(countColour(img(), toQRect(boardHitArea(9)), c.colour), 20);
        EXPECT_FALSE(view->lastAidMessage().empty());
        press(c.dismiss == nowhere() ? Qt::LeftButton : Qt::RightButton, c.dismiss);
        EXPECT_TRUE(view->overlay().empty());
        EXPECT_EQ(img(), before);
    }
}

TEST_F(AidsView, CheckMarksTheWrongAnswersOnly)
{
    start(PUZZLE);
    answer(2, 0, 4);  // right
    answer(3, 0, 2);  // wrong (6)
    answer(1, 1, 2);  // wrong (7)
    command(ID_AID_CHECK);
    EXPECT_NE(view->lastAidMessage().find("2個"), std::string::npos) << view->lastAidMessage();
    const QImage marked = img();
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            const bool wrong = (col == 3 && row == 0) || (col == 1 && row == 1);
            EXPECT_EQ(countColour(marked, tile(col, row), WRONG_ORANGE) > 20, wrong) << col << "," << row;
        }
    // No digit is revealed: only the marks changed.
    EXPECT_EQ(g_historyLen, 3);

    command(ID_AID_BACK_TO_MISTAKE);
    EXPECT_EQ(g_historyLen, 1);
    EXPECT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    EXPECT_TRUE(isEmpty(g_board[3][0].code));
    EXPECT_EQ(countColour(img(), toQRect(boardHitArea(9)), WRONG_ORANGE), 0);
}

TEST_F(AidsView, RefusedDigitBlinksOnlyWhenAskedFor)
{
    start(PUZZLE);
    press(Qt::LeftButton, digitPoint(5));
    const QImage before = img().copy();
    // r1c3 is empty; 5 stands in its row at r1c1.
    press(Qt::LeftButton, cellPoint(2, 0));
    EXPECT_EQ(img(), before) << "off by default: the refusal stays silent";

    command(ID_AID_REFUSAL_BLINK);
    ASSERT_TRUE(view->refusalBlink());
    press(Qt::LeftButton, cellPoint(2, 0));
    EXPECT_GT(countColour(img(), tile(0, 0), REFUSAL_AMBER), 20);
    EXPECT_TRUE(isEmpty(g_board[2][0].code));
    EXPECT_EQ(g_historyLen, 0);
    // The blink ends by itself (six toggles 150 ms apart).
    EXPECT_TRUE(QTest::qWaitFor([this] { return view->overlay().empty(); }, 10000));
    settle();
    EXPECT_EQ(img(), before);
}

// A digit key on a cell where the digit clashes is refused as the press is,
// and with the blink asked for, shows the same blink on the cell that holds
// the digit, in its row, its column or its box.
TEST_F(AidsView, KeysAndPressesRefuseAlike)
{
    struct Case {
        int digit;
        QPoint holder;
    };
    // r1c3 is empty: 5 stands in its row at r1c1, 8 in its column at r3c3,
    // 6 in its box at r2c1.
    const Case cases[] = {{5, {0, 0}}, {8, {2, 2}}, {6, {0, 1}}};
    start(PUZZLE);
    command(ID_AID_REFUSAL_BLINK);
    ASSERT_TRUE(view->refusalBlink());
    for (bool byKey : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(byKey ? "key " : "press ") + std::to_string(c.digit));
            if (byKey) {
                key(Qt::Key_Home, Qt::ControlModifier);
                key(Qt::Key_Right);
                key(Qt::Key_Right);
                ASSERT_EQ(view->cursorCell(), QPoint(2, 0));
                key(Qt::Key_0 + c.digit);
            } else {
                press(Qt::LeftButton, digitPoint(c.digit));
                press(Qt::LeftButton, cellPoint(2, 0));
            }
            EXPECT_EQ(g_digit, c.digit);
            EXPECT_TRUE(isEmpty(g_board[2][0].code));
            EXPECT_EQ(g_historyLen, 0);
            ASSERT_EQ(view->overlay().marks.size(), 1u);
            EXPECT_EQ(view->overlay().marks[0].kind, AidMark::REFUSAL);
            EXPECT_GT(countColour(img(), tile(c.holder.x(), c.holder.y()), REFUSAL_AMBER), 20);
            press(Qt::LeftButton, nowhere());
            EXPECT_TRUE(view->overlay().empty());
        }
}

// The solution count runs off the window's thread: the command returns at
// once with the view busy (busy cursor, board commands refused, presses and
// keys dropped), and when the count ends the same message and marks come as
// before; Esc ends it with nothing said and nothing changed.
TEST_F(AidsView, TheSolutionCountRunsOffTheWindowsThread)
{
    struct Case {
        const char* line;
        int diagonal;
        const char* message;
        bool marks;
    };
    const Case cases[] = {
        {PUZZLE, 0, texts::AID_ONE_SOLUTION, false},
        {SEVERAL, 0, texts::AID_SEVERAL, true},
        {DEAD_CELL, 0, texts::AID_NO_SOLUTION, false},
        {SPARSE_16, 1, texts::AID_UNKNOWN, false},
    };
    for (bool cancel : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.line) + (cancel ? ", cancelled" : ""));
            start(c.line);
            g_diagonal = c.diagonal;
            const StateCopy before = StateCopy::take();
            const std::string messageBefore = view->lastAidMessage();
            ASSERT_TRUE(view->OnCmdMsg(ID_AID_COUNT));
            EXPECT_TRUE(view->isBusy());
            EXPECT_EQ(view->cursor().shape(), Qt::BusyCursor);
            TestCmdUI undo(ID_EDIT_UNDO);
            view->OnCmdMsg(ID_EDIT_UNDO, &undo);
            EXPECT_FALSE(undo.enabled);
            EXPECT_FALSE(view->OnCmdMsg(ID_AID_HINT));
            QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, digitPoint(2));
            QTest::keyClick(view.get(), Qt::Key_3);
            if (cancel)
                QTest::keyClick(view.get(), Qt::Key_Escape);
            QElapsedTimer t;
            t.start();
            while (view->isBusy() && t.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            ASSERT_FALSE(view->isBusy());
            settle();
            EXPECT_EQ(before.differences(StateCopy::take()), "");
            EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
            if (cancel) {
                EXPECT_EQ(view->lastAidMessage(), messageBefore);
                EXPECT_TRUE(view->overlay().empty());
            } else {
                EXPECT_EQ(view->lastAidMessage(), c.message);
                EXPECT_EQ(!view->overlay().empty(), c.marks);
            }
        }
}

TEST_F(AidsView, ContradictionCellMarkedAndTheMessageKept)
{
    start(DEAD_CELL);
    press(Qt::LeftButton, {columnX(9) + 50, UPPER_BUTTON_Y + 17});  // the automatic answer
    view->waitForSolve();                                           // it runs off the window's thread
    QApplication::processEvents();
    ASSERT_EQ(g_status, STATUS_CONFLICT);
    const QImage before = img().copy();
    command(ID_AID_CONTRADICTION);
    EXPECT_GT(countColour(img(), tile(0, 0), CAUSE_MAGENTA), 20);
    EXPECT_EQ(img().copy(0, 0, 1024, BOARD_Y - 2), before.copy(0, 0, 1024, BOARD_Y - 2)) << "the status line stays";
    press(Qt::LeftButton, nowhere());
    const QImage after = img();
    int diffs = 0;
    QRect where;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y)) {
                ++diffs;
                where |= QRect(x, y, 1, 1);
            }
    EXPECT_EQ(diffs, 0) << where.x() << "," << where.y() << " " << where.width() << "x" << where.height();
}

}  // namespace
