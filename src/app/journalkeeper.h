// SPDX-License-Identifier: MIT
// The window's side of the journal: after every change of the game (looked
// at once the event that made it has been handled) the whole game is taken
// and, when it differs from the one written last, handed to the journal's
// writer, which writes it on its own thread. "前回の続き" takes the newest
// journal of a program that has ended and puts its game on the board.
#pragma once

#include "io/journalfile.h"
#include "play/gamejournal.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDolkamineView;
class QTimer;

class CJournalKeeper : public QObject {
    Q_OBJECT
public:
    // Journals go to folder; write stands in for the system's write call
    // (a test's full disk).
    CJournalKeeper(CDolkamineView* view, std::string folder, journalfile::WriteCall write = {},
                   QObject* parent = nullptr);
    ~CJournalKeeper() override;

    // The game may have changed: it is looked at once the event loop is
    // back (many calls in one event make one look).
    void touch();
    // Looks at the game now and hands it to the writer when it changed;
    // true when it did. A game that the solver's thread owns, or whose
    // reset waits for the paint, is looked at later.
    bool capture();
    // "前回の続き": the newest ended program's game, with play in it, put on
    // the board and made this program's own journal. false, changing
    // nothing, when there is none (or the view is busy).
    bool resume();
    journalfile::JournalWriter& writer() { return *writer_; }
    // Told on the window's thread when writing starts to fail (once until a
    // write goes through again).
    void setFailureHandler(std::function<void(const std::string&)> handler) { failureHandler_ = std::move(handler); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    gamejournal::Record take() const;
    CDolkamineView* view_;
    std::unique_ptr<journalfile::JournalWriter> writer_;
    std::function<void(const std::string&)> failureHandler_;
    bool queued_ = false;
    bool waitingForPaint_ = false;
    bool haveLast_ = false;
    bool written_ = false;
    gamejournal::Record last_;
    uint64_t sequence_ = 0;
    QTimer* clockTimer_ = nullptr;
};
