// SPDX-License-Identifier: MIT
#include "app/mainframe.h"

#include "app/app.h"
#include "app/apptexts.h"
#include "app/boardchanges.h"
#include "app/dialogs.h"
#include "app/doc.h"
#include "app/filedialogs.h"
#include "app/journalkeeper.h"
#include "app/menus.h"
#include "app/printing.h"
#include "app/settings.h"
#include "app/statsdialog.h"
#include "board/board.h"
#include "io/gamestore.h"
#include "paint/layout.h"
#include "play/gameend.h"
#include "play/play.h"
#include "play/texts.h"
#include "solver/processors.h"
#include "view/keys.h"
#include "view/view.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

// Update handlers reach a menu item through this.
class ActionCmdUI : public CCmdUI {
public:
    ActionCmdUI(unsigned id, QAction* action) : CCmdUI(id), action_(action) {}
    void SetCheck(int check) override { action_->setChecked(check != 0); }
    void Enable(bool on) override { action_->setEnabled(on); }

private:
    QAction* action_;
};

// The commands that touch no puzzle variable and so stay usable while the
// automatic answer runs on its own thread.
bool usableWhileSolving(unsigned id)
{
    switch (id) {
    case ID_APP_ABOUT:
    case ID_HELP_RULES:
    case ID_HELP_SETUP:
    case ID_HELP_ANSWER:
    case ID_HELP_KEYS:
    // The keys that speak read the board kept from before the work.
    case ID_SPEAK_ROW:
    case ID_SPEAK_COLUMN:
    case ID_SPEAK_BOX:
    case ID_SPEAK_ROW_MISSING:
    case ID_SPEAK_COLUMN_MISSING:
    case ID_SPEAK_BOX_MISSING:
    case ID_SPEAK_COUNTS:
    case ID_HELP_STATS: return true;
    default: return false;
    }
}

}  // namespace

