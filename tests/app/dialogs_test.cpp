// SPDX-License-Identifier: MIT
// The four Help dialogs: opened by their commands, owned by the main window,
// with their titles, texts, sizes and positions; none changes the puzzle.
#include "app/apptest.h"

#include "app/dialogs.h"
#include "support/statecopy.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

// One expected label. Its index in a case's list is also the number in the label's object name, so
// the first text is looked up as static0.
struct Text {
    const char* text;
    int x, y, cx, cy;  // dialog units
};

// The expectations for one dialog: the command that opens it, its template number, title, size,
// labels in order and OK button. The sizes stay in dialog units because the pixel values depend on
// the base units of the font found at run time.
struct HelpCase {
    unsigned command;
    int templateId;
    const char* title;
    int cx, cy;
    std::vector<Text> texts;
    QRect ok;  // dialog units
};

// The order of the rows matters beyond the titles: the test that walks them takes the board's mode
// from the row's index, so four rows meet four different modes.
const std::vector<HelpCase> kHelp = {
    {ID_APP_ABOUT, 100, "ﾊﾞｰｼﾞｮﾝ情報", 105, 57, {{"簡易ドルカミーネ Ver 2.8", 6, 6, 96, 8}}, QRect(48, 36, 32, 14)},
    {ID_HELP_RULES,
     132,
     "ドルカミーネ\u3000ルール説明",
     210,
     93,
     {{"白マスのすべてに数字を入れることが目的です．", 3, 6, 141, 8},
      {"ただし，以下の条件を満たさないといけません．", 3, 18, 135, 8},
      {"・白マスには，１～９の数字が入ります．（16*16の場合は１～１６）", 6, 27, 189, 8},
      {"・タテ列には、それぞれの列に１～９がひとつずつ入ります．。", 6, 39, 174, 8},
      {"・ヨコ列にも、それぞれの列に１～９がひとつずつ入ります．", 6, 51, 174, 8},
      {"・太線で囲まれたブロックにも、それぞれ１～９がひとつずつ入ります．", 6, 63, 201, 8}},
     QRect(79, 75, 50, 14)},
    {ID_HELP_SETUP,
     133,
     "操作説明（作成時）",
     153,
     81,
     {{"マウス左クリック：マスの中に数字をセットします．", 6, 3, 144, 8},
      {"マウス右クリック：マスの中の数字をクリアします．", 6, 15, 144, 8},
      {"数字バークリック：セットする数字を選択します．", 6, 27, 138, 8},
      {"「全クリア」\u3000\u3000：全ての数字をクリアします．", 6, 39, 126, 8},
      {"「解答モードへ」：解答モードへ移行します．", 6, 51, 126, 8}},
     QRect(51, 63, 50, 14)},
    {ID_HELP_ANSWER,
     134,
     "操作説明（解答時）",
     159,
     97,
     {{"マウス左クリック：マスの中に数字をセットします．", 6, 6, 141, 8},
      {"数字バークリック：セットする数字を選択します．", 6, 18, 138, 8},
      {"「一つ戻る」\u3000\u3000：セットした数字を一つ戻します．", 6, 30, 138, 8},
      {"「最初に戻る」\u3000：解答モードの初期状態に戻ります．", 6, 42, 150, 8},
      {"「自動解答」\u3000\u3000：自動解答を行います．", 6, 54, 114, 8},
      {"「作製モードへ」：作製モードへ移行します．", 6, 66, 126, 8}},
     QRect(54, 78, 50, 14)},
};

TEST(DialogUnits, ConvertWithTheFontsBaseUnitsAndRound)
{
    // Base units 6 x 12: a horizontal unit is 1.5 pixels, a vertical one 1.5.
    const std::vector<std::pair<QRect, QRect>> at6x12 = {
        {QRect(0, 0, 93, 45), QRect(0, 0, 140, 68)},  // 139.5 and 67.5 round up
        {QRect(6, 24, 36, 14), QRect(9, 36, 54, 21)},
        {QRect(3, 6, 141, 8), QRect(5, 9, 212, 12)},  // 4.5 and 211.5 round up
    };
    for (const auto& [units, pixels] : at6x12)
        EXPECT_EQ(dialogUnitsToPixels(units, QSize(6, 12)), pixels);
    // A quarter of the base width and an eighth of the base height make one unit, so 4 by 8 units
    // must give exactly one base cell, here 7 by 13 pixels, with no rounding involved.
    EXPECT_EQ(dialogUnitsToPixels(QRect(4, 8, 4, 8), QSize(7, 13)), QRect(7, 13, 7, 13));
}

TEST(DialogUnits, TheDialogFontIsAJapaneseGothic)
{
    const QFont font = dialogFont();
    EXPECT_EQ(font.pixelSize(), 12);
    // QFontInfo tells which font the system really matched, while the QFont itself would only
    // repeat the family that was asked for.
    const QString family = QFontInfo(font).family();
    const QStringList gothics = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                                 QStringLiteral("IPAPGothic"), QStringLiteral("IPAexGothic"),
                                 QStringLiteral("IPAGothic")};
    EXPECT_TRUE(gothics.contains(family)) << family.toStdString();
    // The base units depend on the installed font, so a range is checked instead of exact numbers.
    const QSize base = dialogBaseUnits(font);
    EXPECT_GE(base.width(), 4);
    EXPECT_LE(base.width(), 9);
    EXPECT_GE(base.height(), 12);
    EXPECT_LE(base.height(), 18);
}

