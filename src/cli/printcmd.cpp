// SPDX-License-Identifier: MIT
// print: the printed page as a one-page A4 PDF, drawn by the same page routine
// as the window's printing, without a display (Qt Gui on the offscreen
// platform, no widgets); or a booklet of several puzzles a page, each drawn
// by that routine too, scaled into its place.
#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <QTransform>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/board.h"
#include "cli/clitools.h"
#include "play/play.h"
#include "cli/guicommon.h"
#include "print/printpage.h"
#include "platform/dc.h"
#include "play/texts.h"
#include "solver/solver.h"
#include "cli/verdict.h"

namespace {

// The booklet's own texts: a page of solutions is titled with the program's
// name and this; each puzzle is captioned with its number and its stars (or
// the status message of a puzzle without one solution).
constexpr const char* SOLUTIONS_TITLE = "\u3000解答";  // after the program's name
constexpr const char* PUZZLE_CAPTION = "問題 ";
constexpr const char* SOLUTION_CAPTION = "解答 ";

// A4 in 0.1 mm, and the part of it the puzzles share below the title: 20 mm
// side margins, 30 mm from the top (the printed page's grid row), 10 mm from
// the bottom.
constexpr int PAGE_W = 2100, PAGE_H = 2970;
constexpr int AREA_X = 200, AREA_Y = 300, AREA_W = PAGE_W - 2 * AREA_X, AREA_H = PAGE_H - AREA_Y - 100;
constexpr int CAPTION_H = 50;     // caption font height
constexpr int CAPTION_ROOM = 80;  // from a slot's top to its grid's top
constexpr int SLOT_GAP = 100;     // between grids side by side or one above the other

struct Layout {
    int cols, rows;
};
Layout layoutFor(int perPage)
{
    switch (perPage) {
    case 2: return {1, 2};
    case 4: return {2, 2};
    case 6: return {2, 3};
    default: return {1, 1};
    }
}

struct BookletPuzzle {
    int number;  // 1-based, in file order
    PuzzleLine givens;
    bool diagonal;  // the two diagonals are units: drawn, and rated so
    PuzzleRating rating;
};

// A new PDF page of A4 without margins, 1200 dots per inch.
void setupPdf(QPdfWriter& writer)
{
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setResolution(1200);
    writer.setTitle(QString::fromUtf8(texts::APP_NAME));
    writer.setCreator(QStringLiteral("dolkamine-cli"));
}

// Puts the puzzle on the board: its givens, and for a solution the answers
// the solve found around them.
void boardFor(const BookletPuzzle& p, bool solution)
{
    loadPuzzleLineGivens(p.givens);
    if (!solution)
        return;
    const int n = p.givens.boxSize * p.givens.boxSize;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (!p.givens.digit[c][r] && p.rating.board.digit[c][r])
                g_board[c][r].code = static_cast<uint8_t>(ANSWER_BASE + p.rating.board.digit[c][r]);
}

std::string captionFor(const BookletPuzzle& p, bool solution)
{
    std::string caption = std::string(solution ? SOLUTION_CAPTION : PUZZLE_CAPTION) + std::to_string(p.number);
    caption += "\u3000";
    if (p.rating.status == STATUS_SOLVED)
        caption += starString(p.rating.difficulty);
    else
        caption += statusMessage(p.rating.status);
    return caption;
}

// Text in the printed page's face (bold italic Mincho) at a point in 0.1 mm
// from the sheet's top-left corner.
void pageText(QPainter& painter, int x, int y, int height, const std::string& text)
{
    CDC dc(&painter);
    dc.SetMapMode(MM_LOMETRIC);
    CFont font;
    font.CreateFont(height, 700, true, QString::fromUtf8(printpage::FONT_FACE));
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.TextOut(x, -y, text);
    dc.SelectObject(old);
}

// One puzzle in its slot: the printed page's grid moved to the slot and
// scaled to fit it, and the caption above it.
void drawSlot(QPainter& painter, double dotsPer01mm, const BookletPuzzle& p, bool solution, int x, int y, int w, int h)
{
    using namespace printpage;
    const int n = p.givens.boxSize * p.givens.boxSize;
    const int natural = CELL * n;
    const int edge = std::min({natural, w - SLOT_GAP, h - CAPTION_ROOM - SLOT_GAP});
    const double scale = static_cast<double>(edge) / natural;
    const int gridX = x + (w - edge) / 2;
    const int gridY = y + CAPTION_ROOM;

    boardFor(p, solution);
    painter.save();
    // The page's grid corner (GRID_X, -GRID_Y) lands on the slot's.
    painter.setWorldTransform(
        QTransform(scale, 0, 0, scale, (gridX - scale * GRID_X) * dotsPer01mm, (gridY + scale * GRID_Y) * dotsPer01mm));
    {
        CDC dc(&painter);
        drawPrintedPage(&dc, PrintedParts::GridOnly);
        if (p.diagonal)
            drawPrintedDiagonals(&dc);
    }
    painter.restore();
    // The caption shrinks with the grid, but stays readable.
    const int captionH = std::clamp(static_cast<int>(CAPTION_H * scale), CAPTION_H * 3 / 5, CAPTION_H);
    pageText(painter, gridX, y + CAPTION_H - captionH, captionH, captionFor(p, solution));
}

// The booklet: the puzzles, perPage a page, then (when asked) their
// solutions in the same places.
void drawBooklet(QPdfWriter& writer, QPainter& painter, const std::vector<BookletPuzzle>& puzzles, int perPage,
                 bool solutions)
{
    const Layout l = layoutFor(perPage);
    const double dotsPer01mm = writer.resolution() / 254.0;
    const int slotW = AREA_W / l.cols, slotH = AREA_H / l.rows;
    bool first = true;
    for (const bool solution : {false, true}) {
        if (solution && !solutions)
            break;
        for (size_t start = 0; start < puzzles.size(); start += static_cast<size_t>(perPage)) {
            if (!first && !writer.newPage())
                failOutput("cannot start a new PDF page");
            first = false;
            std::string title = texts::APP_NAME;
            if (solution)
                title += SOLUTIONS_TITLE;
            pageText(painter, printpage::TITLE_X, -printpage::TITLE_Y, printpage::TITLE_FONT_HEIGHT, title);
            for (int k = 0; k < perPage && start + static_cast<size_t>(k) < puzzles.size(); ++k) {
                const int col = k % l.cols, row = k / l.cols;
                drawSlot(painter, dotsPer01mm, puzzles[start + static_cast<size_t>(k)], solution, AREA_X + col * slotW,
                         AREA_Y + row * slotH, slotW, slotH);
            }
        }
    }
}

// Hands each puzzle line of a booklet's input to each, in order. The input
// is read up to a bound (far more puzzles than anyone prints), so that an
// endless input is refused rather than read for ever; a larger one is
// refused whatever its lines, so each only notes a bad line.
void scanBooklet(const std::string& input, CliStreams& io, const std::function<void(CollectionReader&)>& each)
{
    constexpr size_t LIMIT = size_t(16) << 20;
    CollectionReader lines(input, io, LIMIT + 1);
    while (lines.next())
        each(lines);
    if (lines.bytesRead() > LIMIT)
        failInput(inputName(input) + ": larger than 16 MiB");
}

// The puzzles of a file (or of standard input for "-"), every line checked
// before anything is drawn.
std::vector<BookletPuzzle> readBooklet(const std::string& input, bool diagonal, CliStreams& io)
{
    std::vector<BookletPuzzle> puzzles;
    std::string failure;  // the first bad line
    scanBooklet(input, io, [&](CollectionReader& lines) {
        BookletPuzzle p;
        std::string error;
        if (!failure.empty())
            return;
        if (!lines.parse(p.givens, &error)) {
            failure = inputName(input) + ", line " + std::to_string(lines.lineNo()) + ": " + error;
            return;
        }
        p.number = static_cast<int>(puzzles.size()) + 1;
        p.diagonal = diagonal;
        puzzles.push_back(p);
    });
    if (!failure.empty())
        failInput(failure);
    if (puzzles.empty())
        failInput(inputName(input) + ": no puzzle line");
    for (BookletPuzzle& p : puzzles)
        p.rating = ratePuzzle(p.givens, p.diagonal);
    return puzzles;
}

// True when input names a text file (not a data file) holding more than one
// puzzle line: such a file prints as a booklet.
bool holdsSeveralLines(const std::string& input, CliStreams& io)
{
    if (input == "-" || isDataFileName(input))
        return false;
    std::FILE* f = std::fopen(input.c_str(), "rb");
    if (!f)
        return false;  // a puzzle line given on the command line
    std::fclose(f);
    size_t lines = 0;
    scanBooklet(input, io, [&](CollectionReader&) { ++lines; });
    return lines > 1;
}

// Draws the pages with draw and writes the PDF to output.
void writePdf(const std::string& output, CliStreams& io, const std::function<void(QPdfWriter&, QPainter&)>& draw)
{
    const auto app = ensureGuiApplication();
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        setupPdf(writer);
        QPainter painter;
        if (!painter.begin(&writer))
            failOutput("cannot start the PDF");
        draw(writer, painter);
        if (!painter.end())
            failOutput("cannot finish the PDF");
    }
    writeOutput(output, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())), io);
}

