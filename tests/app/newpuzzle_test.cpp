// SPDX-License-Identifier: MIT
// Our new-puzzle command: the dialog from the File menu and Ctrl+N, the
// remembered choice, the puzzle made off the window's thread landing in answer
// mode, a cancel and a time budget used up leaving the board alone.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "app/newpuzzle.h"
#include "gen/counter.h"
#include "play/play.h"
#include "play/texts.h"
#include "support/statecopy.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class NewPuzzle : public AppTest {
protected:
    void SetUp() override
    {
        // The remembered choice goes to a settings folder of the test's own.
        ASSERT_TRUE(settingsDir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings(QStringLiteral("dolkamine"), QStringLiteral("dolkamine")).clear();
        AppTest::SetUp();
        ViewPrompts prompts;
        prompts.confirmSizeChange = [] { return IDOK; };
        view->setPrompts(prompts);
        frame->setSaveQuestion([this] {
            ++saveQuestions;
            return saveAnswer;
        });
    }

    void setBoard(int boxSize, bool diagonal)
    {
        frame->routeCommand(boxSize == 4 ? ID_SIZE_16 : ID_SIZE_9);
        frame->routeCommand(diagonal ? ID_DIAGONAL_ON : ID_DIAGONAL_OFF);
        QApplication::processEvents();
    }

    // A board in the middle of answering: givens, answers, history, a redo
    // record, a status and digit 2 selected.
    void boardInPlay()
    {
        play::selectDigit(5);
        play::enterDigit(0, 0);
        play::pressLowerButton();  // answer mode
        play::selectDigit(3);
        play::enterDigit(1, 0);
        play::selectDigit(4);
        play::enterDigit(2, 0);
        play::undo();
        play::selectDigit(2);
        g_status = STATUS_CONFLICT;
        view->InvalidateRect(nullptr, false);
        QApplication::processEvents();
        ASSERT_TRUE(play::canRedo());
        ASSERT_TRUE(frame->isBoardChanged());
    }

    // Starts a long search (16x16 with the diagonal rule at five stars) on a
    // board in play (before: that board); its progress dialog is not shown
    // yet.
    void startLongSearch(std::optional<StateCopy>& before, QPointer<CPuzzleMaker>& maker, QProgressDialog*& progress)
    {
        setBoard(4, true);
        boardInPlay();
        before = StateCopy::take();
        frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>({5, Symmetry::None}); });
        // A seed whose diagonal 16 x 16 five-star puzzle takes seconds on any
        // number of processors (its first grid gives nothing; over 3 s of
        // processor time on one thread): a random one now and then gave its
        // puzzle before the test could cancel it.
        frame->setNewPuzzleSeed(6);
        frame->routeCommand(ID_FILE_NEW);
        maker = frame->puzzleMaker();
        ASSERT_FALSE(maker.isNull());
        progress = maker->progressDialog();
        ASSERT_NE(progress, nullptr);
        ASSERT_FALSE(progress->isVisible()) << "not for a search that ends at once";
    }

    // Waits until the job started by the last command has ended and its
    // result has been handled.
    void waitForPuzzle()
    {
        QPointer<CPuzzleMaker> maker = frame->puzzleMaker();
        ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
        QApplication::processEvents();
    }

    // Runs answer(window) once the modal window named name is open (the
    // progress dialog, itself modal, is passed over).
    void answerModalNamed(const QString& name, std::function<void(QWidget*)> answer)
    {
        QObject::connect(&modalTimer_, &QTimer::timeout, [this, name, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible() && modal->objectName() == name) {
                modalTimer_.stop();
                ++modalsAnswered;
                answer(modal);
            }
        });
        modalTimer_.start(0);
    }

    int saveQuestions = 0;
    CMainFrame::SaveAnswer saveAnswer = CMainFrame::SaveAnswer::Discard;

private:
    QTemporaryDir settingsDir_;
    QTimer modalTimer_;
};

