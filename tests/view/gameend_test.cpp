// SPDX-License-Identifier: MIT
// The end of a game on the real board window: the board handed up once per
// fill, whichever move filled it, never after the automatic answer or in
// setup mode; the stars rated off the window's thread, a stale rating
// dropped.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "play/play.h"
#include "solver/solver.h"
#include "support/grids.h"
#include "support/qtapp.h"
#include "support/viewtest.h"
#include "view/view.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace layout;

// A puzzle with one solution that the solver rates above one star.
const std::string PUZZLE = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";

// A grid's digits as a puzzle, the cells where empty(col, row) holds left out.
template <typename Empty>
PuzzleLine puzzleOf(const Grid& g, Empty empty)
{
    PuzzleLine p;
    p.boxSize = g.b;
    for (int c = 0; c < g.n; ++c)
        for (int r = 0; r < g.n; ++r)
            p.digit[c][r] = empty(c, r) ? 0 : static_cast<uint8_t>(g.digit[c][r]);
    return p;
}

// The stars the view should come to for a puzzle, from the solver itself.
int starsOf(const PuzzleLine& p, bool diagonal)
{
    const PuzzleRating r = ratePuzzle(p, diagonal, false);
    return r.status == STATUS_SOLVED ? starCount(r.difficulty) : CDolkamineView::STARS_NONE;
}

class GameEndView : public ViewTest {
protected:
    void SetUp() override
    {
        play::clearRedo();
        ViewTest::SetUp();
        view->setGameEndHandler([this](const CDolkamineView::GameEnd& e) { ends.push_back(e); });
    }
    void click(Qt::MouseButton b, QPoint p)
    {
        QTest::mousePress(view.get(), b, Qt::NoModifier, p);
        QTest::mouseRelease(view.get(), b, Qt::NoModifier, p);
    }
    void enter(int col, int row, int digit)
    {
        click(Qt::LeftButton, {digitBarX(g_size) + 13, digitTileY(digit) + 13});
        click(Qt::LeftButton, {cellX(col) + 13, cellY(row) + 13});
    }
    bool waitForRatings()
    {
        return QTest::qWaitFor([this] { return view->ratingsRunning() == 0; }, 20000);
    }
    std::vector<CDolkamineView::GameEnd> ends;
};

TEST_F(GameEndView, HandedUpOncePerFillNeverAfterTheSolverNorInSetupMode)
{
    std::mt19937 rng(7);
    const Grid g = makeGrid(3, rng);
    // Two cells of the last row left empty: (7, 8) and (8, 8).
    view->enterNewPuzzle(puzzleOf(g, [](int c, int r) { return r == 8 && c >= 7; }));
    settle();
    const int last = g.digit[8][8];
    const QPoint lastCell(cellX(8) + 13, cellY(8) + 13);
    struct Step {
        const char* what;
        std::function<void()> act;
        size_t ends;  // boards handed up so far
    };
    const Step steps[] = {
        {"the first of two answers", [&] { enter(7, 8, g.digit[7][8]); }, 0},
        {"the last empty cell, by the mouse", [&] { enter(8, 8, last); }, 1},
        {"the right button empties it", [&] { click(Qt::RightButton, lastCell); }, 1},
        {"its digit key fills it again", [&] { QTest::keyClick(view.get(), static_cast<Qt::Key>(Qt::Key_0 + last)); },
         2},
        {"undo", [&] { view->OnEditUndo(); }, 2},
        {"redo fills it again", [&] { view->OnEditRedo(); }, 3},
        {"Delete empties it", [&] { QTest::keyClick(view.get(), Qt::Key_Delete); }, 3},
        {"the hint, and its entering press",
         [&] {
             view->OnAidHint();
             view->OnAidHint();
         },
         4},
        {"back to the start", [&] { QTest::keyClick(view.get(), Qt::Key_F3); }, 4},
        {"the automatic answer fills the board",
         [&] {
             QTest::keyClick(view.get(), Qt::Key_F2);
             view->waitForSolve();
         },
         4},
        {"the answers filled again after it",
         [&] {
             QTest::keyClick(view.get(), Qt::Key_F3);  // back to the start
             QTest::keyClick(view.get(), Qt::Key_F3);  // to setup mode
             ASSERT_EQ(g_mode, MODE_SETUP);
             enter(7, 8, g.digit[7][8]);
             enter(8, 8, last);
         },
         4},
    };
    for (const Step& s : steps) {
        s.act();
        settle();
        EXPECT_EQ(ends.size(), s.ends) << s.what;
    }
    EXPECT_TRUE(boardIsValidSolution(false));
    for (const auto& e : ends)
        EXPECT_TRUE(e.right);
}

TEST_F(GameEndView, StarsRatedOffTheWindowsThread)
{
    PuzzleLine p;
    ASSERT_TRUE(parsePuzzleLine(PUZZLE, p));
    view->enterNewPuzzle(p);
    // The rating ends through the window's event loop, never inside the call.
    EXPECT_EQ(view->puzzleStars(), CDolkamineView::STARS_PENDING);
    ASSERT_TRUE(waitForRatings());
    EXPECT_EQ(view->puzzleStars(), starsOf(p, false));
}

// A rating asked for one puzzle that ends once the board holds another (or
// none to play) is never taken: only the current puzzle's arrives.
TEST_F(GameEndView, AStaleRatingIsDropped)
{
    PuzzleLine first;
    ASSERT_TRUE(parsePuzzleLine(PUZZLE, first));
    std::mt19937 rng(13);
    const PuzzleLine second = puzzleOf(makeGrid(3, rng), [](int c, int) { return c == 0; });
    struct Case {
        const char* what;
        std::function<void()> replace;
        std::vector<int> rated;
    };
    const Case cases[] = {
        {"another puzzle", [&] { view->enterNewPuzzle(second); }, {starsOf(second, false)}},
        {"back to setup mode", [&] { QTest::keyClick(view.get(), Qt::Key_F3); }, {}},
        {"the diagonal rule", [&] { view->OnDiagonalOn(); }, {starsOf(first, true)}},
    };
    for (const Case& c : cases) {
        view->OnDiagonalOff();
        ASSERT_TRUE(waitForRatings());
        std::vector<int> rated;
        const auto connection =
            QObject::connect(view.get(), &CDolkamineView::starsRated, [&](int stars) { rated.push_back(stars); });
        view->enterNewPuzzle(first);
        c.replace();
        ASSERT_TRUE(waitForRatings());
        settle();
        QObject::disconnect(connection);
        EXPECT_EQ(rated, c.rated) << c.what;
    }
}

}  // namespace
