// SPDX-License-Identifier: MIT
// What a data file cannot hold, kept beside it by the real main window, and
// the record of finished games with its dialog: a diagonal game saved, the
// program closed and started again, the file opened with its rule, notes,
// redo list, time and stars; a file changed or copied elsewhere, or a
// damaged store, loading as a file always has; games finished (with a hint,
// without, wrong, the day's puzzle) recorded and shown.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "app/statsdialog.h"
#include "board/puzzleline.h"
#include "gen/counter.h"
#include "gen/daily.h"
#include "io/datafile.h"
#include "io/gamestore.h"
#include "paint/layout.h"
#include "play/gameend.h"
#include "play/texts.h"
#include "support/grids.h"
#include "support/statecopy.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace store {
// For the failures' messages.
void PrintTo(const GameResult& g, std::ostream* os)
{
    *os << "{" << g.date << " " << g.size << (g.diagonal ? " diagonal" : "") << " stars " << g.stars << " " << g.ms
        << " ms" << (g.aided ? " aided" : "") << (g.dailyDate.empty() ? "" : " daily " + g.dailyDate) << "}";
}
}  // namespace store

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A grid's digits as a puzzle with the last k cells of its last row empty.
PuzzleLine lastEmpty(const Grid& g, int k)
{
    PuzzleLine p;
    p.boxSize = g.b;
    for (int c = 0; c < g.n; ++c)
        for (int r = 0; r < g.n; ++r)
            p.digit[c][r] = r == g.n - 1 && c >= g.n - k ? 0 : static_cast<uint8_t>(g.digit[c][r]);
    return p;
}

struct Notes {
    game::NoteMask m[MAX_SIZE][MAX_SIZE] = {};
    static Notes take()
    {
        Notes n;
        for (int c = 0; c < MAX_SIZE; ++c)
            for (int r = 0; r < MAX_SIZE; ++r)
                n.m[c][r] = game::notesOf(c, r);
        return n;
    }
    bool operator==(const Notes& o) const { return std::memcmp(m, o.m, sizeof m) == 0; }
    bool any() const { return *this != Notes{}; }
};

std::vector<int> redoList()
{
    const play::RedoList r = play::takeRedo();
    std::vector<int> v;
    for (int i = 0; i < r.len; ++i)
        v.insert(v.end(), {r.records[i].col, r.records[i].row, r.records[i].digit});
    return v;
}

class StoreApp : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(view->storeFolder().empty());
        // Each test starts with nothing kept.
        forgetStore();
        prepare();
    }
    // The store's two files removed. The folder stays: the journal of the
    // running window writes there meanwhile, on a thread of its own.
    void forgetStore()
    {
        for (const char* name : {store::FILE_STORE_NAME, store::GAME_RECORD_NAME})
            QFile::remove(QString::fromStdString(view->storeFolder() + "/" + name));
    }
    // The test's answers and clock for the window as started.
    void prepare()
    {
        ViewPrompts p;
        p.askPath = [this](FileCommand) { return answer; };
        p.confirmSizeChange = [] { return IDOK; };
        view->setPrompts(p);
        frame->setSaveQuestion([] { return CMainFrame::SaveAnswer::Discard; });
        frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>(); });
        view->setClockSource([this] { return now; });
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    // The program closed and started again: a new window over the state a
    // new process starts with.
    void restart()
    {
        CDolkamineApp::instance()->ExitInstance();
        resetProgramState();
        game::forget();
        play::clearRedo();
        start({QStringLiteral("dolkamine")});
        prepare();
    }
    // As a window manager does once a modal window has gone: the clock
    // counts only while the window is active.
    void backToFrame()
    {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    }
    void open(const std::string& path)
    {
        answer = path;
        frame->routeCommand(ID_FILE_OPEN);
        QApplication::processEvents();
    }
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    std::string storeFile() const { return view->storeFolder() + "/" + store::FILE_STORE_NAME; }
    QImage diagonalLabel() const
    {
        return view->screen().image().copy(layout::columnX(g_size), layout::DIAGONAL_LABEL_Y, 101, 22);
    }

    // A diagonal game in play at box size b, saved to game.dlk: two answers,
    // the second taken back by the board's own undo (the redo list), notes in
    // the last empty cell, a minute and more on the clock, its stars rated.
    struct Saved {
        std::string path, bytes;
        Notes notes;
        std::vector<int> redo;
        int64_t time = 0;
        int stars = 0;
    };
    Saved saveDiagonalGame(int b)
    {
        std::mt19937 rng(3030 + b);
        const Grid g = makeGrid(b, rng, true);
        const int n = g.n;
        frame->routeCommand(ID_DIAGONAL_ON);
        play(lastEmpty(g, 3));
        enter(n - 3, n - 1, g.digit[n - 3][n - 1]);
        now += 61'000;
        enter(n - 2, n - 1, g.digit[n - 2][n - 1]);
        click({layout::columnX(n) + 50, layout::UPPER_BUTTON_Y + 15});  // 1つ戻る
        game::toggleNote(n - 1, n - 1, 1);
        game::toggleNote(n - 1, n - 1, n);
        now += 2'500;
        Saved s;
        s.path = path("game.dlk");
        answer = s.path;
        frame->routeCommand(ID_FILE_SAVE_AS);
        QApplication::processEvents();
        s.bytes = readFile(s.path);
        // The data file is the board's own bytes, nothing of ours in it.
        const std::vector<uint8_t> own = dataFileBytes();
        EXPECT_EQ(s.bytes, std::string(own.begin(), own.end()));
        s.notes = Notes::take();
        s.redo = redoList();
        s.time = view->playTime();
        s.stars = view->puzzleStars();
        EXPECT_TRUE(s.notes.any());
        EXPECT_EQ(s.redo.size(), 3u);
        EXPECT_EQ(s.time, 63'500);
        EXPECT_GE(s.stars, 1);
        return s;
    }

    QTemporaryDir dir;
    std::optional<std::string> answer;
    int64_t now = 5'000'000;
};

