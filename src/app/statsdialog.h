// SPDX-License-Identifier: MIT
// The record of finished games (ours, Help menu): per size, rule and stars,
// the games finished, those finished without the hint menu, and the best and
// median times; under the table the run of days with the day's puzzle done.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "io/gamestore.h"

class QTableWidget;
class QLabel;

class CStatsDlg : public QDialog {
    Q_OBJECT
public:
    // today (YYYY-MM-DD) ends the run of daily puzzles.
    CStatsDlg(const std::vector<store::GameResult>& games, const std::string& today, QWidget* parent);
    // The table's cells, row by row (for the tests: the widget "statsTable").
    QTableWidget* table() const { return table_; }
    QLabel* dailyLine() const { return daily_; }

private:
    QTableWidget* table_;
    QLabel* daily_;
};