// The dialog, opened by the menu item and by Ctrl+N, names the current size
// and diagonal rule; cancelled, it changes nothing.
TEST_F(NewPuzzle, MenuItemAndCtrlNOpenTheDialogNamingTheSettings)
{
    struct Case {
        int boxSize;
        bool diagonal;
        bool byKey;
        const char* size;
        const char* rule;
    };
    const Case cases[] = {
        {3, false, false, apptexts::NEW_PUZZLE_SIZE_9, apptexts::NEW_PUZZLE_DIAGONAL_OFF},
        {3, true, true, apptexts::NEW_PUZZLE_SIZE_9, apptexts::NEW_PUZZLE_DIAGONAL_ON},
        {4, false, true, apptexts::NEW_PUZZLE_SIZE_16, apptexts::NEW_PUZZLE_DIAGONAL_OFF},
        {4, true, false, apptexts::NEW_PUZZLE_SIZE_16, apptexts::NEW_PUZZLE_DIAGONAL_ON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.boxSize) + (c.diagonal ? " diagonal" : "") + (c.byKey ? " Ctrl+N" : " menu"));
        setBoard(c.boxSize, c.diagonal);
        const StateCopy before = StateCopy::take();
        QString title, board;
        answerNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("board")))
                board = label->text();
            modal->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
        });
        const int answered = modalsAnswered;
        if (c.byKey) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
        } else {
            frame->commandAction(ID_FILE_NEW)->trigger();
        }
        EXPECT_EQ(modalsAnswered, answered + 1);
        EXPECT_EQ(title, u(apptexts::NEW_PUZZLE_TITLE));
        EXPECT_TRUE(board.contains(u(c.size))) << board.toStdString();
        EXPECT_TRUE(board.contains(u(c.rule))) << board.toStdString();
        EXPECT_EQ(frame->puzzleMaker(), nullptr);
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
    EXPECT_EQ(saveQuestions, 0);
}

// The choice made with OK is offered the next time; a value the settings
// file should not hold gives the first-time choice.
TEST_F(NewPuzzle, TheChoiceIsRemembered)
{
    EXPECT_EQ(rememberedNewPuzzleChoice().stars, 3);
    EXPECT_EQ(rememberedNewPuzzleChoice().symmetry, Symmetry::None);
    answerNextModal([](QWidget* modal) {
        auto* stars = modal->findChild<QComboBox*>(QStringLiteral("stars"));
        auto* symmetry = modal->findChild<QComboBox*>(QStringLiteral("symmetry"));
        ASSERT_EQ(stars->count(), 5);
        ASSERT_EQ(symmetry->count(), 5);
        EXPECT_EQ(stars->currentText(), u(texts::STARS[2]));
        stars->setCurrentIndex(0);
        symmetry->setCurrentIndex(3);
        modal->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
    });
    frame->routeCommand(ID_FILE_NEW);
    waitForPuzzle();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(rememberedNewPuzzleChoice().stars, 1);
    EXPECT_EQ(rememberedNewPuzzleChoice().symmetry, Symmetry::Mirror);
    QString stars, symmetry;
    answerNextModal([&](QWidget* modal) {
        stars = modal->findChild<QComboBox*>(QStringLiteral("stars"))->currentText();
        symmetry = modal->findChild<QComboBox*>(QStringLiteral("symmetry"))->currentText();
        modal->findChild<QPushButton*>(QStringLiteral("IDCANCEL"))->click();
    });
    frame->routeCommand(ID_FILE_NEW);
    EXPECT_EQ(stars, u(texts::STARS[0]));
    EXPECT_EQ(symmetry, u(apptexts::NEW_PUZZLE_SYMMETRIES[3]));

    QSettings settings(QStringLiteral("dolkamine"), QStringLiteral("dolkamine"));
    settings.setValue(QStringLiteral("newPuzzle/stars"), 6);
    settings.setValue(QStringLiteral("newPuzzle/symmetry"), QStringLiteral("rot45"));
    settings.sync();
    EXPECT_EQ(rememberedNewPuzzleChoice().stars, 3);
    EXPECT_EQ(rememberedNewPuzzleChoice().symmetry, Symmetry::None);
}

