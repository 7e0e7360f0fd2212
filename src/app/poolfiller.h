// SPDX-License-Identifier: MIT
// Filling the pool of ready puzzles while the window is idle: once no key or
// mouse input has come for a while and the window has no other work (a
// solve, a count, a new puzzle's search), a thread of the lowest priority
// makes one puzzle of the kind the next new puzzle would be and files it. Any
// input stops it at once (the puzzle half made is dropped) and the wait for
// idleness begins anew.
#pragma once

#include "gen/pool.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QThread;
class QTimer;

class CPoolFiller : public QObject {
    Q_OBJECT
public:
    // kind: the kind to fill now, or none while the window is not idle in
    // that sense (busy, a dialog open, a search under way).
    CPoolFiller(std::shared_ptr<PuzzlePool> pool, std::function<std::optional<PoolKind>()> kind, QObject* parent);
    ~CPoolFiller() override;

    // Starts the wait for idleness (called once the player has used the new
    // puzzle command: before that nothing is made).
    void arm();
    bool isArmed() const { return armed_; }
    bool isFilling() const { return thread_ != nullptr; }
    // Stops the fill under way, if any, and waits for idleness anew.
    void interrupt();
    // The quiet time before a fill starts (tests shorten it).
    void setIdleDelay(int ms);
    PuzzlePool& pool() { return *pool_; }
    // The nice value the last fill's thread ran at.
    int threadNice() const { return nice_.load(); }

signals:
    void filled();  // a puzzle went into the pool

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void idle();
    void threadEnded();

    std::shared_ptr<PuzzlePool> pool_;
    std::function<std::optional<PoolKind>()> kind_;
    QTimer* idleTimer_;
    QThread* thread_ = nullptr;
    std::atomic<bool> stop_{false};
    PoolKind making_;
    std::optional<PuzzleLine> made_;
    bool armed_ = false;
    std::atomic<int> nice_{0};
};
