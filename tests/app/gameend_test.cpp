// SPDX-License-Identifier: MIT
// The end of a game in the real main window: the box for a full board, right
// or wrong, at both sizes and with the diagonal rule, and what its buttons
// run; the play clock standing still while the window is not in use; the
// clock in the title only when chosen.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/gameend.h"
#include "play/texts.h"
#include "solver/solver.h"
#include "support/grids.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

using play::PlayClock;

// A grid's digits as a puzzle with the last two cells of its last row empty.
PuzzleLine lastTwoEmpty(const Grid& g)
{
    PuzzleLine p;
    p.boxSize = g.b;
    for (int c = 0; c < g.n; ++c)
        for (int r = 0; r < g.n; ++r)
            p.digit[c][r] = r == g.n - 1 && c >= g.n - 2 ? 0 : static_cast<uint8_t>(g.digit[c][r]);
    return p;
}

bool diagonalsWhole(const Grid& g)
{
    unsigned main = 0, anti = 0;
    for (int k = 0; k < g.n; ++k) {
        main |= 1u << g.digit[k][k];
        anti |= 1u << g.digit[k][g.n - 1 - k];
    }
    const unsigned all = (1u << (g.n + 1)) - 2;
    return main == all && anti == all;
}

class GameEndApp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        view->setPrompts({});
        frame->setSaveQuestion([] { return CMainFrame::SaveAnswer::Discard; });
        frame->setNewPuzzleQuestion([this] {
            ++newPuzzleAsked;
            return std::optional<NewPuzzleChoice>();
        });
        view->setClockSource([this] { return now; });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    bool stillFor(PlayClock::Hold hold)
    {
        return QTest::qWaitFor([this, hold] { return view->playClock().held(hold); });
    }
    int64_t now = 1'000'000;
    int newPuzzleAsked = 0;
};

TEST_F(GameEndApp, BoxForAFullBoardRightOrWrongAtBothSizesAndWithTheDiagonalRule)
{
    struct Case {
        const char* what;
        int box;
        bool rule;       // the diagonal rule is on
        bool gridWhole;  // the grid's diagonals hold every digit
        bool swapped;    // two givens of the first row swapped: two columns repeat
        bool right;
    };
    const Case cases[] = {
        {"9x9 right", 3, false, false, false, true},
        {"9x9 wrong", 3, false, false, true, false},
        {"16x16 right", 4, false, false, false, true},
        {"16x16 wrong", 4, false, false, true, false},
        {"9x9 diagonal right", 3, true, true, false, true},
        {"9x9 diagonal wrong: a diagonal repeats", 3, true, false, false, false},
        {"16x16 diagonal right", 4, true, true, false, true},
    };
    std::mt19937 rng(2029);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame->routeCommand(c.rule ? ID_DIAGONAL_ON : ID_DIAGONAL_OFF);
        Grid g = makeGrid(c.box, rng, c.gridWhole);
        while (!c.gridWhole && diagonalsWhole(g))
            g = makeGrid(c.box, rng);
        if (c.swapped)
            std::swap(g.digit[0][0], g.digit[1][0]);
        const PuzzleLine puzzle = lastTwoEmpty(g);
        play(puzzle);
        const int n = g.n;
        now += 1000;
        enter(n - 2, n - 1, g.digit[n - 2][n - 1]);  // the clock starts
        now += 83'000;
        QString title, text;
        QStringList buttons;
        const int answered = modalsAnswered;
        answerNextModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), QStringLiteral("gameEnd"));
            title = box->windowTitle();
            text = box->text();
            for (QAbstractButton* b : box->buttons())
                buttons << b->objectName();
            box->findChild<QPushButton*>(c.right ? QStringLiteral("newPuzzle") : QStringLiteral("check"))->click();
        });
        const int asked = newPuzzleAsked;
        enter(n - 1, n - 1, g.digit[n - 1][n - 1]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modalsAnswered == answered + 1; }));
        buttons.sort();
        if (c.right) {
            const PuzzleRating r = ratePuzzle(puzzle, c.rule, false);
            ASSERT_EQ(r.status, STATUS_SOLVED);
            EXPECT_EQ(title, u(apptexts::GAME_DONE_TITLE));
            EXPECT_EQ(text, u(apptexts::GAME_DONE).arg(QStringLiteral("1:23")).arg(u(texts::starsFor(r.difficulty))));
            EXPECT_EQ(buttons, (QStringList{QStringLiteral("close"), QStringLiteral("newPuzzle")}));
            EXPECT_EQ(newPuzzleAsked, asked + 1) << "the new-puzzle dialog";
        } else {
            EXPECT_EQ(title, u(apptexts::GAME_WRONG_TITLE));
            EXPECT_EQ(text, u(apptexts::GAME_WRONG));
            EXPECT_EQ(buttons, (QStringList{QStringLiteral("check"), QStringLiteral("close")}));
            EXPECT_EQ(newPuzzleAsked, asked);
            // The answer check ran: it said what F4 says.
            const std::string said = view->lastAidMessage();
            EXPECT_FALSE(said.empty());
            frame->routeCommand(ID_AID_CHECK);
            EXPECT_EQ(view->lastAidMessage(), said);
        }
        // As a window manager does once the box has gone.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
}

