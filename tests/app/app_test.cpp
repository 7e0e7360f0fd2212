// SPDX-License-Identifier: MIT
// The main window, its menus, accelerators and command routing, the settings
// commands with their check marks and the size question, and the program's start.
#include "app/apptest.h"

#include "app/apptexts.h"
#include "app/dialogs.h"
#include "app/doc.h"
#include "app/menus.h"
#include "app/settings.h"
#include "support/statecopy.h"
#include "paint/layout.h"
#include "view/keys.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct ExpectedItem {
    const char* text;  // null: separator
    unsigned id;
};
struct ExpectedMenu {
    const char* title;
    std::vector<ExpectedItem> items;
};

// The menu bar as the user sees it, written out independently of the tables
// the program builds it from.
const std::vector<ExpectedMenu> kMenus = {
    {"ﾌｧｲﾙ(&F)",
     {// Ours: a new puzzle from the generator, on the new-document command.
      {"新しい問題(&N)...", 57600},
      // Ours: the puzzle of the day.
      {"今日の問題(&D)...", 32930},
      // Ours: the game of the last sitting.
      {"前回の続き(&C)", 32960},
      {nullptr, 0},
      {"ﾃﾞｰﾀを読み込む(&O)", 57601},
      {"ﾃﾞｰﾀを保存する(&A)", 57604},
      {"ﾃｷｽﾄ形式で保存(&T)", 32773},
      {nullptr, 0},
      {"印刷(&P)", 57607},
      {"印刷ﾌﾟﾚﾋﾞｭｰ(&V)", 57609},
      {"ﾌﾟﾘﾝﾀの設定(&R)", 57606},
      {nullptr, 0},
      {"終了(&X)", 57665}}},
    // Ours: the Edit menu, with the keys named after a tab.
    {"編集(&E)",
     {{"元に戻す(&U)\tCtrl+Z", 57643},
      {"やり直し(&R)\tCtrl+Y", 57644},
      {nullptr, 0},
      {"問題をコピー(&C)\tCtrl+C", 57634},
      {"問題を貼り付け(&P)\tCtrl+V", 57637},
      // The player's notes.
      {nullptr, 0},
      {"メモモード(&N)\tN", 32900},
      {"候補を全部書く(&M)\tM", 32901},
      {"答えを入れたら同じ列・行・ブロックのメモを消す(&E)", 32902}}},
    {"設定(&S)",
     {{" 9* 9  (&M)", 32771},
      {"16*16  (&L)", 32772},
      {nullptr, 0},
      {"対角線なし(&F)", 32777},
      {"対角線あり(&N)", 32778},
      // Ours: the display scale.
      {nullptr, 0},
      {"表示倍率 100%(&1)", 32880},
      {"表示倍率 150%(&5)", 32881},
      {"表示倍率 200%(&2)", 32882},
      {"表示倍率 300%(&3)", 32883},
      {nullptr, 0},
      {"対角線に薄く色を付ける(&T)", 32884},
      {"同じ数字に色を付ける(&D)", 32903},
      {"重なった数字をすぐに示す(&K)", 32904},
      // Ours: the play clock in the title.
      {nullptr, 0},
      {"経過時間をタイトルに表示(&C)", 32940},
      // Ours: the high-contrast board.
      {nullptr, 0},
      {"高コントラスト表示：使わない(&O)", 32990},
      {"高コントラスト表示：使う(&H)", 32991},
      {"高コントラスト表示：デスクトップに合わせる(&W)", 32992}}},
    // Ours: the hint menu between Settings and Help.
    {"ヒント(&K)",
     {{"ヒント(&H)\tH", 32840},
      {"段階的なヒント(&S)\tShift+H", 32920},
      {"答え合わせ(&C)\tF4", 32841},
      {"間違える前まで戻す(&B)\tF5", 32842},
      {nullptr, 0},
      {"解の数を調べる(&N)\tF7", 32843},
      {"矛盾の原因を示す(&X)", 32844},
      {nullptr, 0},
      {"問題を調べる(&P)", 33000},
      {"最小化(&M)", 33001},
      {nullptr, 0},
      {"入力できない理由を点滅で示す(&R)", 32845},
      {nullptr, 0},
      {"ヒントをいつも段階的に示す(&T)", 32921}}},
    {"ﾍﾙﾌﾟ(&H)",
     {{"ドルカミーネ\u3000ルール説明(&R)", 32774},
      {nullptr, 0},
      {"操作説明(作成時)\u3000(&Q)", 32775},
      {"操作説明(解答時)\u3000(&A)", 32776},
      {"キー操作(&K)", 32850},
      // Ours: the record of finished games.
      {"成績(&G)...", 32970},
      {nullptr, 0},
      {"ﾊﾞｰｼﾞｮﾝ情報(&V)", 57664}}},
};

// The four check marks in the order size 9, size 16, no diagonals, diagonals.
std::vector<bool> checks(CMainFrame* frame)
{
    std::vector<bool> c;
    for (unsigned id : {ID_SIZE_9, ID_SIZE_16, ID_DIAGONAL_OFF, ID_DIAGONAL_ON})
        c.push_back(frame->commandAction(id)->isChecked());
    return c;
}

using App = AppTest;

// Within a menu each item's mnemonic is its own: a letter typed with the
// menu open runs one item, not the first of two (a second "&L" in Settings
// once took the size change's key away).
TEST_F(App, EveryMenuItemHasAMnemonicOfItsOwn)
{
    for (QAction* bar : frame->menuBar()->actions()) {
        std::map<QChar, QString> seen;
        for (QAction* item : bar->menu()->actions()) {
            const QString text = item->text();
            const qsizetype at = text.indexOf(QLatin1Char('&'));
            if (item->isSeparator() || at < 0 || at + 1 >= text.size())
                continue;
            const QChar key = text.at(at + 1).toUpper();
            EXPECT_FALSE(seen.count(key))
                << bar->text().toStdString() << ": " << text.toStdString() << " and " << seen[key].toStdString();
            seen[key] = text;
        }
    }
}

