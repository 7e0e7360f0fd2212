// SPDX-License-Identifier: MIT
// The pool of ready puzzles in the window: a new puzzle of a kind the pool
// holds comes at once, without the search; the pool is filled while the
// window is idle, on a thread of the lowest priority that input stops.
#include "app/apptest.h"

#include "app/newpuzzle.h"
#include "app/poolfiller.h"
#include "gen/counter.h"
#include "gen/pool.h"
#include "play/play.h"
#include "solver/solver.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace {

class WindowPool : public AppTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settingsDir_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
        QSettings(QStringLiteral("dolkamine"), QStringLiteral("dolkamine")).clear();
        ASSERT_TRUE(poolDir_.isValid());
        AppTest::SetUp();
        frame->setSaveQuestion([] { return CMainFrame::SaveAnswer::Discard; });
        ViewPrompts prompts;
        prompts.confirmSizeChange = [] { return IDOK; };
        view->setPrompts(prompts);
        pool = std::make_shared<PuzzlePool>((poolDir_.path() + QStringLiteral("/pool")).toStdString(), 2);
        frame->setPuzzlePool(pool);
    }

    // The givens on the board, as a puzzle line.
    static std::string boardGivens() { return formatPuzzleLine(play::givensOfBoard()); }

    std::shared_ptr<PuzzlePool> pool;

private:
    QTemporaryDir settingsDir_;
    QTemporaryDir poolDir_;
};

TEST_F(WindowPool, NewPuzzleComesFromThePoolAtOnceAndLeavesIt)
{
    const PoolKind kind{3, false, 2, Symmetry::Rotate180};
    GenRequest req;
    req.stars = kind.stars;
    req.symmetry = kind.symmetry;
    req.seed = 11;
    const GenResult made = generatePuzzle(req);
    ASSERT_EQ(made.end, GenResult::End::Done);
    ASSERT_TRUE(pool->add(kind, made.puzzle));
    frame->setNewPuzzleQuestion([] { return std::optional<NewPuzzleChoice>({2, Symmetry::Rotate180}); });

    // The board is the pool's puzzle when the command returns: no search.
    frame->routeCommand(ID_FILE_NEW);
    EXPECT_EQ(frame->puzzleMaker(), nullptr);
    EXPECT_EQ(boardGivens(), formatPuzzleLine(made.puzzle));
    EXPECT_EQ(g_mode, MODE_ANSWER);
    EXPECT_EQ(pool->size(kind), 0);

    // With the pool empty the search runs, as without a pool.
    frame->setNewPuzzleSeed(12);
    frame->routeCommand(ID_FILE_NEW);
    QPointer<CPuzzleMaker> maker = frame->puzzleMaker();
    ASSERT_FALSE(maker.isNull()) << "an empty pool falls back to the search";
    ASSERT_TRUE(QTest::qWaitFor([&maker] { return maker.isNull(); }, 60000));
    QApplication::processEvents();
    EXPECT_NE(boardGivens(), formatPuzzleLine(made.puzzle));
    EXPECT_EQ(g_mode, MODE_ANSWER);
}

TEST_F(WindowPool, FillsWhileIdleAtTheLowestPriority)
{
    rememberNewPuzzleChoice({1, Symmetry::None});
    CPoolFiller* filler = frame->poolFiller();
    ASSERT_NE(filler, nullptr);
    EXPECT_FALSE(filler->isArmed()) << "nothing is made before the pool is used";
    filler->setIdleDelay(10);
    filler->arm();
    const PoolKind kind{3, false, 1, Symmetry::None};
    ASSERT_TRUE(QTest::qWaitFor([&] { return pool->size(kind) == 2; }, 60000));
    EXPECT_EQ(filler->threadNice(), 19);
    // Bounded: no more than the pool holds, and no thread left running.
    QTest::qWait(200);
    EXPECT_EQ(pool->size(kind), 2);
    EXPECT_FALSE(filler->isFilling());
    // Each one unique and solved by the automatic answer with the stars.
    for (int k = 0; k < 2; ++k) {
        const std::optional<PuzzleLine> p = pool->take(kind);
        ASSERT_TRUE(p);
        EXPECT_EQ(countSolutions(*p, false).count, 1) << formatPuzzleLine(*p);
        const PuzzleRating r = ratePuzzle(*p, false, false);
        EXPECT_EQ(r.status, STATUS_SOLVED);
        EXPECT_EQ(starCount(r.difficulty), 1);
    }
}

TEST_F(WindowPool, InputAndWorkStopTheFill)
{
    // A kind whose puzzle takes many seconds to make.
    frame->routeCommand(ID_SIZE_16);
    frame->routeCommand(ID_DIAGONAL_ON);
    rememberNewPuzzleChoice({5, Symmetry::None});
    CPoolFiller* filler = frame->poolFiller();
    filler->setIdleDelay(10);
    filler->arm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filler->isFilling(); }, 5000));
    filler->setIdleDelay(600000);  // no new start after the input
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !filler->isFilling(); }, 10000)) << "a key stops it";
    EXPECT_EQ(pool->size({4, true, 5, Symmetry::None}), 0);

    // The window's own work stops it too: a count of the board's solutions.
    filler->setIdleDelay(10);
    filler->arm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return filler->isFilling(); }, 5000));
    filler->setIdleDelay(600000);
    frame->routeCommand(ID_AID_COUNT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !filler->isFilling(); }, 10000)) << "the count stops it";
    view->cancelWork();
}

}  // namespace