CMainFrame::CMainFrame(CDolkamineDoc* doc, QWidget* parent) : QMainWindow(parent), doc_(doc)
{
    setObjectName(QStringLiteral("CMainFrame"));
    // The caption joins the document's title and the window title.
    baseTitle_ = doc_->GetTitle() + QStringLiteral(" - ") + QString::fromUtf8(texts::WINDOW_TITLE);
    setWindowTitle(baseTitle_);
    view_ = new CDolkamineView(this);
    view_->setObjectName(QStringLiteral("CDolkamineView"));
    setCentralWidget(view_);
    view_->setPrompts(dialogPrompts());
    view_->setFileListener([this](FileCommand) {
        markBoardSaved();
        if (journal_)
            journal_->touch();
    });
    view_->setBoardReplacedListener([this] {
        freshWork_ = boardWorkToCome();
        if (journal_)
            journal_->touch();
    });
    markBoardSaved();
    // The hint menu's sentences show as a tip below the board, gone at the
    // next press.
    view_->setAidMessageHandler([this](const std::string& text) {
        const QPoint at =
            view_->mapToGlobal(view_->toWidget(QRect(layout::aidTipX(), layout::aidTipY(g_size), 1, 1)).topLeft());
        QToolTip::showText(at, QString::fromUtf8(text), view_, QRect(), 20000);
    });
    // The display scale chosen last (or the screen's), remembered anew at
    // each choice.
    view_->setDisplayScale(storedDisplayScale(screen() ? screen()->devicePixelRatio() : 1.0));
    connect(view_, &CDolkamineView::displayScaleChosen, this, [](int percent) { storeDisplayScale(percent); });
    view_->setContrast(static_cast<CDolkamineView::Contrast>(storedContrast()));
    connect(view_, &CDolkamineView::contrastChosen, this, [](int choice) { storeContrast(choice); });
    for (const unsigned id : PLAY_SETTING_IDS)
        applyPlaySetting(*view_, id, storedPlaySetting(id));
    connect(view_, &CDolkamineView::playSettingChosen, this, [](unsigned id, bool on) { storePlaySetting(id, on); });
    // The end of a game and the play clock (ours). The box waits for the
    // press that filled the board to end, so its release reaches the board.
    view_->setStoreFolder(store::stateFolder());
    view_->setGameEndHandler([this](const CDolkamineView::GameEnd& end) {
        if (end.right)
            recordFinishedGame(end.elapsedMs, end.stars, end.aided, end.dailyDate);
        QTimer::singleShot(0, this, [this, end] { showGameEnd(end.right, end.elapsedMs, end.stars); });
    });
    connect(view_, &CDolkamineView::playClockChanged, this, &CMainFrame::updateTitle);
    clockTicker_ = new QTimer(this);
    connect(clockTicker_, &QTimer::timeout, this, &CMainFrame::updateTitle);
    clockTicker_->start(250);
    qApp->installEventFilter(this);
    updateClockHolds();
    buildMenus();
    buildAccelerators();
    // The menus follow the automatic answer: board commands are greyed out
    // while it runs.
    connect(view_, &CDolkamineView::busyChanged, this, &CMainFrame::updateCommandUI);
    // The commands the view and the application hand to the printing
    // machinery (app/printing).
    setCommandHandler(ID_FILE_PRINT, [this] { onFilePrint(*view_, false); });
    setCommandHandler(ID_FILE_PRINT_DIRECT, [this] { onFilePrint(*view_, true); });
    setCommandHandler(ID_FILE_PRINT_PREVIEW, [this] { onFilePrintPreview(*view_); });
    setCommandHandler(ID_FILE_PRINT_SETUP, [this] { onFilePrintSetup(this); });
    setCommandHandler(ID_FILE_DAILY, [this] { dailyPuzzle(); });
    setCommandHandler(ID_HELP_STATS, [this] {
        CStatsDlg dlg(store::readGameRecord(gameRecordPath()), formatCalendarDate(today()), this);
        dlg.exec();
    });
    setCommandHandler(ID_FILE_RESUME, [this] { resumeLastGame(); });
    journal_ = std::make_unique<CJournalKeeper>(view_, journalfile::stateFolder());
    // A full disk or a folder that cannot be written: said once, the game
    // goes on.
    journal_->setFailureHandler([this](const std::string& reason) {
        if (journalFailureTold_)
            return;
        journalFailureTold_ = true;
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(texts::APP_NAME),
                        QString::fromUtf8(apptexts::JOURNAL_FAILED).arg(QString::fromLocal8Bit(reason.c_str())),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("journalFailed"));
        box.exec();
    });
    if (qEnvironmentVariableIsEmpty("DOLKAMINE_NO_POOL")) {
        QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
        if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
            cache = QDir::homePath() + QStringLiteral("/.cache");
        setPuzzlePool(std::make_shared<PuzzlePool>((cache + QStringLiteral("/dolkamine/pool")).toStdString()));
    }
    updateCommandUI();
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::resumeLastGame(bool quiet)
{
    if (view_->isBusy() || !confirmDiscard())
        return false;
    if (journal_->resume()) {
        updateCommandUI();
        return true;
    }
    if (!quiet) {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(texts::APP_NAME),
                        QString::fromUtf8(apptexts::RESUME_NONE), QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("resumeNone"));
        box.exec();
    }
    return false;
}

ViewPrompts CMainFrame::dialogPrompts()
{
    ViewPrompts p;
    p.askPath = [this](FileCommand command) { return askPathWithDialog(command, this); };
    p.confirmSizeChange = [this] {
        CSizeConfirmDlg dlg(this);
        return dlg.DoModal();
    };
    p.reportWriteFailure = [this](FileCommand command, const std::string& path, const std::string& reason) {
        showWriteFailure(command, path, reason, this);
    };
    p.reportPasteFailure = [this](bool clipboardEmpty) { showPasteFailure(clipboardEmpty, this); };
    p.reportDiagonalOff = [this](bool givensClash) { showDiagonalTurnedOff(givensClash, this); };
    p.confirmReplace = [this] { return confirmDiscard(); };
    p.confirmKeyLoss = [this](const char* question) {
        return QMessageBox::question(this, QString::fromUtf8(texts::APP_NAME), QString::fromUtf8(question),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    return p;
}

void CMainFrame::buildMenus()
{
    for (const MenuDef& m : menuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.title));
        // The checkable items between two separators are alternatives (the
        // two sizes, diagonals off and on): in one exclusive group each, so
        // the style draws a mark at the chosen one and nothing at the others
        // rather than an empty box. The update handlers still set the marks.
        QActionGroup* group = nullptr;
        for (const MenuItemDef& item : m.items) {
            if (!item.text) {
                menu->addSeparator();
                group = nullptr;
                continue;
            }
            QAction* action = menu->addAction(menuItemText(m, item));
            action->setData(item.id);
            action->setCheckable(item.checkable);
            if (item.checkable && !item.independent) {
                if (!group)
                    group = new QActionGroup(menu);
                group->addAction(action);
            }
            const unsigned id = item.id;
            connect(action, &QAction::triggered, this, [this, id] { routeCommand(id); });
            actions_[id] = action;
        }
        // The check marks are brought up to date whenever a menu opens.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::updateCommandUI);
        // A greyed-out item may say why in its tip (a display scale too big
        // for the screen); items without a tip of their own show none.
        menu->setToolTipsVisible(true);
        // Esc from a menu leaves the menu bar holding the keyboard, with no
        // menu open; the board takes it back once the menu has gone, unless
        // another menu opened in its place.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activePopupWidget() && menuBar()->hasFocus())
                    view_->setFocus(Qt::PopupFocusReason);
            });
        });
    }
    // Printing without the print dialog has no menu item; it still has an
    // action, so it can be sent like any other command.
    auto* direct = new QAction(this);
    direct->setData(ID_FILE_PRINT_DIRECT);
    connect(direct, &QAction::triggered, this, [this] { routeCommand(ID_FILE_PRINT_DIRECT); });
    actions_[ID_FILE_PRINT_DIRECT] = direct;
}