TEST_F(App, MenuBarHoldsTheThreeMenusAndOursWithTheirItemsAndIds)
{
    frame->updateCommandUI();  // as a menu does when it opens
    const QList<QAction*> bar = frame->menuBar()->actions();
    ASSERT_EQ(bar.size(), static_cast<qsizetype>(kMenus.size()));
    for (size_t m = 0; m < kMenus.size(); ++m) {
        QMenu* menu = bar[m]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(bar[m]->text(), u(kMenus[m].title));
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(kMenus[m].items.size())) << kMenus[m].title;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ExpectedItem& e = kMenus[m].items[static_cast<size_t>(i)];
            SCOPED_TRACE(std::string(kMenus[m].title) + " item " + std::to_string(i));
            if (!e.text) {
                EXPECT_TRUE(items[i]->isSeparator());
                continue;
            }
            EXPECT_FALSE(items[i]->isSeparator());
            EXPECT_EQ(items[i]->text(), u(e.text));
            EXPECT_EQ(items[i]->data().toUInt(), e.id);
            EXPECT_EQ(frame->commandAction(e.id), items[i]);
            // Keys are on the accelerator table, never shown beside an item.
            EXPECT_TRUE(items[i]->shortcut().isEmpty());
            // On a new board there is nothing to take back or make again,
            // and no note to write in setup mode; the clipboard of the test
            // may be empty.
            if (e.id == ID_EDIT_UNDO || e.id == ID_EDIT_REDO || e.id == 32901) {
                EXPECT_FALSE(items[i]->isEnabled());
            } else if (e.id != ID_EDIT_PASTE) {
                EXPECT_TRUE(items[i]->isEnabled());
            }
            // Only the four settings, our display scales, our diagonal
            // shading, our blink switch, our staged hints, the notes mode, our
            // settings of the notes and the board's help, our clock in the
            // title and our high-contrast choices carry check marks.
            EXPECT_EQ(items[i]->isCheckable(),
                      e.id == ID_SIZE_9 || e.id == ID_SIZE_16 || e.id == ID_DIAGONAL_OFF || e.id == ID_DIAGONAL_ON ||
                          e.id == 32845 || e.id == 32921 || (e.id >= 32880 && e.id <= 32884) || e.id == 32900 ||
                          (e.id >= 32902 && e.id <= 32904) || e.id == 32940 || (e.id >= 32990 && e.id <= 32992));
        }
    }
    // The blanks that are easy to get wrong, one character at a time.
    const QString size9 = frame->commandAction(ID_SIZE_9)->text();
    EXPECT_EQ(size9.left(6), QStringLiteral(" 9* 9 "));
    EXPECT_EQ(size9.mid(5, 3), QStringLiteral("  ("));
    for (unsigned id : {ID_HELP_SETUP, ID_HELP_ANSWER}) {
        const QString t = frame->commandAction(id)->text();
        EXPECT_EQ(t.at(t.size() - 5), QChar(0x3000)) << t.toStdString();
    }
    // In the rules item the full-width space parts the name from "ルール説明".
    EXPECT_EQ(frame->commandAction(ID_HELP_RULES)->text().at(6), QChar(0x3000));
    // No toolbar, no status bar, the view the only content.
    EXPECT_TRUE(frame->findChildren<QToolBar*>().isEmpty());
    EXPECT_TRUE(frame->findChildren<QStatusBar*>().isEmpty());
    EXPECT_EQ(frame->centralWidget(), view);
}

TEST_F(App, CaptionNameVersionAndIcon)
{
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("ドルカミーネ - 解答ツール"));
    EXPECT_EQ(QApplication::applicationName(), QStringLiteral("簡易ドルカミーネ"));
    EXPECT_EQ(QApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
    EXPECT_FALSE(frame->document()->IsModified());
}

TEST_F(App, StartsWithAnEmptyNineByNineBoardFittedToTheWindow)
{
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);
    EXPECT_EQ(view->lastWindowFit(), QSize(523, 373));
    EXPECT_EQ(frame->frameGeometry().size(), QSize(523, 373));
    EXPECT_EQ(checks(frame), (std::vector<bool>{true, false, true, false}));
}

TEST_F(App, AcceleratorTableMapsEachKeyToItsCommand)
{
    // In the key table's order: redo beside undo, as in the key help.
    const std::vector<std::pair<QKeySequence, unsigned>> expected = {
        {QKeySequence(QStringLiteral("Ctrl+N")), 57600},
        {QKeySequence(QStringLiteral("Ctrl+T")), 32930},  // ours: the puzzle of the day
        {QKeySequence(QStringLiteral("Ctrl+R")), 32960},  // ours: the last sitting's game
        {QKeySequence(QStringLiteral("Ctrl+O")), 57601},
        {QKeySequence(QStringLiteral("Ctrl+S")), 57603},
        {QKeySequence(QStringLiteral("Ctrl+P")), 57607},
        {QKeySequence(QStringLiteral("Ctrl+Z")), 57643},
        {QKeySequence(QStringLiteral("Alt+Backspace")), 57643},
        {QKeySequence(QStringLiteral("Ctrl+Y")), 57644},
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), 57644},
        {QKeySequence(QStringLiteral("Ctrl+X")), 57635},
        {QKeySequence(QStringLiteral("Shift+Del")), 57635},
        {QKeySequence(QStringLiteral("Ctrl+C")), 57634},
        {QKeySequence(QStringLiteral("Ctrl+Ins")), 57634},
        {QKeySequence(QStringLiteral("Ctrl+V")), 57637},
        {QKeySequence(QStringLiteral("Shift+Ins")), 57637},
        {QKeySequence(QStringLiteral("F6")), 57680},
        {QKeySequence(QStringLiteral("Shift+F6")), 57681},
        // Ours: the hint menu.
        {QKeySequence(QStringLiteral("H")), 32840},
        {QKeySequence(QStringLiteral("Shift+H")), 32920},
        {QKeySequence(QStringLiteral("F4")), 32841},
        {QKeySequence(QStringLiteral("F5")), 32842},
        {QKeySequence(QStringLiteral("F7")), 32843},
        // Ours: the notes.
        {QKeySequence(QStringLiteral("N")), 32900},
        {QKeySequence(QStringLiteral("M")), 32901},
        // Ours: the play clock's pause.
        {QKeySequence(QStringLiteral("Pause")), 32941},
        {QKeySequence(QStringLiteral("Ctrl+Shift+P")), 32941},
        // Ours: the keys that speak.
        {QKeySequence(QStringLiteral("R")), 32980},
        {QKeySequence(QStringLiteral("L")), 32981},
        {QKeySequence(QStringLiteral("W")), 32982},
        {QKeySequence(QStringLiteral("Shift+R")), 32983},
        {QKeySequence(QStringLiteral("Shift+L")), 32984},
        {QKeySequence(QStringLiteral("Shift+W")), 32985},
        {QKeySequence(QStringLiteral("I")), 32986},
    };
    const std::vector<QAction*>& keys = frame->acceleratorActions();
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i]->shortcut(), expected[i].first) << i;
        EXPECT_EQ(keys[i]->data().toUInt(), expected[i].second) << i;
    }
}

