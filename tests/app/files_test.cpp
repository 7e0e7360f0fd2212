// SPDX-License-Identifier: MIT
// Loading, saving and the text export through the File menu: the path comes
// from the test in place of the file dialog, except where the dialog itself is
// the subject.
#include "app/apptest.h"

#include "app/filedialogs.h"
#include "io/datafile.h"
#include "io/gamestore.h"
#include "io/textexport.h"
#include "support/statecopy.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Gives an empty string for a file that cannot be opened, so a caller who needs to tell a missing
// file from an empty one must check separately.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces its contents. The stream closes when it goes out of scope, so the
// bytes are written out before the caller goes on to load them.
void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Replaces the window's prompts with recorders: a command that needs a path is given the one in
// answer, and the request is logged in asked; a write that fails is logged in failures instead of
// opening a message box. A test sets answer, sends the command, then looks at the logs, the files
// in the temporary folder and the global state.
class Files : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ViewPrompts p;
        // Captures the fixture itself, so a test can change answer between two commands without
        // setting the prompts again.
        p.askPath = [this](FileCommand c) -> std::optional<std::string> {
            asked.push_back(c);
            return answer;
        };
        p.reportWriteFailure = [this](FileCommand c, const std::string& path, const std::string& reason) {
            failures.push_back({c, path, reason});
        };
        view->setPrompts(p);
    }

    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }

    // Sends the command and lets the repaint that follows run. Returns whether
    // the command asked for a repaint.
    bool run(unsigned id)
    {
        const int paints = view->screen().paintCount();
        frame->routeCommand(id);
        // Has to be read before the events are processed, since the paint they deliver uses the
        // invalid region up.
        const bool invalid = !view->screen().invalidRegion().isEmpty();
        QApplication::processEvents();
        // Ties the two signs together: a region was invalid if and only if the screen was then
        // painted.
        EXPECT_EQ(invalid, view->screen().paintCount() > paints);
        return invalid;
    }

    struct Failure {
        FileCommand command;
        std::string path, reason;
    };

    // A new folder for each test, deleted together with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
    // Empty stands for a cancelled dialog, and that is also its value until a test sets a path.
    std::optional<std::string> answer;
    std::vector<FileCommand> asked;
    std::vector<Failure> failures;
};

// A board worth saving: answer mode, 16 x 16, marks, a history.
void sixteenInAnswerMode()
{
    // The box size is set before the reset and everything else after it, so that the reset cannot
    // undo the values set here.
    g_boxSize = 4;
    resetBoard();
    g_board[0][0].code = GIVEN_BASE + 16;
    g_board[1][0].code = GIVEN_BASE + 10;
    g_board[3][0].code = ANSWER_BASE + 7;
    g_board[5][9].mark[12] = MARK_EXCLUDED;
    g_mode = MODE_ANSWERING;
    g_digit = 12;
    // The single history entry matches the answer on the board: column 3, row 0, digit 7 is the
    // cell g_board[3][0] set above. The board is indexed by column first, then row.
    g_historyLen = 1;
    g_historyCol[0] = 3, g_historyRow[0] = 0, g_historyDigit[0] = 7;
    g_remaining = 81;
    g_status = STATUS_MULTIPLE;
    g_paintPhase = PAINT_STEADY;
}

