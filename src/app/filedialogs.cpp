// SPDX-License-Identifier: MIT
#include "app/filedialogs.h"

#include "app/apptexts.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QStringList>

std::unique_ptr<QFileDialog> makeFileDialog(FileCommand command, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(parent);
    const bool text = command == FileCommand::SaveText;
    dialog->setNameFilter(QString::fromUtf8(text ? apptexts::FILTER_TEXT : apptexts::FILTER_DATA));
    dialog->setDefaultSuffix(QString::fromUtf8(text ? apptexts::SUFFIX_TEXT : apptexts::SUFFIX_DATA));
    // Our own dialog rather than the desktop's, so the suffix and the filter
    // behave the same everywhere.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialogs only choose a path. Qt's own dialog would rename a file at
    // F2 (the board's upper button) and delete one at Delete or from its
    // context menu; a read-only view of the folders does neither (and makes
    // no new folder either).
    dialog->setOption(QFileDialog::ReadOnly, true);
    if (command == FileCommand::LoadData) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        // A name that does not exist may be typed; loading it gives the
        // bad-file status.
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, false);
    }
    return dialog;
}

std::optional<std::string> askPathWithDialog(FileCommand command, QWidget* parent)
{
    const std::unique_ptr<QFileDialog> dialog = makeFileDialog(command, parent);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return QFile::encodeName(files.front()).toStdString();
}

void showWriteFailure(FileCommand command, const std::string& path, const std::string& reason, QWidget* parent)
{
    const char* sentence = command == FileCommand::SaveText ? apptexts::EXPORT_FAILED : apptexts::SAVE_FAILED;
    // The path is on a line of its own already; the reason follows without it.
    std::string why = reason;
    const std::string prefix = "cannot write " + path + ": ";
    if (why.compare(0, prefix.size(), prefix) == 0)
        why.erase(0, prefix.size());
    QString text = QString::fromUtf8(sentence) + QStringLiteral("\n") + QFile::decodeName(path.c_str());
    if (!why.empty())
        text += QStringLiteral("\n") + QString::fromLocal8Bit(why.c_str());
    QMessageBox::warning(parent, QApplication::applicationName(), text);
}

void showPasteFailure(bool clipboardEmpty, QWidget* parent)
{
    QMessageBox::warning(parent, QString::fromUtf8(apptexts::PASTE_TITLE),
                         QString::fromUtf8(clipboardEmpty ? apptexts::PASTE_EMPTY : apptexts::PASTE_NO_PUZZLE));
}

void showDiagonalTurnedOff(bool givensClash, QWidget* parent)
{
    QMessageBox::information(
        parent, QString::fromUtf8(apptexts::PASTE_TITLE),
        QString::fromUtf8(givensClash ? apptexts::PASTE_DIAGONAL_CLASH : apptexts::PASTE_DIAGONAL_NO_SOLUTION));
}
