// SPDX-License-Identifier: MIT
// The close question: asked before a changed board is closed (close box or
// the exit item) or replaced (confirmDiscard), never for a board as it was
// started, loaded or saved, or an empty one.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "app/boardchanges.h"
#include "board/puzzleline.h"
#include "io/datafile.h"
#include "io/pastetext.h"
#include "play/play.h"
#include "support/statecopy.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

namespace {

using Answer = CMainFrame::SaveAnswer;

// A few givens and an answer with its move.
void someWork()
{
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[1][0].code = ANSWER_BASE + 3;
    g_mode = MODE_ANSWERING;
    g_historyLen = 1;
    g_historyCol[0] = 1, g_historyRow[0] = 0, g_historyDigit[0] = 3;
}

class CloseQuestion : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        hookUp();
    }

    // The test's answers in place of the file dialog and the question.
    void hookUp()
    {
        ViewPrompts p;
        p.askPath = [this](FileCommand c) -> std::optional<std::string> {
            asked.push_back(c);
            events.push_back("save dialog");
            return savePath;
        };
        p.reportWriteFailure = [this](FileCommand, const std::string&, const std::string&) { ++failures; };
        p.reportPasteFailure = [this](bool clipboardEmpty) {
            ++pasteFailures;
            pasteSaidEmpty = clipboardEmpty;
        };
        p.confirmSizeChange = [this] {
            events.push_back("size");
            return sizeAnswer;
        };
        // The window's own question before a paste or a size change
        // replaces the board.
        p.confirmReplace = frame->dialogPrompts().confirmReplace;
        view->setPrompts(p);
        frame->setSaveQuestion([this] {
            ++questions;
            events.push_back("save question");
            return answer;
        });
    }

    // The program started afresh (state, window) with the test's answers.
    void restart(const QStringList& arguments)
    {
        resetProgramState();
        start(arguments);
        hookUp();
    }

    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    QTemporaryDir dir;
    Answer answer = Answer::Cancel;
    std::optional<std::string> savePath;  // what the save dialog answers
    std::vector<FileCommand> asked;
    int questions = 0;
    int failures = 0;
    int pasteFailures = 0;
    bool pasteSaidEmpty = false;
    int sizeAnswer = IDCANCEL;        // what the size question answers
    std::vector<std::string> events;  // the dialogs and questions, in order
};

enum class Path { CloseBox, ExitItem, Replace };
const char* pathName(Path p)
{
    return p == Path::CloseBox ? "close box" : p == Path::ExitItem ? "exit item" : "replace";
}

// Runs one way of leaving the board; true when it went on (the window closed,
// or confirmDiscard allowed the replacement).
bool leave(CMainFrame* frame, Path p)
{
    switch (p) {
    case Path::CloseBox: frame->close(); break;
    case Path::ExitItem: frame->commandAction(ID_APP_EXIT)->trigger(); break;
    case Path::Replace: return frame->confirmDiscard();
    }
    QApplication::processEvents();
    return !frame->isVisible();
}

struct LeaveCase {
    Answer answer;
    const char* saveTo;  // null: the save dialog is cancelled; "/" prefix: a folder that does not exist
    bool goesOn;
    bool fileWritten;
};