// Goes round in one test: save, save again without a dialog, wipe the board, load. The steps build
// on each other, as the second save relies on the path remembered from the first, and the load
// reads the file which that second save wrote.
TEST_F(Files, SaveThenLoadGivesBackTheWholeStateAndRefitsTheWindow)
{
    sixteenInAnswerMode();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    // The expected bytes are taken before the command runs, so they cannot be affected by anything
    // that saving does to the state.
    const std::vector<uint8_t> expected = dataFileBytes();
    const StateCopy saved = StateCopy::take();

    answer = path("board.dlk");
    EXPECT_TRUE(run(ID_FILE_SAVE_AS));  // a save repaints, changing nothing
    EXPECT_EQ(saved.differences(StateCopy::take()), "");
    EXPECT_EQ(readFile(*answer), std::string(expected.begin(), expected.end()));
    EXPECT_TRUE(failures.empty());

    // Ctrl+S writes the same file again, with no dialog.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path("board.dlk"))));
    // A decoy: if the second save asked for a path after all, it would be given this one and
    // again.dlk would appear.
    answer = path("again.dlk");
    run(ID_FILE_SAVE);
    EXPECT_EQ(readFile(path("board.dlk")), std::string(expected.begin(), expected.end()));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(*answer)));

    // Back to an empty 9 x 9 board; the diagonal rule is not in the file. The
    // file is one that the window's own store does not know (as one written
    // by another program is): store_test.cpp has the file it knows.
    ASSERT_FALSE(view->storeFolder().empty());
    QFile::remove(QString::fromStdString(view->storeFolder() + "/" + store::FILE_STORE_NAME));
    g_boxSize = 3;
    resetBoard();
    g_status = STATUS_NONE;
    // Set to differ from the saved state, so that the comparison after loading can show that the
    // rule in force is kept and not overwritten.
    g_diagonal = 1;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const int fits = view->windowFitCount();

    answer = path("board.dlk");
    // Sent directly and not through run(), because run() would process the events at once and the
    // state between loading and repainting could not be seen.
    frame->routeCommand(ID_FILE_OPEN);
    EXPECT_EQ(g_paintPhase, PAINT_BACKGROUND);
    EXPECT_EQ(g_resizePending, 1);
    // The refit happens here, not in the command: the pending flag checked above is back to 0
    // afterwards and the fit count has gone up by one.
    QApplication::processEvents();
    StateCopy expectedAfter = saved;
    expectedAfter.g_diagonal = 1;
    expectedAfter.g_resizePending = 0;
    EXPECT_EQ(expectedAfter.differences(StateCopy::take()), "");
    EXPECT_EQ(view->windowFitCount(), fits + 1);
    EXPECT_EQ(view->lastWindowFit(), QSize(712, 562));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ドルカミーネ - 解答ツール"));
    // Two requests for three commands: the save in the middle did not ask.
    EXPECT_EQ(asked, (std::vector<FileCommand>{FileCommand::SaveData, FileCommand::LoadData}));
}

TEST_F(Files, CancelledDialogsChangeAndRepaintNothing)
{
    sixteenInAnswerMode();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy before = StateCopy::take();
    answer = std::nullopt;
    // The plain save is in the list as well: no file has been opened or saved in this test, so it
    // has no path to reuse and must ask like the other three.
    for (unsigned id : {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_SAVE, ID_FILE_SAVE_TEXT}) {
        EXPECT_FALSE(run(id)) << id;
        EXPECT_EQ(before.differences(StateCopy::take()), "") << id;
    }
    EXPECT_EQ(asked.size(), 4u);
    // A cancelled save must not even leave an empty file behind.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(Files, LoadingAFileThatCannotBeReadShowsTheBadFileStatus)
{
    g_board[2][2].code = GIVEN_BASE + 4;
    g_mode = MODE_ANSWER;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy before = StateCopy::take();
    const int fits = view->windowFitCount();

    // A good 9 x 9 file with more bytes after it than any data file has.
    std::string huge(825, '0');
    // The first four characters make the header of a 9 x 9 file and the rest are zeros. The
    // padding then brings the length to one byte over the limit, so it is the size that this case
    // tests.
    huge.replace(0, 4, "3021");
    huge.resize(MAX_DATA_FILE_BYTES + 1, '\n');
    // The second member is normally the file's contents, but three values are tags that tell the
    // loop to create a fifo, a folder or a link instead. The missing file and the empty one both
    // have an empty string and are told apart by name.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"missing.dlk", ""},  // not created
        {"empty.dlk", std::string()},
        {"short.dlk", std::string("3021000")},
        {"bad box size.dlk", std::string(825, '0').replace(0, 1, "5")},
        {"oversized.dlk", huge},
        // Not ordinary files: each is refused at once, none waits or reads on.
        {"fifo.dlk", "fifo"},
        {"folder.dlk", "folder"},
        {"endless.dlk", "link to /dev/zero"},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        answer = path(name);
        if (bytes == "fifo")
            ASSERT_EQ(mkfifo(answer->c_str(), 0600), 0);
        else if (bytes == "folder")
            ASSERT_TRUE(QDir().mkdir(QString::fromStdString(*answer)));
        else if (bytes == "link to /dev/zero")
            ASSERT_EQ(symlink("/dev/zero", answer->c_str()), 0);
        else if (std::string(name) != "missing.dlk")
            writeFile(*answer, bytes);
        // Cleared each time, so that the status left by the previous file cannot satisfy the check
        // for this one.
        g_status = STATUS_NONE;
        EXPECT_TRUE(run(ID_FILE_OPEN));
        // The board and mode from before must still be there, with nothing but the status changed.
        StateCopy expected = before;
        expected.g_status = STATUS_BADFILE;
        EXPECT_EQ(expected.differences(StateCopy::take()), "");
    }
    // Every load refits the window, good file or not.
    EXPECT_EQ(view->windowFitCount(), fits + static_cast<int>(files.size()));
}

