// SPDX-License-Identifier: MIT
// A fixture holding the board window on the offscreen platform, shown and
// painted once: the first paint sets up the 9 x 9 board.
#pragma once

#include <QApplication>

#include <memory>

#include "play/game.h"
#include "support/state.h"
#include "view/view.h"

class ViewTest : public StateTest {
protected:
    std::unique_ptr<CDolkamineView> view;

    void SetUp() override
    {
        StateTest::SetUp();
        game::forget();
        game::setPruneNotes(true);
        view = std::make_unique<CDolkamineView>();
        view->show();
        settle();
        ASSERT_EQ(g_size, 9) << "the first paint sets up the board";
    }
    void TearDown() override { view.reset(); }

    static void settle() { QApplication::processEvents(); }
};

// An update handler's answer (its check mark is not looked at).
class TestCmdUI : public CCmdUI {
public:
    explicit TestCmdUI(unsigned id) : CCmdUI(id) {}
    void SetCheck(int) override {}
    void Enable(bool on) override { enabled = on; }
    bool enabled = true;
};
