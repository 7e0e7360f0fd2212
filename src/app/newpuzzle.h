// SPDX-License-Identifier: MIT
// The new-puzzle command of ours: a small dialog that chooses the star level
// and the symmetry of the givens (both remembered in the user's settings; the
// size and the diagonal rule are the current ones), and the job that makes
// the puzzle on a thread of its own while the window goes on running. The
// puzzle of the day has a dialog of its own and the same job.
#pragma once

#include "gen/daily.h"
#include "gen/generator.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include <atomic>
#include <optional>

class QComboBox;
class QThread;
class QTimer;

struct NewPuzzleChoice {
    int stars = 3;  // 1 .. 5
    Symmetry symmetry = Symmetry::None;
};

// The choice last made (3 stars and no symmetry before the first), and
// keeping a choice for next time.
NewPuzzleChoice rememberedNewPuzzleChoice();
void rememberNewPuzzleChoice(const NewPuzzleChoice& choice);

// The dialog. Its controls are named "board" (the size and diagonal rule in
// words), "stars", "symmetry", "IDOK" and "IDCANCEL".
class CNewPuzzleDlg : public QDialog {
    Q_OBJECT
public:
    CNewPuzzleDlg(int boxSize, bool diagonal, QWidget* parent);
    NewPuzzleChoice choice() const;
    // Shows the dialog modally: the choice, remembered, on OK; nothing when
    // cancelled.
    std::optional<NewPuzzleChoice> ask();

private:
    QComboBox* stars_;
    QComboBox* symmetry_;
};

// The puzzle of the day's dialog: the board ("board", as in the new-puzzle
// dialog), the date with its weekday ("date") and the day's stars ("stars"),
// with "IDOK" to make it and "IDCANCEL".
class CDailyPuzzleDlg : public QDialog {
    Q_OBJECT
public:
    CDailyPuzzleDlg(const CalendarDate& date, int boxSize, bool diagonal, QWidget* parent);
    // The date and the stars in a line, for the progress dialog.
    QString summary() const { return summary_; }

private:
    QString summary_;
};

// The date in words with its weekday: "2026年1月5日（月）".
QString dailyDateText(const CalendarDate& date);

// One generation. start() runs the generator on a thread of its own; when it
// runs longer than a moment, a window-modal progress dialog shows
// ("newPuzzleProgress", a busy bar, the grids tried so far and a cancel
// button). When the thread has ended, made() is
// sent on the window's thread with the generator's result, unless the job
// was cancelled before; then the job deletes itself. Deleting a running job
// cancels it and waits for its thread.
class CPuzzleMaker : public QObject {
    Q_OBJECT
public:
    CPuzzleMaker(const GenRequest& request, QWidget* parent);
    ~CPuzzleMaker() override;

    // The progress dialog's title (the new puzzle's by default) and a line
    // above its text; set before start().
    void setCaption(const QString& title, const QString& headline);
    void start();
    // Stops the generator at its next step (the rating under way, if any,
    // runs to its end) and closes the progress dialog; nothing is sent.
    void cancel();
    bool isCancelled() const { return cancel_.load(); }
    QProgressDialog* progressDialog() const { return progress_; }

signals:
    void made(const GenResult& result);

protected:
    // Drops the program's mouse and key input until the progress dialog
    // shows (from then on its modality keeps it from the board): the board
    // is about to be replaced, and a solve started in between would run
    // while the new puzzle comes in.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void threadEnded();
    void showProgress();
    void holdInput(bool hold);

    GenRequest request_;
    GenResult result_;
    std::atomic<bool> cancel_{false};
    std::atomic<int> attempts_{0};
    QThread* thread_ = nullptr;
    QPointer<QProgressDialog> progress_;
    QTimer* ticker_ = nullptr;
    bool holding_ = false;
    QString title_;
    QString headline_;
};