TEST_F(Files, TextExportWritesThePictureAndDoesNotRepaint)
{
    sixteenInAnswerMode();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy before = StateCopy::take();
    answer = path("board.txt");
    // Unlike a successful save of the data file, an export asks for no repaint.
    EXPECT_FALSE(run(ID_FILE_SAVE_TEXT));
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    const std::string text = readFile(*answer);
    EXPECT_EQ(text, textExportBytes());
    // The stored sample holds only the beginning of the expected picture, so just that many bytes
    // are compared below. The whole text is checked against textExportBytes() above.
    std::ifstream head(DOLKAMINE_TEST_DATA "/export_16x16_head.txt", std::ios::binary);
    const std::string expectedHead((std::istreambuf_iterator<char>(head)), std::istreambuf_iterator<char>());
    // Without this check a sample that could not be opened would give an empty prefix, which
    // matches any text.
    ASSERT_FALSE(expectedHead.empty());
    EXPECT_EQ(text.substr(0, expectedHead.size()), expectedHead);
}

TEST_F(Files, FailedWritesAreReportedAndKeepTheOldFileAndTheState)
{
    sixteenInAnswerMode();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy before = StateCopy::take();
    // A path below a plain file cannot be created, whoever runs the test.
    writeFile(path("plain"), "old contents");
    answer = path("plain") + "/board.dlk";
    // A save that works repaints the window; one that fails must not.
    EXPECT_FALSE(run(ID_FILE_SAVE_AS));
    answer = path("plain") + "/board.txt";
    EXPECT_FALSE(run(ID_FILE_SAVE_TEXT));
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0].command, FileCommand::SaveData);
    EXPECT_EQ(failures[1].command, FileCommand::SaveText);
    // Only the second failure can be compared with answer, which was overwritten between the two
    // commands.
    EXPECT_EQ(failures[1].path, *answer);
    EXPECT_FALSE(failures[0].reason.empty());
    EXPECT_EQ(readFile(path("plain")), "old contents");
    EXPECT_EQ(before.differences(StateCopy::take()), "");
}

TEST_F(Files, FailedSaveShowsAMessageBoxOwnedByTheMainWindow)
{
    // Puts the window's own prompts back in place of the fixture's recorders, so asked, answer and
    // failures play no part from here on.
    view->setPrompts(frame->dialogPrompts());
    // The real prompts ask through the dialog: answer it with a bad path.
    writeFile(path("plain"), "x");
    const std::string bad = path("plain") + "/board.dlk";
    QString boxTitle, boxText;
    // Two modals follow each other. The answer to the message box is set up from inside the answer
    // to the file dialog, before accept(), because the failed write opens the box while the menu
    // command is still running.
    answerNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        answerNextModal([&](QWidget* box) {
            auto* mb = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(mb, nullptr);
            EXPECT_EQ(mb->parentWidget(), frame);
            boxTitle = mb->windowTitle();
            boxText = mb->text();
            mb->accept();
        });
        dlg->selectFile(QString::fromStdString(bad));
        // QFileDialog declares accept() protected, while in QDialog it is public. The cast gives
        // access, and the virtual call still reaches the file dialog's version.
        static_cast<QDialog*>(dlg)->accept();  // the file dialog's own accept, as OK runs it
    });
    frame->commandAction(ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(modalsAnswered, 2);
    EXPECT_EQ(boxTitle, QStringLiteral("簡易ドルカミーネ"));
    EXPECT_TRUE(boxText.startsWith(QStringLiteral("データを保存できませんでした．"))) << boxText.toStdString();
    EXPECT_TRUE(boxText.contains(QString::fromStdString(bad)));
    // The reason follows, in the system's words: a plain file is no folder.
    EXPECT_TRUE(boxText.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR)))) << boxText.toStdString();
}

