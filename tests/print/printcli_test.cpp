// SPDX-License-Identifier: MIT
// dolkamine-cli print, run in-process; the PDF is turned into a picture by
// poppler's pdftoppm at 254 dpi, where one pixel is 0.1 mm of the A4 sheet.
#include "board/board.h"
#include "board/puzzleline.h"
#include "solver/solver.h"
#include "cli/cli.h"
#include "cli/verdict.h"
#include "support/state.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class PrintCli : public StateTest {
protected:
    void SetUp() override
    {
        StateTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }

    int run(std::vector<std::string> args)
    {
        std::istringstream in;
        std::ostringstream out;
        std::ostringstream err;
        CliStreams io{in, out, err};
        args.insert(args.begin(), "print");
        const int code = runCli(args, io);
        err_ = err.str();
        return code;
    }

    // The first page of pdf at 254 dpi, without smoothing; null when it
    // cannot be made.
    QImage rasterize(const QString& pdf)
    {
        const QString prefix = dir_.filePath(QStringLiteral("page"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), QStringLiteral("-aa"), QStringLiteral("no"),
                                             QStringLiteral("-aaVector"), QStringLiteral("no"), pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QImage();
        return QImage(prefix + QStringLiteral(".png"));
    }

    // Page `page` (from 1) of pdf at 254 dpi; null when it cannot be made.
    QImage rasterizePage(const QString& pdf, int page)
    {
        const QString prefix = dir_.filePath(QStringLiteral("p%1").arg(page));
        const QString number = QString::number(page);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-png"), QStringLiteral("-f"), number,
                 QStringLiteral("-l"), number, QStringLiteral("-singlefile"), QStringLiteral("-aa"),
                 QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), pdf, prefix});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QImage();
        return QImage(prefix + QStringLiteral(".png"));
    }

    // What a poppler tool prints for pdf (pdfinfo, pdftotext with "-" as output).
    static QString poppler(const QString& tool, QStringList args)
    {
        QProcess p;
        p.start(tool, args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString();
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int pageCount(const QString& pdf)
    {
        const QString info = poppler(QStringLiteral("pdfinfo"), {pdf});
        for (const QString& l : info.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("Pages:")))
                return l.mid(6).trimmed().toInt();
        return -1;
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }
    std::string pathStd(const char* name) const { return path(name).toStdString(); }

    QTemporaryDir dir_;
    std::string err_;
};

const char* const EASY = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 100; }

int countColour(const QImage& img, const QRect& r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (img.pixel(x, y) & 0xffffff) == (c & 0xffffff);
    return n;
}