TEST_F(CloseQuestion, EachPathAsksAboutAChangedBoardAndFollowsTheAnswer)
{
    const std::vector<LeaveCase> cases = {
        {Answer::Cancel, nullptr, false, false},
        {Answer::Discard, nullptr, true, false},
        {Answer::Save, "saved.dlk", true, true},
        {Answer::Save, nullptr, false, false},              // the save dialog is cancelled
        {Answer::Save, "missing/saved.dlk", false, false},  // the write fails
    };
    const QString saved = QString::fromStdString(path("saved.dlk"));
    for (Path p : {Path::CloseBox, Path::ExitItem, Path::Replace}) {
        for (size_t i = 0; i < cases.size(); ++i) {
            const LeaveCase& c = cases[i];
            SCOPED_TRACE(std::string(pathName(p)) + ", case " + std::to_string(i));
            restart({QStringLiteral("dolkamine")});
            someWork();
            const StateCopy before = StateCopy::take();
            answer = c.answer;
            savePath = c.saveTo ? std::optional<std::string>(path(c.saveTo)) : std::nullopt;
            questions = 0, failures = 0;
            asked.clear();
            QFile::remove(saved);

            EXPECT_EQ(leave(frame, p), c.goesOn);
            EXPECT_EQ(questions, 1);
            EXPECT_EQ(asked.size(), c.answer == Answer::Save ? 1u : 0u);
            EXPECT_EQ(failures, c.saveTo && std::string(c.saveTo).find('/') != std::string::npos ? 1 : 0);
            EXPECT_EQ(QFile::exists(saved), c.fileWritten);
            // Nothing on the board changes, whatever the answer.
            EXPECT_EQ(before.differences(StateCopy::take()), "");
            if (p == Path::Replace) {
                EXPECT_TRUE(frame->isVisible());
            }
            if (c.fileWritten) {
                // The saved file holds the board, and the board now counts as saved.
                EXPECT_FALSE(frame->isBoardChanged());
            }
        }
    }
}

// Ctrl+V replaces a changed board only as closing would: after the question,
// following its answer; a board as started, or a clipboard without a puzzle,
// asks nothing.
TEST_F(CloseQuestion, PasteAsksBeforeReplacingAChangedBoard)
{
    const std::string puzzle = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
    // More than any puzzle text needs: refused unread, with the no-puzzle message.
    std::string huge = puzzle + "\n";
    huge.resize(PASTE_TEXT_LIMIT + 1, ' ');
    struct PasteCase {
        const char* name;
        bool work;  // the board holds unsaved work
        const char* clipboard;
        Answer answer;
        const char* saveTo;  // what the save dialog answers; null: cancelled
        int questions;
        bool pasted;
        bool fileWritten;
    };
    const std::vector<PasteCase> cases = {
        {"unchanged board", false, puzzle.c_str(), Answer::Cancel, nullptr, 0, true, false},
        {"cancel", true, puzzle.c_str(), Answer::Cancel, nullptr, 1, false, false},
        {"don't save", true, puzzle.c_str(), Answer::Discard, nullptr, 1, true, false},
        {"save", true, puzzle.c_str(), Answer::Save, "saved.dlk", 1, true, true},
        {"save, its dialog cancelled", true, puzzle.c_str(), Answer::Save, nullptr, 1, false, false},
        {"save, the write fails", true, puzzle.c_str(), Answer::Save, "missing/saved.dlk", 1, false, false},
        {"no puzzle on the clipboard", true, "no puzzle here", Answer::Discard, nullptr, 0, false, false},
        {"a puzzle in a text beyond 1 MiB", true, huge.c_str(), Answer::Discard, nullptr, 0, false, false},
    };
    const QString saved = QString::fromStdString(path("saved.dlk"));
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart({QStringLiteral("dolkamine")});
        if (c.work) {
            someWork();
            // Something to redo too: a kept board keeps it.
            play::undo();
            ASSERT_TRUE(play::canRedo());
        }
        answer = c.answer;
        savePath = c.saveTo ? std::optional<std::string>(path(c.saveTo)) : std::nullopt;
        questions = 0, pasteFailures = 0;
        QFile::remove(saved);
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        const StateCopy before = StateCopy::take();
        const bool redoBefore = play::canRedo();
        const std::vector<uint8_t> workBefore = boardWork();
        const std::string lineBefore = formatBoardLine();

        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();

        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(pasteFailures, c.clipboard == puzzle.c_str() ? 0 : 1);
        EXPECT_FALSE(pasteSaidEmpty);
        EXPECT_EQ(QFile::exists(saved), c.fileWritten);
        if (c.pasted) {
            EXPECT_EQ(formatBoardLine(), puzzle);
            EXPECT_EQ(g_mode, MODE_ANSWER);
            EXPECT_EQ(g_historyLen, 0);
            EXPECT_FALSE(play::canRedo());
        } else {
            EXPECT_EQ(before.differences(StateCopy::take()), "");
            EXPECT_EQ(play::canRedo(), redoBefore);
            EXPECT_EQ(boardWork(), workBefore);
        }
        if (c.fileWritten) {
            // The file holds the board as it was before the paste.
            view->openDataFile(saved.toStdString());
            EXPECT_EQ(formatBoardLine(), lineBefore);
        }
    }
}