// The expected settings of the dialog for one command. The suffix has no dot, as Qt adds it.
struct DialogSetup {
    FileCommand command;
    QFileDialog::AcceptMode mode;
    const char* filter;
    const char* suffix;
};

TEST_F(Files, FileDialogsHaveTheirFilterSuffixAndOverwriteQuestion)
{
    const std::vector<DialogSetup> cases = {
        {FileCommand::LoadData, QFileDialog::AcceptOpen, "Data Files (*.dlk)", "dlk"},
        {FileCommand::SaveData, QFileDialog::AcceptSave, "Data Files (*.dlk)", "dlk"},
        {FileCommand::SaveText, QFileDialog::AcceptSave, "TXTﾌｧｲﾙ (*.txt)", "txt"},
    };
    for (const DialogSetup& c : cases) {
        const auto dlg = makeFileDialog(c.command, frame);
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(dlg->acceptMode(), c.mode);
        EXPECT_EQ(dlg->nameFilters(), QStringList{QString::fromUtf8(c.filter)});
        EXPECT_EQ(dlg->defaultSuffix(), QString::fromUtf8(c.suffix));
        // The option is a negative one: false means that the dialog does ask before replacing a
        // file.
        EXPECT_FALSE(dlg->testOption(QFileDialog::DontConfirmOverwrite));
        // A name that does not exist may be typed, also when loading.
        EXPECT_EQ(dlg->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dlg->parentWidget(), frame);
    }
}

TEST_F(Files, TheRealDialogAddsTheDefaultSuffix)
{
    view->setPrompts(frame->dialogPrompts());
    const QString base = dir.filePath(QStringLiteral("puzzle"));
    answerNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
        // The name is given without an extension, so the .dlk found on disk afterwards must come
        // from the dialog's default suffix.
        dlg->selectFile(base);
        static_cast<QDialog*>(dlg)->accept();  // the file dialog's own accept, as OK runs it
    });
    frame->commandAction(ID_FILE_SAVE_AS)->trigger();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".dlk")));
    // The length of the data file for a 9 x 9 board, the same 825 bytes that the tests of
    // unreadable files start from.
    EXPECT_EQ(readFile((base + QStringLiteral(".dlk")).toStdString()).size(), 825u);

    // Loading it back through the open dialog.
    g_board[0][0].code = GIVEN_BASE + 2;
    answerNextModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
        dlg->selectFile(base + QStringLiteral(".dlk"));
        static_cast<QDialog*>(dlg)->accept();  // the file dialog's own accept, as OK runs it
    });
    frame->commandAction(ID_FILE_OPEN)->trigger();
    EXPECT_EQ(modalsAnswered, 2);
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_status, STATUS_NONE);
}

