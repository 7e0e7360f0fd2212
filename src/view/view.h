// SPDX-License-Identifier: MIT
// The board window: a widget that shows the view's screen image. Repaint
// requests grow the screen's invalid region; the paint runs OnDraw on the
// image clipped to it and the widget shows the result.
#pragma once

#include "platform/dc.h"
#include "platform/screen.h"
#include "play/game.h"
#include "play/gameend.h"
#include "play/play.h"
#include "view/commands.h"
#include "view/overlay.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QWidget>

#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QScreen;
class QThread;
class QTimer;
class QWindow;
namespace play {
struct SavedState;
struct SolutionSurvey;
}  // namespace play

struct CPrintInfo;
namespace a11y {
class BoardAccess;
}

class CDolkamineView : public QWidget {
    Q_OBJECT
public:
    explicit CDolkamineView(QWidget* parent = nullptr);

    // Paints the board window (the platform calls it with the invalid
    // region as the clip).
    void OnDraw(CDC* pDC);

    // Repaint requests, in client pixels. rect null: the whole client area.
    void InvalidateRect(const CRect* rect, bool erase);
    void RedrawWindow(const CRect* rect, unsigned flags);

    CScreen& screen() { return screen_; }
    const CScreen& screen() const { return screen_; }

    // The outer size last asked for by a window fit, and how many fits ran.
    QSize lastWindowFit() const { return lastFit_; }
    int windowFitCount() const { return fits_; }

    // Mouse input (input.cpp). Every action happens on a press, at a point in
    // client pixels; a release only ends the capture that its press began.
    void OnLButtonDown(QPoint point);
    void OnLButtonUp();
    void OnRButtonDown(QPoint point);
    void OnRButtonUp();
    // True from a button press until the next button release.
    bool hasCapture() const { return capture_; }

    // Printing (print.cpp): the print job asks the view for the printer
    // (OnPreparePrinting, false: cancelled) and then for each page.
    bool OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Shows the job's print dialog (none for a preview or a direct print).
    bool DoPreparePrinting(CPrintInfo* pInfo);

    QSize sizeHint() const override;

    // The display scale of ours (display.cpp): the board window is painted in
    // its own pixels as always and shown percent / 100 device pixels to each
    // of them. 100 at a device pixel ratio of 1 shows the screen image as it
    // is. A change fits the window to the board at the new scale.
    int displayScale() const { return scale_; }
    // Ours: the two diagonals drawn lightly tinted over the board while the
    // diagonal rule is on (off by default). Only what the widget shows
    // changes; the board's own picture stays as it is painted.
    void setShadeDiagonals(bool on);
    bool shadeDiagonals() const { return shadeDiagonals_; }
    // Ours: the high-contrast board, off until chosen; on (the light look),
    // or following the desktop: the dark look while the window's palette is
    // dark, the light one otherwise. Nothing of the puzzle changes.
    enum class Contrast : uint8_t { OFF, ON, FOLLOW };
    void setContrast(Contrast choice);
    Contrast contrast() const { return contrast_; }
    static Contrast contrastOfCommand(unsigned id);
    void setDisplayScale(int percent);
    // A scale is offered only when the window showing the board at it fits
    // the available area of the screen the window is on (100 % always); the
    // others are greyed out. When the board's size or the screen changes, a
    // scale that no longer fits steps down to the largest one that does.
    void OnUpdateDisplayScale(CCmdUI* pCmdUI);
    bool displayScaleFits(int percent) const;
    // A point of the widget as a point of the board window (what a press
    // there hits), and the widget's pixels that show a part of the board
    // window.
    QPoint toBoard(QPointF widgetPoint) const;
    QRect toWidget(const QRect& boardRect) const;
    QRegion toWidget(const QRegion& boardRegion) const;

    // Keyboard play (keys.cpp): the keys run the same play actions as the
    // mouse. The cell cursor is a frame of ours, drawn over the screen image
    // from the first arrow or digit key on and hidden by a press on the board.
    // A key that acts (all but the cursor's moves) takes the hint menu's
    // marks away as a press does; Esc takes them away alone. Returns false
    // for a key that has no meaning here.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool cursorShown() const { return cursorShown_; }
    QPoint cursorCell() const { return QPoint(cursorCol_, cursorRow_); }