void CMainFrame::buildAccelerators()
{
    // The shortcuts sit on actions of their own, outside the menus, so no
    // menu item shows a key unless its text names it.
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& k : row.keys) {
            if (k.act != KeyAct::COMMAND)
                continue;
            auto* action = new QAction(this);
            action->setShortcut(QKeySequence(k.key));
            action->setShortcutContext(Qt::WindowShortcut);
            action->setData(k.command);
            const unsigned id = k.command;
            connect(action, &QAction::triggered, this, [this, id] { routeCommand(id); });
            addAction(action);
            accelerators_.push_back(action);
        }
}

bool CMainFrame::routeCommand(unsigned id)
{
    // A command that would touch the board waits for no one: it is dropped
    // while the solver runs (its menu item is greyed out meanwhile).
    if (view_->isBusy() && !usableWhileSolving(id)) {
        updateCommandUI();
        return false;
    }
    // The document and the frame have no commands of their own.
    bool handled = view_->OnCmdMsg(id);
    if (!handled)
        if (CDolkamineApp* app = CDolkamineApp::instance())
            handled = app->OnCmdMsg(id, nullptr);
    if (!handled) {
        const auto it = attached_.find(id);
        if (it != attached_.end() && it->second) {
            it->second();
            handled = true;
        }
    }
    // A command may change the game (a load, a paste, a new size).
    if (handled && journal_)
        journal_->touch();
    updateCommandUI();
    return handled;
}

void CMainFrame::updateCommandUI()
{
    const bool solving = view_->isBusy();
    for (const auto& [id, action] : actions_) {
        if (solving) {
            action->setEnabled(usableWhileSolving(id));
            continue;
        }
        action->setEnabled(true);
        ActionCmdUI ui(id, action);
        view_->OnCmdMsg(id, &ui);
        if (scaleOfCommand(id))
            action->setToolTip(action->isEnabled() ? QString() : QString::fromUtf8(apptexts::SCALE_DOES_NOT_FIT));
    }
}

QAction* CMainFrame::commandAction(unsigned id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::setCommandHandler(unsigned id, std::function<void()> handler) { attached_[id] = std::move(handler); }

bool CMainFrame::isBoardChanged() const
{
    const std::vector<uint8_t> work = boardWorkToCome();
    if (work == savedWork_ || boardWorkIsEmpty(work))
        return false;
    // A new puzzle as it came, or the empty board a size change leaves (with
    // the history count it keeps), holds nothing of the player's; moves
    // taken back (a redo record) do.
    return work != freshWork_ || play::redoCount() > 0;
}

void CMainFrame::markBoardSaved()
{
    savedWork_ = boardWorkToCome();
    freshWork_.clear();
}

bool CMainFrame::confirmDiscard()
{
    if (asking_)
        return false;  // a second close while the question is open
    if (!isBoardChanged())
        return true;
    asking_ = true;
    const SaveAnswer answer = saveQuestion_ ? saveQuestion_() : askSaveWithMessageBox();
    asking_ = false;
    switch (answer) {
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Save:
        // The save of Ctrl+S: to the board's file, or through the save
        // dialog for a board without one; its failure message. A cancelled
        // dialog or a failed write keeps the board and the window.
        routeCommand(ID_FILE_SAVE);
        return !isBoardChanged();
    }
    return false;
}

CMainFrame::SaveAnswer CMainFrame::askSaveWithMessageBox()
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(texts::APP_NAME),
                    QString::fromUtf8(apptexts::SAVE_QUESTION), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("saveQuestion"));
    QPushButton* save = box.addButton(QString::fromUtf8(apptexts::SAVE_QUESTION_SAVE), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(QString::fromUtf8(apptexts::SAVE_QUESTION_DISCARD), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QString::fromUtf8(apptexts::SAVE_QUESTION_CANCEL), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("save"));
    discard->setObjectName(QStringLiteral("discard"));
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
}

