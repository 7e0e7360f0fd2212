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

#include <algorithm>
#include <string>
#include <vector>

#include "board/puzzleline.h"
#include "play/play.h"
#include "play/texts.h"
#include "support/qtapp.h"
#include "support/viewtest.h"
#include "view/accessible.h"
#include "view/commands.h"
#include "view/keys.h"
#include "view/overlay.h"

namespace {

// Checks what assistive software reads from the board window: the texts, roles, states and press
// actions behind Qt's accessibility interfaces, and the sentences the speaking commands leave as
// an announcement. The fixture asks Qt for the view's root interface, and its helpers walk from
// there to a part or a cell. A test loads a puzzle line, acts through the view or an accessible
// press, settles, then compares texts with literals or with globals such as g_board and g_mode. A
// solve runs off the window's thread, so its result is read after waitForSolve(). The last test
// compares hand-made snapshots without a window.
const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// Cells run row by row, with '.' for an empty one. The 30 givens leave 51 empty cells, a number
// the spoken counts below depend on.
const char* const PUZZLE = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";
// Row 1 holds 1 .. 8 and r4c1 holds 9: r1c1 has no digit left, the solve
// ends with the candidates shown.
// 16 x 16 with the diagonal rule: its automatic answer runs for a while.
const char* const SPARSE_16 =
    "D9....AE........A.....9........1......8.......F...........8...A...............G.........8........E...2..5..4.."
    "7.....84............32.A..E.B6.....BD..3.4...........A........5..7.5G.2.1.................D.....6.F..........2."
    "...................................";
// The 9 stands at index 27, which is row 4, column 1 (27 = 3 * 9 + 0), so it shares the column of
// r1c1 while the digits 1 to 8 share its row.
const char* const DEAD_CELL = ".12345678..................9.....................................................";

// toStdString() gives UTF-8, so the results compare with the Japanese literals and print readably
// when a check fails.
std::string str(const QString& s) { return s.toStdString(); }

class AccessibleBoard : public ViewTest {
protected:
    // Owned by Qt's accessibility cache, so the fixture does not delete it.
    QAccessibleInterface* root = nullptr;

