// SPDX-License-Identifier: MIT
// The work off the window's thread: the automatic answer and the solution
// count. While either runs the solver or the counter owns what it reads and
// writes, and the window shows its kept picture.
#include "play/aids.h"
#include "play/game.h"
#include "play/play.h"
#include "view/view.h"

#include <QThread>

void CDolkamineView::startWork(Work work, std::function<void()> body)
{
    work_ = work;
    cancelled_ = false;
    setCursor(Qt::BusyCursor);
    holdPlayClock(play::PlayClock::WORK, true);
    emit busyChanged(true);
    workDone_.store(false, std::memory_order_relaxed);
    worker_ = QThread::create([this, body = std::move(body)] {
        body();
        // Hands the puzzle variables back: everything the work wrote is seen
        // by the window thread once it has read this flag.
        workDone_.store(true, std::memory_order_release);
    });
    connect(worker_, &QThread::finished, this, &CDolkamineView::finishWork, Qt::QueuedConnection);
    worker_->start();
}

void CDolkamineView::startSolve()
{
    // The automatic answer is one step of the game, from the press to its end.
    game::beginStep();
    beforeSolve_ = play::saveState();
    beforeSolveImage_ = screen_.image().copy();
    play::beginAutoSolve();
    RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // From here until finishWork the solver owns the puzzle variables.
    startWork(Work::SOLVE, [] { play::runAutoSolve(); });
}

void CDolkamineView::startCount()
{
    // The counter works on a copy of the givens and writes nothing of the
    // program's; the board is still kept from input while it runs, so that
    // the result it shows is about the board on screen.
    const PuzzleLine givens = play::givensOfBoard();
    const bool diagonal = g_diagonal == 1;
    stopCount_.store(false, std::memory_order_relaxed);
    auto result = std::make_shared<play::SolutionSurvey>();
    countResult_ = result;
    startWork(Work::COUNT,
              [this, givens, diagonal, result] { *result = play::surveySolutions(givens, diagonal, &stopCount_); });
}

void CDolkamineView::finishWork()
{
    if (!worker_)
        return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    // Set before the thread ended; reading it orders the work's writes
    // before every read below (also for a race detector, which does not see
    // inside the framework's own wait).
    if (!workDone_.load(std::memory_order_acquire))
        return;  // cannot happen: the thread has ended
    const Work done = work_;
    work_ = Work::NONE;
    unsetCursor();
    holdPlayClock(play::PlayClock::WORK, false);
    if (done == Work::SOLVE) {
        if (cancelled_) {
            // The state and the picture of the moment before the press.
            play::restoreState(*beforeSolve_);
            if (beforeSolveImage_.size() == screen_.image().size()) {
                screen_.image() = beforeSolveImage_;
                update();
            } else {
                InvalidateRect(nullptr, true);
            }
        } else {
            applyRepaint(play::endAutoSolve());
            // The game was handed to the solver: its time no longer counts
            // and the board it fills is no player's finish.
            autoAnswered_ = true;
            restartPlayClock();
        }
        beforeSolve_.reset();
        beforeSolveImage_ = QImage();
        game::endStep();
        gameChanged();
    } else if (done == Work::COUNT) {
        if (!cancelled_)
            showCountResult(*countResult_);
        countResult_.reset();
    } else if (done == Work::SETTER) {
        const std::function<void()> apply = std::move(setterDone_);
        setterDone_ = nullptr;
        if (!cancelled_ && apply)
            apply();
    }
    emit busyChanged(false);
}

void CDolkamineView::cancelWork()
{
    if (!isBusy())
        return;
    cancelled_ = true;
    // The solver ends at its next assumption and the counter within a
    // thousand guesses, so the window is free again almost at once; what
    // they leave is thrown away in finishWork.
    if (work_ == Work::SOLVE)
        play::stopAutoSolve();
    else
        stopCount_.store(true, std::memory_order_relaxed);
    update();  // shows the picture of before the press
}

void CDolkamineView::waitForSolve(bool applyResult)
{
    if (!worker_)
        return;
    worker_->wait();
    if (applyResult)
        finishWork();
}

CDolkamineView::~CDolkamineView()
{
    stopRatings();
    // The solver's thread writes the puzzle variables; it must end before
    // anything else goes. A count has nothing to keep.
    if (worker_) {
        stopCount_.store(true, std::memory_order_relaxed);
        worker_->wait();
        delete worker_;
    }
}
