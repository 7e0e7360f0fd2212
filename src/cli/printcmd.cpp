// print: the printed page as a one-page A4 PDF, drawn by the same page routine
// as the window's printing, without a display (Qt Gui on the offscreen
// platform, no widgets).
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

#include "board/board.h"
#include "clitools.h"
#include "play/play.h"
#include "guicommon.h"
#include "print/printpage.h"
#include "platform/dc.h"
#include "play/texts.h"

namespace {

int runPrint(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, {"--solve"}, {"-o", "--output"}, {"INPUT"}, 1);
    const std::string& input = a.positional[0];
    const std::string output = paintedOutputArg(a, "the output PDF is missing (-o OUT.pdf)");

    const bool solve = a.has("--solve");
    loadPaintedInput(input, solve, io);
    if (solve)
        play::autoSolve();

    const auto app = ensureGuiApplication();

    // A PDF page has no unprintable border: the printable area is the whole
    // A4 sheet, so the grid stands 30 mm from its left and top edges.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(1200);
        writer.setTitle(QString::fromUtf8(texts::APP_NAME));
        writer.setCreator(QStringLiteral("dolkamine-cli"));
        QPainter painter;
        if (!painter.begin(&writer))
            failOutput("cannot start the PDF");
        {
            CDC dc(&painter);
            drawPrintedPage(&dc);
        }
        if (!painter.end())
            failOutput("cannot finish the PDF");
    }
    writeOutput(output, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())), io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand PRINT_COMMAND = {
    "print",
    "the printed page as a one-page PDF file",
    "Usage: dolkamine-cli print [--solve] INPUT -o OUT.pdf\n"
    "\n"
    "Draws the page the window's print command prints and writes it as a\n"
    "one-page A4 PDF. INPUT is a data file (*.dlk) or a puzzle line (or a file\n"
    "holding one, '-' for standard input): the line's digits become givens.\n"
    "\n"
    "The page shows the title and the grid in 8 mm cells, givens in blue and\n"
    "answers in green, the grid's top-left corner 30 mm from the sheet's left\n"
    "and top edges (a PDF has no unprintable border). Candidate marks, the mode\n"
    "and the status are not printed.\n"
    "\n"
    "Options:\n"
    "  --solve         solve the board first, as the automatic-answer button\n"
    "                  does, so that the answers are printed too\n"
    "  -o, --output OUT.pdf\n"
    "                  the PDF to write ('-' for standard output)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 the output could not be\n"
    "written.\n",
    runPrint,
};