void CMainFrame::newPuzzle()
{
    if (puzzleMaker())
        return;  // one at a time
    const int boxSize = g_boxSize;
    const bool diagonal = g_diagonal != 0;
    std::optional<NewPuzzleChoice> choice;
    if (newPuzzleQuestion_) {
        choice = newPuzzleQuestion_();
    } else {
        CNewPuzzleDlg dlg(boxSize, diagonal, this);
        choice = dlg.ask();
    }
    if (!choice || !confirmDiscard())
        return;
    if (filler_) {
        const PoolKind kind{boxSize, diagonal, choice->stars, choice->symmetry};
        const std::optional<PuzzleLine> ready = filler_->pool().take(kind);
        filler_->arm();
        if (ready) {
            view_->enterNewPuzzle(*ready);
            updateCommandUI();
            return;
        }
    }
    GenRequest request;
    request.boxSize = boxSize;
    request.diagonal = diagonal;
    request.stars = choice->stars;
    request.symmetry = choice->symmetry;
    request.seed = newPuzzleSeed_ ? *newPuzzleSeed_ : QRandomGenerator::global()->generate64();
    startMaking(request, QString::fromUtf8(apptexts::NEW_PUZZLE_TITLE), QString());
}

void CMainFrame::setPuzzlePool(std::shared_ptr<PuzzlePool> pool)
{
    delete filler_;
    filler_ = nullptr;
    if (!pool)
        return;
    filler_ = new CPoolFiller(
        std::move(pool), [this] { return idleKind(); }, this);
    // The work of the window stops a fill at once.
    connect(view_, &CDolkamineView::busyChanged, filler_, [this](bool busy) {
        if (busy)
            filler_->interrupt();
    });
    // A pool used before goes on being filled from the start.
    if (QFileInfo::exists(QString::fromStdString(filler_->pool().folder())))
        filler_->arm();
}

std::optional<PoolKind> CMainFrame::idleKind() const
{
    if (view_->isBusy() || maker_ || QApplication::activeModalWidget() || asking_)
        return std::nullopt;
    const NewPuzzleChoice choice = rememberedNewPuzzleChoice();
    return PoolKind{g_boxSize, g_diagonal != 0, choice.stars, choice.symmetry};
}

void CMainFrame::dailyPuzzle()
{
    if (puzzleMaker())
        return;  // one at a time
    const CalendarDate date = today();
    const GenRequest request = dailyRequest(date, g_boxSize, g_diagonal != 0);
    CDailyPuzzleDlg dlg(date, request.boxSize, request.diagonal, this);
    if (dlg.exec() != QDialog::Accepted || !confirmDiscard())
        return;
    startMaking(request, QString::fromUtf8(apptexts::DAILY_TITLE), dlg.summary(), formatCalendarDate(date));
}

CalendarDate CMainFrame::today() const { return dailyDate_ ? *dailyDate_ : todayLocal(); }

std::string CMainFrame::gameRecordPath() const
{
    const std::string folder = view_->storeFolder();
    return folder.empty() ? std::string() : folder + "/" + store::GAME_RECORD_NAME;
}

void CMainFrame::recordFinishedGame(int64_t elapsedMs, int stars, bool aided, const std::string& dailyDate)
{
    const std::string path = gameRecordPath();
    if (path.empty())
        return;
    store::GameResult game;
    game.date = formatCalendarDate(today());
    game.size = g_size;
    game.diagonal = g_diagonal == 1;
    game.stars = stars >= 1 && stars <= 5 ? stars : 0;
    game.ms = elapsedMs;
    game.aided = aided;
    game.dailyDate = dailyDate;
    // A record that cannot be written costs the statistics this game only.
    store::recordGame(path, game);
}

void CMainFrame::startMaking(const GenRequest& request, const QString& title, const QString& headline,
                             const std::string& dailyDate)
{
    GenRequest job = request;
    job.budgetSeconds = newPuzzleBudget_;
    job.jobs = availableProcessors();
    maker_ = new CPuzzleMaker(job, this);
    maker_->setCaption(title, headline);
    const int stars = request.stars;
    // The search is no play time; the job ends by deleting itself.
    view_->holdPlayClock(play::PlayClock::WORK, true);
    connect(maker_, &QObject::destroyed, view_, [this] { view_->holdPlayClock(play::PlayClock::WORK, false); });
    connect(maker_, &CPuzzleMaker::made, this,
            [this, stars, dailyDate](const GenResult& result) { puzzleMade(result, stars, dailyDate); });
    maker_->start();
}