TEST_F(CloseQuestion, NothingIsAskedForABoardAsStartedLoadedOrSavedOrEmpty)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const std::vector<Case> cases = {
        {"as started", [] {}},
        {"loaded", [this] { frame->view()->openDataFile(DOLKAMINE_TEST_DATA "/worked_example.dlk"); }},
        {"loaded on the command line",
         [this] {
             restart({QStringLiteral("dolkamine"), QStringLiteral(DOLKAMINE_TEST_DATA "/worked_example.dlk")});
         }},
        {"saved after work",
         [this] {
             someWork();
             savePath = path("work.dlk");
             frame->routeCommand(ID_FILE_SAVE_AS);
         }},
        {"work undone by hand",
         [] {
             someWork();
             resetBoard();
             g_historyLen = 0;
         }},
        {"emptied by a confirmed size change after a load",
         [this] {
             frame->view()->openDataFile(DOLKAMINE_TEST_DATA "/worked_example.dlk");
             g_boxSize = 4;
             g_paintPhase = PAINT_RESET;
             view->InvalidateRect(nullptr, false);
             QApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart({QStringLiteral("dolkamine")});
        answer = Answer::Cancel;
        questions = 0;
        c.prepare();
        EXPECT_FALSE(frame->isBoardChanged());
        EXPECT_TRUE(frame->confirmDiscard());
        frame->commandAction(ID_APP_EXIT)->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(frame->isVisible());
        EXPECT_EQ(questions, 0);
    }
}

TEST_F(CloseQuestion, WorkAfterALoadAndABadLoadStillCount)
{
    view->openDataFile(DOLKAMINE_TEST_DATA "/worked_example.dlk");
    ASSERT_FALSE(frame->isBoardChanged());
    // Any change of a cell, a mark or the history counts.
    for (int kind = 0; kind < 3; ++kind) {
        view->openDataFile(DOLKAMINE_TEST_DATA "/worked_example.dlk");
        if (kind == 0) {
            g_board[8][8].code = g_board[8][8].code ? 0 : ANSWER_BASE + 1;
        } else if (kind == 1) {
            g_board[8][8].mark[1] ^= MARK_EXCLUDED;
        } else {
            g_historyCol[g_historyLen] = 0, g_historyRow[g_historyLen] = 0, g_historyDigit[g_historyLen] = 1;
            ++g_historyLen;
        }
        EXPECT_TRUE(frame->isBoardChanged()) << "kind " << kind;
    }
    // A file that cannot be read changes nothing but the status: the work is
    // still unsaved.
    view->openDataFile(path("does-not-exisdlk"));
    EXPECT_EQ(g_status, STATUS_BADFILE);
    EXPECT_TRUE(frame->isBoardChanged());
    EXPECT_FALSE(frame->confirmDiscard());
    EXPECT_EQ(questions, 1);
}

TEST_F(CloseQuestion, TheMessageBoxIsJapaneseOwnedByTheWindowAndCancelKeepsIt)
{
    frame->setSaveQuestion(nullptr);
    someWork();
    QStringList buttons;
    QString text, title;
    QWidget* parent = nullptr;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        parent = box->parentWidget();
        for (const char* name : {"save", "discard", "cancel"})
            buttons << box->findChild<QPushButton*>(QString::fromLatin1(name))->text();
        box->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    });
    frame->close();
    QApplication::processEvents();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(text, QString::fromUtf8("変更を保存しますか？"));
    EXPECT_EQ(title, QString::fromUtf8("簡易ドルカミーネ"));
    EXPECT_EQ(parent, frame);
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("保存する(&S)"), QString::fromUtf8("保存しない(&N)"),
                                    QString::fromUtf8("キャンセル")}));

    // Esc is Cancel too; Don't save closes.
    answerNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    answerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("discard"))->click(); });
    frame->close();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(modalsAnswered, 3);
}

