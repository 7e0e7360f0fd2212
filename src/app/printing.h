// SPDX-License-Identifier: MIT
// The File menu's printing commands: print (with the print dialog), print
// direct (without), print preview and printer setup. The job asks the board
// view for the printer and for the page (see CDolkamineView's printing
// members); print and preview draw the same page.
#pragma once

class CDolkamineView;
class QPagedPaintDevice;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;
struct CPrintInfo;

// The printer the next print uses: the default printer, as the print dialog
// and the printer setup last left it. With no printer installed it writes a
// PDF file (the print dialog asks for its name). Lives until the application
// object ends.
QPrinter& printerSettings();

enum class PrintResult { Printed, Cancelled, Failed };

// One print job on printer: OnPreparePrinting (the view's dialog question,
// info.askForPrinter; cancelled ends the job), then the pages. Failed when
// the printer could not be opened.
PrintResult runPrintJob(CDolkamineView& view, QPrinter& printer, CPrintInfo& info);

// The pages of a job whose printer is settled: OnBeginPrinting, OnPrint for
// each page, OnEndPrinting. With no page count set that is page 1 alone.
// False when the device could not be opened.
bool printPages(CDolkamineView& view, QPagedPaintDevice& device, CPrintInfo& info);

// The question OnPreparePrinting asks through DoPreparePrinting: the print
// dialog on printer, except for a preview (the printer as it is) and for a
// direct print on an installed printer. Direct printing with no printer
// installed shows the dialog as well, since its output would be a file that
// nobody named.
bool askForPrinter(CPrintInfo& info, QPrinter& printer, QWidget* parent);

// ID_FILE_PRINT (direct false) and ID_FILE_PRINT_DIRECT (direct true).
void onFilePrint(CDolkamineView& view, bool direct);

// ID_FILE_PRINT_PREVIEW: the preview window over the page, modal.
void onFilePrintPreview(CDolkamineView& view);

// The preview window for the view's page on printer (not shown yet; the
// caller owns it).
QPrintPreviewDialog* createPrintPreview(CDolkamineView& view, QPrinter& printer, QWidget* parent);

// ID_FILE_PRINT_SETUP: the page setup of the printer the next print uses.
void onFilePrintSetup(QWidget* parent);
