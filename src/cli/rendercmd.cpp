// SPDX-License-Identifier: MIT
// render: the board window's picture as a PNG, painted as the window paints
// it, without a display (Qt Gui on the offscreen platform, no widgets).
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <memory>

#include "board/board.h"
#include "cli/clitools.h"
#include "play/play.h"
#include "cli/guicommon.h"
#include "platform/screen.h"
#include "paint/layout.h"
#include "paint/paint.h"

namespace {

const CliOption* const OPTIONS[] = {&opt::DIAGONAL, &opt::SOLVE, &opt::OUTPUT};

int runRender(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"INPUT"}, 1);
    const std::string output = paintedOutputArg(a, "the output PNG is missing (-o OUT.png)");

    const bool solve = a.has(opt::SOLVE);
    loadBoardArg(a.positional[0], io, solve ? LineEntry::ANSWER : LineEntry::SETUP);
    g_diagonal = a.has(opt::DIAGONAL) ? 1 : 0;

    const auto app = ensureGuiApplication();
    initViewResources();

    // A fresh window: all of it invalid and erased; the paint then takes the
    // paint phase the input left (a load or a new board paints the whole
    // background first).
    CScreen screen;
    screen.setDrawHandler([](CDC* dc) { paintBoard(dc, nullptr); });
    screen.InvalidateRect(nullptr, true);
    screen.UpdateWindow();

    if (solve) {
        // What the automatic-answer button shows: the analysing message
        // painted at once, the solve, then the whole window again.
        play::beginAutoSolve();
        screen.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        play::runAutoSolve();
        play::endAutoSolve();
        screen.InvalidateRect(nullptr, false);
        screen.UpdateWindow();
    }

    // The client area of the window fitted to the board.
    const int n = g_size;
    const QImage picture = screen.image().copy(0, 0, layout::windowWidth(n), layout::windowHeight(n));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        failOutput("cannot encode the PNG");
    writeOutput(output, std::string_view(png.constData(), static_cast<size_t>(png.size())), io);
    return EXIT_OK;
}

}  // namespace

extern const CliCommand RENDER_COMMAND = {
    "render",
    "paint the board window as a PNG, without a display",
    "Usage: dolkamine-cli render [--diagonal] [--solve] INPUT -o OUT.png\n"
    "\n"
    "Paints the board window's client area as the program paints it and writes\n"
    "it as a PNG. INPUT is a data file (*.dlk, '-' for standard input is read\n"
    "as a puzzle line) or a puzzle line (or a file holding one): the line's\n"
    "digits become givens in setup mode.\n"
    "\n"
    "Options:\n"
    "  --solve         enter the line in answer mode and press the automatic-\n"
    "                  answer button: the analysing paint, the solve, and the\n"
    "                  repaint with the verdict, stars, circle and pencil marks\n"
    "                  (with a data file: solve the board as loaded)\n"
    "  --diagonal      the diagonal rule is on\n"
    "  -o, --output OUT.png\n"
    "                  the picture to write ('-' for standard output)\n"
    "  -h, --help      show this help\n"
    "\n"
    "The picture is the (27N + 280) x (27N + 130) area at the window's top left.\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 the output could not be\n"
    "written.\n",
    runRender,
    OPTIONS,
};