TEST(BoardWork, EmptyOnlyWithoutDigitsMarksAndMoves)
{
    resetProgramState();
    for (int b : {3, 4}) {
        g_boxSize = static_cast<uint8_t>(b);
        resetBoard();
        g_historyLen = 0;
        EXPECT_TRUE(boardWorkIsEmpty(boardWork())) << b;
        const int n = b * b;
        g_board[n - 1][n - 1].mark[n] = MARK_EXCLUDED;
        EXPECT_FALSE(boardWorkIsEmpty(boardWork())) << b;
        g_board[n - 1][n - 1].mark[n] = MARK_OPEN;
        g_board[n - 1][0].code = GIVEN_BASE + n;
        EXPECT_FALSE(boardWorkIsEmpty(boardWork())) << b;
        g_board[n - 1][0].code = 0;
        g_historyLen = 1;
        EXPECT_FALSE(boardWorkIsEmpty(boardWork())) << b;
    }
    // A cell outside the 9 x 9 square is not part of a 9 x 9 board's work.
    g_boxSize = 3;
    resetBoard();
    g_historyLen = 0;
    g_board[12][12].code = GIVEN_BASE + 1;
    EXPECT_TRUE(boardWorkIsEmpty(boardWork()));
}

// A size change empties the board: the size question first, as always, then for a
// changed board the close question, whose Cancel keeps everything (the size
// included). A board without changes gets the size question alone.
TEST_F(CloseQuestion, SizeChangeAsksAboutAChangedBoardAfterItsDialog)
{
    struct SizeCase {
        const char* name;
        bool work;
        unsigned command;
        int sizeAnswer;
        Answer answer;
        const char* saveTo;  // what the save dialog answers; null: cancelled
        std::vector<std::string> events;
        bool changed;  // the board was emptied at the new size
    };
    const std::vector<std::string> both = {"size", "save question"};
    const std::vector<SizeCase> cases = {
        {"unchanged board", false, ID_SIZE_16, IDOK, Answer::Cancel, nullptr, {"size"}, true},
        {"unchanged board, the same size", false, ID_SIZE_9, IDOK, Answer::Cancel, nullptr, {"size"}, true},
        {"unchanged board, size refused", false, ID_SIZE_16, IDCANCEL, Answer::Cancel, nullptr, {"size"}, false},
        {"size refused", true, ID_SIZE_16, IDCANCEL, Answer::Discard, nullptr, {"size"}, false},
        {"cancel", true, ID_SIZE_16, IDOK, Answer::Cancel, nullptr, both, false},
        {"cancel, the same size", true, ID_SIZE_9, IDOK, Answer::Cancel, nullptr, both, false},
        {"don't save", true, ID_SIZE_16, IDOK, Answer::Discard, nullptr, both, true},
        {"save", true, ID_SIZE_16, IDOK, Answer::Save, "saved.dlk", {"size", "save question", "save dialog"}, true},
        {"save, its dialog cancelled",
         true,
         ID_SIZE_16,
         IDOK,
         Answer::Save,
         nullptr,
         {"size", "save question", "save dialog"},
         false},
    };
    const QString saved = QString::fromStdString(path("saved.dlk"));
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart({QStringLiteral("dolkamine")});
        if (c.work)
            someWork();
        const StateCopy before = StateCopy::take();
        const std::string lineBefore = formatBoardLine();
        sizeAnswer = c.sizeAnswer;
        answer = c.answer;
        savePath = c.saveTo ? std::optional<std::string>(path(c.saveTo)) : std::nullopt;
        events.clear();
        QFile::remove(saved);

        frame->routeCommand(c.command);
        QApplication::processEvents();

        EXPECT_EQ(events, c.events);
        if (c.changed) {
            EXPECT_EQ(g_size, c.command == ID_SIZE_16 ? 16 : 9);
            EXPECT_EQ(g_mode, MODE_SETUP);
            EXPECT_EQ(formatBoardLine(), std::string(g_size * g_size, '.'));
            EXPECT_EQ(g_historyLen, before.g_historyLen);  // kept by the size change
            // The emptied board is nothing to save: closing asks nothing.
            EXPECT_FALSE(frame->isBoardChanged());
            const int asked = questions;
            frame->close();
            QApplication::processEvents();
            EXPECT_FALSE(frame->isVisible());
            EXPECT_EQ(questions, asked);
        } else {
            EXPECT_EQ(before.differences(StateCopy::take()), "");
        }
        EXPECT_EQ(QFile::exists(saved), c.saveTo != nullptr);
        if (c.saveTo) {
            // The file holds the board as it was before the change.
            view->openDataFile(saved.toStdString());
            EXPECT_EQ(formatBoardLine(), lineBefore);
        }
    }
}

