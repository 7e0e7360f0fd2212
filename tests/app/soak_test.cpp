// SPDX-License-Identifier: MIT
// A long random session on the real main window: presses anywhere on the
// board window and the menu commands (the size dialog answered at random, the
// file dialogs by the test), checking after every step that each program-wide
// variable is within its limits and that the paint ran. Seeded, so a failure
// repeats; the step and the action are printed with it.
#include "app/apptest.h"

#include "paint/layout.h"

#include <QTemporaryDir>
#include <QTest>

#include <random>
#include <string>
#include <vector>

namespace {

// What is wrong with the state, or empty.
std::string outOfLimits()
{
    std::string e;
    auto check = [&e](bool ok, const std::string& what) {
        if (!ok)
            e += (e.empty() ? "" : "; ") + what;
    };
    check(g_boxSize == 3 || g_boxSize == 4, "g_boxSize " + std::to_string(g_boxSize));
    check(g_size == g_boxSize * g_boxSize, "g_size " + std::to_string(g_size));
    check(g_mode <= MODE_SOLVED, "g_mode " + std::to_string(g_mode));
    check(g_status <= STATUS_SOLVED, "g_status " + std::to_string(g_status));
    check(g_digit >= 1 && g_digit <= g_size, "g_digit " + std::to_string(g_digit));
    check(g_paintPhase == PAINT_STEADY, "g_paintPhase after the paint " + std::to_string(g_paintPhase));
    check(g_resizePending == 0, "g_resizePending after the paint " + std::to_string(g_resizePending));
    check(g_diagonal == 0 || g_diagonal == 1, "g_diagonal " + std::to_string(g_diagonal));
    check(g_historyLen < HISTORY_CAPACITY, "g_historyLen " + std::to_string(g_historyLen));
    check(g_remaining >= 0 && g_remaining <= 256, "g_remaining " + std::to_string(g_remaining));
    if (g_status == STATUS_MULTIPLE)
        check(g_altDigit >= 1 && g_altDigit <= g_size && g_altCol >= 0 && g_altCol < g_size && g_altRow >= 0 &&
                  g_altRow < g_size,
              "second-solution cell");
    const int n = g_size <= MAX_SIZE ? g_size : MAX_SIZE;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const int code = g_board[c][r].code;
            const bool valid = code == 0 || (code > GIVEN_BASE && code <= GIVEN_BASE + n) ||
                               (code > ANSWER_BASE && code <= ANSWER_BASE + n);
            check(valid, "code " + std::to_string(code) + " at " + std::to_string(c) + "," + std::to_string(r));
            for (int d = 1; d <= n; ++d)
                check(g_board[c][r].mark[d] <= MARK_PLACED, "mark at " + std::to_string(c) + "," + std::to_string(r));
        }
    // While answering, each move that can be taken back names a cell of the
    // board and a digit of its size. (Elsewhere the count may outlive its
    // records: a size change empties the records and keeps the count, and
    // answer mode starts by setting it to 0.)
    for (int h = 0; g_mode == MODE_ANSWERING && h < g_historyLen; ++h) {
        const bool removal = g_historyCol[h] >= REMOVAL_OFFSET;
        const int col = g_historyCol[h] - (removal ? REMOVAL_OFFSET : 0);
        const int row = g_historyRow[h] - (removal ? REMOVAL_OFFSET : 0);
        check(col < n && row >= 0 && row < n && g_historyDigit[h] >= 1 && g_historyDigit[h] <= n,
              "history entry " + std::to_string(h));
    }
    return e;
}

using Soak = AppTest;

TEST_F(Soak, TenThousandPressesAndMenuCommandsKeepEveryVariableInItsLimits)
{
    std::mt19937 rng(20261215);
    auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string dataPath = dir.filePath(QStringLiteral("soak.dlk")).toStdString();
    const std::string textPath = dir.filePath(QStringLiteral("soak.txt")).toStdString();
    const std::string missingPath = dir.filePath(QStringLiteral("missing.dlk")).toStdString();

    ViewPrompts prompts;
    prompts.confirmSizeChange = [&] { return below(2) ? IDOK : IDCANCEL; };
    prompts.askPath = [&](FileCommand c) -> std::optional<std::string> {
        if (below(8) == 0)
            return std::nullopt;  // cancelled
        switch (c) {
        case FileCommand::LoadData: return below(4) ? dataPath : missingPath;
        case FileCommand::SaveData: return dataPath;
        case FileCommand::SaveText: return textPath;
        }
        return std::nullopt;
    };
    int failedWrites = 0;
    prompts.reportWriteFailure = [&](FileCommand, const std::string&, const std::string&) { ++failedWrites; };
    view->setPrompts(prompts);
    // The new-puzzle dialog (ours) is cancelled: the command keeps the board.
    frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>(); });

    const std::vector<unsigned> commands = {ID_SIZE_9,         ID_SIZE_16,   ID_DIAGONAL_OFF, ID_DIAGONAL_ON,
                                            ID_FILE_NEW,       ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_SAVE,
                                            ID_FILE_SAVE_TEXT, ID_EDIT_UNDO, ID_EDIT_PASTE,   ID_NEXT_PANE};
    int presses = 0, sent = 0, paints = 0, modesSeen = 0;
    for (int step = 0; step < 10000; ++step) {
        std::string action;
        const int paintsBefore = view->screen().paintCount();
        if (below(100) < 92) {
            // Mostly where something is (board, digit bar, buttons), now and
            // then anywhere in the client area, boundary lines included.
            const int n = g_size;
            const QPoint p = below(5) ? QPoint(below(27 * n + 260), below(27 * n + 100))
                                      : QPoint(below(CScreen::MIN_WIDTH), below(CScreen::MIN_HEIGHT));
            const Qt::MouseButton button = below(4) ? Qt::LeftButton : Qt::RightButton;
            action = std::string(button == Qt::LeftButton ? "left" : "right") + " press at " + std::to_string(p.x()) +
                     "," + std::to_string(p.y());
            QTest::mousePress(view, button, Qt::NoModifier, p);
            // An automatic answer runs on a thread of its own: wait for it.
            view->waitForSolve();
            QTest::mouseRelease(view, button, Qt::NoModifier, p);
            ++presses;
        } else {
            const unsigned id = commands[static_cast<size_t>(below(static_cast<int>(commands.size())))];
            action = "command " + std::to_string(id);
            frame->routeCommand(id);
            ++sent;
        }
        const bool invalid = !view->screen().invalidRegion().isEmpty();
        QApplication::processEvents();
        modesSeen |= 1 << g_mode;
        const std::string wrong = outOfLimits();
        ASSERT_EQ(wrong, "") << "step " << step << ", " << action;
        ASSERT_TRUE(view->screen().invalidRegion().isEmpty()) << "step " << step << ", " << action;
        if (invalid) {
            ASSERT_GT(view->screen().paintCount(), paintsBefore) << "step " << step << ", " << action;
            ++paints;
        }
        // The banner's band is teal after every paint.
        ASSERT_EQ(view->screen().image().pixel(2, 2), qRgb(0, 128, 128)) << "step " << step << ", " << action;
    }
    // The session went through every mode and both sizes' worth of actions.
    EXPECT_EQ(modesSeen, 0b1111);
    EXPECT_GT(presses, 9000);
    EXPECT_GT(sent, 500);
    EXPECT_GT(paints, 1000);
    EXPECT_EQ(failedWrites, 0);
}

}  // namespace