TEST_F(PrintCli, PdfShowsTheGridWhereItBelongs)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";

    // A 16 x 16 line: a given in the top-left and bottom-right cells.
    std::string line16(256, '.');
    line16[0] = 'C';    // 12 at (0, 0)
    line16[255] = '7';  // 7 at (15, 15)
    struct Case {
        const char* name;
        std::string line;
        int n;
        std::vector<int> thick;
    };
    const Case cases[] = {
        {"9x9", EASY, 9, {300, 540, 780, 1020}},
        {"16x16", line16, 16, {300, 620, 940, 1260, 1580}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = path("out.pdf");
        QFile::remove(pdf);
        ASSERT_EQ(run({c.line, "-o", pdf.toStdString()}), 0) << err_;
        const QImage img = rasterize(pdf);
        ASSERT_FALSE(img.isNull()) << "pdftoppm failed";
        // A4, 2100 x 2970 tenths of a millimetre (pdftoppm rounds up).
        EXPECT_EQ(img.width(), 2100);
        EXPECT_GE(img.height(), 2970);
        EXPECT_LE(img.height(), 2971);

        const int end = 300 + 80 * c.n;
        for (int k = 0; k <= c.n; ++k) {
            const int p = 300 + 80 * k;
            const bool thick = std::find(c.thick.begin(), c.thick.end(), p) != c.thick.end();
            for (int i = 0; i < c.n; ++i) {
                const int mid = 300 + 80 * i + 40;
                // A thick line is dark 3 pixels either side; a thin one is not.
                EXPECT_EQ(dark(img, p - 3, mid) && dark(img, p + 3, mid), thick) << "vertical line " << p;
                EXPECT_EQ(dark(img, mid, p - 3) && dark(img, mid, p + 3), thick) << "horizontal line " << p;
                EXPECT_TRUE(dark(img, p, mid) || dark(img, p - 1, mid) || dark(img, p + 1, mid)) << "line " << p;
            }
        }
        // Nothing outside the grid but the title above it.
        EXPECT_FALSE(dark(img, 280, 600));
        EXPECT_FALSE(dark(img, end + 20, 600));
        EXPECT_FALSE(dark(img, 600, end + 20));
        int titleInk = 0;
        for (int y = 150; y < 240; ++y)
            for (int x = 300; x < 940; ++x)
                titleInk += dark(img, x, y);
        EXPECT_GT(titleInk, 1000);

        // Givens in blue in their cells, an empty cell white.
        EXPECT_GT(countColour(img, QRect(302, 302, 76, 76), qRgb(0, 0, 255)), 100);
        EXPECT_GT(countColour(img, QRect(end - 78, end - 78, 76, 76), qRgb(0, 0, 255)), 100);
        EXPECT_EQ(countColour(img, QRect(384, 384, 72, 72), qRgb(255, 255, 255)), 72 * 72);
    }
}

TEST_F(PrintCli, SolvedBoardPrintsAnswersInGreen)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    ASSERT_EQ(run({"--solve", EASY, "-o", pathStd("solved.pdf")}), 0) << err_;
    EXPECT_EQ(g_status, STATUS_SOLVED);
    const QImage img = rasterize(path("solved.pdf"));
    ASSERT_FALSE(img.isNull());
    // (2, 0) was empty and is an answer now; (0, 0) is still a given.
    EXPECT_GT(countColour(img, QRect(462, 302, 76, 76), qRgb(0, 128, 0)), 100);
    EXPECT_EQ(countColour(img, QRect(462, 302, 76, 76), qRgb(0, 0, 255)), 0);
    EXPECT_GT(countColour(img, QRect(302, 302, 76, 76), qRgb(0, 0, 255)), 100);
}

