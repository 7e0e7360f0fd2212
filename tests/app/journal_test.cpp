// SPDX-License-Identifier: MIT
// The journal in the real window: a game closed with 保存しない comes back
// whole with --resume or 前回の続き, a running window's game is no one
// else's, a damaged or foreign journal is passed over, and a journal that
// cannot be written is said once while the game goes on.
#include "app/apptest.h"

#include "app/journalkeeper.h"
#include "io/journalfile.h"
#include "play/game.h"
#include "play/gamejournal.h"
#include "play/play.h"
#include "support/statecopy.h"
#include "view/commands.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Everything of the game the board's state leaves out, as text to compare.
std::string gameBeyondTheBoard(const CDolkamineView* v)
{
    std::string s;
    for (int c = 0; c < MAX_SIZE; ++c)
        for (int r = 0; r < MAX_SIZE; ++r)
            s += std::to_string(game::notesOf(c, r)) + ",";
    return s + " redo " + std::to_string(play::redoCount()) + " steps " + std::to_string(game::undoSteps()) + "/" +
           std::to_string(game::redoSteps()) + " clock " + std::to_string(v->playTime()) + " scale " +
           std::to_string(v->displayScale()) + " file " + v->dataPath() + " stars " + std::to_string(v->puzzleStars());
}

class Journal : public AppTest {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(journalfile::stateFolder());
        // The game of ours beside the board's state, left by an earlier test.
        play::clearRedo();
        game::forget();
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        AppTest::TearDown();
        play::clearRedo();
        game::forget();
    }

    // The program started again with arguments, from the program's start
    // values, its clock at a moment of the test's choosing.
    void restart(const QStringList& arguments)
    {
        resetProgramState();
        resetSolverState();
        play::clearRedo();
        game::forget();
        now = 0;
        start(arguments);
        view->setClockSource([this] { return now; });
    }

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(view, k, m); }

    // A 16x16 diagonal puzzle played: answers, one taken back, a note, a
    // minute on the clock, a display scale, saved to a data file and played
    // on after that.
    void playAGame()
    {
        view->setClockSource([this] { return now; });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        PuzzleLine puzzle;
        ASSERT_TRUE(parsePuzzleLine("1" + std::string(255, '.'), puzzle, nullptr));
        view->enterNewPuzzle(puzzle);
        ASSERT_TRUE(view->OnCmdMsg(ID_DIAGONAL_ON));
        ASSERT_EQ(g_diagonal, 1);
        ViewPrompts p = frame->dialogPrompts();
        p.askPath = [this](FileCommand) { return std::optional<std::string>(file); };
        view->setPrompts(p);
        QApplication::processEvents();
        key(Qt::Key_Right), key(Qt::Key_5);
        key(Qt::Key_Right), key(Qt::Key_7);
        ASSERT_TRUE(view->playClock().started());
        now += 61000;
        view->toggleNoteAt(6, 6, 12);
        view->setDisplayScale(150);
        ASSERT_EQ(view->displayScale(), 150);
        ASSERT_TRUE(frame->routeCommand(ID_FILE_SAVE_AS));
        key(Qt::Key_Down), key(Qt::Key_3);
        key(Qt::Key_Down), key(Qt::Key_9);
        ASSERT_TRUE(frame->routeCommand(ID_EDIT_UNDO));
        QTRY_COMPARE_WITH_TIMEOUT(view->ratingsRunning(), 0, 60000);
        QApplication::processEvents();
        ASSERT_EQ(g_mode, MODE_ANSWERING);
        ASSERT_EQ(view->dataPath(), file);
        ASSERT_GE(game::undoSteps(), 3);
        ASSERT_GT(game::redoSteps() + play::redoCount(), 0);
        ASSERT_NE(game::notesOf(6, 6), 0);
        ASSERT_EQ(view->playTime(), 61000);
    }

    QTemporaryDir dir;
    std::string file = dir.filePath(QStringLiteral("game.dlk")).toStdString();
    int64_t now = 0;
};

