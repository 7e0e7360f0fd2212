// Keyboard play, and the work off the window's thread (the automatic answer
// and the solution count). Every key runs the play action that the matching
// mouse press runs, so modes, the history and the repaints stay those of the
// mouse; the cell cursor is the keyboard's pointer and is drawn over the
// screen image, never into it.
#include "paint/layout.h"
#include "play/aids.h"
#include "play/play.h"
#include "view/view.h"

#include <QKeyEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>

namespace {

// The digit of a key: 1-9 (main row or keypad) and A-G for 10 to 16; 0 for
// any other key.
int digitOfKey(int key)
{
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    if (key >= Qt::Key_A && key <= Qt::Key_G)
        return key - Qt::Key_A + 10;
    return 0;
}

}  // namespace

void CDolkamineView::setCursorCell(int col, int row, bool shown)
{
    // The frame sits inside the cell's tile: repainting the tile's square of
    // the widget from the screen image takes an old frame away.
    const auto tile = [this](int c, int r) {
        return toWidget(QRect(layout::cellX(c), layout::cellY(r), layout::TILE, layout::TILE));
    };
    if (cursorShown_)
        update(tile(cursorCol_, cursorRow_));
    cursorCol_ = col;
    cursorRow_ = row;
    cursorShown_ = shown;
    if (cursorShown_)
        update(tile(cursorCol_, cursorRow_));
}

bool CDolkamineView::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (isBusy()) {
        if (key == Qt::Key_Escape && !cancelled_)
            cancelWork();
        return true;  // every other key is dropped while the work runs
    }
    const int n = g_size;
    if (n == 0)
        return false;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (modifiers & (Qt::AltModifier | Qt::MetaModifier))
        return false;
    if (key == Qt::Key_Escape && !ctrl) {
        if (overlay_.empty())
            return false;
        dismissOverlay();
        return true;
    }
    // The cursor may stand outside a board that has shrunk since.
    int col = std::min(cursorCol_, n - 1), row = std::min(cursorRow_, n - 1);

    // Movement: arrows step and wrap round the row or column; with Ctrl they
    // go to the edge. Home and End go to the row's ends, with Ctrl to the
    // board's corners. A plain arrow while the cursor is hidden only shows it
    // where it stands (the last cell pressed, at first the top-left one).
    const bool step = !ctrl && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down);
    bool move = true;
    switch (key) {
    case Qt::Key_Left: col = ctrl ? 0 : (col + n - 1) % n; break;
    case Qt::Key_Right: col = ctrl ? n - 1 : (col + 1) % n; break;
    case Qt::Key_Up: row = ctrl ? 0 : (row + n - 1) % n; break;
    case Qt::Key_Down: row = ctrl ? n - 1 : (row + 1) % n; break;
    case Qt::Key_Home:
        col = 0;
        if (ctrl)
            row = 0;
        break;
    case Qt::Key_End:
        col = n - 1;
        if (ctrl)
            row = n - 1;
        break;
    default: move = false; break;
    }
    if (move) {
        if (cursorShown_ || !step)
            setCursorCell(col, row, true);
        else
            setCursorCell(std::min(cursorCol_, n - 1), std::min(cursorRow_, n - 1), true);
        return true;
    }
    if (ctrl)
        return false;

    // The digit bar stepped up and down, round the ends.
    if (key == Qt::Key_PageUp || key == Qt::Key_Minus) {
        dismissOverlay();
        applyRepaint(play::selectDigit(g_digit <= 1 ? n : g_digit - 1));
        return true;
    }
    if (key == Qt::Key_PageDown || key == Qt::Key_Plus) {
        dismissOverlay();
        applyRepaint(play::selectDigit(g_digit >= n ? 1 : g_digit + 1));
        return true;
    }

    // The two buttons, as their presses.
    if (key == Qt::Key_F2) {
        dismissOverlay();
        if (play::upperButtonSolves())
            startSolve();
        else
            applyRepaint(play::pressUpperButton());
        return true;
    }
    if (key == Qt::Key_F3) {
        dismissOverlay();
        applyRepaint(play::pressLowerButton());
        return true;
    }

    // A digit: the press on its bar tile, then the press on the cursor's cell.
    const int digit = digitOfKey(key);
    if (digit > 0) {
        if (digit > n)
            return false;
        dismissOverlay();
        setCursorCell(col, row, true);
        applyRepaint(play::selectDigit(digit));
        pressCell(col, row);
        return true;
    }
    // Emptying the cursor's cell: the right button's press.
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace || key == Qt::Key_0 || key == Qt::Key_Period) {
        dismissOverlay();
        setCursorCell(col, row, true);
        applyRepaint(play::clearCell(col, row));
        return true;
    }
    return false;
}

void CDolkamineView::keyPressEvent(QKeyEvent* event)
{
    if (OnKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void CDolkamineView::startWork(Work work, std::function<void()> body)
{
    work_ = work;
    cancelled_ = false;
    setCursor(Qt::BusyCursor);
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
        }
        beforeSolve_.reset();
        beforeSolveImage_ = QImage();
    } else if (done == Work::COUNT) {
        if (!cancelled_)
            showCountResult(*countResult_);
        countResult_.reset();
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
    // The solver's thread writes the puzzle variables; it must end before
    // anything else goes. A count has nothing to keep.
    if (worker_) {
        stopCount_.store(true, std::memory_order_relaxed);
        worker_->wait();
        delete worker_;
    }
}