// The dialogs only choose a path: on the real dialog, F2 (the board's upper
// button) renames nothing, Delete deletes nothing, and the context menu
// offers neither.
TEST_F(Files, TheRealDialogsNeitherRenameNorDeleteFiles)
{
    view->setPrompts(frame->dialogPrompts());
    struct Case {
        unsigned command;
        const char* file;
    };
    const Case cases[] = {{ID_FILE_OPEN, "game.dlk"}, {ID_FILE_SAVE_AS, "game.dlk"}, {ID_FILE_SAVE_TEXT, "game.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const QString file = dir.filePath(QString::fromLatin1(c.file));
        writeFile(file.toStdString(), "kept");
        // Filled in by the lambda below. If an ASSERT ends it early, menuShown and menuItemsFound
        // keep their start values and the checks after the command fail too.
        bool editing = false, menuShown = false, renameOffered = false, deleteOffered = false;
        QStringList afterF2;
        int boxes = 0, menuItemsFound = 0;
        answerNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->setDirectory(dir.path());
            auto* list = dlg->findChild<QListView*>(QStringLiteral("listView"));
            ASSERT_NE(list, nullptr);
            // The file system model reads the folder in the background, so the row is waited for.
            // There must be exactly one, which is why each round deletes its file at the end.
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) == 1; }, 10000));
            const QModelIndex item = list->model()->index(0, 0, list->rootIndex());
            ASSERT_EQ(item.data().toString(), QString::fromLatin1(c.file));
            // The dialog has the keyboard, as for a user: its shortcuts work.
            dlg->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
            list->setFocus();
            list->setCurrentIndex(item);

            QTest::keyClick(list, Qt::Key_F2);
            // Qt puts the editor for an item into the list's viewport. If one has opened, a new
            // name is entered and confirmed, so that a rename would really reach the disk and show
            // in the folder listing.
            if (auto* editor = list->viewport()->findChild<QLineEdit*>()) {
                editing = true;
                editor->setText(QStringLiteral("renamed"));
                QTest::keyClick(editor, Qt::Key_Return);
            }
            QApplication::processEvents();
            afterF2 = QDir(dir.path()).entryList(QDir::Files);

            // A question before deleting, if any, is answered yes.
            QTimer yes;
            // A message box would run its own event loop and keep the key click below from
            // returning. The timer goes on firing inside that loop, so it can find the box, count
            // it and close it.
            QObject::connect(&yes, &QTimer::timeout, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    ++boxes;
                    if (QAbstractButton* button = box->button(QMessageBox::Yes))
                        button->click();
                    else
                        box->accept();
                }
            });
            yes.start(0);
            // The index is fetched again, because one obtained before the F2 step need not be
            // valid if the model has changed since.
            list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
            QTest::keyClick(list, Qt::Key_Delete);
            QApplication::processEvents();

            // The context menu of the file, read and closed.
            QTimer menuReader;
            // An open menu blocks in the same way as a message box, so it too is read and closed
            // from a timer. Ticks that come before the menu is up find no popup and do nothing.
            QObject::connect(&menuReader, &QTimer::timeout, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                menuShown = true;
                for (QAction* a : menu->actions()) {
                    // These are the names Qt's own file dialog gives to its actions. Looking them
                    // up by name works whatever language the menu is in.
                    if (a->objectName() == QStringLiteral("qt_rename_action"))
                        ++menuItemsFound, renameOffered = a->isEnabled();
                    if (a->objectName() == QStringLiteral("qt_delete_action"))
                        ++menuItemsFound, deleteOffered = a->isEnabled();
                }
                menu->close();
            });
            menuReader.start(0);
            const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
            // Emits the list's signal directly at the middle of the file's row, so no mouse event
            // is needed. Without a valid row there is no menu, and menuShown reports it.
            if (first.isValid())
                emit list->customContextMenuRequested(list->visualRect(first).center());
            menuReader.stop();
            yes.stop();
            // Ends the dialog without choosing a path, so the command itself neither loads nor
            // writes, and any change to the file must come from the steps above.
            dlg->reject();
        });
        frame->routeCommand(c.command);
        EXPECT_FALSE(editing) << "F2 opened the name for editing";
        EXPECT_EQ(afterF2, QStringList{QString::fromLatin1(c.file)}) << afterF2.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(boxes, 0) << "a question before deleting";
        EXPECT_TRUE(menuShown);
        // Guards the two checks that follow: if Qt named its actions differently, neither flag
        // would ever be set and both checks would pass without having tested anything.
        EXPECT_EQ(menuItemsFound, 2) << "the menu's rename and delete items";
        EXPECT_FALSE(renameOffered);
        EXPECT_FALSE(deleteOffered);
        EXPECT_EQ(readFile(file.toStdString()), "kept");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QString::fromLatin1(c.file)});
        // Leaves the folder empty for the next case, which waits for a list of exactly one file.
        QFile::remove(file);
    }
}

}  // namespace
