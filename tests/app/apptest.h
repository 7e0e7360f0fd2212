// SPDX-License-Identifier: MIT
// The real main window on Qt's offscreen platform: a fixture that starts it
// the way the program does and closes it after the test, and a helper that
// answers the next modal window (a dialog or message box) from inside its
// event loop.
#pragma once

#include "app/app.h"
#include "app/mainframe.h"
#include "app/settings.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "view/view.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "play/game.h"
#include "play/play.h"

// One application object per test program, however many files include this.
inline const auto* const appEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<CDolkamineApp>(TWO_SCREENS));

class AppTest : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        // Every test starts from the defaults (the display scale of ours),
        // with no notes and no steps of an earlier test's game.
        forgetSettings();
        game::forget();
        game::setPruneNotes(true);
        play::clearRedo();
        // No pool of ready puzzles: every new puzzle is searched for, as the
        // tests of the search expect; the pool's tests set one of their own.
        qputenv("DOLKAMINE_NO_POOL", "1");
        start({QStringLiteral("dolkamine")});
    }
    void TearDown() override
    {
        modalTimer_.reset();
        CDolkamineApp::instance()->ExitInstance();
    }

    void start(const QStringList& arguments)
    {
        ASSERT_NE(CDolkamineApp::instance(), nullptr);
        ASSERT_TRUE(CDolkamineApp::instance()->InitInstance(arguments));
        frame = CDolkamineApp::instance()->mainFrame();
        view = frame->view();
        QApplication::processEvents();  // the first paint: reset and window fit
    }

    // A left click at a point of the view, pressed and released.
    void click(QPoint p)
    {
        view->OnLButtonDown(p);
        view->OnLButtonUp();
    }
    // The digit picked on the bar, then entered in the cell by the mouse.
    void enter(int col, int row, int digit)
    {
        using namespace layout;
        click({digitBarX(g_size) + 13, digitTileY(digit) + 13});
        click({cellX(col) + 13, cellY(row) + 13});
    }
    // A puzzle in answer mode, its rating arrived.
    void play(const PuzzleLine& p)
    {
        view->enterNewPuzzle(p);
        QApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->ratingsRunning() == 0; }, 20000));
    }

    // Runs answer(modal window) as soon as a modal window is open; counts how
    // many were answered. Tries for a bounded number of event-loop turns.
    void answerNextModal(std::function<void(QWidget*)> answer)
    {
        modalTimer_ = std::make_unique<QTimer>();
        QTimer* timer = modalTimer_.get();
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && modal->isVisible()) {
                timer->stop();
                ++modalsAnswered;
                answer(modal);
            }
        });
        timer->start(0);
    }

    CMainFrame* frame = nullptr;
    CDolkamineView* view = nullptr;
    int modalsAnswered = 0;

private:
    std::unique_ptr<QTimer> modalTimer_;
};