    void SetUp() override
    {
        ViewTest::SetUp();
        root = QAccessible::queryAccessibleInterface(view.get());
        // A fatal failure in SetUp() keeps the test body from running, so the helpers use root
        // without checking it.
        ASSERT_NE(root, nullptr);
    }
    void start(const char* line)
    {
        PuzzleLine p;
        // The ASSERT returns from this helper alone: after a line that does not parse, the test is
        // marked failed but its body goes on with the board it had.
        ASSERT_TRUE(parsePuzzleLine(line, p));
        view->enterNewPuzzle(p);
        settle();
    }
    // The values of a11y::Part serve as child indices of the root, so the enum and the order of
    // the root's children must change together.
    QAccessibleInterface* part(a11y::Part kind) { return root->child(static_cast<int>(kind)); }
    // Takes column then row, as g_board does, while Qt's cellAt() wants row then column: cell(7,
    // 4) asks for cellAt(4, 7), which is r5c8.
    QAccessibleInterface* cell(int col, int row) { return part(a11y::Part::BOARD)->tableInterface()->cellAt(row, col); }
    // Goes through the accessible action, not a mouse event. A solve started this way may still be
    // running on return.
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
    // col and row count from 0, the spoken names from 1. The box number is row / 3 * 3 + col / 3 +
    // 1, so column 7, row 4 gives 1 * 3 + 2 + 1 = 6.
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
             // Three presses make two steps: the first shows the hidden cursor at r1c1, the next
             // two take it to r1c3, where 4 is entered.
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_Right, {});
             v.OnKeyDown(Qt::Key_4, {});
         },
         2, 0, "1行3列，左上から1番目の枠", "4", "答え"},
        {"the player's notes", PUZZLE,
         [](CDolkamineView& v) {
             // Written 7 first, then 2, yet the description expects "2 7": notes are told in digit
             // order, not in the order of entry.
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
        // An end offset of -1 must give the text up to its end, so the text interface and Value
        // say the same.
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
    // The mode says that the solve has ended, not that it succeeded: this board has no solution.
    ASSERT_EQ(g_mode, MODE_SOLVED);
    // Counts the cells that had candidates to tell. Without it the loop would also pass on a board
    // where no mark is open and all descriptions are empty.
    int told = 0;
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row) {
            if (g_board[col][row].code != 0)
                continue;
            std::string open;
            // mark is indexed by the digit itself. Open marks at 3 and 7 give "候補 3 7"; with none
            // open the description must be empty, without the bare prefix.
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
    // The mode and the three texts are those expected after the press.
    struct Step {
        a11y::Part press;
        uint8_t mode;
        const char *upper, *lower, *label;
    };
    start(PUZZLE);
    // The mode is written straight into the global, so the repaint has to be requested by hand.
    g_mode = MODE_SETUP;
    view->InvalidateRect(nullptr, false);
    settle();
    // The rows form a chain, each starting in the mode the row before left. The upper button is
    // pressed in answer mode, where it solves; in setup mode it would clear the board. The mode
    // label reads the same for MODE_ANSWER and MODE_SOLVED.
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
    // rfind() with position 0 can match nowhere but at the start, which makes this a prefix test.
    EXPECT_EQ(verdict.rfind("解けました．", 0), 0u) << verdict;
    // Compares the tail of the verdict, measured in UTF-8 bytes. The stars come from g_difficulty,
    // so the puzzle's rating is not fixed here.
    EXPECT_EQ(verdict.substr(verdict.size() - std::string(texts::starsFor(g_difficulty)).size()),
              texts::starsFor(g_difficulty));
}

TEST_F(AccessibleBoard, TheDigitBarIsAListWithTheSelectedDigitSelected)
{
    start(PUZZLE);
    QAccessibleInterface* bar = part(a11y::Part::DIGIT_BAR);
    ASSERT_EQ(bar->role(), QAccessible::List);
    ASSERT_EQ(bar->childCount(), 9);
    // The second pick shows that the first one loses its selection; checking all nine states each
    // time proves that exactly one digit is selected.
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
    // A copy, because the cell is looked up again after dismissOverlay() has taken the hint away.
    const play::CellRef hinted = view->overlay().hintCell;
    EXPECT_EQ(str(cell(hinted.col, hinted.row)->text(QAccessible::Description)), "ヒントのマス");
    view->dismissOverlay();
    EXPECT_EQ(str(cell(hinted.col, hinted.row)->text(QAccessible::Description)), "");
}

// The keys that speak, with the cursor at r1c3 (the key table's command for
// each key, sent as the main window sends it). Their words stay readable in
// the announcer's text, for a braille display.
TEST_F(AccessibleBoard, TheKeysThatSpeakReadTheCursorsUnitsAndTheCounts)
{
    start(PUZZLE);
    view->OnKeyDown(Qt::Key_Right, {});
    view->OnKeyDown(Qt::Key_Right, {});
    view->OnKeyDown(Qt::Key_Right, {});
    ASSERT_EQ(view->cursorCell(), QPoint(2, 0));
    struct Case {
        unsigned id;
        const char* words;
    };
    // Row 1 holds 5, 3 and 7, which leaves 1 2 4 6 8 9. The box is read row by row. The nine
    // counts add up to the 30 givens, and 81 - 30 = 51 cells remain.
    const Case cases[] = {
        {ID_SPEAK_ROW, "1行目：5，3，空き，空き，7，空き，空き，空き，空き"},
        {ID_SPEAK_COLUMN, "3列目：空き，空き，8，空き，空き，空き，空き，空き，空き"},
        {ID_SPEAK_BOX, "左上から1番目の枠：5，3，空き，6，空き，空き，空き，9，8"},
        {ID_SPEAK_ROW_MISSING, "1行目にない数字：1 2 4 6 8 9"},
        {ID_SPEAK_COLUMN_MISSING, "3列目にない数字：1 2 3 4 5 6 7 9"},
        {ID_SPEAK_BOX_MISSING, "左上から1番目の枠にない数字：1 2 4 7"},
        {ID_SPEAK_COUNTS, "1が3個，2が2個，3が3個，4が2個，5が3個，6が5個，7が3個，8が5個，9が4個，残り51マス"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QKeyCombination key = menuKeyOf(c.id);
        // A default QKeyCombination stands for no key, so a speaking command dropped from the key
        // table fails here.
        ASSERT_NE(key, QKeyCombination()) << "the key table has a key for it";
        ASSERT_TRUE(view->OnCmdMsg(c.id));
        EXPECT_EQ(str(view->boardAccess()->announcement()), c.words);
        EXPECT_EQ(str(part(a11y::Part::ANNOUNCER)->textInterface()->text(0, -1)), c.words);
    }
    // A unit with every digit says so.
    start("534678912672195348198342567859761423426853791713924856961537284287419635345286179");
    ASSERT_TRUE(view->OnCmdMsg(ID_SPEAK_ROW_MISSING));
    EXPECT_EQ(str(view->boardAccess()->announcement()), "1行目にない数字はありません");
}

// The speaking keys only read: while a solve runs they say the board as it
// was before the press, and the work goes on.
TEST_F(AccessibleBoard, TheKeysThatSpeakWorkWhileASolveRuns)
{
    start(SPARSE_16);
    // Set after start() and before the press, so the solve runs under the diagonal rule.
    g_diagonal = 1;
    ASSERT_EQ(g_size, 16);
    ASSERT_TRUE(view->OnCmdMsg(ID_SPEAK_COUNTS));
    const std::string before = str(view->boardAccess()->announcement());
    const std::string line = SPARSE_16;
    // Each '.' is an empty cell, so the expected remainder is counted from the line itself.
    const auto empty = std::count(line.begin(), line.end(), '.');
    ASSERT_TRUE(before.ends_with("残り" + std::to_string(empty) + "マス")) << before;
    press(a11y::Part::UPPER_BUTTON);
    // Fatal, because the checks below would prove nothing if the solve had already ended.
    ASSERT_TRUE(view->isBusy());
    EXPECT_TRUE(view->OnCmdMsg(ID_SPEAK_COUNTS));
    EXPECT_EQ(str(view->boardAccess()->announcement()), before);
    EXPECT_TRUE(view->OnCmdMsg(ID_SPEAK_ROW));
    // Letters go on from 9, with A as 10: the line's opening "D9." is read as 13, 9, empty.
    EXPECT_EQ(str(view->boardAccess()->announcement()).rfind("1行目：13，9，空き", 0), 0u)
        << str(view->boardAccess()->announcement());
    // The solve is cancelled and then waited for, so that it does not outlive the test.
    view->cancelWork();
    view->waitForSolve();
    settle();
}

// Reading the board and the keys that speak add no pixel, and leave the
// hint's marks where they are.
TEST_F(AccessibleBoard, ReadingAndSpeakingChangeNothingShown)
{
    start(PUZZLE);
    view->OnKeyDown(Qt::Key_Right, {});
    view->OnAidHint();
    settle();
    // Without marks on the board, the later check that they stay would have nothing to lose.
    ASSERT_FALSE(view->overlay().empty());
    const QImage before = view->grab().toImage();
    for (int col = 0; col < 9; ++col)
        for (int row = 0; row < 9; ++row)
            for (QAccessible::Text t : {QAccessible::Name, QAccessible::Value, QAccessible::Description})
                cell(col, row)->text(t);
    for (unsigned id : {ID_SPEAK_ROW, ID_SPEAK_COLUMN, ID_SPEAK_BOX, ID_SPEAK_ROW_MISSING, ID_SPEAK_COLUMN_MISSING,
                        ID_SPEAK_BOX_MISSING, ID_SPEAK_COUNTS})
        ASSERT_TRUE(view->OnCmdMsg(id));
    // Lets any repaint the reads and commands may have caused happen before the second picture is
    // taken.
    settle();
    EXPECT_FALSE(view->overlay().empty()) << "the hint's marks stay";
    EXPECT_TRUE(view->grab().toImage() == before);
}

// The phrase after a change, from the board before and after it.
TEST(AccessiblePhrase, OneCellsDigitOrOneNoteIsSaidInAPhrase)
{
    struct Case {
        const char* what;
        std::function<void(a11y::Snapshot&)> change;
        const char* phrase;
    };
    // Both arrays are indexed column first: code[4][2] is row 3, column 5. Bit d - 1 of notes
    // stands for digit d, so 1u << 5 is 6, and the value 3 is the two notes 1 and 2. Givens and
    // answers get the same wording, and a changed digit takes precedence over a note changed
    // elsewhere.
    const Case cases[] = {
        {"an answer", [](a11y::Snapshot& s) { s.code[4][2] = ANSWER_BASE + 7; }, "3行5列に7"},
        {"a given", [](a11y::Snapshot& s) { s.code[0][8] = GIVEN_BASE + 9; }, "9行1列に9"},
        {"a cell emptied", [](a11y::Snapshot& s) { s.code[1][1] = 0; }, "2行2列を空きに"},
        {"a note written", [](a11y::Snapshot& s) { s.notes[3][0] |= 1u << 5; }, "1行4列のメモに6"},
        {"a note erased", [](a11y::Snapshot& s) { s.notes[6][6] &= ~(1u << 1); }, "7行7列のメモから2"},
        {"two cells", [](a11y::Snapshot& s) { s.code[4][2] = ANSWER_BASE + 7, s.code[5][2] = ANSWER_BASE + 1; }, ""},
        {"a digit and a note", [](a11y::Snapshot& s) { s.code[4][2] = ANSWER_BASE + 7, s.notes[4][3] = 1; },
         "3行5列に7"},
        {"two notes of a cell", [](a11y::Snapshot& s) { s.notes[3][0] = 3; }, ""},
        {"nothing", [](a11y::Snapshot&) {}, ""},
    };
    a11y::Snapshot before;
    before.n = 9;
    before.code[1][1] = ANSWER_BASE + 4;
    // Notes 2 and 9, so that erasing the 2 leaves the cell with a note.
    before.notes[6][6] = (1u << 1) | (1u << 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so changes do not add up from one to the next.
        a11y::Snapshot after = before;
        c.change(after);
        EXPECT_EQ(str(a11y::changePhrase(before, after)), c.phrase);
    }
    a11y::Snapshot bigger = before;
    bigger.n = 16;
    EXPECT_EQ(str(a11y::changePhrase(before, bigger)), "") << "a new size is no move";
}

}  // namespace