// The one key table: the accelerators are its commands' keys, in its order;
// the menus of ours name the first key of each item's command; every board
// key of it acts on the board, and a key not in it does not; the key help
// lists its rows, a line each, with the text it has always had.
TEST_F(App, KeysShortcutsMenusAndTheKeyHelpComeFromTheKeyTable)
{
    std::vector<const KeyBinding*> commands, board;
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& k : row.keys)
            (k.act == KeyAct::COMMAND ? commands : board).push_back(&k);
    const std::vector<QAction*>& accelerators = frame->acceleratorActions();
    ASSERT_EQ(accelerators.size(), commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        EXPECT_EQ(accelerators[i]->shortcut(), QKeySequence(commands[i]->key)) << i;
        EXPECT_EQ(accelerators[i]->data().toUInt(), commands[i]->command) << i;
    }

    // The key beside each item of the Edit and hint menus.
    const std::vector<std::pair<unsigned, const char*>> shown = {
        {ID_EDIT_UNDO, "Ctrl+Z"},       {ID_EDIT_REDO, "Ctrl+Y"}, {ID_EDIT_COPY, "Ctrl+C"},
        {ID_EDIT_PASTE, "Ctrl+V"},      {ID_AID_HINT, "H"},       {ID_AID_CHECK, "F4"},
        {ID_AID_BACK_TO_MISTAKE, "F5"}, {ID_AID_COUNT, "F7"},     {ID_AID_HINT_STAGED, "Shift+H"},
    };
    for (const auto& [id, name] : shown) {
        EXPECT_EQ(QKeySequence(menuKeyOf(id)).toString(QKeySequence::PortableText), u(name)) << id;
        EXPECT_TRUE(frame->commandAction(id)->text().endsWith(QLatin1Char('\t') + u(name))) << id;
    }
    EXPECT_FALSE(frame->commandAction(ID_FILE_OPEN)->text().contains(QLatin1Char('\t')));

    // Every board key acts (at 16 x 16, so that A to G are digits); Esc once
    // the hint has left its marks.
    g_boxSize = 4;
    g_paintPhase = PAINT_RESET;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    ASSERT_EQ(g_size, 16);
    for (const KeyBinding* k : board) {
        const QString name = QKeySequence(k->key).toString(QKeySequence::PortableText);
        if (k->act == KeyAct::ESCAPE) {
            EXPECT_FALSE(view->OnKeyDown(k->key.key(), k->key.keyboardModifiers())) << "no marks to take away";
            view->OnAidHint();
            ASSERT_FALSE(view->overlay().empty());
        }
        EXPECT_TRUE(view->OnKeyDown(k->key.key(), k->key.keyboardModifiers())) << name.toStdString();
        QApplication::processEvents();
        view->waitForSolve();
    }
    for (const QKeyCombination other : {QKeyCombination(Qt::Key_X), Qt::CTRL | Qt::Key_0, Qt::CTRL | Qt::Key_F2,
                                        QKeyCombination(Qt::Key_F8), Qt::ALT | Qt::Key_Left})
        EXPECT_FALSE(view->OnKeyDown(other.key(), other.keyboardModifiers()))
            << QKeySequence(other).toString().toStdString();

    // The key help, as the user sees it.
    const QStringList expected = {
        u("矢印キー　　　　　：カーソルを上下左右に動かします（端から反対側へ）．"),
        u("Ctrl＋矢印キー　　：カーソルを盤の端まで動かします．"),
        u("Home／End　　　　 ：カーソルを行の左端／右端へ動かします．"),
        u("Ctrl＋Home／End 　：カーソルを盤の左上／右下へ動かします．"),
        u("1～9，A～G　　　　：その数字を選んで，カーソルのマスにセットします（A～Gは10～16）．"),
        u("Delete，BackSpace，0，．：カーソルのマスの数字をクリアします（右クリックと同じ）．"),
        u("PageUp／PageDown，－／＋：数字バーの選択を一つ上／下へ動かします．"),
        u("F2　　　　　　　　：上のボタン（全クリア／自動解答／1つ戻る）を押します．"),
        u("F3　　　　　　　　：下のボタン（解答モードへ／作成モードへ／最初に戻る）を押します．"),
        u("Ctrl＋N　　　　　 ：新しい問題を作ります（難易度と数字の配置を選びます）．"),
        u("Ctrl＋T　　　　　 ：今日の問題を作ります（難易度は曜日で決まります）．"),
        u("Ctrl＋R　　　　　 ：前回の続きを盤に戻します（閉じたときや止まったときのゲーム）．"),
        u("Ctrl＋Z，Alt＋BackSpace：1つ戻します．"),
        u("Ctrl＋Y，Ctrl＋Shift＋Z：戻した数字をやり直します．"),
        u("Ctrl＋C　　　　　 ：問題をテキストでコピーします．"),
        u("Ctrl＋V　　　　　 ：テキストの問題を貼り付けて解答モードにします．"),
        u("Esc　　　　　　　 ：自動解答を中止して押す前に戻します．解の数の調査を中止します．ヒントの印を消します．"),
        u("H　　　　　　　　 ：ヒント（次に決まるマスとその理由）を示します．もう一度押すとセットします．"),
        u("Shift＋H　　　　　：ヒントを段階的に示します（手筋と場所，マス，数字と理由の順）．4回目でセットします．"),
        u("F4　　　　　　　　：答え合わせをします．"),
        u("F5　　　　　　　　：間違える前まで戻します．"),
        u("F7　　　　　　　　：解の数を調べます．"),
        u("N　　　　　　　　 "
          "：メモモードを切り替えます．メモモードでは数字キーと左クリックが空きマスのメモを書いたり消したりします．"),
        u("Ctrl＋1～9，Ctrl＋A～G：カーソルのマスにその数字のメモを書く／消します（12はCtrl＋Shift＋C）．"),
        u("M　　　　　　　　 ：候補を全部書きます（空きマスすべてに入りうる数字のメモ）．"),
        u("Pause，Ctrl＋Shift＋P：経過時間の時計を止めます．もう一度押すと再開します．"),
        u("R／L／W　　　　　 "
          "：カーソルの行／列／枠の数字を順に読み上げます（スクリーンリーダーと点字ディスプレイ向け）．"),
        u("Shift＋R／L／W　　：カーソルの行／列／枠にない数字を読み上げます．"),
        u("I　　　　　　　　 ：数字ごとの個数と残りの空きマスの数を読み上げます．"),
        u("Tab　　　　　　　 ：カーソルを表示します（キーで盤に来たときも表示します）．"),
    };
    QString title, text;
    answerNextModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    EXPECT_TRUE(frame->routeCommand(ID_HELP_KEYS));
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(title, u("キー操作"));
    EXPECT_EQ(text, expected.join(QLatin1Char('\n')));
    // A line for each row that names its keys, in the table's order.
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype line = 0;
    for (const KeyRow& row : keyTable()) {
        if (!row.names)
            continue;
        ASSERT_LT(line, lines.size());
        EXPECT_EQ(lines[line++], u(row.names) + u("：") + u(row.meaning));
    }
    EXPECT_EQ(line, lines.size());
}