// Whether the givens stand where the symmetry puts them: each given's images
// are givens too.
bool givensFollow(Symmetry symmetry, const PuzzleLine& p)
{
    const int m = p.boxSize * p.boxSize - 1;
    for (int c = 0; c <= m; ++c)
        for (int r = 0; r <= m; ++r) {
            const bool given = p.digit[c][r] != 0;
            auto same = [&](int c2, int r2) { return (p.digit[c2][r2] != 0) == given; };
            switch (symmetry) {
            case Symmetry::None: break;
            case Symmetry::Rotate180:
                if (!same(m - c, m - r))
                    return false;
                break;
            case Symmetry::Rotate90:
                if (!same(m - r, c))
                    return false;
                break;
            case Symmetry::Mirror:
                if (!same(m - c, r))
                    return false;
                break;
            case Symmetry::Diagonals:
                if (!same(r, c) || !same(m - r, m - c))
                    return false;
                break;
            }
        }
    return true;
}

// A 9x9 puzzle made from a board in play: the save question first, then a
// new puzzle in answer mode with nothing left of the old one; it has one
// solution, its givens follow the symmetry, and the automatic answer gives the
// stars asked for.
TEST_F(NewPuzzle, MadePuzzleLandsInAnswerModeWithTheStarsAskedFor)
{
    struct Case {
        int stars;
        Symmetry symmetry;
        bool diagonal;
    };
    const Case cases[] = {
        {1, Symmetry::None, false},  {3, Symmetry::Rotate180, false}, {5, Symmetry::Diagonals, false},
        {2, Symmetry::Mirror, true}, {4, Symmetry::Rotate90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars, " + symmetryName(c.symmetry) +
                     (c.diagonal ? ", diagonal" : ""));
        setBoard(3, c.diagonal);
        boardInPlay();
        const int asked = saveQuestions;
        frame->setNewPuzzleQuestion([&c] { return std::optional<NewPuzzleChoice>({c.stars, c.symmetry}); });
        frame->routeCommand(ID_FILE_NEW);
        EXPECT_EQ(saveQuestions, asked + 1);
        waitForPuzzle();
        EXPECT_EQ(g_mode, MODE_ANSWER);
        EXPECT_EQ(g_historyLen, 0);
        EXPECT_FALSE(play::canRedo());
        EXPECT_EQ(g_status, STATUS_NONE);
        EXPECT_EQ(g_digit, 1);
        EXPECT_EQ(g_diagonal, c.diagonal ? 1 : 0);
        const PuzzleLine puzzle = boardDigits();
        ASSERT_EQ(puzzle.boxSize, 3);
        int givens = 0;
        for (int col = 0; col < 9; ++col)
            for (int row = 0; row < 9; ++row) {
                EXPECT_TRUE(isEmpty(g_board[col][row].code) || isGiven(g_board[col][row].code)) << col << "," << row;
                givens += isGiven(g_board[col][row].code);
            }
        EXPECT_GE(givens, 17);
        EXPECT_TRUE(givensFollow(c.symmetry, puzzle)) << formatPuzzleLine(puzzle);
        EXPECT_EQ(countSolutions(puzzle, c.diagonal).count, 1) << formatPuzzleLine(puzzle);
        // The window shows it: the paint ran and left nothing to do.
        EXPECT_TRUE(view->screen().invalidRegion().isEmpty());
        play::autoSolve();
        EXPECT_EQ(g_status, STATUS_SOLVED) << formatPuzzleLine(puzzle);
        EXPECT_EQ(starCount(g_difficulty), c.stars) << formatPuzzleLine(puzzle);
    }
}