using Help = AppTest;

TEST_F(Help, EachCommandShowsItsDialogWithItsTextsAndChangesNothing)
{
    const QSize base = dialogBaseUnits(dialogFont());
    // The row's index modulo four picks the mode, so each dialog opens over a board in a different
    // one.
    const std::vector<uint8_t> modes = {MODE_SETUP, MODE_ANSWER, MODE_ANSWERING, MODE_SOLVED};
    for (size_t i = 0; i < kHelp.size(); ++i) {
        const HelpCase& h = kHelp[i];
        SCOPED_TRACE(h.title);
        g_mode = modes[i % modes.size()];
        // A status and a given digit that a fresh board would not have, so that a command which
        // reset the board would show up in the comparison below.
        g_status = STATUS_CONFLICT;
        g_board[2][3].code = GIVEN_BASE + 8;
        view->InvalidateRect(nullptr, false);
        // The pending repaint has to run before the snapshot and the paint count are taken;
        // otherwise it would be counted against the dialog.
        QApplication::processEvents();
        const StateCopy before = StateCopy::take();
        const int paints = view->screen().paintCount();

        // The answer is set up before the command is sent, because the command returns only after
        // the modal dialog has closed. An ASSERT that fails in here leaves just this lambda, not
        // the test.
        answerNextModal([&](QWidget* w) {
            auto* dlg = qobject_cast<CDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->templateId(), h.templateId);
            EXPECT_EQ(dlg->parentWidget(), frame);
            EXPECT_TRUE(dlg->isModal());
            EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8(h.title));
            EXPECT_EQ(dlg->size(), dialogUnitsToPixels(QRect(0, 0, h.cx, h.cy), base).size());
            // The pattern counts the numbered labels and passes over the one named icon, so a
            // surplus text fails here even though the loop below would never look for it.
            const QList<QLabel*> labels = dlg->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^static")));
            ASSERT_EQ(labels.size(), static_cast<qsizetype>(h.texts.size()));
            for (size_t t = 0; t < h.texts.size(); ++t) {
                auto* label = dlg->findChild<QLabel*>(QStringLiteral("static%1").arg(t));
                ASSERT_NE(label, nullptr);
                const Text& e = h.texts[t];
                EXPECT_EQ(label->text(), QString::fromUtf8(e.text));
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
                EXPECT_EQ(label->geometry(), dialogUnitsToPixels(QRect(e.x, e.y, e.cx, e.cy), base));
            }
            auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("IDOK"));
            ASSERT_NE(ok, nullptr);
            EXPECT_EQ(ok->text(), QStringLiteral("OK"));
            EXPECT_TRUE(ok->isDefault());
            EXPECT_EQ(ok->geometry(), dialogUnitsToPixels(h.ok, base));
            EXPECT_EQ(dlg->findChild<QPushButton*>(QStringLiteral("IDCANCEL")), nullptr);
            auto* icon = dlg->findChild<QLabel*>(QStringLiteral("icon"));
            // Only the about box may have an icon; in the other dialogs the lookup must give null,
            // and the checks on its picture are then skipped.
            EXPECT_EQ(icon != nullptr, h.templateId == IDD_ABOUTBOX);
            if (icon) {
                EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));
                EXPECT_EQ(icon->pos(), dialogUnitsToPixels(QRect(6, 21, 18, 20), base).topLeft());
            }
            // Enter presses the default button.
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        const int answered = modalsAnswered;
        EXPECT_TRUE(frame->routeCommand(h.command));
        // Shows that a dialog really came up: without one, the lambda and all its checks would
        // simply not have run.
        EXPECT_EQ(modalsAnswered, answered + 1);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        QApplication::processEvents();
        EXPECT_EQ(before.differences(StateCopy::take()), "");
        EXPECT_EQ(view->screen().paintCount(), paints);
    }
}

TEST_F(Help, TheRulesKeepTheirMixedWidthCharacters)
{
    // Built but never run: the labels can be read as soon as the dialog is constructed.
    const CRulesDlg dlg(frame);
    const QString third = dlg.findChild<QLabel*>(QStringLiteral("static2"))->text();
    EXPECT_TRUE(third.contains(QStringLiteral("（16*16の場合は１～１６）")));
    // The fourth text ends with two different full stops in a row, which must both survive.
    EXPECT_TRUE(dlg.findChild<QLabel*>(QStringLiteral("static3"))->text().endsWith(QStringLiteral("．。")));
    // Every dialog ends with Esc or its close box as well as with OK.
    for (int id : {IDD_ABOUTBOX, IDD_RULES, IDD_SETUP_HELP, IDD_ANSWER_HELP}) {
        // A new dialog for each way of closing, so that the result of the first cannot pass for
        // the result of the second.
        CDialog esc(id, frame);
        answerNextModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(esc.DoModal(), IDCANCEL) << id;
        CDialog box(id, frame);
        answerNextModal([](QWidget* w) { w->close(); });
        EXPECT_EQ(box.DoModal(), IDCANCEL) << id;
    }
}

}  // namespace