TEST_F(StoreApp, DiagonalGameSavedClosedAndReopenedWithItsRule)
{
    for (const int b : {3, 4}) {
        SCOPED_TRACE(b == 3 ? "9x9" : "16x16");
        const Saved s = saveDiagonalGame(b);
        restart();
        ASSERT_EQ(g_diagonal, 0);  // a new start has the rule off
        const int ratings = view->ratingsRunning();
        open(s.path);
        EXPECT_EQ(g_size, b * b);
        EXPECT_EQ(g_diagonal, 1);
        frame->updateCommandUI();
        EXPECT_TRUE(frame->commandAction(ID_DIAGONAL_ON)->isChecked());
        EXPECT_FALSE(frame->commandAction(ID_DIAGONAL_OFF)->isChecked());
        EXPECT_TRUE(Notes::take() == s.notes);
        EXPECT_EQ(redoList(), s.redo);
        EXPECT_EQ(view->playTime(), s.time);
        EXPECT_EQ(view->puzzleStars(), s.stars);
        EXPECT_EQ(view->ratingsRunning(), ratings) << "the stars came back; nothing to rate";
        EXPECT_EQ(readFile(s.path), s.bytes) << "opening changes no byte of the file";
        // The label shows the rule: it changes when the rule goes off.
        const QImage labelOn = diagonalLabel();
        // The redo list came back: Ctrl+Y makes the move taken back again.
        const int history = g_historyLen;
        frame->routeCommand(ID_EDIT_REDO);
        EXPECT_EQ(g_historyLen, history + 1);
        frame->routeCommand(ID_DIAGONAL_OFF);
        QApplication::processEvents();
        EXPECT_NE(diagonalLabel(), labelOn);
        frame->routeCommand(ID_DIAGONAL_OFF);
    }
}

TEST_F(StoreApp, FileChangedOrCopiedElsewhereOrADamagedStoreLoadsAsAlways)
{
    struct Case {
        const char* what;
        // Does it to the saved file and the store; returns the file to open.
        std::function<std::string(const std::string& file)> change;
    };
    const Case cases[] = {
        {"a byte changed",
         [](const std::string& file) {
             std::string bytes = readFile(file);
             bytes[3] = bytes[3] == '1' ? '2' : '1';  // the digit selected
             writeFile(file, bytes);
             return file;
         }},
        {"copied to another name",
         [this](const std::string& file) {
             const std::string copy = path("copy.dlk");
             QFile::remove(QString::fromStdString(copy));
             EXPECT_TRUE(QFile::copy(QString::fromStdString(file), QString::fromStdString(copy)));
             return copy;
         }},
        {"the store damaged",
         [this](const std::string& file) {
             // An entry that still reads well, its rule turned off: only
             // the checksum tells.
             std::string bytes = readFile(storeFile());
             const size_t entry = bytes.find("\nf ");
             EXPECT_NE(entry, std::string::npos);
             EXPECT_EQ(bytes.substr(entry + 19, 3), " 1 ");
             bytes[entry + 20] = '0';
             writeFile(storeFile(), bytes);
             return file;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetStore();
        const Saved s = saveDiagonalGame(3);
        const std::string file = c.change(s.path);
        // What the file gives without any store.
        restart();
        const std::string folder = view->storeFolder();
        view->setStoreFolder({});
        open(file);
        const StateCopy plain = StateCopy::take();
        restart();
        view->setStoreFolder(folder);
        open(file);
        EXPECT_EQ(plain.differences(StateCopy::take()), "");
        EXPECT_EQ(g_diagonal, 0);
        EXPECT_FALSE(Notes::take().any());
        EXPECT_TRUE(redoList().empty());
        EXPECT_FALSE(view->playClock().started());
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->ratingsRunning() == 0; }, 20000));
    }
}