// The save question answered with Cancel starts nothing.
TEST_F(NewPuzzle, CancelledSaveQuestionStartsNothing)
{
    boardInPlay();
    const StateCopy before = StateCopy::take();
    saveAnswer = CMainFrame::SaveAnswer::Cancel;
    frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>({1, Symmetry::None}); });
    frame->routeCommand(ID_FILE_NEW);
    EXPECT_EQ(saveQuestions, 1);
    EXPECT_EQ(frame->puzzleMaker(), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

// A long search (16x16 with the diagonal rule at five stars): the progress
// dialog shows over the window, the event loop keeps running (a timer fires),
// the board is not touched, and Cancel stops the generator and changes nothing.
TEST_F(NewPuzzle, CancelStopsTheSearchAndTheWindowKeepsRunning)
{
    std::optional<StateCopy> start;
    QPointer<CPuzzleMaker> maker;
    QProgressDialog* progress = nullptr;
    ASSERT_NO_FATAL_FAILURE(startLongSearch(start, maker, progress));
    const StateCopy& before = *start;
    ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->isVisible(); }, 5000));
    EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
    EXPECT_EQ(progress->maximum(), 0);  // a busy bar

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    // The window's own timers keep running while the search goes on.
    EXPECT_TRUE(QTest::qWaitFor([&ticks] { return ticks >= 5; }, 5000));
    ASSERT_FALSE(maker.isNull()) << "the search ended before the cancel";
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    EXPECT_TRUE(progress->labelText().contains(u("試した盤面"))) << progress->labelText().toStdString();

    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_EQ(frame->puzzleMaker(), nullptr);
    EXPECT_FALSE(progress->isVisible());
    // The generator's thread ends (at its next step) and nothing arrives.
    ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
    QApplication::processEvents();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    EXPECT_EQ(modalsAnswered, 0);
}

// Until the progress dialog shows, the program takes no mouse or key input:
// the upper button's key (F2), a digit, an undo or a click on the board made
// in that moment is dropped, and input comes back with the dialog.
TEST_F(NewPuzzle, InputWaitsUntilTheProgressDialogShows)
{
    std::optional<StateCopy> start;
    QPointer<CPuzzleMaker> maker;
    QProgressDialog* progress = nullptr;
    ASSERT_NO_FATAL_FAILURE(startLongSearch(start, maker, progress));
    const StateCopy& before = *start;
    QTest::keyClick(view, Qt::Key_F2);
    QTest::keyClick(view, Qt::Key_7);
    QTest::keyClick(frame, Qt::Key_Z, Qt::ControlModifier);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(60, 60));
    QApplication::processEvents();
    EXPECT_EQ(before.differences(StateCopy::take()), "");

    ASSERT_TRUE(QTest::qWaitFor([progress] { return progress->isVisible(); }, 5000));
    // The dialog has the input now: a click reaches its cancel.
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(frame->puzzleMaker(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
    QApplication::processEvents();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    // And the window takes keys again: F2 takes back the last move.
    QTest::keyClick(view, Qt::Key_F2);
    EXPECT_NE(before.differences(StateCopy::take()), "");
}

// A time budget used up: a message box names the stars and the seconds, and
// the board stays as it was.
TEST_F(NewPuzzle, TimeBudgetUsedUpIsToldAndChangesNothing)
{
    boardInPlay();
    const StateCopy before = StateCopy::take();
    frame->setNewPuzzleBudget(0);
    frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>({4, Symmetry::None}); });
    QString name, text;
    answerModalNamed(QStringLiteral("newPuzzleOutOfTime"), [&](QWidget* modal) {
        name = modal->objectName();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            text = box->text();
        modal->close();
    });
    frame->routeCommand(ID_FILE_NEW);
    waitForPuzzle();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(name, QStringLiteral("newPuzzleOutOfTime"));
    EXPECT_TRUE(text.contains(u(texts::STARS[3]))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("0秒"))) << text.toStdString();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

}  // namespace
