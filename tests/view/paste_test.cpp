// SPDX-License-Identifier: MIT
// The diagonal rule goes with a copied puzzle, through the real clipboard
// and the real board window (Qt's offscreen platform): a copy says when the
// rule is on and a paste of it turns the rule on; a paste without that word
// turns the rule off when the puzzle cannot be a diagonal one, and says so.
#include "board/board.h"
#include "board/puzzleline.h"
#include "gen/counter.h"
#include "io/pastetext.h"
#include "io/textexport.h"
#include "paint/layout.h"
#include "support/qtapp.h"
#include "support/statecopy.h"
#include "support/viewtest.h"
#include "view/view.h"

#include <QApplication>
#include <QClipboard>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

// The first puzzle of the crosscheck file of a kind ('N' standard, 'D'
// diagonal) and a size.
std::string crosscheckPuzzle(const std::string& wantedKind, size_t length)
{
    std::ifstream in(DOLKAMINE_TEST_DATA "/crosscheck_puzzles.txt");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        std::string kind, line;
        if (!text.empty() && text[0] != '#' && fields >> kind >> line && kind == wantedKind && line.size() == length)
            return line;
    }
    return {};
}

// True when a digit stands twice on one of the two diagonals of p.
bool diagonalRepeats(const PuzzleLine& p)
{
    const int n = p.boxSize * p.boxSize;
    for (const bool anti : {false, true}) {
        std::vector<bool> seen(17, false);
        for (int i = 0; i < n; ++i) {
            const int d = p.digit[i][anti ? n - 1 - i : i];
            if (d && seen[static_cast<size_t>(d)])
                return true;
            seen[static_cast<size_t>(d)] = d != 0;
        }
    }
    return false;
}

// The one solution of the first standard puzzle of a size with both its
// diagonals left empty: the rest of it fixes them as they were, so the
// puzzle has that one solution, which breaks the diagonal rule.
std::string standardWithoutDiagonals(size_t length)
{
    PuzzleLine p;
    if (!parsePuzzleLine(crosscheckPuzzle("N", length), p))
        return {};
    PuzzleLine s = countSolutions(p, false).solution;
    const int n = s.boxSize * s.boxSize;
    for (int i = 0; i < n; ++i)
        s.digit[i][i] = s.digit[i][n - 1 - i] = 0;
    return formatPuzzleLine(s);
}

class Paste : public ViewTest {
protected:
    std::optional<bool> reportedClash;  // what reportDiagonalOff was told, if it was called

    void SetUp() override
    {
        ViewTest::SetUp();
        if (HasFatalFailure())
            return;
        ViewPrompts prompts;
        prompts.reportDiagonalOff = [this](bool clash) { reportedClash = clash; };
        view->setPrompts(prompts);
    }

    void enter(const std::string& line)
    {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(line, p)) << line;
        view->enterNewPuzzle(p);
        settle();
    }
    void command(unsigned id)
    {
        view->OnCmdMsg(id);
        settle();
    }
    // The rule's label beside the board, as painted.
    QImage label() const
    {
        return view->screen().image().copy(layout::columnX(g_size), layout::DIAGONAL_LABEL_Y, 101, 22);
    }
};

// Copy and paste through the clipboard at both sizes, the rule on and off.
// Off, the copy is the line, a blank line and the picture, as it always was;
// on, the diagonal line follows the puzzle line, and pasting the copy back
// while the rule is off turns it on, label and all.
TEST_F(Paste, CopyCarriesTheRuleAndPasteSetsIt)
{
    struct Case {
        const char* kind;
        size_t length;
        int diagonal;
    };
    const Case cases[] = {{"N", 81, 0}, {"D", 81, 1}, {"N", 256, 0}, {"D", 256, 1}};
    for (const Case& c : cases) {
        const std::string line = crosscheckPuzzle(c.kind, c.length);
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.length));
        ASSERT_FALSE(line.empty());
        enter(line);
        command(c.diagonal ? ID_DIAGONAL_ON : ID_DIAGONAL_OFF);
        const QImage labelOfTheRule = label();
        const StateCopy copied = StateCopy::take();

        command(ID_EDIT_COPY);
        const std::string text = QApplication::clipboard()->text().toStdString();
        if (c.diagonal)
            EXPECT_EQ(text.substr(0, line.size() + DIAGONAL_LINE.size() + 3),
                      line + "\n" + std::string(DIAGONAL_LINE) + "\n\n");
        else
            EXPECT_EQ(text, line + "\n\n" + textExportUtf8());
        EXPECT_EQ(textMarksDiagonal(text), c.diagonal == 1);

        command(ID_DIAGONAL_OFF);
        enter(crosscheckPuzzle(c.diagonal ? "N" : "D", c.length));  // another board meanwhile
        command(ID_EDIT_PASTE);
        EXPECT_EQ(copied.differences(StateCopy::take()), "");
        EXPECT_EQ(g_diagonal, c.diagonal);
        EXPECT_EQ(label(), labelOfTheRule);
        EXPECT_FALSE(reportedClash.has_value());
    }
}