// An answer-mode board with moves made, a history and a status message.
void answeringBoard()
{
    g_board[0][0].code = GIVEN_BASE + 5;
    g_board[1][0].code = ANSWER_BASE + 3;
    g_board[4][4].code = ANSWER_BASE + 7;
    g_mode = MODE_ANSWERING;
    g_digit = 7;
    g_historyLen = 2;
    g_historyCol[0] = 1, g_historyRow[0] = 0, g_historyDigit[0] = 3;
    g_historyCol[1] = 4, g_historyRow[1] = 4, g_historyDigit[1] = 7;
    g_status = STATUS_CONFLICT;
}

TEST_F(App, KeysWithoutAHandlerAndCtrlNChangeNothing)
{
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    answeringBoard();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy before = StateCopy::take();
    const int paints = view->screen().paintCount();
    // Copy changes nothing on the board either.
    const std::vector<std::pair<int, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_X, Qt::ControlModifier},      {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_F6, Qt::NoModifier},        {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const auto& [key, mods] : keys) {
        QTest::keyClick(frame, static_cast<Qt::Key>(key), mods);
        QApplication::processEvents();
        EXPECT_EQ(before.differences(StateCopy::take()), "") << QKeySequence(key | mods).toString().toStdString();
    }
    EXPECT_EQ(view->screen().paintCount(), paints);
    EXPECT_EQ(modalsAnswered, 0);
    EXPECT_TRUE(frame->isVisible());
    // Ctrl+N reaches the application's new-document command, which keeps the
    // board in every mode; our new-puzzle dialog it opens, cancelled, changes
    // nothing either.
    int asked = 0;
    frame->setNewPuzzleQuestion([&asked]() -> std::optional<NewPuzzleChoice> {
        ++asked;
        return std::nullopt;
    });
    for (uint8_t mode : {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING, MODE_SOLVED}) {
        g_mode = mode;
        const StateCopy inMode = StateCopy::take();
        EXPECT_TRUE(frame->routeCommand(ID_FILE_NEW));
        QApplication::processEvents();
        EXPECT_EQ(inMode.differences(StateCopy::take()), "") << "mode " << int(mode);
    }
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(frame->puzzleMaker(), nullptr);
    // The cut and pane keys reach no handler.
    for (unsigned id : {ID_EDIT_CUT, ID_NEXT_PANE, ID_PREV_PANE})
        EXPECT_FALSE(frame->routeCommand(id)) << id;
}

// Ours: the undo and redo keys through the frame's accelerators, and the
// paste keys with a puzzle and with text that holds none.
TEST_F(App, EditKeysUndoRedoAndPaste)
{
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    answeringBoard();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const StateCopy two = StateCopy::take();
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        int historyAfter;
    };
    const Step steps[] = {
        {Qt::Key_Z, Qt::ControlModifier, 1}, {Qt::Key_Backspace, Qt::AltModifier, 0},
        {Qt::Key_Z, Qt::ControlModifier, 0},  // nothing left to take back
        {Qt::Key_Y, Qt::ControlModifier, 1}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 2},
        {Qt::Key_Y, Qt::ControlModifier, 2},  // nothing left to make again
    };
    for (const Step& s : steps) {
        QTest::keyClick(frame, static_cast<Qt::Key>(s.key), s.mods);
        QApplication::processEvents();
        EXPECT_EQ(g_historyLen, s.historyAfter) << QKeySequence(s.key | s.mods).toString().toStdString();
    }
    EXPECT_EQ(two.differences(StateCopy::take()), "");

    // Text without a puzzle: a message box, nothing changed.
    QApplication::clipboard()->setText(QStringLiteral("no puzzle here"));
    answerNextModal([](QWidget* modal) { modal->close(); });
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(two.differences(StateCopy::take()), "");

    // A puzzle line: a new puzzle in answer mode, once the changed board may
    // be thrown away.
    const std::string line = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
    QApplication::clipboard()->setText(QString::fromStdString(line));
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    int questions = 0;
    frame->setSaveQuestion([&questions] {
        ++questions;
        return CMainFrame::SaveAnswer::Discard;
    });
    QTest::keyClick(frame, Qt::Key_Insert, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(formatBoardLine(), line);
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(g_historyLen, 0);
}

// Ours: Ctrl+V of a standard puzzle (its one solution breaks the diagonal
// rule) while the rule is on turns it off and says why in a message box of
// the paste; the check marks follow.
TEST_F(App, PasteThatTurnsTheDiagonalRuleOffSaysSo)
{
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->routeCommand(ID_DIAGONAL_ON);
    QApplication::processEvents();
    const std::string line = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";
    QApplication::clipboard()->setText(QString::fromStdString(line));
    QString title, told;
    answerNextModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle();
            told = box->text();
        }
        modal->close();
    });
    QTest::keyClick(frame, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(modalsAnswered, 1);
    EXPECT_EQ(title.toStdString(), apptexts::PASTE_TITLE);
    EXPECT_EQ(told.toStdString(), apptexts::PASTE_DIAGONAL_NO_SOLUTION);
    EXPECT_EQ(formatBoardLine(), line);
    EXPECT_EQ(g_diagonal, 0);
    frame->updateCommandUI();
    EXPECT_EQ(checks(frame), (std::vector<bool>{true, false, true, false}));
}

