// SPDX-License-Identifier: MIT
#include "app/newpuzzle.h"

#include "app/apptexts.h"
#include "app/dialogs.h"
#include "app/settings.h"
#include "play/texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QThread>
#include <QTimer>

using namespace apptexts;

namespace {

constexpr Symmetry SYMMETRIES[5] = {Symmetry::None, Symmetry::Rotate180, Symmetry::Rotate90, Symmetry::Mirror,
                                    Symmetry::Diagonals};

const QString STARS_KEY = QStringLiteral("newPuzzle/stars");
const QString SYMMETRY_KEY = QStringLiteral("newPuzzle/symmetry");

QString u(const char* s) { return QString::fromUtf8(s); }

// The make and cancel buttons of a puzzle dialog, on the grid's row (the
// whole width); returns the make button, the default one.
QPushButton* addMakeButtons(QDialog* dialog, QGridLayout* grid, int row)
{
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(u(apptexts::NEW_PUZZLE_MAKE), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(u(apptexts::CANCEL), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("IDOK"));
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    grid->addWidget(buttons, row, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    return ok;
}

// How long a search runs before its progress dialog is shown.
constexpr qint64 PROGRESS_DELAY_MS = 300;

// The size and the diagonal rule in words, as both dialogs name the board.
QString boardText(int boxSize, bool diagonal)
{
    return u(boxSize == 4 ? NEW_PUZZLE_SIZE_16 : NEW_PUZZLE_SIZE_9) + QStringLiteral("　") +
           u(diagonal ? NEW_PUZZLE_DIAGONAL_ON : NEW_PUZZLE_DIAGONAL_OFF);
}

}  // namespace

NewPuzzleChoice rememberedNewPuzzleChoice()
{
    NewPuzzleChoice choice;
    const std::unique_ptr<QSettings> settings = programSettings();
    bool ok = false;
    const int stars = settings->value(STARS_KEY).toInt(&ok);
    if (ok && stars >= 1 && stars <= 5)
        choice.stars = stars;
    Symmetry symmetry;
    // Stored by name, so an edited or foreign value falls back to the default.
    if (parseSymmetry(settings->value(SYMMETRY_KEY).toString().toStdString(), symmetry))
        choice.symmetry = symmetry;
    return choice;
}

void rememberNewPuzzleChoice(const NewPuzzleChoice& choice)
{
    const std::unique_ptr<QSettings> settings = programSettings();
    settings->setValue(STARS_KEY, choice.stars);
    settings->setValue(SYMMETRY_KEY, QString::fromLatin1(symmetryName(choice.symmetry)));
}

CNewPuzzleDlg::CNewPuzzleDlg(int boxSize, bool diagonal, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("newPuzzleDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(u(NEW_PUZZLE_TITLE));
    setFont(dialogFont());

    auto* grid = new QGridLayout(this);
    auto* board = new QLabel(boardText(boxSize, diagonal), this);
    board->setObjectName(QStringLiteral("board"));
    grid->addWidget(new QLabel(u(NEW_PUZZLE_BOARD), this), 0, 0);
    grid->addWidget(board, 0, 1);
    grid->addWidget(new QLabel(u(NEW_PUZZLE_SETTINGS_HINT), this), 1, 0, 1, 2);

    stars_ = new QComboBox(this);
    stars_->setObjectName(QStringLiteral("stars"));
    for (int s = 1; s <= 5; ++s)
        stars_->addItem(u(texts::STARS[s - 1]), s);
    symmetry_ = new QComboBox(this);
    symmetry_->setObjectName(QStringLiteral("symmetry"));
    for (int i = 0; i < 5; ++i)
        symmetry_->addItem(u(NEW_PUZZLE_SYMMETRIES[i]), static_cast<int>(SYMMETRIES[i]));
    auto* starsLabel = new QLabel(u(NEW_PUZZLE_STARS), this);
    starsLabel->setBuddy(stars_);
    auto* symmetryLabel = new QLabel(u(NEW_PUZZLE_SYMMETRY), this);
    symmetryLabel->setBuddy(symmetry_);
    grid->addWidget(starsLabel, 2, 0);
    grid->addWidget(stars_, 2, 1);
    grid->addWidget(symmetryLabel, 3, 0);
    grid->addWidget(symmetry_, 3, 1);

    addMakeButtons(this, grid, 4);

    const NewPuzzleChoice last = rememberedNewPuzzleChoice();
    stars_->setCurrentIndex(stars_->findData(last.stars));
    symmetry_->setCurrentIndex(symmetry_->findData(static_cast<int>(last.symmetry)));
    stars_->setFocus();
}

NewPuzzleChoice CNewPuzzleDlg::choice() const
{
    NewPuzzleChoice c;
    c.stars = stars_->currentData().toInt();
    c.symmetry = static_cast<Symmetry>(symmetry_->currentData().toInt());
    return c;
}

std::optional<NewPuzzleChoice> CNewPuzzleDlg::ask()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const NewPuzzleChoice c = choice();
    rememberNewPuzzleChoice(c);
    return c;
}

QString dailyDateText(const CalendarDate& date)
{
    return u(DAILY_DATE_FORMAT).arg(date.year).arg(date.month).arg(date.day).arg(u(DAILY_WEEKDAYS[weekdayOf(date)]));
}

CDailyPuzzleDlg::CDailyPuzzleDlg(const CalendarDate& date, int boxSize, bool diagonal, QWidget* parent)
        : QDialog(parent)
{
    setObjectName(QStringLiteral("dailyPuzzleDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setWindowTitle(u(DAILY_TITLE));
    setFont(dialogFont());

    const QString stars = u(texts::STARS[dailyStars(date) - 1]);
    summary_ = dailyDateText(date) + QStringLiteral("　") + stars;
    auto* grid = new QGridLayout(this);
    const auto row = [&](int at, const char* caption, const QString& text, const QString& name) {
        auto* value = new QLabel(text, this);
        value->setObjectName(name);
        grid->addWidget(new QLabel(u(caption), this), at, 0);
        grid->addWidget(value, at, 1);
    };
    row(0, NEW_PUZZLE_BOARD, boardText(boxSize, diagonal), QStringLiteral("board"));
    row(1, DAILY_DATE, dailyDateText(date), QStringLiteral("date"));
    row(2, DAILY_STARS, stars, QStringLiteral("stars"));
    grid->addWidget(new QLabel(u(NEW_PUZZLE_SETTINGS_HINT), this), 3, 0, 1, 2);
    grid->addWidget(new QLabel(u(DAILY_NOTE), this), 4, 0, 1, 2);

    QPushButton* ok = addMakeButtons(this, grid, 5);
    ok->setFocus();
}

CPuzzleMaker::CPuzzleMaker(const GenRequest& request, QWidget* parent)
        : QObject(parent), request_(request), title_(u(NEW_PUZZLE_TITLE))
{
    request_.cancel = &cancel_;
    // Called on the generator's threads: only a counter is written there;
    // the window reads it on its own timer.
    request_.progress = [this](int attempts) { attempts_.store(attempts, std::memory_order_relaxed); };
}

CPuzzleMaker::~CPuzzleMaker()
{
    holdInput(false);
    if (thread_) {
        cancel_.store(true);
        thread_->wait();
        delete thread_;
    }
    delete progress_.data();
}

void CPuzzleMaker::setCaption(const QString& title, const QString& headline)
{
    title_ = title;
    headline_ = headline;
}

void CPuzzleMaker::start()
{
    if (thread_)
        return;
    thread_ = QThread::create([this] { result_ = generatePuzzle(request_); });
    // Queued: the result is handled on the window's thread, after the
    // generator's thread has written its last.
    connect(thread_, &QThread::finished, this, &CPuzzleMaker::threadEnded, Qt::QueuedConnection);
    thread_->start();
    holdInput(true);
    showProgress();
}

void CPuzzleMaker::holdInput(bool hold)
{
    if (hold == holding_)
        return;
    holding_ = hold;
    if (hold)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool CPuzzleMaker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut: return true;
    default: return QObject::eventFilter(watched, event);
    }
}

void CPuzzleMaker::showProgress()
{
    auto* parentWidget = qobject_cast<QWidget*>(parent());
    progress_ = new QProgressDialog(parentWidget);
    progress_->setObjectName(QStringLiteral("newPuzzleProgress"));
    progress_->setWindowTitle(title_);
    progress_->setFont(dialogFont());
    QElapsedTimer clock;
    clock.start();
    const QString headline = headline_.isEmpty() ? QString() : headline_ + QLatin1Char('\n');
    progress_->setLabelText(headline + u(NEW_PUZZLE_WORKING).arg(0).arg(0));
    progress_->setCancelButtonText(u(CANCEL));
    progress_->setRange(0, 0);  // a busy bar: how long it takes is not known
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    // Window-modal: the board takes no input while its replacement is made,
    // but the window still paints and the event loop runs.
    progress_->setWindowModality(Qt::WindowModal);
    connect(progress_, &QProgressDialog::canceled, this, &CPuzzleMaker::cancel);
    // The dialog comes up only once the search has run a moment: a quick one
    // changes the board with no window flashing up over it for a few
    // milliseconds (under a window manager such a flash can leave the main
    // window inactive, its shortcuts dead until it is activated anew).
    ticker_ = new QTimer(this);
    connect(ticker_, &QTimer::timeout, this, [this, clock, headline] {
        if (!progress_)
            return;
        progress_->setLabelText(
            headline +
            u(NEW_PUZZLE_WORKING).arg(clock.elapsed() / 1000).arg(attempts_.load(std::memory_order_relaxed)));
        if (!progress_->isVisible() && clock.elapsed() >= PROGRESS_DELAY_MS) {
            progress_->show();
            holdInput(false);
        }
    });
    ticker_->start(100);
}

void CPuzzleMaker::cancel()
{
    holdInput(false);
    cancel_.store(true);
    if (ticker_)
        ticker_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
}

void CPuzzleMaker::threadEnded()
{
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    holdInput(false);
    if (ticker_)
        ticker_->stop();
    if (progress_) {
        progress_->hide();
        progress_->deleteLater();
    }
    // A result that comes after a cancel is dropped, whatever it is.
    if (!cancel_.load())
        emit made(result_);
    deleteLater();
}
