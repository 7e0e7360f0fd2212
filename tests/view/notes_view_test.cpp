// SPDX-License-Identifier: MIT
// The player's notes on the real board window (Qt's offscreen platform):
// drawn over the window and never into its picture, each digit in its own
// place; the notes mode by key and by mouse; the asking F2 and F3 with their
// Ctrl+Z; the same-digit tint and the clash rings, none of them shown until
// chosen. DOLKAMINE_FRAMES=<dir> saves the window with notes at 100 % and
// 200 % as PNG files there.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/game.h"
#include "play/play.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/statecopy.h"
#include "support/viewtest.h"
#include "view/commands.h"
#include "view/view.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

const char* const PUZZLE = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";

QRect tile(int col, int row) { return QRect(cellX(col), cellY(row), TILE, TILE); }

// The pixels of image inside r that differ from the same pixels of other.
int differing(const QImage& image, const QImage& other, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += image.pixel(x, y) != other.pixel(x, y);
    return n;
}

class NotesView : public ViewTest {
protected:
    std::vector<std::string> questions;
    bool answerYes = true;

    void SetUp() override
    {
        ViewTest::SetUp();
        if (HasFatalFailure())
            return;
        ViewPrompts prompts;
        prompts.confirmKeyLoss = [this](const char* q) {
            questions.emplace_back(q);
            return answerYes;
        };
        view->setPrompts(prompts);
    }

    void start(const std::string& line)
    {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p));
        view->enterNewPuzzle(p);
        settle();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), static_cast<Qt::Key>(k), m);
        view->waitForSolve();
        settle();
    }
    void command(unsigned id)
    {
        view->OnCmdMsg(id);
        settle();
    }
    void cursorTo(int col, int row)
    {
        key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < col; ++i)
            key(Qt::Key_Right);
        for (int i = 0; i < row; ++i)
            key(Qt::Key_Down);
    }
    // The window's picture and what the window shows of it.
    QImage picture() const { return view->screen().image().convertToFormat(QImage::Format_RGB32); }
    QImage shown() const { return view->composeShown(view->screen().image()).convertToFormat(QImage::Format_RGB32); }

    static void save(const QImage& image, const char* name)
    {
        if (const char* dir = std::getenv("DOLKAMINE_FRAMES")) {
            QDir().mkpath(QString::fromUtf8(dir));
            image.save(QString::fromUtf8(dir) + QLatin1Char('/') + QString::fromUtf8(name));
        }
    }
};

// Every note of a full cell lies in its own square of the tile, inside the
// cell's borders; the picture under them is the board's as always, and a
// filled cell shows none.
TEST_F(NotesView, EachNoteHasItsPlaceAndThePictureStaysAsPainted)
{
    struct Case {
        int box;
        const char* name;
    };
    for (const Case& c : {Case{3, "notes-9x9"}, Case{4, "notes-16x16"}}) {
        SCOPED_TRACE(c.name);
        const int n = c.box * c.box;
        start(n == 9 ? std::string(PUZZLE) : std::string(256, '.'));
        const QImage before = picture();
        command(ID_FILL_NOTES);
        const QImage after = picture();
        EXPECT_EQ(differing(after, before, after.rect()), 0) << "notes are never painted into the picture";
        const QImage withNotes = shown();
        const QRect empty = tile(n - 1, n - 1);
        // Every digit's square holds note-coloured pixels and nothing
        // outside the squares changed.
        const int per = c.box, side = n == 9 ? 8 : 6;
        QRegion squares;
        for (int d = 1; d <= n; ++d) {
            const QRect sq(empty.x() + 2 + side * ((d - 1) % per), empty.y() + 2 + side * ((d - 1) / per), side, side);
            squares += sq;
            int inked = 0;
            for (int y = sq.top(); y <= sq.bottom(); ++y)
                for (int x = sq.left(); x <= sq.right(); ++x)
                    inked += withNotes.pixel(x, y) == qRgb(96, 96, 96);
            const bool noted = game::notesOf(n - 1, n - 1) & (1u << (d - 1));
            EXPECT_EQ(inked >= 5, noted) << "note " << d << ": " << inked << " pixels";
            EXPECT_TRUE(QRect(empty.x() + 1, empty.y() + 1, 26, 26).contains(sq)) << "note " << d;
        }
        int outside = 0;
        for (int y = empty.top(); y <= empty.bottom(); ++y)
            for (int x = empty.left(); x <= empty.right(); ++x)
                if (!squares.contains(QPoint(x, y)))
                    outside += withNotes.pixel(x, y) != after.pixel(x, y);
        EXPECT_EQ(outside, 0);
        // A given's cell shows none (9 x 9: (6, 0) holds 9).
        if (n == 9) {
            EXPECT_EQ(differing(withNotes, after, tile(6, 0)), 0);
        }
        save(withNotes, n == 9 ? "notes-9x9-100.png" : "notes-16x16-100.png");
        view->setDisplayScale(200);
        settle();
        save(view->grab().toImage(), n == 9 ? "notes-9x9-200.png" : "notes-16x16-200.png");
        view->setDisplayScale(100);
        settle();
    }
}

