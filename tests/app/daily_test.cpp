// SPDX-License-Identifier: MIT
// The puzzle of the day from the File menu and Ctrl+T: its dialog shows the
// date and the weekday's stars, and the window enters the very puzzle that
// dolkamine-cli generate --daily prints for that date, size and rule.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "app/newpuzzle.h"
#include "board/puzzleline.h"
#include "play/play.h"
#include "play/texts.h"
#include "support/statecopy.h"

#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <string>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

class Daily : public AppTest {
protected:
    void SetUp() override
    {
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

    // An answer entered on a puzzle in play: the board counts as changed.
    void boardInPlay()
    {
        play::selectDigit(5);
        play::enterDigit(0, 0);
        play::pressLowerButton();  // answer mode
        play::selectDigit(3);
        play::enterDigit(1, 0);
        QApplication::processEvents();
        ASSERT_TRUE(frame->isBoardChanged());
    }

    int saveQuestions = 0;
    CMainFrame::SaveAnswer saveAnswer = CMainFrame::SaveAnswer::Discard;
};

// What the command-line program prints for the day, size and rule.
std::string cliDailyLine(const char* date, int boxSize, bool diagonal)
{
    QStringList args{QStringLiteral("generate"), QStringLiteral("--daily"), QString::fromLatin1(date),
                     QStringLiteral("--size"), boxSize == 4 ? QStringLiteral("16") : QStringLiteral("9")};
    if (diagonal)
        args << QStringLiteral("--diagonal");
    QProcess cli;
    cli.start(QStringLiteral(DOLKAMINE_CLI), args);
    EXPECT_TRUE(cli.waitForFinished(120000)) << DOLKAMINE_CLI;
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return cli.readAllStandardOutput().trimmed().toStdString();
}

TEST_F(Daily, MenuItemAndCtrlTEnterTheCommandLinesPuzzleOfTheDay)
{
    struct Case {
        const char* date;
        int boxSize;
        bool diagonal;
        bool byKey;
        bool inPlay;        // a changed board: the save question comes first
        const char* shown;  // the date as the dialog words it
    };
    const Case cases[] = {
        {"2026-01-05", 3, false, false, true, "2026年1月5日（月）"},
        {"2026-01-09", 3, true, true, false, "2026年1月9日（金）"},
        {"2026-01-06", 4, false, false, false, "2026年1月6日（火）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + std::to_string(c.boxSize * c.boxSize) +
                     (c.diagonal ? " diagonal" : "") + (c.byKey ? " Ctrl+T" : " menu"));
        setBoard(c.boxSize, c.diagonal);
        if (c.inPlay) {
            ASSERT_NO_FATAL_FAILURE(boardInPlay());
        }
        CalendarDate date;
        ASSERT_TRUE(parseCalendarDate(c.date, date));
        frame->setDailyDate(date);
        QString title, board, shownDate, stars;
        answerNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            board = modal->findChild<QLabel*>(QStringLiteral("board"))->text();
            shownDate = modal->findChild<QLabel*>(QStringLiteral("date"))->text();
            stars = modal->findChild<QLabel*>(QStringLiteral("stars"))->text();
            modal->findChild<QPushButton*>(QStringLiteral("IDOK"))->click();
        });
        const int answered = modalsAnswered, asked = saveQuestions;
        if (c.byKey) {
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            QTest::keyClick(frame, Qt::Key_T, Qt::ControlModifier);
        } else {
            frame->commandAction(ID_FILE_DAILY)->trigger();
        }
        EXPECT_EQ(modalsAnswered, answered + 1);
        EXPECT_EQ(saveQuestions, asked + (c.inPlay ? 1 : 0));
        EXPECT_EQ(title, u(apptexts::DAILY_TITLE));
        EXPECT_TRUE(board.contains(u(c.boxSize == 4 ? apptexts::NEW_PUZZLE_SIZE_16 : apptexts::NEW_PUZZLE_SIZE_9)));
        EXPECT_TRUE(
            board.contains(u(c.diagonal ? apptexts::NEW_PUZZLE_DIAGONAL_ON : apptexts::NEW_PUZZLE_DIAGONAL_OFF)));
        EXPECT_EQ(shownDate, u(c.shown));
        EXPECT_EQ(stars, u(texts::STARS[dailyStars(date) - 1]));

        QPointer<CPuzzleMaker> maker = frame->puzzleMaker();
        ASSERT_FALSE(maker.isNull());
        // Should it run long, its progress dialog names the day and its stars.
        EXPECT_EQ(maker->progressDialog()->windowTitle(), u(apptexts::DAILY_TITLE));
        EXPECT_TRUE(maker->progressDialog()->labelText().startsWith(u(c.shown) + u("　") + stars))
            << maker->progressDialog()->labelText().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
        QApplication::processEvents();
        EXPECT_EQ(g_mode, MODE_ANSWER);
        EXPECT_EQ(g_historyLen, 0);
        EXPECT_EQ(g_diagonal, c.diagonal ? 1 : 0);
        EXPECT_EQ(formatPuzzleLine(boardDigits()), cliDailyLine(c.date, c.boxSize, c.diagonal));
    }
}

// The dialog cancelled, or the save question answered with Cancel, starts
// nothing and leaves the board as it was.
TEST_F(Daily, CancelLeavesTheBoardAlone)
{
    for (const bool atSaveQuestion : {false, true}) {
        SCOPED_TRACE(atSaveQuestion ? "save question" : "dialog");
        ASSERT_NO_FATAL_FAILURE(boardInPlay());
        const StateCopy before = StateCopy::take();
        saveAnswer = CMainFrame::SaveAnswer::Cancel;
        answerNextModal([&](QWidget* modal) {
            modal->findChild<QPushButton*>(atSaveQuestion ? QStringLiteral("IDOK") : QStringLiteral("IDCANCEL"))
                ->click();
        });
        const int asked = saveQuestions;
        frame->routeCommand(ID_FILE_DAILY);
        EXPECT_EQ(saveQuestions, asked + (atSaveQuestion ? 1 : 0));
        EXPECT_EQ(frame->puzzleMaker(), nullptr);
        QApplication::processEvents();
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
}

}  // namespace
