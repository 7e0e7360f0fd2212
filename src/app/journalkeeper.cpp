// SPDX-License-Identifier: MIT
#include "app/journalkeeper.h"

#include "board/board.h"
#include "view/view.h"

#include <QDateTime>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// While the clock runs the game is written again this often, so a crash
// costs at most this much of its time.
constexpr int CLOCK_WRITE_MS = 5000;

bool sameGame(const gamejournal::Record& a, const gamejournal::Record& b)
{
    gamejournal::WindowPart x = a.window, y = b.window;
    x.clockMs = y.clockMs = 0;
    return x == y && a.images.now == b.images.now && a.images.undo == b.images.undo && a.images.redo == b.images.redo;
}

}  // namespace

CJournalKeeper::CJournalKeeper(CDolkamineView* view, std::string folder, journalfile::WriteCall write, QObject* parent)
        : QObject(parent), view_(view), writer_(std::make_unique<journalfile::JournalWriter>(std::move(folder), write))
{
    // The writer's thread tells of a failure; the window's thread says it.
    QPointer<CJournalKeeper> self(this);
    writer_->setFailureListener([self](const std::string& reason) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, reason] {
                if (self && self->failureHandler_)
                    self->failureHandler_(reason);
            },
            Qt::QueuedConnection);
    });
    connect(view_, &CDolkamineView::gameMoved, this, &CJournalKeeper::touch);
    connect(view_, &CDolkamineView::playClockChanged, this, &CJournalKeeper::touch);
    connect(view_, &CDolkamineView::starsRated, this, &CJournalKeeper::touch);
    connect(view_, &CDolkamineView::displayScaleChosen, this, &CJournalKeeper::touch);
    connect(view_, &CDolkamineView::busyChanged, this, &CJournalKeeper::touch);
    view_->installEventFilter(this);
    clockTimer_ = new QTimer(this);
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        if (view_->playClock().running())
            touch();
    });
    clockTimer_->start(CLOCK_WRITE_MS);
    // What the program starts with is no change of the player's.
    if (!view_->isBusy() && g_paintPhase != PAINT_RESET) {
        last_ = take();
        haveLast_ = true;
    }
}

CJournalKeeper::~CJournalKeeper()
{
    // The last change is on the disk before the program ends.
    if (queued_)
        capture();
    writer_->flush();
}

bool CJournalKeeper::eventFilter(QObject* watched, QEvent* event)
{
    // Every key and press on the board may change the game; so may the
    // reset that a size change leaves for the paint.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: touch(); break;
    case QEvent::Paint:
        if (waitingForPaint_)
            touch();
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void CJournalKeeper::touch()
{
    if (queued_)
        return;
    queued_ = true;
    QTimer::singleShot(0, this, [this] {
        if (queued_)
            capture();
    });
}

gamejournal::Record CJournalKeeper::take() const
{
    gamejournal::Record r;
    r.images = game::takeImages(gamejournal::KEPT_STEPS);
    r.window.clockMs = view_->playTime();
    r.window.clockStarted = view_->playClock().started();
    r.window.scale = view_->displayScale();
    r.window.stars = view_->puzzleStars();
    r.window.dataPath = view_->dataPath();
    return r;
}

bool CJournalKeeper::capture()
{
    queued_ = false;
    // The solver's thread owns the puzzle variables; the end of its work
    // touches again. A size change's reset waits for the paint.
    if (view_->isBusy())
        return false;
    waitingForPaint_ = g_paintPhase == PAINT_RESET;
    if (waitingForPaint_)
        return false;
    gamejournal::Record now = take();
    // A program that has written nothing makes no journal for a game with
    // no play in it (every start would leave one otherwise).
    if (!written_ && !gamejournal::hasPlay(now)) {
        last_ = std::move(now);
        haveLast_ = true;
        return false;
    }
    if (haveLast_ && sameGame(now, last_) && (now.window.clockMs - last_.window.clockMs) < CLOCK_WRITE_MS)
        return false;
    now.sequence = ++sequence_;
    now.wallMs = QDateTime::currentMSecsSinceEpoch();
    writer_->submit(gamejournal::encode(now));
    last_ = std::move(now);
    haveLast_ = true;
    written_ = true;
    return true;
}

bool CJournalKeeper::resume()
{
    if (view_->isBusy())
        return false;
    std::optional<gamejournal::Record> record;
    const auto found = writer_->takeNewest([&record](const std::vector<uint8_t>& bytes) {
        gamejournal::ReadResult r = gamejournal::decode(bytes.data(), bytes.size());
        if (!r.record || !gamejournal::hasPlay(*r.record))
            return false;
        record = std::move(r.record);
        return true;
    });
    if (!found || !game::putImages(record->images))
        return false;
    const gamejournal::WindowPart& w = record->window;
    view_->resumeGame(w.clockMs, w.clockStarted, w.stars, w.dataPath, w.scale);
    writer_->adopt(*found);
    // The game is this program's now: written to its journal at once.
    sequence_ = std::max(sequence_, record->sequence);
    haveLast_ = false;
    written_ = true;
    g_paintPhase = PAINT_BACKGROUND;
    capture();
    return true;
}