CPuzzleMaker* CMainFrame::puzzleMaker() const { return maker_ && !maker_->isCancelled() ? maker_.data() : nullptr; }

void CMainFrame::puzzleMade(const GenResult& result, int stars, const std::string& dailyDate)
{
    switch (result.end) {
    case GenResult::End::Done:
        view_->enterNewPuzzle(result.puzzle);
        view_->setDailyDate(dailyDate);
        break;
    case GenResult::End::OutOfTime: {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(apptexts::NEW_PUZZLE_TITLE),
                        QString::fromUtf8(apptexts::NEW_PUZZLE_OUT_OF_TIME)
                            .arg(QString::fromUtf8(texts::STARS[std::clamp(stars, 1, 5) - 1]))
                            .arg(static_cast<int>(newPuzzleBudget_ + 0.5)),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("newPuzzleOutOfTime"));
        box.exec();
        break;
    }
    case GenResult::End::Cancelled: break;
    }
    updateCommandUI();
}

void CMainFrame::showGameEnd(bool right, int64_t elapsedMs, int stars)
{
    using namespace apptexts;
    QString text;
    if (right) {
        const QString starsText = stars >= 1 && stars <= 5              ? QString::fromUtf8(texts::STARS[stars - 1])
                                  : stars == CDolkamineView::STARS_NONE ? QString::fromUtf8(GAME_DONE_STARS_NONE)
                                                                        : QString::fromUtf8(GAME_DONE_STARS_PENDING);
        text = QString::fromUtf8(GAME_DONE).arg(QString::fromStdString(play::formatPlayTime(elapsedMs))).arg(starsText);
    } else {
        text = QString::fromUtf8(GAME_WRONG);
    }
    QMessageBox box(right ? QMessageBox::Information : QMessageBox::Warning,
                    QString::fromUtf8(right ? GAME_DONE_TITLE : GAME_WRONG_TITLE), text, QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("gameEnd"));
    QPushButton* offer =
        box.addButton(QString::fromUtf8(right ? GAME_DONE_NEW_PUZZLE : GAME_WRONG_CHECK), QMessageBox::AcceptRole);
    offer->setObjectName(right ? QStringLiteral("newPuzzle") : QStringLiteral("check"));
    QPushButton* close = box.addButton(QString::fromUtf8(GAME_END_CLOSE), QMessageBox::RejectRole);
    close->setObjectName(QStringLiteral("close"));
    box.setDefaultButton(offer);
    box.setEscapeButton(close);
    box.exec();
    if (box.clickedButton() == offer)
        routeCommand(right ? ID_FILE_NEW : ID_AID_CHECK);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::WindowStateChange)
        updateClockHolds();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A window shown or hidden may be a modal one; the modal stack is up to
    // date only once the event has been handled.
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !holdsQueued_) {
        holdsQueued_ = true;
        QTimer::singleShot(0, this, [this] { updateClockHolds(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::updateClockHolds()
{
    holdsQueued_ = false;
    view_->holdPlayClock(play::PlayClock::INACTIVE, !isActiveWindow());
    view_->holdPlayClock(play::PlayClock::MINIMISED, isMinimized());
    view_->holdPlayClock(play::PlayClock::DIALOG, QApplication::activeModalWidget() != nullptr);
}

void CMainFrame::updateTitle()
{
    // Without the clock shown the title stays the window's own, untouched.
    if (!view_->showClock()) {
        if (windowTitle() != baseTitle_)
            setWindowTitle(baseTitle_);
        return;
    }
    QString title = baseTitle_ + QString::fromUtf8(apptexts::CLOCK_IN_TITLE)
                                     .arg(QString::fromStdString(play::formatPlayTime(view_->playTime())));
    if (view_->playClock().held(play::PlayClock::KEY))
        title += QString::fromUtf8(apptexts::CLOCK_PAUSED);
    if (windowTitle() != title)
        setWindowTitle(title);
}

void CMainFrame::closeWithoutAsking()
{
    closingForGood_ = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (closingForGood_ || !isVisible() || confirmDiscard())
        event->accept();
    else
        event->ignore();
}