    // The automatic answer and the solution count run on a thread of their
    // own (work.cpp). While either runs the view is busy: the window thread
    // reads no puzzle variable, the view shows its kept screen image with a
    // busy cursor, drops board input and refuses board commands.
    bool isBusy() const { return work_ != Work::NONE; }
    bool isSolving() const { return work_ == Work::SOLVE; }
    // Esc while busy: a solve shows the board as before the press at once and
    // its state is put back when the solver's thread has ended; a count ends
    // with nothing said.
    void cancelWork();
    // Waits for the work under way (a solve or a count) to end; its result is
    // applied at once when applyResult is true, else by the event loop.
    void waitForSolve(bool applyResult = true);

    // Commands (commands.cpp). OnCmdMsg runs the view's handler of command
    // id, or with cmdUI its update handler; false when the view has none.
    bool OnCmdMsg(unsigned id, CCmdUI* cmdUI = nullptr);
    void OnFileOpen();
    // Ctrl+S (ours): the board written to its data file again, with no
    // dialog; a board without one is saved as "save data" does.
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileSaveText();
    void OnSize9();
    void OnSize16();
    void OnDiagonalOff();
    void OnDiagonalOn();
    void OnUpdateSize9(CCmdUI* pCmdUI);
    void OnUpdateSize16(CCmdUI* pCmdUI);
    void OnUpdateDiagonalOff(CCmdUI* pCmdUI);
    void OnUpdateDiagonalOn(CCmdUI* pCmdUI);
    // The Edit menu of ours: undo and redo of moves, copy and paste of the
    // puzzle as text.
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCopy();
    void OnEditPaste();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // Enters a puzzle read from text (a puzzle line or a 9- or 16-line grid)
    // as a new puzzle in answer mode, once a changed board may be replaced;
    // false, with the user told or the board kept at the user's word,
    // otherwise.
    bool pastePuzzleText(const std::string& text);
    // Replaces the board with puzzle's givens as a new puzzle in answer mode
    // (empty history and redo list, no status, digit 1), repainted whole.
    void enterNewPuzzle(const PuzzleLine& puzzle);
    // Loads the data file at path as the load command does after its dialog.
    void openDataFile(const std::string& path);
    // Where the commands ask for paths and confirmations (the application's
    // dialogs, or a test's answers).
    void setPrompts(ViewPrompts prompts) { prompts_ = std::move(prompts); }
    // Told after each data file that was loaded or saved whole (LoadData or
    // SaveData), so the window can tell the board from what is on disk.
    void setFileListener(std::function<void(FileCommand)> listener) { fileListener_ = std::move(listener); }
    // Told after a new puzzle (pasted or made) replaced the board, and after
    // a size change was confirmed (its reset still waiting for the paint).
    void setBoardReplacedListener(std::function<void()> listener) { boardReplacedListener_ = std::move(listener); }
    // The data file the board was last loaded from or saved to, as given to
    // the file system; empty for a board that has none (as started, a new
    // puzzle, a size change).
    const std::string& dataPath() const { return dataPath_; }

    // The hint menu (overlay.cpp): its commands, the marks they leave until
    // the next press or command, and the sentence each one says, handed to
    // the window around the view.
    bool handleAidCommand(unsigned id, CCmdUI* cmdUI);
    // The setter's tools (setter.cpp), off the window's thread.
    bool handleSetterCommand(unsigned id, CCmdUI* cmdUI);
    void OnSetupCheck();
    void OnSetupMinimize();
    // H: the next step, told in stages when stagedHints() is on; the press
    // after the whole hint enters its digit. The staged hint's own key tells
    // it in stages always: the technique and its unit, then the cell (the
    // cursor goes there), then the digit and why, and then enters it.
    void OnAidHint();
    void OnAidHintStaged();
    bool stagedHints() const { return stagedHints_; }
    void setStagedHints(bool on) { stagedHints_ = on; }
    void OnAidCheck();
    void OnAidBackToMistake();
    void OnAidCount();
    void OnAidContradiction();
    void dismissOverlay();
    const AidOverlay& overlay() const { return overlay_; }
    // What the window shows of a picture of the board window (board pixels):
    // the picture with the hint menu's marks, the diagonal shade and the cell
    // cursor drawn over it. None of them is ever drawn into the screen image,
    // so taking one away never needs an older picture back.
    QImage composeShown(const QImage& picture) const;
    bool refusalBlink() const { return refusalBlink_; }
    const std::string& lastAidMessage() const { return aidMessage_; }
    void setAidMessageHandler(std::function<void(const std::string&)> handler)
    {
        aidMessageHandler_ = std::move(handler);
    }