// The clock counts one second before and one after the window is away for
// five; each way of being away keeps those five out.
TEST_F(GameEndApp, ClockStandsStillWhileTheWindowIsNotInUse)
{
    QWidget other;
    other.resize(200, 100);
    const auto backToFrame = [this] {
        frame->activateWindow();
        return QTest::qWaitForWindowActive(frame);
    };
    struct Case {
        const char* what;
        std::function<void(int64_t)> away;
    };
    const Case cases[] = {
        {"another window active",
         [&](int64_t ms) {
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             ASSERT_TRUE(stillFor(PlayClock::INACTIVE));
             now += ms;
             other.hide();
             ASSERT_TRUE(backToFrame());
         }},
        {"minimised",
         [&](int64_t ms) {
             frame->showMinimized();
             ASSERT_TRUE(stillFor(PlayClock::MINIMISED));
             now += ms;
             frame->showNormal();
             ASSERT_TRUE(backToFrame());
         }},
        {"a dialog of ours",
         [&](int64_t ms) {
             answerNextModal([&, ms](QWidget* modal) {
                 EXPECT_TRUE(stillFor(PlayClock::DIALOG));
                 now += ms;
                 modal->close();
             });
             frame->routeCommand(ID_HELP_KEYS);
             ASSERT_TRUE(backToFrame());
         }},
        {"the pause key",
         [&](int64_t ms) {
             QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
             ASSERT_TRUE(view->playClock().held(PlayClock::KEY));
             now += ms;
             QTest::keyClick(frame, Qt::Key_Pause);
         }},
        {"a solution count",
         [&](int64_t ms) {
             frame->routeCommand(ID_AID_COUNT);
             ASSERT_TRUE(view->isBusy());
             now += ms;
             ASSERT_TRUE(QTest::qWaitFor([this] { return !view->isBusy(); }));
         }},
    };
    std::mt19937 rng(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Grid g = makeGrid(3, rng);
        play(lastTwoEmpty(g));
        enter(7, 8, g.digit[7][8]);
        ASSERT_TRUE(view->playClock().running());
        now += 1000;
        c.away(5000);
        now += 1000;
        QApplication::processEvents();
        EXPECT_EQ(view->playTime(), 2000);
    }
}

// The title is the window's own until the clock is chosen, and again once it
// is not; the board's pixels never change with it.
TEST_F(GameEndApp, ClockInTheTitleOnlyWhenChosen)
{
    const QString own = frame->windowTitle();
    std::mt19937 rng(3);
    const Grid g = makeGrid(3, rng);
    play(lastTwoEmpty(g));
    enter(7, 8, g.digit[7][8]);
    now += 65'000;
    frame->routeCommand(ID_CLOCK_PAUSE);
    QApplication::processEvents();
    EXPECT_EQ(frame->windowTitle(), own);
    const QImage board = view->grab().toImage();

    frame->routeCommand(ID_SHOW_CLOCK);
    EXPECT_TRUE(storedPlaySetting(ID_SHOW_CLOCK));
    EXPECT_EQ(frame->windowTitle(), own + QStringLiteral(" — 1:05") + u(apptexts::CLOCK_PAUSED));
    frame->routeCommand(ID_CLOCK_PAUSE);
    EXPECT_EQ(frame->windowTitle(), own + QStringLiteral(" — 1:05"));
    EXPECT_EQ(view->grab().toImage(), board);

    frame->routeCommand(ID_SHOW_CLOCK);
    EXPECT_FALSE(storedPlaySetting(ID_SHOW_CLOCK));
    EXPECT_EQ(frame->windowTitle(), own);
}

}  // namespace
