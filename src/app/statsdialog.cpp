// SPDX-License-Identifier: MIT
#include "app/statsdialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/apptexts.h"
#include "play/gameend.h"
#include "play/texts.h"

// Builds the whole dialog at once: gameStats turns the games and today's date into table rows and
// daily figures, each row fills one line of a read-only table, and the daily figures go into a
// label below it. Nothing is worked out again later, so the dialog shows the games as they were
// handed in. The widgets are children of the dialog and are deleted with it.
CStatsDlg::CStatsDlg(const std::vector<store::GameResult>& games, const std::string& today, QWidget* parent)
        : QDialog(parent)
{
    using namespace apptexts;
    setObjectName(QStringLiteral("statsDialog"));
    setWindowTitle(QString::fromUtf8(STATS_TITLE));
    const store::GameStats stats = store::gameStats(games, today);
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(static_cast<int>(stats.rows.size()), 7, this);
    table_->setObjectName(QStringLiteral("statsTable"));
    QStringList headers;
    for (const char* h : STATS_HEADERS)
        headers << QString::fromUtf8(h);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < static_cast<int>(stats.rows.size()); ++i) {
        const store::StatsRow& r = stats.rows[static_cast<size_t>(i)];
        // The order must match STATS_HEADERS. Stars count from 1, so 3 reads STARS[2], while 0 or
        // 6 shows the unknown text.
        const QString cells[7] = {
            QString::fromUtf8(r.size == 16 ? STATS_SIZE_16 : STATS_SIZE_9),
            QString::fromUtf8(r.diagonal ? STATS_DIAGONAL_ON : STATS_DIAGONAL_OFF),
            QString::fromUtf8(r.stars >= 1 && r.stars <= 5 ? texts::STARS[r.stars - 1] : STATS_STARS_UNKNOWN),
            QString::number(r.finished),
            QString::number(r.unaided),
            QString::fromStdString(play::formatPlayTime(r.bestMs)),
            QString::fromStdString(play::formatPlayTime(r.medianMs)),
        };
        for (int c = 0; c < 7; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Columns 3 to 6 hold counts and times, right-aligned so that their digits line up.
            if (c >= 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(i, c, item);
        }
    }
    // Comes after the filling, since the widths are measured from the cells.
    table_->resizeColumnsToContents();
    layout->addWidget(table_);
    if (stats.rows.empty())
        layout->addWidget(new QLabel(QString::fromUtf8(STATS_NONE), this));
    // Each arg() fills the lowest-numbered place marker left, so the order of the three calls
    // decides which figure lands where.
    daily_ = new QLabel(
        QString::fromUtf8(STATS_DAILY).arg(stats.dailyStreak).arg(stats.longestDailyStreak).arg(stats.dailyFinished),
        this);
    daily_->setObjectName(QStringLiteral("statsDaily"));
    layout->addWidget(daily_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    resize(560, 320);
}
