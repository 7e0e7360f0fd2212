// SPDX-License-Identifier: MIT
// The accessible board on the real widget: the cells' words, the buttons'
// and the digit bar's press. (The
// offscreen platform has no accessibility bridge, so the events sent, the
// focus and the announcements, are heard in tests/a11y through AT-SPI.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <string>
#include <vector>

#include "board/puzzleline.h"
#include "play/play.h"
#include "play/texts.h"
#include "support/qtapp.h"
#include "support/viewtest.h"
#include "view/accessible.h"
#include "view/overlay.h"

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

const char* const PUZZLE = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// Row 1 holds 1 .. 8 and r4c1 holds 9: r1c1 has no digit left, the solve
// ends with the candidates shown.
const char* const DEAD_CELL = ".12345678..................9.....................................................";

std::string str(const QString& s) { return s.toStdString(); }

class AccessibleBoard : public ViewTest {
protected:
    QAccessibleInterface* root = nullptr;

    void SetUp() override
    {
        ViewTest::SetUp();
        root = QAccessible::queryAccessibleInterface(view.get());
        ASSERT_NE(root, nullptr);
    }
    void start(const char* line)
    {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p));
        view->enterNewPuzzle(p);
        settle();
    }
    QAccessibleInterface* part(a11y::Part kind) { return root->child(static_cast<int>(kind)); }
    QAccessibleInterface* cell(int col, int row) { return part(a11y::Part::BOARD)->tableInterface()->cellAt(row, col); }
    void press(a11y::Part kind)
    {
        part(kind)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        view->OnKeyDown(k, m);
        settle();
    }
};

TEST_F(AccessibleBoard, EveryCellIsNamedAndTellsWhatItHolds)
{
    struct Case {
        const char* what;
        const char* line;
        std::function<void(CDolkamineView&)> act;
        int col, row;
        const char* name;
        const char* value;
        const char* description;
    };
    const Case cases[] = {
        {"a given", PUZZLE, nullptr, 1, 0, "1行2列，左上から1番目の枠", "3", "問題の数字"},
        {"an empty cell", PUZZLE, nullptr, 2, 0, "1行3列，左上から1番目の枠", "空き", ""},
        {"an answer", PUZZLE,
         [](CDolkamineView& v) {
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_4, {});
         },
         2, 0, "1行3列，左上から1番目の枠", "4", "答え"},
        {"the player's notes", PUZZLE,
         [](CDolkamineView& v) {
             v.toggleNoteAt(7, 4, 7);
             v.toggleNoteAt(7, 4, 2);
         },
         7, 4, "5行8列，左上から6番目の枠", "空き", "メモ 2 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.line);
        if (c.act)
            c.act(*view);
        settle();
        QAccessibleInterface* i = cell(c.col, c.row);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->role(), QAccessible::Cell);
        EXPECT_EQ(str(i->text(QAccessible::Name)), c.name);
        EXPECT_EQ(str(i->text(QAccessible::Value)), c.value);
        EXPECT_EQ(str(i->textInterface()->text(0, -1)), c.value);
        EXPECT_EQ(str(i->text(QAccessible::Description)), c.description);
    }
}

TEST_F(AccessibleBoard, AfterASolveEmptyCellsTellTheSolversCandidates)
{
    start(DEAD_CELL);
    press(a11y::Part::UPPER_BUTTON);
    view->waitForSolve();
    settle();
    ASSERT_EQ(g_mode, MODE_SOLVED);
    int told = 0;
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            if (g_board[col][row].code != 0)
                continue;
            std::string open;
            for (int d = 1; d <= 9; ++d)
                if (g_board[col][row].mark[d] == MARK_OPEN)
                    open += (open.empty() ? "" : " ") + std::to_string(d);
            const std::string want = open.empty() ? "" : "候補 " + open;
            EXPECT_EQ(str(cell(col, row)->text(QAccessible::Description)), want) << col << "," << row;
            told += !open.empty();
        }
    EXPECT_GT(told, 0) << "some empty cell has candidates after the solve";
    EXPECT_EQ(str(cell(0, 0)->text(QAccessible::Description)), "") << "r1c1 has no digit left";
}

TEST_F(AccessibleBoard, TheButtonsPressAsAClickDoesAndFollowTheMode)
{
    struct Step {
        a11y::Part press;
        uint8_t mode;
        const char *upper, *lower, *label;
    };
    start(PUZZLE);
    g_mode = MODE_SETUP;
    view->InvalidateRect(nullptr, false);
    settle();
    const Step steps[] = {
        {a11y::Part::LOWER_BUTTON, MODE_ANSWER, "自動解答", "作成モードへ", "解答モード"},
        {a11y::Part::LOWER_BUTTON, MODE_SETUP, "全クリア", "解答モードへ", "作成モード"},
        {a11y::Part::LOWER_BUTTON, MODE_ANSWER, "自動解答", "作成モードへ", "解答モード"},
        {a11y::Part::UPPER_BUTTON, MODE_SOLVED, "全クリア", "最初に戻る", "解答モード"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.upper);
        QAccessibleInterface* button = part(s.press);
        ASSERT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        press(s.press);
        view->waitForSolve();
        settle();
        EXPECT_EQ(g_mode, s.mode);
        EXPECT_EQ(str(part(a11y::Part::UPPER_BUTTON)->text(QAccessible::Name)), s.upper);
        EXPECT_EQ(str(part(a11y::Part::LOWER_BUTTON)->text(QAccessible::Name)), s.lower);
        EXPECT_EQ(str(part(a11y::Part::MODE_LABEL)->text(QAccessible::Name)), s.label);
    }
    // The verdict is the status line's.
    const std::string verdict = str(part(a11y::Part::STATUS_LINE)->text(QAccessible::Name));
    EXPECT_EQ(verdict.rfind("解けました．", 0), 0u) << verdict;
    EXPECT_EQ(verdict.substr(verdict.size() - std::string(texts::starsFor(g_difficulty)).size()),
              texts::starsFor(g_difficulty));
}

TEST_F(AccessibleBoard, TheDigitBarIsAListWithTheSelectedDigitSelected)
{
    start(PUZZLE);
    QAccessibleInterface* bar = part(a11y::Part::DIGIT_BAR);
    ASSERT_EQ(bar->role(), QAccessible::List);
    ASSERT_EQ(bar->childCount(), 9);
    for (int pick : {6, 2}) {
        bar->child(pick - 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        settle();
        EXPECT_EQ(g_digit, pick);
        for (int d = 1; d <= 9; ++d)
            EXPECT_EQ(bar->child(d - 1)->state().selected, d == pick) << d;
    }
}

TEST_F(AccessibleBoard, TheHintedCellTellsItsMark)
{
    start(PUZZLE);
    view->OnAidHint();
    settle();
    const play::CellRef hinted = view->overlay().hintCell;
    EXPECT_EQ(str(cell(hinted.col, hinted.row)->text(QAccessible::Description)), "ヒントのマス");
    view->dismissOverlay();
    EXPECT_EQ(str(cell(hinted.col, hinted.row)->text(QAccessible::Description)), "");
}

}  // namespace