// The box after a fill, closed.
void closeGameEnd(QWidget* modal)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->findChild<QPushButton*>(QStringLiteral("close"))->click();
}

TEST_F(StoreApp, FinishedGamesAreRecordedAndShown)
{
    CalendarDate day;
    ASSERT_TRUE(parseCalendarDate("2026-01-05", day));
    frame->setDailyDate(day);
    std::mt19937 rng(3031);
    const Grid g = makeGrid(3, rng, true);
    const PuzzleLine puzzle = lastEmpty(g, 2);
    // Two givens of the first row swapped: the fill repeats in two columns.
    Grid swapped = g;
    std::swap(swapped.digit[0][0], swapped.digit[1][0]);
    const PuzzleLine wrongPuzzle = lastEmpty(swapped, 2);
    struct Game {
        const char* what;
        bool hint, wrong;
        int64_t ms;
    };
    const Game games[] = {
        {"with a hint", true, false, 30'000},
        {"without", false, false, 50'000},
        {"wrong", false, true, 10'000},
    };
    frame->routeCommand(ID_DIAGONAL_ON);
    int stars = 0;
    for (const Game& game : games) {
        SCOPED_TRACE(game.what);
        play(game.wrong ? wrongPuzzle : puzzle);
        if (!game.wrong)
            stars = view->puzzleStars();
        if (game.hint)
            frame->routeCommand(ID_AID_HINT);
        enter(7, 8, g.digit[7][8]);
        now += game.ms;
        const int answered = modalsAnswered;
        answerNextModal(closeGameEnd);
        enter(8, 8, g.digit[8][8]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return modalsAnswered == answered + 1; }));
        backToFrame();
    }
    // The day's puzzle, made through its menu item and answered in full.
    frame->routeCommand(ID_DIAGONAL_OFF);
    answerNextModal([](QWidget* modal) { modal->findChild<QPushButton*>(QStringLiteral("IDOK"))->click(); });
    frame->commandAction(ID_FILE_DAILY)->trigger();
    QPointer<CPuzzleMaker> maker = frame->puzzleMaker();
    ASSERT_FALSE(maker.isNull());
    ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return view->ratingsRunning() == 0; }, 20000));
    backToFrame();
    const int dailyStars = view->puzzleStars();
    const PuzzleLine daily = boardDigits();
    const SolutionCount solved = countSolutions(daily, false);
    ASSERT_EQ(solved.count, 1);
    std::vector<std::pair<int, int>> empty;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (!daily.digit[c][r])
                empty.push_back({c, r});
    const int answered = modalsAnswered;
    for (size_t i = 0; i < empty.size(); ++i) {
        if (i + 1 == empty.size()) {
            now += 1'000;
            answerNextModal(closeGameEnd);
        }
        enter(empty[i].first, empty[i].second, solved.solution.digit[empty[i].first][empty[i].second]);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return modalsAnswered == answered + 1; }));

    const std::vector<store::GameResult> expected = {
        {"2026-01-05", 9, true, stars, 30'000, true, ""},
        {"2026-01-05", 9, true, stars, 50'000, false, ""},
        {"2026-01-05", 9, false, dailyStars, 1'000, false, "2026-01-05"},
    };
    EXPECT_EQ(store::readGameRecord(view->storeFolder() + "/" + store::GAME_RECORD_NAME), expected);

    // The dialog: the day's puzzle first (no rule), then the two others.
    QStringList cells;
    QString dailyLine;
    answerNextModal([&](QWidget* modal) {
        auto* dlg = qobject_cast<CStatsDlg*>(modal);
        ASSERT_NE(dlg, nullptr);
        for (int r = 0; r < dlg->table()->rowCount(); ++r)
            for (int c = 0; c < dlg->table()->columnCount(); ++c)
                cells << dlg->table()->item(r, c)->text();
        dailyLine = dlg->dailyLine()->text();
        dlg->accept();
    });
    frame->commandAction(ID_HELP_STATS)->trigger();
    const QString starsText = u(texts::STARS[stars - 1]);
    const QStringList expectedCells = {u("9×9"),  u("なし"), u(texts::STARS[dailyStars - 1]),
                                       u("1"),    u("1"),    u("0:01"),
                                       u("0:01"), u("9×9"),  u("あり"),
                                       starsText, u("2"),    u("1"),
                                       u("0:30"), u("0:40")};
    EXPECT_EQ(cells.join(u("|")).toStdString(), expectedCells.join(u("|")).toStdString());
    EXPECT_EQ(dailyLine, u(apptexts::STATS_DAILY).arg(1).arg(1).arg(1));
}

}  // namespace