// Save in the close question, like Ctrl+S, writes the board's own file (the
// one it was loaded from or last saved to) with no dialog; only a board that
// has none (as started, a new puzzle, a size change) asks for a name.
TEST_F(CloseQuestion, SaveWritesTheBoardsOwnFile)
{
    const std::string game = path("game.dlk");
    const std::string other = path("other.dlk");
    const std::string puzzle = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
    auto copyGame = [&] {
        QFile::remove(QString::fromStdString(game));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(DOLKAMINE_TEST_DATA "/worked_example.dlk"), QString::fromStdString(game)));
    };
    struct OwnFileCase {
        const char* name;
        std::function<void()> prepare;  // leaves a board, then work is done on it
        const std::string* written;     // the file the save writes
        bool dialog;                    // the save asks for a name
    };
    const std::vector<OwnFileCase> cases = {
        {"loaded", [&] { view->openDataFile(game); }, &game, false},
        {"loaded on the command line",
         [&] {
             restart({QStringLiteral("dolkamine"), QString::fromStdString(game)});
         },
         &game, false},
        {"loaded, then a file that cannot be read",
         [&] {
             view->openDataFile(game);
             view->openDataFile(path("missing.dlk"));
         },
         &game, false},
        {"saved under another name",
         [&] {
             view->openDataFile(game);
             savePath = other;
             frame->routeCommand(ID_FILE_SAVE_AS);
         },
         &other, false},
        {"as started", [] {}, &other, true},
        {"pasted after a load",
         [&] {
             view->openDataFile(game);
             ASSERT_TRUE(view->pastePuzzleText(puzzle));
         },
         &other, true},
        {"a size change after a load",
         [&] {
             view->openDataFile(game);
             sizeAnswer = IDOK;
             frame->routeCommand(ID_SIZE_9);
             QApplication::processEvents();
         },
         &other, true},
    };
    for (bool byKey : {false, true}) {
        for (const OwnFileCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byKey ? ", Ctrl+S" : ", closing"));
            restart({QStringLiteral("dolkamine")});
            copyGame();
            QFile::remove(QString::fromStdString(other));
            sizeAnswer = IDCANCEL;
            c.prepare();
            someWork();
            const std::vector<uint8_t> expected = dataFileBytes();
            answer = Answer::Save;
            savePath = other;
            asked.clear();
            questions = 0;
            if (byKey) {
                frame->routeCommand(ID_FILE_SAVE);
            } else {
                frame->close();
                QApplication::processEvents();
                EXPECT_FALSE(frame->isVisible());
                EXPECT_EQ(questions, 1);
            }
            EXPECT_EQ(asked.size(), c.dialog ? 1u : 0u);
            QFile written(QString::fromStdString(*c.written));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
            if (c.written == &other) {
                // The loaded file stays as it was.
                QFile original(QString::fromStdString(game));
                ASSERT_TRUE(original.open(QIODevice::ReadOnly));
                QFile fixture(QStringLiteral(DOLKAMINE_TEST_DATA "/worked_example.dlk"));
                ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
                EXPECT_EQ(original.readAll(), fixture.readAll());
            }
            EXPECT_FALSE(frame->isBoardChanged());
        }
    }
}