TEST_F(App, KeysOfLoadSaveAndPrintReachTheirCommands)
{
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    std::vector<FileCommand> asked;
    ViewPrompts prompts;
    prompts.askPath = [&asked](FileCommand c) -> std::optional<std::string> {
        asked.push_back(c);
        return std::nullopt;
    };
    view->setPrompts(prompts);
    std::vector<unsigned> printed;
    for (unsigned id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
        frame->setCommandHandler(id, [&printed, id] { printed.push_back(id); });

    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(frame, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked, (std::vector<FileCommand>{FileCommand::LoadData, FileCommand::SaveData}));
    EXPECT_EQ(printed, (std::vector<unsigned>{ID_FILE_PRINT}));

    // The menu items send the same commands.
    asked.clear();
    printed.clear();
    for (unsigned id : {ID_FILE_OPEN, ID_FILE_SAVE_AS, ID_FILE_SAVE_TEXT, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                        ID_FILE_PRINT_SETUP, ID_FILE_PRINT_DIRECT})
        frame->commandAction(id)->trigger();
    EXPECT_EQ(asked, (std::vector<FileCommand>{FileCommand::LoadData, FileCommand::SaveData, FileCommand::SaveText}));
    EXPECT_EQ(printed,
              (std::vector<unsigned>{ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_FILE_PRINT_DIRECT}));
}

TEST_F(App, ExitClosesTheWindowWithoutAskingWhenTheBoardIsSaved)
{
    answeringBoard();
    frame->markBoardSaved();
    frame->commandAction(ID_APP_EXIT)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(modalsAnswered, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// ---- Settings -------------------------------------------------------------

struct SettingsCase {
    const char* name;
    unsigned id;
    int confirm;  // what the size question answers (size commands)
    uint8_t boxSizeAfter;
    int32_t diagonalAfter;
    std::vector<bool> checksAfter;  // size 9, size 16, no diagonals, diagonals
};

TEST_F(App, CheckMarksFollowEachSettingsCommand)
{
    const std::vector<SettingsCase> steps = {
        {"diagonals on", ID_DIAGONAL_ON, 0, 3, 1, {true, false, false, true}},
        {"16 cancelled", ID_SIZE_16, IDCANCEL, 3, 1, {true, false, false, true}},
        {"16 confirmed", ID_SIZE_16, IDOK, 4, 1, {false, true, false, true}},
        {"diagonals on again", ID_DIAGONAL_ON, 0, 4, 1, {false, true, false, true}},
        {"diagonals off", ID_DIAGONAL_OFF, 0, 4, 0, {false, true, true, false}},
        {"16 confirmed again", ID_SIZE_16, IDOK, 4, 0, {false, true, true, false}},
        {"9 cancelled", ID_SIZE_9, IDCANCEL, 4, 0, {false, true, true, false}},
        {"9 confirmed", ID_SIZE_9, IDOK, 3, 0, {true, false, true, false}},
    };
    int confirm = IDCANCEL;
    int asked = 0;
    ViewPrompts prompts;
    prompts.confirmSizeChange = [&] {
        ++asked;
        return confirm;
    };
    view->setPrompts(prompts);
    for (const SettingsCase& s : steps) {
        SCOPED_TRACE(s.name);
        confirm = s.confirm;
        const int askedBefore = asked;
        EXPECT_TRUE(frame->routeCommand(s.id));
        EXPECT_EQ(asked - askedBefore, (s.id == ID_SIZE_9 || s.id == ID_SIZE_16) ? 1 : 0);
        EXPECT_EQ(g_boxSize, s.boxSizeAfter);
        EXPECT_EQ(g_diagonal, s.diagonalAfter);
        EXPECT_EQ(checks(frame), s.checksAfter);
        QApplication::processEvents();
        EXPECT_EQ(g_size, s.boxSizeAfter * s.boxSizeAfter);
        // The marks stay right when the menu itself opens.
        frame->updateCommandUI();
        EXPECT_EQ(checks(frame), s.checksAfter);
        const std::vector<bool> c = checks(frame);
        EXPECT_EQ(c[0] + c[1], 1);
        EXPECT_EQ(c[2] + c[3], 1);
    }
}

TEST_F(App, ConfirmedSizeChangeResetsOnTheNextPaintAndKeepsTheStatus)
{
    answeringBoard();
    g_diagonal = 1;
    g_difficulty = 9;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    ViewPrompts prompts;
    prompts.confirmSizeChange = [] { return IDOK; };
    view->setPrompts(prompts);

    // Confirming the size the board already has still empties it.
    frame->routeCommand(ID_SIZE_9);
    // Until the paint only the box size and the phase have changed.
    EXPECT_EQ(g_paintPhase, PAINT_RESET);
    EXPECT_EQ(g_board[1][0].code, ANSWER_BASE + 3);
    EXPECT_EQ(g_mode, MODE_ANSWERING);
    QApplication::processEvents();
    EXPECT_EQ(g_board[0][0].code, 0);
    EXPECT_EQ(g_board[1][0].code, 0);
    EXPECT_EQ(g_mode, MODE_SETUP);
    EXPECT_EQ(g_digit, 1);
    EXPECT_EQ(g_status, STATUS_CONFLICT);
    EXPECT_EQ(g_historyLen, 2);
    EXPECT_EQ(g_diagonal, 1);
    EXPECT_EQ(g_difficulty, 9);
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);

    const int fits = view->windowFitCount();
    frame->routeCommand(ID_SIZE_16);
    EXPECT_EQ(g_boxSize, 4);
    EXPECT_EQ(g_size, 9);  // not yet
    QApplication::processEvents();
    EXPECT_EQ(g_size, 16);
    EXPECT_EQ(view->windowFitCount(), fits + 1);
    EXPECT_EQ(view->lastWindowFit(), QSize(712, 562));
    QApplication::processEvents();
    EXPECT_EQ(frame->frameGeometry().size(), QSize(712, 562));
}

TEST_F(App, DiagonalCommandsOnlyFlipTheFlagAndShowTheLabel)
{
    answeringBoard();
    g_mode = MODE_SOLVED;
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    const QPoint label(layout::columnX(9) + 50, layout::DIAGONAL_LABEL_Y + 11);
    const QRgb plain = view->screen().image().pixel(label);
    const StateCopy before = StateCopy::take();
    frame->routeCommand(ID_DIAGONAL_ON);
    QApplication::processEvents();
    StateCopy expected = before;
    expected.g_diagonal = 1;
    EXPECT_EQ(expected.differences(StateCopy::take()), "");
    EXPECT_NE(view->screen().image().copy(layout::columnX(9), layout::DIAGONAL_LABEL_Y, 101, 22),
              QImage(101, 22, QImage::Format_RGB32));
    const QImage shownOn = view->screen().image().copy(layout::columnX(9), layout::DIAGONAL_LABEL_Y, 101, 22);
    frame->routeCommand(ID_DIAGONAL_OFF);
    QApplication::processEvents();
    EXPECT_EQ(before.differences(StateCopy::take()), "");
    EXPECT_EQ(view->screen().image().pixel(label), plain);
    EXPECT_NE(shownOn, view->screen().image().copy(layout::columnX(9), layout::DIAGONAL_LABEL_Y, 101, 22));
}

// Ours: the display scale items of the Settings menu. Each fits the window to
// the board at its scale (the view grows, the menu bar keeps its height),
// moves the check mark, changes nothing of the puzzle, and is the scale of
// the next start.
TEST_F(App, DisplayScaleFitsTheWindowAndIsTheScaleOfTheNextStart)
{
    answeringBoard();
    view->InvalidateRect(nullptr, false);
    QApplication::processEvents();
    EXPECT_EQ(view->displayScale(), 100) << "a screen of device pixel ratio 1 starts at 100 %";
    const QSize view100 = view->size();
    const int menuBar = frame->height() - view->height();
    const StateCopy before = StateCopy::take();
    const unsigned ids[] = {ID_SCALE_100, ID_SCALE_150, ID_SCALE_200, ID_SCALE_300};
    const std::pair<unsigned, int> steps[] = {
        {ID_SCALE_200, 200}, {ID_SCALE_150, 150}, {ID_SCALE_300, 300}, {ID_SCALE_100, 100}};
    for (const auto& [id, percent] : steps) {
        SCOPED_TRACE(percent);
        const int fits = view->windowFitCount();
        frame->routeCommand(id);
        QApplication::processEvents();
        EXPECT_EQ(view->displayScale(), percent);
        EXPECT_EQ(view->windowFitCount(), fits + 1);
        const QSize scaled((view100.width() * percent + 99) / 100, (view100.height() * percent + 99) / 100);
        EXPECT_EQ(view->size(), scaled);
        EXPECT_EQ(frame->height() - view->height(), menuBar);
        for (unsigned other : ids)
            EXPECT_EQ(frame->commandAction(other)->isChecked(), other == id) << other;
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }

    // The choice comes back at the next start (a new program: its state
    // afresh), with the window fitted to it.
    frame->routeCommand(ID_SCALE_200);
    resetProgramState();
    start({QStringLiteral("dolkamine")});
    QApplication::processEvents();
    EXPECT_EQ(view->displayScale(), 200);
    EXPECT_EQ(view->size(), view100 * 2);
    EXPECT_TRUE(frame->commandAction(ID_SCALE_200)->isChecked());
    // Forgotten, the start follows the screen again.
    forgetSettings();
    resetProgramState();
    start({QStringLiteral("dolkamine")});
    QApplication::processEvents();
    EXPECT_EQ(view->displayScale(), 100);
    EXPECT_EQ(view->size(), view100);
}

// Ours: only the display scales at which the window fits the available room
// of its screen are offered; the others are greyed out with the reason as
// their tip. When the board grows or the window moves to a smaller screen, a
// scale that no longer fits steps down to the largest one that does. The
// program's screens: 1600 x 1200, and 1024 x 768 to its right.
TEST_F(App, DisplayScalesOfferedAreThoseThatFitTheScreen)
{
    const unsigned ids[] = {ID_SCALE_100, ID_SCALE_150, ID_SCALE_200, ID_SCALE_300};
    const auto offered = [this, &ids] {
        frame->updateCommandUI();
        std::vector<int> out;
        for (unsigned id : ids) {
            QAction* a = frame->commandAction(id);
            EXPECT_EQ(a->toolTip() == u(apptexts::SCALE_DOES_NOT_FIT), !a->isEnabled()) << id;
            if (a->isEnabled())
                out.push_back(scaleOfCommand(id));
        }
        return out;
    };
    const auto fitsItsScreen = [this] {
        const QSize room = frame->screen()->availableGeometry().size();
        const QSize outer = frame->frameGeometry().size();
        return outer.width() <= room.width() && outer.height() <= room.height();
    };
    ViewPrompts prompts;
    prompts.confirmSizeChange = [] { return IDOK; };
    view->setPrompts(prompts);
    ASSERT_EQ(frame->screen()->name(), QStringLiteral("main"));

    // 9 x 9: every scale fits; at 300 % the window is 1573 pixels wide.
    EXPECT_EQ(offered(), (std::vector<int>{100, 150, 200, 300}));
    frame->routeCommand(ID_SCALE_300);
    QApplication::processEvents();
    EXPECT_EQ(view->displayScale(), 300);
    EXPECT_TRUE(fitsItsScreen()) << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();

    // 16 x 16 would be 2130 x 1573 at 300 %: the scale steps down.
    frame->routeCommand(ID_SIZE_16);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(g_size, 16);
    EXPECT_EQ(view->displayScale(), 200);
    EXPECT_TRUE(fitsItsScreen()) << frame->frameGeometry().width() << "x" << frame->frameGeometry().height();
    EXPECT_EQ(offered(), (std::vector<int>{100, 150, 200}));
    EXPECT_EQ(storedDisplayScale(1.0), 300) << "the choice stays the user's";

    // The greyed-out item tells why when the pointer rests on it.
    QMenu* settings = frame->commandAction(ID_SCALE_300)->associatedObjects().isEmpty()
                          ? nullptr
                          : qobject_cast<QMenu*>(frame->commandAction(ID_SCALE_300)->associatedObjects().first());
    ASSERT_NE(settings, nullptr);
    settings->popup(frame->geometry().topLeft());
    QApplication::processEvents();
    const QPoint onItem = settings->actionGeometry(frame->commandAction(ID_SCALE_300)).center();
    QHelpEvent help(QEvent::ToolTip, onItem, settings->mapToGlobal(onItem));
    QApplication::sendEvent(settings, &help);
    EXPECT_EQ(QToolTip::text(), u(apptexts::SCALE_DOES_NOT_FIT));
    settings->hide();
    QApplication::processEvents();

    // Moved to the smaller screen, 16 x 16 fits at 100 % only.
    frame->move(1700, 20);
    QApplication::processEvents();
    ASSERT_EQ(frame->screen()->name(), QStringLiteral("small"));
    QApplication::processEvents();
    EXPECT_EQ(view->displayScale(), 100);
    EXPECT_EQ(offered(), (std::vector<int>{100}));
    EXPECT_EQ(frame->frameGeometry().size(), QSize(712, 562));

    // Back to 9 x 9 there: 150 % fits, 200 % (1050 pixels wide) does not.
    frame->routeCommand(ID_SIZE_9);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(g_size, 9);
    EXPECT_EQ(offered(), (std::vector<int>{100, 150}));
}

// The board has the keyboard whenever no menu is open: Esc from a menu
// opened with its key, or from one opened by the pointer, leaves the menu bar
// and a digit key then reaches the board.
TEST_F(App, AfterEscFromAMenuTheKeysGoToTheBoard)
{
    QMenu* settings = qobject_cast<QMenu*>(frame->commandAction(ID_SIZE_9)->associatedObjects().first());
    ASSERT_NE(settings, nullptr);
    struct Case {
        const char* how;
        int key;  // the digit typed afterwards
        int col;  // where it goes: the cursor is moved there first
    };
    const Case cases[] = {{"opened with Alt+S", Qt::Key_5, 0}, {"opened from the menu bar", Qt::Key_7, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(frame->windowHandle(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < c.col; ++i)
            QTest::keyClick(frame->windowHandle(), Qt::Key_Right);
        QApplication::processEvents();
        ASSERT_EQ(view->cursorCell(), QPoint(c.col, 0));
        if (c.key == Qt::Key_5)
            QTest::keyClick(frame->windowHandle(), Qt::Key_S, Qt::AltModifier);
        else
            frame->menuBar()->setActiveAction(settings->menuAction());
        QTRY_VERIFY(QApplication::activePopupWidget() == settings);
        QTest::keyClick(settings->windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QApplication::processEvents();
        EXPECT_EQ(frame->focusWidget(), view);
        QTest::keyClick(frame->windowHandle(), static_cast<Qt::Key>(c.key));
        QApplication::processEvents();
        EXPECT_EQ(g_board[c.col][0].code, GIVEN_BASE + (c.key - Qt::Key_0)) << "the digit reached the board";
    }
}

// Ours: the diagonal shading switches on and off from its item, changes
// nothing of the puzzle, and is kept for the next start.
TEST_F(App, DiagonalShadeTogglesAndIsKeptForTheNextStart)
{
    answeringBoard();
    EXPECT_FALSE(view->shadeDiagonals()) << "off until chosen";
    const StateCopy before = StateCopy::take();
    for (bool on : {true, false, true}) {
        frame->routeCommand(ID_SHADE_DIAGONALS);
        QApplication::processEvents();
        EXPECT_EQ(view->shadeDiagonals(), on);
        EXPECT_EQ(frame->commandAction(ID_SHADE_DIAGONALS)->isChecked(), on);
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
    resetProgramState();
    start({QStringLiteral("dolkamine")});
    QApplication::processEvents();
    EXPECT_TRUE(view->shadeDiagonals());
    EXPECT_TRUE(frame->commandAction(ID_SHADE_DIAGONALS)->isChecked());
}

// Ours: the high-contrast choice, off until chosen, one check mark among its
// three items, changes nothing of the puzzle and is kept for the next start.
TEST_F(App, ContrastChoiceChecksOneItemAndIsKeptForTheNextStart)
{
    answeringBoard();
    EXPECT_EQ(view->contrast(), CDolkamineView::Contrast::OFF) << "off until chosen";
    const StateCopy before = StateCopy::take();
    const unsigned ids[] = {ID_CONTRAST_OFF, ID_CONTRAST_ON, ID_CONTRAST_FOLLOW};
    for (unsigned chosen : {ID_CONTRAST_ON, ID_CONTRAST_FOLLOW, ID_CONTRAST_OFF, ID_CONTRAST_ON}) {
        frame->routeCommand(chosen);
        QApplication::processEvents();
        EXPECT_EQ(view->contrast(), CDolkamineView::contrastOfCommand(chosen));
        for (unsigned id : ids)
            EXPECT_EQ(frame->commandAction(id)->isChecked(), id == chosen) << chosen << " " << id;
        EXPECT_EQ(before.differences(StateCopy::take()), "");
    }
    resetProgramState();
    start({QStringLiteral("dolkamine")});
    QApplication::processEvents();
    EXPECT_EQ(view->contrast(), CDolkamineView::Contrast::ON);
    EXPECT_TRUE(frame->commandAction(ID_CONTRAST_ON)->isChecked());
    view->setContrast(CDolkamineView::Contrast::OFF);
}

// Ours: the staged hints switch on and off from their item, off until
// chosen, and are kept for the next start.
TEST_F(App, StagedHintsToggleAndAreKeptForTheNextStart)
{
    answeringBoard();
    EXPECT_FALSE(view->stagedHints()) << "off until chosen";
    for (bool on : {true, false, true}) {
        frame->routeCommand(ID_AID_STAGED_HINTS);
        QApplication::processEvents();
        EXPECT_EQ(view->stagedHints(), on);
        EXPECT_EQ(frame->commandAction(ID_AID_STAGED_HINTS)->isChecked(), on);
    }
    resetProgramState();
    start({QStringLiteral("dolkamine")});
    QApplication::processEvents();
    EXPECT_TRUE(view->stagedHints());
    EXPECT_TRUE(frame->commandAction(ID_AID_STAGED_HINTS)->isChecked());
}

// ---- The size question -----------------------------------------------------

// How the size dialog is left.
enum class Leave { OkButton, CancelButton, Escape, CloseBox, Enter };

struct SizeDialogCase {
    const char* name;
    Leave leave;
    bool changes;
};

TEST_F(App, SizeDialogAcceptedOrCancelled)
{
    const std::vector<SizeDialogCase> cases = {
        {"OK button", Leave::OkButton, true},          {"Enter (OK is the default)", Leave::Enter, true},
        {"Cancel button", Leave::CancelButton, false}, {"Esc", Leave::Escape, false},
        {"close box", Leave::CloseBox, false},
    };
    // The board holds moves: a confirmed change asks the close question
    // next, answered here with Don't save.
    int saveQuestions = 0;
    frame->setSaveQuestion([&saveQuestions] {
        ++saveQuestions;
        return CMainFrame::SaveAnswer::Discard;
    });
    for (const SizeDialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a 9 x 9 board in answer mode with moves.
        g_boxSize = 3;
        resetBoard();
        answeringBoard();
        view->InvalidateRect(nullptr, false);
        QApplication::processEvents();
        frame->updateCommandUI();
        const StateCopy before = StateCopy::take();
        QString title, question, okText, cancelText;
        bool okDefault = false;
        answerNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<CSizeConfirmDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->parentWidget(), frame);
            // Wide enough for its title in a window manager's title bar, as
            // tall as its template; the controls moved right together by
            // half the extra width.
            const DialogTemplate* t = dialogTemplate(IDD_SIZE_CONFIRM);
            const QSize base = dialogBaseUnits(dialogFont());
            const QSize templ = dialogUnitsToPixels(QRect(0, 0, t->cx, t->cy), base).size();
            QFont bold = QApplication::font();
            bold.setBold(true);
            EXPECT_GE(dlg->width(), QFontMetrics(bold).horizontalAdvance(dlg->windowTitle()) + TITLE_BAR_ROOM);
            EXPECT_GE(dlg->width(), templ.width());
            EXPECT_EQ(dlg->height(), templ.height());
            const int shift = (dlg->width() - templ.width()) / 2;
            const char* names[] = {"IDOK", "IDCANCEL", "static0"};  // in template order
            int n = 0;
            for (const DialogControl& c : t->controls) {
                if (c.kind == DialogControl::Icon)
                    continue;
                QWidget* control = dlg->findChild<QWidget*>(QString::fromLatin1(names[n++]));
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(control->geometry(),
                          dialogUnitsToPixels(QRect(c.x, c.y, c.cx, c.cy), base).translated(shift, 0));
            }
            title = dlg->windowTitle();
            question = dlg->findChild<QLabel*>(QStringLiteral("static0"))->text();
            auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"));
            auto* cancel = dlg->findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
            okText = ok->text();
            cancelText = cancel->text();
            okDefault = ok->isDefault();
            switch (c.leave) {
            case Leave::OkButton: QTest::mouseClick(ok, Qt::LeftButton); break;
            case Leave::CancelButton: QTest::mouseClick(cancel, Qt::LeftButton); break;
            case Leave::Escape: QTest::keyClick(dlg, Qt::Key_Escape); break;
            case Leave::Enter: QTest::keyClick(dlg, Qt::Key_Return); break;
            case Leave::CloseBox: dlg->close(); break;
            }
        });
        const int answered = modalsAnswered;
        const int questionsBefore = saveQuestions;
        frame->commandAction(ID_SIZE_16)->trigger();
        EXPECT_EQ(modalsAnswered, answered + 1);
        EXPECT_EQ(saveQuestions - questionsBefore, c.changes ? 1 : 0);
        EXPECT_EQ(title, QStringLiteral("サイズ変更確認"));
        EXPECT_EQ(question, QStringLiteral("サイズを変更しますか？"));
        EXPECT_EQ(okText, QStringLiteral("OK"));
        EXPECT_EQ(cancelText, QStringLiteral("ｷｬﾝｾﾙ"));
        EXPECT_TRUE(okDefault);
        QApplication::processEvents();
        if (c.changes) {
            EXPECT_EQ(g_size, 16);
            EXPECT_EQ(g_mode, MODE_SETUP);
            EXPECT_EQ(checks(frame), (std::vector<bool>{false, true, true, false}));
        } else {
            EXPECT_EQ(before.differences(StateCopy::take()), "");
            EXPECT_EQ(checks(frame), (std::vector<bool>{true, false, true, false}));
        }
    }
}

// ---- Start-up ---------------------------------------------------------------

TEST(AppArguments, DataFileIsTheFirstArgumentThatIsNoOption)
{
    const std::vector<std::pair<QStringList, QString>> cases = {
        {{"dolkamine"}, ""},
        {{"dolkamine", "a.dlk"}, "a.dlk"},
        {{"dolkamine", "-x", "b.dlk", "c.dlk"}, "b.dlk"},
        {{"dolkamine", "--", "-odd.dlk"}, "-odd.dlk"},
        {{"dolkamine", "--style", "-"}, ""},
    };
    for (const auto& [args, file] : cases)
        EXPECT_EQ(CDolkamineApp::dataFileArgument(args), file) << args.join(' ').toStdString();
}

TEST_F(App, DataFileNamedOnTheCommandLineIsLoaded)
{
    CDolkamineApp::instance()->ExitInstance();
    resetProgramState();
    start({QStringLiteral("dolkamine"), QStringLiteral(DOLKAMINE_TEST_DATA "/worked_example.dlk")});
    EXPECT_EQ(g_status, STATUS_NONE);
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_board[0][0].code, GIVEN_BASE + 5);  // not reset by the first paint
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);
    EXPECT_EQ(g_resizePending, 0);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(App, UnreadableDataFileOnTheCommandLineStillStartsWithTheBadFileStatus)
{
    // A FIFO no program writes would block a plain open for good; a huge file
    // would fill the memory. Each is refused at once and the window shows.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.dlk"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath(QStringLiteral("huge.dlk"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(1 << 30));  // sparse: no disk space taken
    }
    for (const QString& file : {QStringLiteral("/nonexistent/dir/puzzle.dlk"), fifo, huge}) {
        SCOPED_TRACE(file.toStdString());
        CDolkamineApp::instance()->ExitInstance();
        resetProgramState();
        start({QStringLiteral("dolkamine"), file});
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(g_status, STATUS_BADFILE);
        EXPECT_EQ(g_size, 9);
        EXPECT_EQ(g_mode, MODE_SETUP);
        EXPECT_EQ(view->lastWindowFit(), QSize(523, 373));
    }
}

}  // namespace