constexpr CliOption PER_PAGE{.name = "--per-page", .kind = CliOption::CHOICE, .choices = "1|2|4|6"};
constexpr CliOption SOLUTIONS{.name = "--solutions"};
const CliOption* const OPTIONS[] = {&opt::SOLVE, &PER_PAGE, &SOLUTIONS, &opt::DIAGONAL, &opt::OUTPUT};

int runPrint(const std::vector<std::string>& args, CliStreams& io)
{
    const ParsedArgs a = parseArgs(args, OPTIONS, {"INPUT"}, 1);
    const std::string& input = a.positional[0];
    const std::string output = paintedOutputArg(a, "the output PDF is missing (-o OUT.pdf)");

    // The printed page never shows the diagonal rule, so a diagonal puzzle
    // prints as a booklet, which does.
    const bool booklet = a.has(PER_PAGE) || a.has(SOLUTIONS) || a.has(opt::DIAGONAL) || holdsSeveralLines(input, io);
    if (booklet) {
        // The choices are single digits.
        const std::string* perPageArg = a.choice(PER_PAGE);
        const int perPage = perPageArg ? (*perPageArg)[0] - '0' : 1;
        if (a.has(opt::SOLVE))
            failUsage("--solve prints one board; a file of puzzles takes --solutions");
        if (isDataFileName(input))
            failUsage("a booklet is printed from puzzle lines, not from a data file");
        const std::vector<BookletPuzzle> puzzles = readBooklet(input, a.has(opt::DIAGONAL), io);
        writePdf(output, io, [&](QPdfWriter& writer, QPainter& painter) {
            drawBooklet(writer, painter, puzzles, perPage, a.has(SOLUTIONS));
        });
        return EXIT_OK;
    }

    const bool solve = a.has(opt::SOLVE);
    loadBoardArg(input, io, solve ? LineEntry::ANSWER : LineEntry::SETUP);
    if (solve)
        play::autoSolve();

    // A PDF page has no unprintable border: the printable area is the whole
    // A4 sheet, so the grid stands 30 mm from its left and top edges.
    writePdf(output, io, [](QPdfWriter&, QPainter& painter) {
        CDC dc(&painter);
        drawPrintedPage(&dc);
    });
    return EXIT_OK;
}

}  // namespace