    // The player's notes (notes.cpp). In the notes mode a digit key or a left
    // press on an empty cell of answer mode notes the digit there instead of
    // entering it; a label below the buttons says the mode is on.
    void setNotesMode(bool on);
    bool notesMode() const { return notesMode_; }
    void OnFillNotes();
    // A note of digit turned on or off in cell (col, row), as one step.
    void toggleNoteAt(int col, int row, int digit);
    // Ours, off until chosen: the cells and notes holding the digit lit (the
    // one under the cursor, else the selected one) tinted; every digit that
    // stands twice in a unit ringed.
    void setSameDigitTint(bool on);
    bool sameDigitTint() const { return sameDigitTint_; }
    void setShowClashes(bool on);
    bool showClashes() const { return showClashes_; }
    QRect notesLabelRect() const;
    // The end of a game (gameend.cpp, ours). After each change the player
    // makes (gameMoved), a board that has just become full, in answer mode
    // and not filled by the automatic answer, is handed to the window once
    // per fill: right or wrong, the play time and the puzzle's stars.
    struct GameEnd {
        bool right = false;
        int64_t elapsedMs = 0;
        int stars = 0;          // 1 to 5, STARS_PENDING or STARS_NONE
        bool aided = false;     // a hint menu command was used on the puzzle
        std::string dailyDate;  // the day's puzzle of that date, or empty
    };
    void setGameEndHandler(std::function<void(const GameEnd&)> handler) { gameEndHandler_ = std::move(handler); }
    // The puzzle's stars, rated off the window's thread whenever a puzzle
    // comes to answer mode: 1 to 5, or not known yet (rating, or no puzzle
    // in answer mode), or none (no single solution).
    static constexpr int STARS_PENDING = 0;
    static constexpr int STARS_NONE = -1;
    int puzzleStars() const { return puzzleStars_; }
    // Whether a hint menu command (hint, check, count...) was used since the
    // puzzle came to answer mode.
    bool aided() const { return aided_; }
    // The puzzle on the board is the day's puzzle of that date (YYYY-MM-DD);
    // any other board forgets it.
    void setDailyDate(std::string date) { dailyDate_ = std::move(date); }
    const std::string& dailyDate() const { return dailyDate_; }
    // The store of what a data file cannot hold (filestore.cpp, ours), in
    // folder (the state folder; empty keeps nothing): each data file saved
    // or loaded is filed there with the diagonal rule, the notes, the redo
    // list, the play time and the stars; a file loaded again with the same
    // bytes at the same path gets them back.
    void setStoreFolder(std::string folder) { storeFolder_ = std::move(folder); }
    const std::string& storeFolder() const { return storeFolder_; }
    // Ratings whose threads have not been collected yet (a stale one still
    // ending among them).
    int ratingsRunning() const { return static_cast<int>(ratings_.size()); }

    // The play clock (ours): it starts with the first answer (startPlayClock
    // for other first moves, a note), stands still while held, and is reset
    // by a new puzzle, a load, a size change and the lower and clearing
    // buttons. Its time comes from clockSource (steady milliseconds; tests
    // put their own).
    const play::PlayClock& playClock() const { return clock_; }
    int64_t playTime() const { return clock_.elapsed(clockNow()); }
    void startPlayClock();
    void holdPlayClock(play::PlayClock::Hold hold, bool on);
    void togglePlayClockPause();
    void setClockSource(std::function<int64_t()> now) { clockSource_ = std::move(now); }
    int64_t clockNow() const;
    // Whether the window shows the clock (ours, off by default).
    void setShowClock(bool on);
    bool showClock() const { return showClock_; }

    // The board as a screen reader sees it (accessible.h).
    a11y::BoardAccess* boardAccess() const { return access_; }
    // A game of an earlier sitting brought back whole, its core state put
    // already (game::putImages): its clock, stars, data file and display
    // scale, then the window repainted whole and fitted to the board. Stars
    // not known then are rated again.
    void resumeGame(int64_t clockMs, bool clockStarted, int stars, const std::string& dataPath, int scale);