// A new puzzle, pasted or made, is not a change until it is played: an
// answer, a move taken back (something to redo) or a given typed in setup
// mode makes it one; switching the mode alone does not.
TEST_F(CloseQuestion, ANewPuzzleCountsAsChangedOnlyOncePlayed)
{
    const std::string puzzle = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
    // A digit in the first empty cell that takes one (an answer, or in setup
    // mode a given).
    auto enterOne = [] {
        for (int d = 1; d <= 9; ++d) {
            play::selectDigit(d);
            for (int c = 0; c < 9; ++c)
                for (int r = 0; r < 9; ++r)
                    if (g_board[c][r].code == 0 && play::enterDigit(c, r).kind != play::Repaint::NONE)
                        return;
        }
        FAIL() << "no cell took a digit";
    };
    struct Play {
        const char* name;
        std::function<void()> act;
        bool changed;
    };
    const std::vector<Play> plays = {
        {"untouched", [] {}, false},
        {"to setup mode and back",
         [] {
             play::pressLowerButton();
             play::pressLowerButton();
         },
         false},
        {"another digit chosen", [] { play::selectDigit(7); }, false},
        {"an answer",
         [&] {
             enterOne();
             ASSERT_EQ(g_historyLen, 1);
         },
         true},
        {"an answer taken back",
         [&] {
             enterOne();
             play::undo();
             ASSERT_TRUE(play::canRedo());
         },
         true},
        {"a given typed in setup mode",
         [&] {
             play::pressLowerButton();
             ASSERT_EQ(g_mode, MODE_SETUP);
             enterOne();
         },
         true},
    };
    enum class Source { Paste, PasteAfterLoad, Made };
    for (Source source : {Source::Paste, Source::PasteAfterLoad, Source::Made}) {
        for (const Play& p : plays) {
            SCOPED_TRACE(std::string(source == Source::Made    ? "made"
                                     : source == Source::Paste ? "pasted"
                                                               : "pasted after a load") +
                         ", " + p.name);
            restart({QStringLiteral("dolkamine")});
            if (source == Source::PasteAfterLoad)
                view->openDataFile(DOLKAMINE_TEST_DATA "/worked_example.dlk");
            if (source == Source::Made) {
                frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>({1, Symmetry::None}); });
                frame->routeCommand(ID_FILE_NEW);
                QPointer<CPuzzleMaker> maker = frame->puzzleMaker();
                ASSERT_FALSE(maker.isNull());
                ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
                QApplication::processEvents();
            } else {
                ASSERT_TRUE(view->pastePuzzleText(puzzle));
            }
            ASSERT_EQ(g_mode, MODE_ANSWER);
            p.act();
            questions = 0;
            answer = Answer::Cancel;
            EXPECT_EQ(frame->isBoardChanged(), p.changed);
            // The next paste asks exactly when there is play to lose.
            EXPECT_EQ(view->pastePuzzleText(puzzle), !p.changed);
            EXPECT_EQ(questions, p.changed ? 1 : 0);
        }
    }
}

}  // namespace
