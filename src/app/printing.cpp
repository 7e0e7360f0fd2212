// SPDX-License-Identifier: MIT
#include "app/printing.h"

#include "app/apptexts.h"
#include "platform/dc.h"
#include "view/printinfo.h"
#include "play/texts.h"
#include "view/view.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <memory>

namespace {

QPrinter* g_printer = nullptr;

// The printer goes with the application object: its print engine may hold
// the printing system's connection, which must not outlive Qt.
void deletePrinter()
{
    delete g_printer;
    g_printer = nullptr;
}

}  // namespace

QPrinter& printerSettings()
{
    if (!g_printer) {
        // Printer resolution, so that 0.1 mm steps and the fonts stay exact.
        g_printer = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine(deletePrinter);
    }
    return *g_printer;
}

bool printPages(CDolkamineView& view, QPagedPaintDevice& device, CPrintInfo& info)
{
    // Our own painter, so that a printer that cannot be opened (a PDF file in
    // a folder we may not write) is noticed.
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    {
        CDC dc(&painter);
        // The preview shows the page scaled down to the screen, where the
        // 0.2 mm outlines are thinner than a pixel: smoothed they stay as
        // grey lines instead of dropping out. Printers get exact pixels.
        if (info.preview)
            painter.setRenderHint(QPainter::Antialiasing, true);
        view.OnBeginPrinting(&dc, &info);
        for (info.currentPage = 1;; ++info.currentPage) {
            // With no page count the job ends after page 1.
            info.continuePrinting = info.maxPage ? info.currentPage <= info.maxPage : info.currentPage == 1;
            if (!info.continuePrinting)
                break;
            if (info.currentPage > 1)
                device.newPage();
            view.OnPrint(&dc, &info);
        }
        view.OnEndPrinting(&dc, &info);
    }
    return painter.end();
}

PrintResult runPrintJob(CDolkamineView& view, QPrinter& printer, CPrintInfo& info)
{
    if (!view.OnPreparePrinting(&info))
        return PrintResult::Cancelled;
    return printPages(view, printer, info) ? PrintResult::Printed : PrintResult::Failed;
}

bool askForPrinter(CPrintInfo& info, QPrinter& printer, QWidget* parent)
{
    if (info.preview)
        return true;
    if (info.direct && printer.outputFormat() == QPrinter::NativeFormat)
        return true;
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void onFilePrint(CDolkamineView& view, bool direct)
{
    QPrinter& printer = printerSettings();
    QWidget* parent = view.window();
    CPrintInfo info;
    info.direct = direct;
    info.askForPrinter = [&printer, parent](CPrintInfo& i) { return askForPrinter(i, printer, parent); };
    if (runPrintJob(view, printer, info) == PrintResult::Failed)
        QMessageBox::warning(parent, QString::fromUtf8(texts::APP_NAME), QString::fromUtf8(apptexts::PRINT_FAILED));
}

QPrintPreviewDialog* createPrintPreview(CDolkamineView& view, QPrinter& printer, QWidget* parent)
{
    auto* dialog = new QPrintPreviewDialog(&printer, parent);
    // The preview asks for the page whenever it lays it out again, and its
    // own print button prints through here too: the same page routine.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&view](QPrinter* target) {
        CPrintInfo info;
        info.preview = true;
        printPages(view, *target, info);
    });
    return dialog;
}

void onFilePrintPreview(CDolkamineView& view)
{
    QPrinter& printer = printerSettings();
    QWidget* parent = view.window();
    CPrintInfo info;
    info.preview = true;
    info.askForPrinter = [&printer, parent](CPrintInfo& i) { return askForPrinter(i, printer, parent); };
    if (!view.OnPreparePrinting(&info))
        return;
    const std::unique_ptr<QPrintPreviewDialog> dialog(createPrintPreview(view, printer, parent));
    // The preview fits the page to the window; in a small window the 0.2 mm
    // cell outlines fall between screen pixels, so it opens tall.
    QSize size(800, 1000);
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    dialog->resize(size.expandedTo(dialog->minimumSizeHint()));
    dialog->exec();
}

void onFilePrintSetup(QWidget* parent)
{
    QPageSetupDialog dialog(&printerSettings(), parent);
    dialog.exec();
}
