// SPDX-License-Identifier: MIT
// The main window: the menu bar, the accelerators and the board view as its
// only content (no toolbar, no status bar). Every menu item and accelerator
// sends its command id through routeCommand, which offers it to the view and
// then the application (the document and the frame handle none); check marks come
// from the update handlers, run before a menu opens and after each command.
#pragma once

#include "app/newpuzzle.h"
#include "app/poolfiller.h"
#include "view/commands.h"

#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDolkamineDoc;
class CJournalKeeper;
class CDolkamineView;
class QAction;
class QCloseEvent;
class QTimer;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CDolkamineDoc* doc, QWidget* parent = nullptr);

    CDolkamineView* view() const { return view_; }
    CDolkamineDoc* document() const { return doc_; }

    // Offers command id to the view and the application (the document and
    // the frame have none of their own), then to the handlers attached with
    // setCommandHandler.
    // Refreshes the check marks afterwards. false when no one handled it.
    bool routeCommand(unsigned id);
    // Runs the update handlers of every menu item (the check marks).
    void updateCommandUI();

    // The menu action of command id (or, for a command without a menu item
    // such as ID_FILE_PRINT_DIRECT, an action the frame keeps for it);
    // null for an id the frame does not know.
    QAction* commandAction(unsigned id) const;
    // The actions of the accelerator table, in its order.
    const std::vector<QAction*>& acceleratorActions() const { return accelerators_; }

    // Attaches the handler of a command that the view hands to the framework
    // (printing, print preview, printer setup). Routing reaches it after the
    // four targets found no handler of their own.
    void setCommandHandler(unsigned id, std::function<void()> handler);

    // The view's prompts: the application's file dialogs, the size question, the
    // message boxes of a failed write or paste, and the close question before
    // a paste or a size change replaces the board. Tests put their own in
    // their place.
    ViewPrompts dialogPrompts();

    // The close question. The board counts as changed when its work (see
    // boardWork) differs from what it was at the start, the last load or the
    // last save, is not empty, and is not a new puzzle (pasted or made) or
    // the board a size change emptied, as it came with nothing taken back. confirmDiscard asks "変更を保存しますか？"
    // then: Save saves as Ctrl+S does (to the board's file, or through the
    // save dialog for a board without one) and goes on only once the board
    // is saved; Don't save goes on; Cancel stays. true: go on (close, or
    // replace the board), false: keep everything as it is. Nothing is asked
    // while the board is unchanged.
    enum class SaveAnswer { Save, Discard, Cancel };
    bool isBoardChanged() const;
    bool confirmDiscard();
    // Takes the board as it is now as the saved one.
    void markBoardSaved();
    // Tests answer the question in place of the message box.
    void setSaveQuestion(std::function<SaveAnswer()> question) { saveQuestion_ = std::move(question); }
    // The message box of the close question, owned by this window.
    SaveAnswer askSaveWithMessageBox();
    // Closes the window without the question (the program's end).
    void closeWithoutAsking();

    // The new-puzzle command of ours (Ctrl+N and the File menu): the dialog
    // chooses the stars and the symmetry for the current size and diagonal
    // rule, a changed board is asked about, then the puzzle is made on a
    // thread of its own. The board changes only when a puzzle arrives: it
    // becomes the new puzzle in answer mode. A cancel, or a time budget used
    // up (told in a message box), leaves everything as it was.
    void newPuzzle();
    // The job under way; null when none (or once it was cancelled).
    CPuzzleMaker* puzzleMaker() const;
    // Tests answer the dialog in place of the user, shorten the time budget,
    // and fix the seed (a random one for each puzzle when none is set).
    void setNewPuzzleQuestion(std::function<std::optional<NewPuzzleChoice>()> question)
    {
        newPuzzleQuestion_ = std::move(question);
    }
    void setNewPuzzleBudget(double seconds) { newPuzzleBudget_ = seconds; }
    void setNewPuzzleSeed(std::optional<uint64_t> seed) { newPuzzleSeed_ = seed; }
    // The pool of ready puzzles (ours): a new puzzle of a kind it holds is
    // shown at once, without the search. It lives under
    // $XDG_CACHE_HOME/dolkamine (~/.cache/dolkamine) and is filled while the
    // window is idle once the new-puzzle command has been used; none when
    // DOLKAMINE_NO_POOL is set (the tests of the search). Tests set a pool
    // of their own (null: none).
    void setPuzzlePool(std::shared_ptr<PuzzlePool> pool);
    CPoolFiller* poolFiller() const { return filler_; }

    // The puzzle of the day (its File menu item and Ctrl+T): its dialog shows
    // the date and the weekday's stars for the current size and diagonal
    // rule; then it goes as a new puzzle does, the same puzzle the command
    // line's generate --daily makes for the date.
    void dailyPuzzle();
    // Tests fix the day (today by the local clock when none is set).
    void setDailyDate(std::optional<CalendarDate> date) { dailyDate_ = date; }
    // The end of a game (ours): a full board told right, with the play time
    // and the stars and the offer of a new puzzle, or wrong, with the offer
    // of the answer check ("gameEnd", buttons "newPuzzle" or "check", and
    // "close"). Shown once the press that filled the board has ended.
    void showGameEnd(bool right, int64_t elapsedMs, int stars);

    // The journal of the game (ours): every change written, and "前回の続き"
    // (File menu, Ctrl+R, --resume) bringing back the newest game of a
    // program that has ended, once a changed board may be replaced. false
    // when there was none (told unless quiet) or the user kept the board.
    CJournalKeeper* journal() const { return journal_.get(); }
    bool resumeLastGame(bool quiet = false);
    ~CMainFrame() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The play clock stands still while the window is minimised or
    // inactive and while a modal window is open.
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildAccelerators();

    CDolkamineDoc* doc_;
    CDolkamineView* view_;
    std::map<unsigned, QAction*> actions_;
    std::vector<QAction*> accelerators_;
    std::map<unsigned, std::function<void()>> attached_;
    std::vector<uint8_t> savedWork_;
    // The work of the new puzzle (or the emptied board of a size change) that
    // replaced the board since the last load or save; empty when none did.
    std::vector<uint8_t> freshWork_;
    std::function<SaveAnswer()> saveQuestion_;
    void puzzleMade(const GenResult& result, int stars, const std::string& dailyDate);
    // Runs the generator for request off the window's thread; the progress
    // dialog bears title and headline. dailyDate names the day whose puzzle
    // it makes (empty for another).
    void startMaking(const GenRequest& request, const QString& title, const QString& headline,
                     const std::string& dailyDate = {});
    // The record of finished games (ours), in the view's state folder.
    CalendarDate today() const;
    std::string gameRecordPath() const;
    void recordFinishedGame(int64_t elapsedMs, int stars, bool aided, const std::string& dailyDate);
    std::function<std::optional<NewPuzzleChoice>()> newPuzzleQuestion_;
    double newPuzzleBudget_ = 30;
    std::optional<uint64_t> newPuzzleSeed_;
    std::optional<CalendarDate> dailyDate_;
    QPointer<CPuzzleMaker> maker_;
    CPoolFiller* filler_ = nullptr;
    // The kind the next new puzzle would be, while the window has nothing
    // else under way; none otherwise.
    std::optional<PoolKind> idleKind() const;
    bool asking_ = false;
    bool closingForGood_ = false;
    // The play clock's holds that follow the windows, looked at once the
    // event that may change them has been handled.
    void updateClockHolds();
    bool holdsQueued_ = false;
    // The title as the window has it, and with the play clock after it
    // while the clock is shown.
    void updateTitle();
    QString baseTitle_;
    QTimer* clockTicker_ = nullptr;
    std::unique_ptr<CJournalKeeper> journal_;
    bool journalFailureTold_ = false;
};