    ~CDolkamineView() override;

signals:
    // After every change the player makes to the game: an answer entered or
    // removed, a note, an undo or redo, a press of either button (mouse or
    // key).
    void gameMoved();
    void notesModeChanged(bool on);
    // The user turned one of our on/off settings on or off, by its command
    // (the diagonal shade, the notes' pruning, the tint, the clashes, the
    // staged hints, the clock in the title).
    void playSettingChosen(unsigned id, bool on);
    // The work off the window's thread started (true) or ended (false).
    void busyChanged(bool busy);
    // The user chose another display scale (percent).
    void displayScaleChosen(int percent);
    void contrastChosen(int choice);
    // The clock started, stopped, went on or was reset.
    void playClockChanged();
    // A rating of the puzzle on the board arrived (stale ones never do).
    void starsRated(int stars);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The cursor shows when the keyboard brings the focus to the board (Tab,
    // Shift+Tab, a shortcut) or Tab keeps it there; a window shown or
    // clicked keeps today's picture until a key.
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // SetWindowPos on the main window: outer size cx x cy (frame included,
    // as the window system reports it) for a board of size n, position kept.
    void fitMainWindow(int cx, int cy, int n);

    // Turns a play action's repaint into the view's repaint request.
    void applyRepaint(const play::Repaint& repaint);

    // Mouse capture for the view, from a press to the next release.
    void SetCapture();
    void ReleaseCapture();

    // The size commands: the size question, then the reset deferred to the
    // next paint.
    void changeBoxSize(uint8_t boxSize);
    void setDiagonal(int32_t diagonal);

    // A left press on the board's cell (col, row), from the mouse or a key:
    // the selected digit entered, or the refusal blinked when asked for.
    void pressCell(int col, int row);
    // A right press on the cell, from the mouse or a key.
    void clearCellAt(int col, int row);
    // The two buttons, from the mouse or a key (once the key's question, if
    // any, is answered).
    void pressLowerButton();
    void pressUpperButton();
    // F2 and F3: the buttons, asking first when the player's answers or
    // notes would be lost.
    void pressButtonByKey(bool upper);

    // overlay.cpp: the marks over the board and the refused press's blink.
    void showOverlay(AidOverlay overlay, const std::string& message);
    void drawOverlay(CDC* pDC) const;
    void noteRefusal(int col, int row);
    void updateOverlayArea();
    void showCountResult(const play::SolutionSurvey& survey);
    AidOverlay overlay_;
    std::string aidMessage_;
    std::function<void(const std::string&)> aidMessageHandler_;
    bool refusalBlink_ = false;
    bool stagedHints_ = false;
    void giveHint(bool staged, unsigned command);
    QTimer* blinkTimer_ = nullptr;
    int blinkCount_ = 0;
    bool blinkHidden_ = false;
    // The work off the window's thread: the upper button's press in answer
    // mode, and the solution count of the hint menu.
    enum class Work : uint8_t { NONE, SOLVE, COUNT, SETTER };
    void startWork(Work work, std::function<void()> body);
    void startSolve();
    void startCount();
    void finishWork();
    // The cursor frame: shown, moved, or its cell repainted.
    void setCursorCell(int col, int row, bool shown);
    void showCursorForKeys();
    void drawCursor(QPainter& p) const;
    // What the window draws over the picture: the marks, the diagonal shade
    // and the cursor (composeShown), and the buffer it draws them in.
    bool aidsShowing() const;
    void drawAids(QImage& image, const QRect& clip) const;
    // picture: the board window's own picture under image's aids.
    void showPart(QPainter& p, const QImage& image, const QImage& picture, const QRegion& widgetRegion);
    QImage shown_;

    // display.cpp: the screen image (or the picture kept during a solve)
    // shown at the display scale.
    bool scaled() const;
    double viewPerBoard() const;  // the widget's pixels per board pixel
    QSize boardSizeOfWidget() const;
    void paintScaled(QPainter& p, const QImage& shown, const QImage& picture, const QRect& widgetRect);
    // From 150 % on, the solver's candidates are drawn again from outlines
    // at the device's size, each in a place of its own (at 100 % the
    // sheet's images share pixels in a 16 x 16 cell), over the pixels the
    // aids leave as the picture has them. part shows the device pixels
    // device.
    void drawCandidatesAtScale(QImage& part, const QRect& device, const QImage& shown, const QImage& picture) const;
    uint32_t shownCandidates_[MAX_SIZE][MAX_SIZE] = {};
    // The outer size of the main window (frame included) that shows a board
    // of size n at percent, and the largest scale up to percent that fits.
    QSize windowSizeAt(int n, int percent) const;
    bool scaleFits(int n, int percent) const;
    int largestFittingScale(int n, int percent) const;
    // The window moved to another screen, or its screen's room changed.
    void watchScreen(QScreen* screen);
    void fitToScreen();
    int scale_ = 100;
    QPointer<QWindow> watchedWindow_;
    QMetaObject::Connection screenRoom_;
    bool shadeDiagonals_ = false;
    Contrast contrast_ = Contrast::OFF;
    // The look the choice and the palette give, put on the painting.
    void applyContrast();
    // The board size shown and the one whose diagonals are shaded (0 for
    // none); taken while the window owns the puzzle variables, so a paint or
    // a screen change during a solve needs none.
    int shownSize_ = 0;
    int shadedSize_ = 0;
    void drawDiagonalShade(QPainter& p) const;

    // notes.cpp: what the notes, the tint and the clash rings show, taken
    // while the window owns the puzzle variables.
    void takeShownNotes();
    bool notesShowing() const;
    bool tintShowing() const;
    void drawNotes(QPainter& p, const QRect& clip) const;
    // From 150 % on the notes too are drawn again from outlines, each as
    // big as its slot allows, over their repeated pixels (display.cpp).
    void drawNotesAtScale(QImage& part, const QRect& device, const QImage& shown) const;

public:
    // Where note d stands in the cell whose tile starts at (x, y) (board
    // pixels), and the notes' ink on the board shown.
    static QRect noteSlot(int x, int y, int d, int n);
    static QColor noteInk();

private:
    void drawNotesLabel(QPainter& p) const;
    void showNoteChanges();
    void updateAidsEverywhere();
    // After every change of the game by the player: the notes shown again,
    // the tint and clashes followed, and the window told.
    void gameChanged();
    bool notesMode_ = false;
    bool sameDigitTint_ = false;
    bool showClashes_ = false;
    bool anyNoteShown_ = false;
    game::NoteMask shownNotes_[MAX_SIZE][MAX_SIZE] = {};
    uint8_t shownDigits_[MAX_SIZE][MAX_SIZE] = {};
    int shownDigit_ = 1;
    game::CellSet clashes_;
    // gameend.cpp: the checks after a move, the ratings and the clock.
    void onGameMoved();
    // The board holds another puzzle (or none): the rating under way is
    // dropped and the clock starts afresh; ratePuzzleOnBoard then rates the
    // board's givens.
    void puzzleReplaced(bool rate);
    void restartPlayClock();
    void dropRating();
    void ratePuzzleOnBoard();
    struct RatingJob;
    void ratingEnded(RatingJob* job);
    void stopRatings();
    std::vector<std::shared_ptr<RatingJob>> ratings_;
    unsigned ratingSerial_ = 0;
    int puzzleStars_ = STARS_PENDING;
    bool aided_ = false;
    std::string dailyDate_;
    std::function<void(const GameEnd&)> gameEndHandler_;
    bool fullSeen_ = false;      // the box was shown for the fill on the board
    bool autoAnswered_ = false;  // the automatic answer filled the board
    play::PlayClock clock_;
    std::function<int64_t()> clockSource_;
    bool showClock_ = false;

    a11y::BoardAccess* access_ = nullptr;
    CScreen screen_;
    ViewPrompts prompts_;
    std::function<void(FileCommand)> fileListener_;
    std::function<void()> boardReplacedListener_;
    std::string dataPath_;
    // Writes the data file at path, which becomes the board's own; a file
    // that cannot be written is told and changes nothing.
    void saveDataFileTo(const std::string& path);
    // filestore.cpp: files the game's extras for the data file at path as
    // it is on disk; puts back those filed for it, true when there were.
    std::string storeFolder_;
    void keepFileExtras(const std::string& path);
    bool restoreFileExtras(const std::string& path);
    bool inPaintEvent_ = false;
    bool capture_ = false;   // input.cpp: SetCapture / ReleaseCapture
    Qt::MouseButtons held_;  // buttons pressed and not yet released
    QSize lastFit_;
    int fits_ = 0;
    bool cursorShown_ = false;
    int cursorCol_ = 0, cursorRow_ = 0;
    Work work_ = Work::NONE;
    bool cancelled_ = false;
    QThread* worker_ = nullptr;
    std::atomic<bool> workDone_{false};  // set by the worker's thread as its last act
    std::shared_ptr<play::SavedState> beforeSolve_;
    QImage beforeSolveImage_;  // the screen as it was before the press
    std::atomic<bool> stopCount_{false};
    std::shared_ptr<play::SolutionSurvey> countResult_;
    // What a setter's tool leaves for the window's thread to show or apply.
    std::function<void()> setterDone_;
};