// --help and --version answer before Qt starts; after "--" they are file names.
TEST(CommandLine, HelpAndVersionBeforeTheFileOrTheEnd)
{
    struct Case {
        std::vector<const char*> argv;
        const char* answer;
    };
    const Case cases[] = {
        {{"dolkamine"}, nullptr},
        {{"dolkamine", "board.dlk"}, nullptr},
        {{"dolkamine", "--version"}, apptexts::COMMAND_LINE_VERSION},
        {{"dolkamine", "-V"}, apptexts::COMMAND_LINE_VERSION},
        {{"dolkamine", "board.dlk", "--help"}, apptexts::COMMAND_LINE_HELP},
        {{"dolkamine", "-platform", "offscreen", "-h"}, apptexts::COMMAND_LINE_HELP},
        {{"dolkamine", "--help", "--version"}, apptexts::COMMAND_LINE_HELP},
        {{"dolkamine", "--", "--help"}, nullptr},
        {{"dolkamine", "--helpful"}, nullptr},
    };
    // The texts, not their addresses: a constant's literal may stand once in
    // each translation unit.
    auto text = [](const char* answer) { return answer ? std::string(answer) : std::string("(none)"); };
    for (const Case& c : cases)
        EXPECT_EQ(text(commandLineAnswer(static_cast<int>(c.argv.size()), c.argv.data())), text(c.answer))
            << c.argv.back();
    EXPECT_EQ(std::string(apptexts::COMMAND_LINE_VERSION), std::string("dolkamine ") + DOLKAMINE_VERSION + "\n");
}