TEST_F(Journal, AGameClosedWithoutSavingComesBackWholeWithResume)
{
    playAGame();
    const StateCopy state = StateCopy::take();
    const std::string beyond = gameBeyondTheBoard(view);
    // A second program finds no ended game while this one runs.
    {
        CJournalKeeper other(view, journalfile::stateFolder());
        EXPECT_FALSE(other.resume());
        EXPECT_EQ(StateCopy::take().differences(state), "");
    }
    int asked = 0;
    frame->setSaveQuestion([&asked] {
        ++asked;
        return CMainFrame::SaveAnswer::Discard;
    });
    ASSERT_TRUE(frame->close());
    EXPECT_EQ(asked, 1);

    // Started as always: the empty 9x9 board, nothing brought back.
    restart({QStringLiteral("dolkamine")});
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_mode, MODE_SETUP);

    restart({QStringLiteral("dolkamine"), QStringLiteral("--resume")});
    QApplication::processEvents();
    StateCopy back = StateCopy::take();
    back.g_paintPhase = state.g_paintPhase;
    back.g_resizePending = state.g_resizePending;
    EXPECT_EQ(state.differences(back), "");
    EXPECT_EQ(gameBeyondTheBoard(view), beyond);
    EXPECT_EQ(view->playTime(), 61000);
    // Ctrl+Z goes on from the game as it was.
    const int steps = game::undoSteps();
    ASSERT_TRUE(frame->routeCommand(ID_EDIT_UNDO));
    EXPECT_EQ(game::undoSteps(), steps - 1);
}

TEST_F(Journal, AProgramMakesNoJournalUntilTheGameHasPlay)
{
    const auto journals = [] {
        int n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(journalfile::stateFolder(), ec))
            n += e.path().extension() == ".journal";
        return n;
    };
    // Started, painted, the clock and the cursor touched: no play yet.
    view->setDisplayScale(150);
    key(Qt::Key_Right), key(Qt::Key_Down);
    QApplication::processEvents();
    frame->journal()->writer().flush();
    EXPECT_EQ(journals(), 0);
    key(Qt::Key_4);
    QApplication::processEvents();
    frame->journal()->writer().flush();
    EXPECT_EQ(journals(), 1);
}

TEST_F(Journal, ResumeTakesTheNewestGoodJournalAndSaysWhenThereIsNone)
{
    // None yet: said, and the board stays.
    const StateCopy empty = StateCopy::take();
    answerNextModal([](QWidget* modal) {
        EXPECT_EQ(modal->objectName(), QStringLiteral("resumeNone"));
        modal->close();
    });
    key(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(StateCopy::take().differences(empty), "");

    playAGame();
    const StateCopy state = StateCopy::take();
    restart({QStringLiteral("dolkamine")});
    // Newer journals that are damaged, cut short or of another version.
    const std::string folder = journalfile::stateFolder();
    std::string good;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().extension() == ".journal")
            good = e.path().string();
    ASSERT_FALSE(good.empty());
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string damaged = bytes, cut = bytes.substr(0, bytes.size() / 2), foreign = bytes;
    damaged[bytes.size() - 10] ^= 1;
    foreign[8] = static_cast<char>(gamejournal::VERSION + 1);
    const auto later = std::filesystem::last_write_time(good) + std::chrono::seconds(10);
    int i = 0;
    for (const std::string& b : {damaged, cut, foreign}) {
        const std::string path = folder + "/game-1-" + std::to_string(i++) + ".journal";
        std::ofstream(path, std::ios::binary) << b;
        std::filesystem::last_write_time(path, later);
    }
    key(Qt::Key_R, Qt::ControlModifier);
    StateCopy back = StateCopy::take();
    back.g_paintPhase = state.g_paintPhase;
    back.g_resizePending = state.g_resizePending;
    EXPECT_EQ(state.differences(back), "");
    // The refused ones are left as they were.
    std::ifstream again(folder + "/game-1-0.journal", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), damaged);
}

TEST_F(Journal, AJournalThatCannotBeWrittenIsSaidOnceAndTheGameGoesOn)
{
    // The state folder lies under a file: no journal can be made there.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    const std::string blocker = dir.filePath(QStringLiteral("a-file")).toStdString();
    std::ofstream(blocker) << "not a folder";
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(blocker));
    restart({QStringLiteral("dolkamine")});
    std::vector<QString> told;
    answerNextModal([&told](QWidget* modal) {
        told.push_back(modal->objectName());
        modal->close();
    });
    key(Qt::Key_Right), key(Qt::Key_5);
    QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(told.size()), 1, 10000);
    EXPECT_EQ(told[0], QStringLiteral("journalFailed"));
    answerNextModal([&told](QWidget* modal) {
        told.push_back(modal->objectName());
        modal->close();
    });
    for (const Qt::Key k : {Qt::Key_Right, Qt::Key_6, Qt::Key_Right, Qt::Key_7}) {
        key(k);
        QApplication::processEvents();
        frame->journal()->writer().flush();
    }
    EXPECT_EQ(frame->journal()->writer().writesFailed(), 3);
    QApplication::processEvents();
    EXPECT_EQ(told.size(), 1u);
    int filled = 0;
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 9; ++r)
            filled += !isEmpty(g_board[c][r].code);
    EXPECT_EQ(filled, 3);
    qputenv("XDG_STATE_HOME", saved);
}

}  // namespace