// A paste without the diagonal line while the rule is on: the rule goes off,
// with the reason told, for givens that repeat a digit on a diagonal and for
// a puzzle whose one solution breaks the rule; a diagonal puzzle keeps it.
TEST_F(Paste, RuleGoesOffOnlyForAPuzzleThatCannotBeDiagonal)
{
    auto twoOnes = [](size_t n, bool anti) {
        std::string line(n * n, '.');
        line[anti ? n - 1 : 0] = '1';
        line[anti ? (n - 1) * n : n * n - 1] = '1';
        return line;
    };
    enum Expect { KEEP, CLASH, NO_SOLUTION };
    struct Case {
        const char* what;
        std::string line;
        Expect expect;
    };
    const std::vector<Case> cases = {
        {"9 x 9, a 1 at both ends of the main diagonal", twoOnes(9, false), CLASH},
        {"16 x 16, a 1 at both ends of the other diagonal", twoOnes(16, true), CLASH},
        {"9 x 9 standard puzzle", crosscheckPuzzle("N", 81), NO_SOLUTION},
        {"16 x 16 standard solution, its diagonals left empty", standardWithoutDiagonals(256), NO_SOLUTION},
        {"9 x 9 diagonal puzzle", crosscheckPuzzle("D", 81), KEEP},
        {"16 x 16 diagonal puzzle", crosscheckPuzzle("D", 256), KEEP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(c.line, p));
        // What each case stands for, seen by the standard count alone.
        if (c.expect == NO_SOLUTION) {
            const SolutionCount standard = countSolutions(p, false);
            ASSERT_EQ(standard.count, 1);
            ASSERT_FALSE(diagonalRepeats(p)) << "the givens alone keep the rule";
            ASSERT_TRUE(diagonalRepeats(standard.solution)) << "the one solution breaks it";
        }
        ASSERT_EQ(diagonalRepeats(p), c.expect == CLASH);

        command(ID_DIAGONAL_ON);
        reportedClash.reset();
        EXPECT_TRUE(view->pastePuzzleText("pasted:\n" + c.line + "\n"));
        settle();
        EXPECT_EQ(formatBoardLine(), formatPuzzleLine(p));
        EXPECT_EQ(g_diagonal, c.expect == KEEP ? 1 : 0);
        if (c.expect == KEEP)
            EXPECT_FALSE(reportedClash.has_value());
        else
            EXPECT_EQ(reportedClash, std::optional<bool>(c.expect == CLASH));
    }
}

// With the rule off a paste without the diagonal line leaves it off, and a
// paste the user turns down at the close question changes the rule neither
// way.
TEST_F(Paste, RuleChangesOnlyWhenThePuzzleIsEntered)
{
    const std::string diagonalCopy = crosscheckPuzzle("D", 81) + "\n" + std::string(DIAGONAL_LINE) + "\n";
    struct Case {
        const char* what;
        std::string text;
        int diagonalBefore;
        bool replace;
        int diagonalAfter;
    };
    const std::vector<Case> cases = {
        {"no word, rule off", crosscheckPuzzle("D", 81), 0, true, 0},
        {"the word, turned down", diagonalCopy, 0, false, 0},
        {"a clash, turned down", crosscheckPuzzle("N", 81), 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewPrompts prompts;
        prompts.confirmReplace = [&c] { return c.replace; };
        prompts.reportDiagonalOff = [this](bool clash) { reportedClash = clash; };
        view->setPrompts(prompts);
        reportedClash.reset();
        g_diagonal = c.diagonalBefore;
        EXPECT_EQ(view->pastePuzzleText(c.text), c.replace);
        EXPECT_EQ(g_diagonal, c.diagonalAfter);
        EXPECT_FALSE(reportedClash.has_value());
    }
}

}  // namespace
