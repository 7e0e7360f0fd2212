// SPDX-License-Identifier: MIT
// The end of a game: after each move of the player the board is looked at,
// and a board that has just become full is handed to the window with the
// play time and the stars. The stars are rated off the window's thread as
// soon as a puzzle comes to answer mode, on a copy of its givens; a rating
// that ends after the board took another puzzle is dropped.
#include "play/aids.h"
#include "play/game.h"
#include "play/gameend.h"
#include "play/play.h"
#include "solver/solver.h"
#include "view/view.h"

#include <QThread>

#include <algorithm>
#include <chrono>

// One rating: its thread writes result and then done, the window reads them
// once the thread has ended.
struct CDolkamineView::RatingJob {
    unsigned serial = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    PuzzleRating result;
    QThread* thread = nullptr;
};

int64_t CDolkamineView::clockNow() const
{
    if (clockSource_)
        return clockSource_();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CDolkamineView::startPlayClock()
{
    if (clock_.started() || g_mode == MODE_SETUP || autoAnswered_)
        return;
    clock_.start(clockNow());
    emit playClockChanged();
}

void CDolkamineView::holdPlayClock(play::PlayClock::Hold hold, bool on)
{
    if (clock_.held(hold) == on)
        return;
    clock_.setHold(hold, on, clockNow());
    emit playClockChanged();
}

void CDolkamineView::togglePlayClockPause() { holdPlayClock(play::PlayClock::KEY, !clock_.held(play::PlayClock::KEY)); }

void CDolkamineView::restartPlayClock()
{
    clock_.reset();
    fullSeen_ = false;
    emit playClockChanged();
}

void CDolkamineView::setShowClock(bool on)
{
    showClock_ = on;
    emit playClockChanged();
}

void CDolkamineView::onGameMoved()
{
    if (g_mode != MODE_ANSWERING || autoAnswered_)
        return;
    // A move is play: a clock the player paused goes on with it.
    holdPlayClock(play::PlayClock::KEY, false);
    startPlayClock();
    const play::BoardFill fill = play::boardFill();
    if (fill == play::BoardFill::NOT_FULL) {
        fullSeen_ = false;
        holdPlayClock(play::PlayClock::DONE, false);
        return;
    }
    holdPlayClock(play::PlayClock::DONE, true);
    if (fullSeen_)
        return;
    fullSeen_ = true;
    if (gameEndHandler_)
        gameEndHandler_({fill == play::BoardFill::RIGHT, playTime(), puzzleStars_, aided_, dailyDate_});
}

void CDolkamineView::pressLowerButton()
{
    // Every mode's lower button starts the game afresh: answer mode from the
    // start, or setup mode, where the puzzle may change.
    const uint8_t mode = g_mode;
    {
        game::StepScope step;
        applyRepaint(game::pressLowerButton());
    }
    autoAnswered_ = false;
    restartPlayClock();
    if (mode == MODE_SETUP) {
        aided_ = false;  // the puzzle comes to answer mode
        ratePuzzleOnBoard();
    } else if (mode == MODE_ANSWER)
        puzzleReplaced(false);
    gameChanged();
}

void CDolkamineView::pressUpperButton()
{
    // The automatic answer runs on a thread of its own; the analysing
    // message is painted (with an erase) before it starts and stays on
    // screen while it runs.
    if (play::upperButtonSolves()) {
        startSolve();
        return;
    }
    const bool clears = g_mode == MODE_SETUP || g_mode == MODE_SOLVED;
    {
        game::StepScope step;
        applyRepaint(game::pressUpperButton());
    }
    if (clears) {
        autoAnswered_ = false;
        puzzleReplaced(false);
    }
    gameChanged();
}

void CDolkamineView::dropRating()
{
    ++ratingSerial_;
    puzzleStars_ = STARS_PENDING;
    for (const auto& job : ratings_)
        job->stop.store(true, std::memory_order_relaxed);
}

void CDolkamineView::puzzleReplaced(bool rate)
{
    dropRating();
    aided_ = false;
    dailyDate_.clear();
    autoAnswered_ = g_mode == MODE_SOLVED;
    fullSeen_ = play::boardFill() != play::BoardFill::NOT_FULL;
    clock_.reset();
    emit playClockChanged();
    if (rate)
        ratePuzzleOnBoard();
}

void CDolkamineView::resumeGame(int64_t clockMs, bool clockStarted, int stars, const std::string& dataPath, int scale)
{
    dismissOverlay();
    dropRating();
    autoAnswered_ = g_mode == MODE_SOLVED;
    fullSeen_ = play::boardFill() != play::BoardFill::NOT_FULL;
    clock_.resume(clockMs, clockStarted, clockNow());
    emit playClockChanged();
    dataPath_ = dataPath;
    if (stars != STARS_PENDING && stars >= STARS_NONE && stars <= 5)
        puzzleStars_ = stars;
    else if (g_mode != MODE_SETUP)
        ratePuzzleOnBoard();
    setDisplayScale(scale);
    updateAidsEverywhere();
    InvalidateRect(nullptr, false);
    showNoteChanges();
}

void CDolkamineView::ratePuzzleOnBoard()
{
    dropRating();
    auto job = std::make_shared<RatingJob>();
    job->serial = ratingSerial_;
    // Copied here: the rating's thread reads nothing of the program's.
    const PuzzleLine givens = play::givensOfBoard();
    const bool diagonal = g_diagonal == 1;
    RatingJob* raw = job.get();
    job->thread = QThread::create([raw, givens, diagonal] {
        raw->result = ratePuzzle(givens, diagonal, false, &raw->stop);
        raw->done.store(true, std::memory_order_release);
    });
    connect(
        job->thread, &QThread::finished, this, [this, raw] { ratingEnded(raw); }, Qt::QueuedConnection);
    ratings_.push_back(job);
    job->thread->start();
}

void CDolkamineView::ratingEnded(RatingJob* job)
{
    const auto it = std::find_if(ratings_.begin(), ratings_.end(), [job](const auto& j) { return j.get() == job; });
    if (it == ratings_.end())
        return;
    const std::shared_ptr<RatingJob> keep = *it;
    ratings_.erase(it);
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    // The board took another puzzle since this one was asked for.
    if (job->serial != ratingSerial_ || !job->done.load(std::memory_order_acquire))
        return;
    puzzleStars_ = job->result.status == STATUS_SOLVED ? starCount(job->result.difficulty) : STARS_NONE;
    emit starsRated(puzzleStars_);
}

void CDolkamineView::stopRatings()
{
    for (const auto& job : ratings_)
        job->stop.store(true, std::memory_order_relaxed);
    for (const auto& job : ratings_) {
        job->thread->wait();
        delete job->thread;
    }
    ratings_.clear();
}