extern const CliCommand PRINT_COMMAND = {
    "print",
    "the printed page as a one-page PDF file, or a booklet of puzzles",
    "Usage: dolkamine-cli print [--solve] INPUT -o OUT.pdf\n"
    "       dolkamine-cli print [--per-page 1|2|4|6] [--solutions] [--diagonal] FILE\n"
    "                           -o OUT.pdf\n"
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
    "A FILE of several puzzle lines (blank lines and '#' lines skipped), or any\n"
    "input with --per-page, --solutions or --diagonal, prints as a booklet:\n"
    "each A4 page titled like the printed page, its puzzles numbered in file\n"
    "order with their stars (or the status of a puzzle without one solution),\n"
    "each grid as on the printed page, made smaller where the page holds\n"
    "several. With --solutions the same pages follow with the answers filled in.\n"
    "\n"
    "Options:\n"
    "  --solve         solve the board first, as the automatic-answer button\n"
    "                  does, so that the answers are printed too (one board)\n"
    "  --per-page N    puzzles on a booklet page: 1 (default), 2, 4 or 6\n"
    "  --solutions     add the solution pages after the puzzles\n"
    "  --diagonal      the two main diagonals are units too: each grid shows\n"
    "                  them, and the stars and solutions follow the rule\n"

    "  -o, --output OUT.pdf\n"
    "                  the PDF to write ('-' for standard output)\n"
    "  -h, --help      show this help\n"
    "\n"
    "Exit codes: 0 done, 2 bad usage, 3 bad input, 4 the output could not be\n"
    "written.\n",
    runPrint,
    OPTIONS,
};