TEST_F(PrintCli, DataFileInput)
{
    const std::string file = std::string(DOLKAMINE_TEST_DATA) + "/worked_example.dlk";
    ASSERT_EQ(run({file, "-o", pathStd("data.pdf")}), 0) << err_;
    QFile pdf(path("data.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(PrintCli, BadUsageInputAndOutput)
{
    struct Case {
        std::vector<std::string> args;
        int code;
    };
    const Case cases[] = {
        {{EASY}, 2},                                       // no output
        {{}, 2},                                           // no input
        {{EASY, "-o", "x.pdf", "--json"}, 2},              // an option it does not have
        {{"12345", "-o", "x.pdf"}, 3},                     // not a puzzle line
        {{"/nonexistent/board.dlk", "-o", "x.pdf"}, 3},    // no such data file
        {{EASY, "-o", "/nonexistent/folder/out.pdf"}, 4},  // cannot write
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args)
            shown += a.substr(0, 20) + " ";
        EXPECT_EQ(run(c.args), c.code) << shown << "\n" << err_;
        EXPECT_FALSE(err_.empty()) << shown;
    }
}

}  // namespace

namespace {

// Five puzzles: the easy one, an empty board (no single solution), and three
// more from the solver tests' kind of collections.
const char* const BOOKLET[] = {
    EASY,
    ".................................................................................",
    "..9748...7.........2.1.9.....7...24..64.1.59..98...3.....8.3.2.........6...2759..",
    "1....7.9..3..2...8..96..5....53..9...1..8...26....4...3......1..4......7..7...3..",
    "..............3.85..1.2.......5.7.....4...1...9.......5......73..2.1........4...9",
};

class Booklet : public PrintCli {
protected:
    void SetUp() override
    {
        PrintCli::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
            GTEST_SKIP() << "poppler-utils is not installed";
        QFile f(path("five.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# five puzzles\n\n");
        for (const char* line : BOOKLET)
            f.write(QByteArray(line) + "\r\n");
    }
    std::string five() const { return pathStd("five.txt"); }
};

TEST_F(Booklet, PagesForEachCountPerPageWithAndWithoutSolutions)
{
    struct Case {
        std::vector<std::string> options;
        int pages;
    };
    const std::vector<Case> cases = {
        {{}, 5},  // a file of several lines is a booklet, one a page by default
        {{"--per-page", "1"}, 5},
        {{"--per-page", "2"}, 3},
        {{"--per-page", "4"}, 2},
        {{"--per-page", "6"}, 1},
        {{"--solutions"}, 10},
        {{"--per-page", "4", "--solutions"}, 4},
        {{"--per-page=6", "--solutions"}, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {five(), "-o", pathStd("b.pdf")});
        QFile::remove(path("b.pdf"));
        ASSERT_EQ(run(args), 0) << err_;
        EXPECT_EQ(pageCount(path("b.pdf")), c.pages)
            << (c.options.empty() ? "" : c.options[0]) << " " << c.options.size();
    }
}

TEST_F(Booklet, FourAPageKeepThePrintedGridAndNumberTheirPuzzles)
{
    ASSERT_EQ(run({"--per-page", "4", "--solutions", five(), "-o", pathStd("b.pdf")}), 0) << err_;
    // Slots of 85 x 128.5 mm from 20 mm left and 30 mm down; a 9 x 9 grid
    // keeps its 8 mm cells, centred in its slot, 8 mm below the slot's top.
    const int left[2] = {265, 1115};
    const int top[2] = {380, 1665};
    for (int page : {1, 3}) {
        SCOPED_TRACE(page == 1 ? "puzzles" : "solutions");
        const QImage img = rasterizePage(path("b.pdf"), page);
        ASSERT_FALSE(img.isNull());
        for (int slot = 0; slot < 4; ++slot) {
            const int x = left[slot % 2], y = top[slot / 2];
            // The thick lines at every third cell edge, thin ones between.
            for (int k = 0; k <= 9; ++k) {
                const int p = 80 * k;
                const bool thick = k % 3 == 0;
                EXPECT_EQ(dark(img, x + p - 3, y + 40) && dark(img, x + p + 3, y + 40), thick) << slot << " col " << k;
                EXPECT_EQ(dark(img, x + 40, y + p - 3) && dark(img, x + 40, y + p + 3), thick) << slot << " row " << k;
            }
            EXPECT_FALSE(dark(img, x - 20, y + 300)) << slot;
            EXPECT_FALSE(dark(img, x + 740, y + 300)) << slot;
        }
        // The easy puzzle's 5 in its top-left cell is a given; (2, 0) is
        // empty among the puzzles and a green answer among the solutions.
        EXPECT_GT(countColour(img, QRect(left[0] + 2, top[0] + 2, 76, 76), qRgb(0, 0, 255)), 100);
        const int green = countColour(img, QRect(left[0] + 162, top[0] + 2, 76, 76), qRgb(0, 128, 0));
        if (page == 1)
            EXPECT_EQ(green, 0);
        else
            EXPECT_GT(green, 100);
    }
    // Titles and captions, numbered in file order with the stars of a
    // puzzle with one solution and the status of the others.
    // pdftotext gives a full-width space as a plain one.
    QString text = poppler(QStringLiteral("pdftotext"), {path("b.pdf"), QStringLiteral("-")});
    text.replace(QChar(0x3000), QLatin1Char(' '));
    for (int i = 0; i < 5; ++i) {
        PuzzleLine p;
        ASSERT_TRUE(parsePuzzleLine(BOOKLET[i], p));
        const PuzzleRating r = ratePuzzle(p, false, false);
        const std::string tail = r.status == STATUS_SOLVED ? starString(r.difficulty) : statusMessage(r.status);
        for (const char* head : {"問題 ", "解答 "}) {
            const QString caption = QString::fromUtf8(head + std::to_string(i + 1) + " " + tail);
            EXPECT_TRUE(text.contains(caption)) << caption.toStdString() << "\n" << text.toStdString();
        }
    }
    EXPECT_EQ(text.count(QString::fromUtf8("簡易ドルカミーネ")), 4);
    EXPECT_EQ(text.count(QString::fromUtf8("簡易ドルカミーネ 解答")), 2);
}

// The first diagonal puzzle of each size in the crosscheck file.
std::vector<std::string> diagonalPuzzles()
{
    std::vector<std::string> out;
    std::ifstream in(DOLKAMINE_TEST_DATA "/crosscheck_puzzles.txt");
    std::string text;
    for (size_t length : {81, 256}) {
        in.clear();
        in.seekg(0);
        while (std::getline(in, text)) {
            std::istringstream fields(text);
            std::string kind, line;
            if (fields >> kind >> line && kind == "D" && line.size() == length) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

// With --diagonal each grid shows its two diagonals, light grey lines that
// pass behind the figures (every given keeps all its pixels), and each
// caption the stars of the puzzle under the rule; without it, neither.
TEST_F(Booklet, DiagonalPuzzlesShowTheirDiagonalsAndTheirStars)
{
    const std::vector<std::string> lines = diagonalPuzzles();
    ASSERT_EQ(lines.size(), 2u);
    QFile f(path("d.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const std::string& line : lines)
        f.write(QByteArray::fromStdString(line) + "\n");
    f.close();

    const QRgb grey = qRgb(160, 160, 160), blue = qRgb(0, 0, 255);
    std::vector<std::vector<int>> bluePlain(2);  // each cell's given pixels without the rule
    for (const bool diagonal : {false, true}) {
        SCOPED_TRACE(diagonal ? "--diagonal" : "no rule");
        std::vector<std::string> args = {"--per-page", "1", pathStd("d.txt"), "-o", pathStd("d.pdf")};
        if (diagonal)
            args.insert(args.begin(), "--diagonal");
        QFile::remove(path("d.pdf"));
        ASSERT_EQ(run(args), 0) << err_;
        QString text = poppler(QStringLiteral("pdftotext"), {path("d.pdf"), QStringLiteral("-")});
        text.replace(QChar(0x3000), QLatin1Char(' '));
        for (size_t i = 0; i < lines.size(); ++i) {
            PuzzleLine p;
            ASSERT_TRUE(parsePuzzleLine(lines[i], p));
            const int n = p.boxSize * p.boxSize;
            // One 8 mm grid a page, centred in the 170 mm between the side
            // margins, 38 mm from the sheet's top.
            const int gridX = 200 + (1700 - 80 * n) / 2, gridY = 380;
            const QImage img = rasterizePage(path("d.pdf"), static_cast<int>(i) + 1);
            ASSERT_FALSE(img.isNull());
            for (int row = 0; row < n; ++row)
                for (int col = 0; col < n; ++col) {
                    const QRect inside(gridX + 80 * col + 3, gridY + 80 * row + 3, 74, 74);
                    const bool onDiagonal = col == row || col == n - 1 - row;
                    EXPECT_EQ(countColour(img, inside, grey) > 40, diagonal && onDiagonal)
                        << n << " x " << n << " cell " << col << ", " << row;
                    const int given = countColour(img, inside, blue);
                    if (!diagonal) {
                        bluePlain[i].push_back(given);
                    } else {
                        EXPECT_EQ(given, bluePlain[i][static_cast<size_t>(row * n + col)])
                            << n << " x " << n << " cell " << col << ", " << row;
                    }
                }
            const PuzzleRating r = ratePuzzle(p, diagonal, false);
            const PuzzleRating other = ratePuzzle(p, !diagonal, false);
            auto caption = [&](const PuzzleRating& rating) {
                return QString::fromUtf8(
                    "問題 " + std::to_string(i + 1) + " " +
                    (rating.status == STATUS_SOLVED ? starString(rating.difficulty) : statusMessage(rating.status)));
            };
            if (diagonal) {
                ASSERT_EQ(r.status, STATUS_SOLVED) << "a diagonal puzzle has its stars under the rule";
            }
            ASSERT_NE(caption(r), caption(other)) << "the rule shows in the caption";
            EXPECT_TRUE(text.contains(caption(r))) << caption(r).toStdString() << "\n" << text.toStdString();
        }
    }
}

// Blank and comment lines follow the rule of every command that reads a
// collection: a '#' after blanks is a comment too, and a byte-order mark at
// the start is passed over.
TEST_F(Booklet, IndentedCommentsAndAMarkAreSkippedAsEverywhere)
{
    const std::string easy = EASY, second = BOOKLET[2];
    struct Case {
        std::string text;
        int pages;
        bool booklet;  // else one printed page, without captions
    };
    const std::vector<Case> cases = {
        {easy + "\n  # a note\n\t# another\r\n" + second + "\n", 2, true},
        {easy + "\n   # a note\n", 1, false},
        {"\xEF\xBB\xBF" + easy + "\n" + second + "\n", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QFile f(path("notes.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text.data(), static_cast<qint64>(c.text.size()));
        f.close();
        QFile::remove(path("n.pdf"));
        ASSERT_EQ(run({pathStd("notes.txt"), "-o", pathStd("n.pdf")}), 0) << err_;
        EXPECT_EQ(pageCount(path("n.pdf")), c.pages);
        const QString text = poppler(QStringLiteral("pdftotext"), {path("n.pdf"), QStringLiteral("-")});
        EXPECT_EQ(text.contains(QString::fromUtf8("問題 ")), c.booklet) << text.toStdString();
    }
}

TEST_F(Booklet, BadOptionsAndLines)
{
    QFile bad(path("bad.txt"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(EASY) + "\n# note\n" + QByteArray(EASY).left(80) + "\n");
    bad.close();
    QFile empty(path("empty.txt"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("# nothing\n\n");
    empty.close();
    // A line beyond the longest one read is refused as every input refuses it.
    QFile longLine(path("long.txt"));
    ASSERT_TRUE(longLine.open(QIODevice::WriteOnly));
    longLine.write(QByteArray(EASY) + "\n" + QByteArray(70000, '1') + "\n" + QByteArray(EASY) + "\n");
    longLine.close();
    const std::string data = std::string(DOLKAMINE_TEST_DATA) + "/worked_example.dlk";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--per-page", "3", five()}, 2, "1, 2, 4 or 6"},
        {{"--per-page", "x", five()}, 2, "1, 2, 4 or 6"},
        {{"--solve", five()}, 2, "--solutions"},
        {{"--solutions", data}, 2, "puzzle lines"},
        {{"--per-page", "2", pathStd("bad.txt")}, 3, "line 3"},
        {{"--solutions", pathStd("empty.txt")}, 3, "no puzzle line"},
        {{"--per-page", "2", pathStd("long.txt")}, 3, "line 2: the line is longer than 65536 bytes"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", pathStd("x.pdf")});
        EXPECT_EQ(run(args), c.code) << c.args[0] << " " << c.args[1] << "\n" << err_;
        EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
        EXPECT_FALSE(QFile::exists(path("x.pdf")));
    }
}

}  // namespace
