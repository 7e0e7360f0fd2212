// SPDX-License-Identifier: MIT
#include "app/poolfiller.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

namespace {

// The quiet time before a fill starts: long enough that a player between two
// moves is not competed with.
constexpr int IDLE_DELAY_MS = 3000;

}  // namespace

CPoolFiller::CPoolFiller(std::shared_ptr<PuzzlePool> pool, std::function<std::optional<PoolKind>()> kind,
                         QObject* parent)
        : QObject(parent), pool_(std::move(pool)), kind_(std::move(kind)), idleTimer_(new QTimer(this))
{
    idleTimer_->setSingleShot(true);
    idleTimer_->setInterval(IDLE_DELAY_MS);
    connect(idleTimer_, &QTimer::timeout, this, &CPoolFiller::idle);
}

CPoolFiller::~CPoolFiller()
{
    if (armed_)
        qApp->removeEventFilter(this);
    if (thread_) {
        stop_.store(true);
        thread_->wait();
        delete thread_;
    }
}

void CPoolFiller::arm()
{
    if (!armed_) {
        armed_ = true;
        qApp->installEventFilter(this);
    }
    if (!thread_)
        idleTimer_->start();
}

void CPoolFiller::setIdleDelay(int ms) { idleTimer_->setInterval(ms); }

void CPoolFiller::interrupt()
{
    stop_.store(true);
    if (armed_)
        idleTimer_->start();
}

bool CPoolFiller::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: interrupt(); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void CPoolFiller::idle()
{
    if (thread_)
        return;
    const std::optional<PoolKind> kind = kind_ ? kind_() : std::nullopt;
    if (!kind) {
        idleTimer_->start();  // not idle yet: look again later
        return;
    }
    if (pool_->full(*kind))
        return;  // waits for the next arm (a puzzle taken)
    making_ = *kind;
    made_.reset();
    stop_.store(false);
    GenRequest request;
    request.boxSize = kind->boxSize;
    request.diagonal = kind->diagonal;
    request.stars = kind->stars;
    request.symmetry = kind->symmetry;
    request.seed = QRandomGenerator::global()->generate64();
    request.cancel = &stop_;
    request.jobs = 1;
    // Without a budget of its own: it runs until done or stopped by input.
    request.budgetSeconds = 1e7;
    thread_ = QThread::create([this, request] {
        // The idle class that the start asks for, and the lowest share of
        // the processor among ordinary threads as well where it is refused.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
        nice_.store(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())));
        const GenResult r = generatePuzzle(request);
        if (r.end == GenResult::End::Done)
            made_ = r.puzzle;
    });
    connect(thread_, &QThread::finished, this, &CPoolFiller::threadEnded, Qt::QueuedConnection);
    thread_->start(QThread::IdlePriority);
}

void CPoolFiller::threadEnded()
{
    if (!thread_)
        return;
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    const bool stopped = stop_.load();
    if (!stopped && made_ && pool_->add(making_, *made_))
        emit filled();
    made_.reset();
    // Goes on at once with the next puzzle while the window stays idle; after
    // input the wait begins anew.
    if (stopped)
        idleTimer_->start();
    else
        QTimer::singleShot(0, this, &CPoolFiller::idle);
}
