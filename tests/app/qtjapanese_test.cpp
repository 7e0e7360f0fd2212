// SPDX-License-Identifier: MIT
// Qt's own dialogs speak Japanese: the translation loaded at start-up turns
// the buttons and titles of the message boxes, the file dialogs and the
// printing dialogs into Japanese whatever the locale.
#include "app/apptest.h"

#include "app/filedialogs.h"
#include "app/printing.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTranslator>

#include <memory>

namespace {

// True when text holds a Japanese character (kana, kanji or a full-width form).
bool hasJapanese(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

// The texts of the visible buttons and actions in a dialog that hold a letter
// (not "OK", not an empty icon button): each is listed for a failing test.
QStringList englishTexts(QWidget* dialog)
{
    QStringList english;
    const auto check = [&english](const QString& text) {
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        bool letters = false;
        for (QChar c : plain)
            letters = letters || c.isLetter();
        if (letters && plain != QStringLiteral("OK") && !hasJapanese(plain))
            english << plain;
    };
    check(dialog->windowTitle());
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(dialog))
            check(b->text());
    return english;
}

using QtJapanese = AppTest;

TEST_F(QtJapanese, TheTranslationIsLoadedOnce)
{
    EXPECT_TRUE(CDolkamineApp::loadQtTranslation(*QCoreApplication::instance()));
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>().size(), 1);
}

TEST_F(QtJapanese, MessageBoxButtons)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("t"), QStringLiteral("q"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel | QMessageBox::Yes |
                        QMessageBox::No | QMessageBox::Ok,
                    frame);
    for (QMessageBox::StandardButton id :
         {QMessageBox::Save, QMessageBox::Discard, QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::No}) {
        const QString text = box.button(id)->text();
        EXPECT_TRUE(hasJapanese(text)) << text.toStdString();
    }
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

TEST_F(QtJapanese, FileDialogsAndTheOverwriteQuestion)
{
    for (FileCommand c : {FileCommand::LoadData, FileCommand::SaveData, FileCommand::SaveText}) {
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(c, frame);
        dialog->show();
        EXPECT_EQ(englishTexts(dialog.get()), QStringList()) << static_cast<int>(c);
        dialog->hide();
    }
    const QString replace =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?");
    EXPECT_TRUE(hasJapanese(replace)) << replace.toStdString();
}

TEST_F(QtJapanese, PrintPreviewAndPageSetupDialogs)
{
    QPrinter printer;
    const std::unique_ptr<QPrintPreviewDialog> preview(createPrintPreview(*view, printer, frame));
    preview->show();
    EXPECT_EQ(englishTexts(preview.get()), QStringList());
    QStringList actions;
    for (QAction* a : preview->findChildren<QAction*>())
        if (!a->text().isEmpty() && !hasJapanese(a->text()))
            actions << a->text();
    EXPECT_EQ(actions, QStringList());
    preview->hide();

    QPageSetupDialog setup(&printer, frame);
    setup.show();
    EXPECT_EQ(englishTexts(&setup), QStringList());
    setup.hide();

    QPrintDialog print(&printer, frame);
    print.show();
    EXPECT_EQ(englishTexts(&print), QStringList());
    print.hide();
}

}  // namespace