TEST_F(NotesView, NotesModeByKeyAndByMouse)
{
    start(PUZZLE);
    const QImage plain = shown();
    // N is the main window's key for this command.
    command(ID_NOTES_MODE);
    ASSERT_TRUE(view->notesMode());
    const QRect label = view->notesLabelRect();
    EXPECT_GT(differing(shown(), plain, label), 0) << "the mode shows while it is on";
    // A digit key notes it in the cursor's cell, a second press takes it away.
    cursorTo(0, 0);
    key(Qt::Key_4);
    EXPECT_EQ(game::notesOf(0, 0), 1u << 3);
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    key(Qt::Key_4);
    EXPECT_EQ(game::notesOf(0, 0), 0);
    // A left press on an empty cell notes the selected digit.
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(cellX(1) + 13, cellY(0) + 13));
    settle();
    EXPECT_EQ(game::notesOf(1, 0), 1u << 3);
    // Ctrl+digit notes without the mode, and the mode off enters answers.
    command(ID_NOTES_MODE);
    EXPECT_FALSE(view->notesMode());
    EXPECT_EQ(differing(shown(), plain, label), 0);
    cursorTo(0, 0);
    key(Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(game::notesOf(0, 0), 1u << 6);
    key(Qt::Key_7);
    EXPECT_EQ(g_board[0][0].code, ANSWER_BASE + 7);
    // Ctrl+Z takes back the answer; the note comes back with it.
    command(ID_EDIT_UNDO);
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(game::notesOf(0, 0), 1u << 6);
}

// F3 and F2 ask before the player's answers or notes go; "no" keeps
// everything, "yes" goes on, and Ctrl+Z brings the game back. The buttons
// never ask.
TEST_F(NotesView, KeysThatLoseWorkAskFirst)
{
    start(PUZZLE);
    cursorTo(0, 0);
    key(Qt::Key_4);
    key(Qt::Key_5, Qt::ControlModifier);  // a note at (0, 0) is gone with the answer; another:
    cursorTo(1, 0);
    key(Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(g_mode, MODE_ANSWERING);
    const StateCopy played = StateCopy::take();

    answerYes = false;
    key(Qt::Key_F3);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(played.differences(StateCopy::take()), "");
    EXPECT_EQ(game::notesOf(1, 0), 1u << 4);

    answerYes = true;
    key(Qt::Key_F3);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_FALSE(game::anyNotes());
    command(ID_EDIT_UNDO);
    EXPECT_EQ(played.differences(StateCopy::take()), "");
    EXPECT_EQ(game::notesOf(1, 0), 1u << 4);
    command(ID_EDIT_REDO);
    EXPECT_EQ(g_mode, MODE_ANSWER);

    // F2 would now run the automatic answer over a game in play: asked.
    answerYes = false;
    key(Qt::Key_F2);
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    answerYes = true;
    key(Qt::Key_F2);
    EXPECT_EQ(g_mode, MODE_SOLVED);
    command(ID_EDIT_UNDO);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_status, STATUS_NONE);

    // A fresh puzzle: F2 and F3 ask nothing, and nor does the mouse.
    start(PUZZLE);
    questions.clear();
    key(Qt::Key_F2);
    EXPECT_EQ(g_mode, MODE_SOLVED);
    key(Qt::Key_F3);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    cursorTo(0, 0);
    key(Qt::Key_4);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, QPoint(columnX(g_size) + 50, LOWER_BUTTON_Y + 17));
    settle();
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_TRUE(questions.empty());
}

// The tint and the rings show nothing until chosen; chosen, the tint lies on
// the cells of the digit lit and the rings on both cells of a repeat.
TEST_F(NotesView, TintAndClashesOnlyOnceChosen)
{
    g_diagonal = 1;
    start(PUZZLE);
    play::selectDigit(6);
    settle();
    const QImage plain = shown();
    EXPECT_EQ(differing(plain, picture(), plain.rect()), 0) << "nothing of ours is drawn by default";

    view->setSameDigitTint(true);
    settle();
    const QImage tinted = shown();
    int litCells = 0;
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r) {
            const bool six = digitOf(g_board[c][r].code) == 6;
            litCells += six;
            EXPECT_EQ(differing(tinted, plain, tile(c, r)) > 0, six) << c << "," << r;
        }
    EXPECT_GT(litCells, 0);
    view->setSameDigitTint(false);
    settle();

    // A digit that already stands on the main diagonal, entered in another
    // of its cells: the press checks only row, column and box, so it stands.
    int cell = -1, digit = 0;
    for (int d = 1; d <= 9 && cell < 0; ++d) {
        int at = -1;
        for (int i = 0; i < 9; ++i)
            if (digitOf(g_board[i][i].code) == d)
                at = i;
        if (at < 0)
            continue;
        play::selectDigit(d);
        for (int i = 0; i < 9 && cell < 0; ++i)
            if (isEmpty(g_board[i][i].code) && !digitConflicts(i, i))
                cell = i, digit = d;
    }
    ASSERT_GE(cell, 0);
    int first = -1;
    for (int i = 0; i < 9; ++i)
        if (digitOf(g_board[i][i].code) == digit)
            first = i;
    view->setShowClashes(true);
    settle();
    EXPECT_EQ(differing(shown(), plain, plain.rect()), 0) << "no repeat yet";
    cursorTo(cell, cell);
    key(Qt::Key_0 + digit);
    ASSERT_EQ(g_board[cell][cell].code, ANSWER_BASE + digit);
    const QImage ringed = shown();
    EXPECT_GT(differing(ringed, picture(), tile(first, first)), 0);
    EXPECT_GT(differing(ringed, picture(), tile(cell, cell)), 0);
    save(ringed, "clash-9x9-100.png");
    view->setShowClashes(false);
    settle();
    EXPECT_EQ(differing(shown(), picture(), tile(first, first)), 0);
}

}  // namespace
