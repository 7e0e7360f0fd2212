// dolkamine-cli print, run in-process; the PDF is turned into a picture by
// poppler's pdftoppm at 254 dpi, where one pixel is 0.1 mm of the A4 sheet.
#include "board/board.h"
#include "cli/cli.h"
#include "support/state.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    line16[0] = 'C';      // 12 at (0, 0)
    line16[255] = '7';    // 7 at (15, 15)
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
        {{EASY}, 2},                                               // no output
        {{}, 2},                                                   // no input
        {{EASY, "-o", "x.pdf", "--diagonal"}, 2},                  // an option it does not have
        {{"12345", "-o", "x.pdf"}, 3},                             // not a puzzle line
        {{"/nonexistent/board.dlk", "-o", "x.pdf"}, 3},            // no such data file
        {{EASY, "-o", "/nonexistent/folder/out.pdf"}, 4},          // cannot write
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
