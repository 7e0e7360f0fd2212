// SPDX-License-Identifier: MIT
// dolkamine-cli render, run in-process: the PNG is the painted window.
#include "board/board.h"
#include "cli/cli.h"
#include "support/state.h"
#include "paint/layout.h"

#include <QImage>

#include <sstream>

namespace {

using Render = StateTest;

// code tells how the run ended; picture is null when the output bytes do not decode as a PNG.
struct Rendered {
    int code;
    QImage picture;
    std::string err;
};

// Runs the command inside the test process, so the board globals it leaves behind can be checked
// afterwards. Callers pass just options and puzzle: the command name goes in front, and the
// closing "-o -" brings the PNG back through the out stream.
Rendered render(std::vector<std::string> args)
{
    std::istringstream in;
    std::ostringstream out, err;
    CliStreams io{in, out, err};
    args.insert(args.begin(), "render");
    args.insert(args.end(), {"-o", "-"});
    Rendered r;
    r.code = runCli(args, io);
    // Kept in a named string because str() returns a temporary, and the pointer and the size below
    // must belong to the same live buffer.
    const std::string bytes = out.str();
    r.picture = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "PNG");
    r.err = err.str();
    return r;
}

COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

// QRect's bottom() and right() are the last row and column inside it, hence the <= in both loops:
// a 24 x 24 rectangle counts up to 576 pixels.
int count(const QImage& img, const QRect& r, COLORREF c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += at(img, x, y) == c;
    return n;
}

// Row by row, a dot for an empty cell. The tests rely on the first row: column 0 holds the given 5
// and column 2 is empty.
const char* const EASY = "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79";

constexpr COLORREF BLUE = RGB(0, 0, 255), GREEN = RGB(0, 128, 0), WHITE = RGB(255, 255, 255);

TEST_F(Render, PuzzleLineInSetupMode)
{
    const Rendered r = render({EASY});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.picture.size(), QSize(523, 373));
    EXPECT_EQ(g_mode, MODE_SETUP);
    // Givens in blue, empty cells white, the whole background teal.
    EXPECT_GT(count(r.picture, QRect(layout::cellX(0) + 2, layout::cellY(0) + 2, 24, 24), BLUE), 20);
    // Starting 2 pixels in and spanning 24 of the cell's 28 keeps the border out, so all 576
    // pixels must be white.
    EXPECT_EQ(count(r.picture, QRect(layout::cellX(2) + 2, layout::cellY(0) + 2, 24, 24), WHITE), 24 * 24);
    EXPECT_EQ(at(r.picture, 520, 370), layout::TEAL);
    // This strip spans both places where a solved board shows its message and stars.
    EXPECT_EQ(count(r.picture, QRect(30, 35, 300, 14), layout::YELLOW), 0);
}

TEST_F(Render, SolveShowsTheVerdictStarsAndAnswers)
{
    const Rendered r = render({"--solve", EASY});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(g_status, STATUS_SOLVED);
    EXPECT_EQ(g_mode, MODE_SOLVED);
    EXPECT_GT(count(r.picture, QRect(30, 35, 160, 14), layout::YELLOW), 50);  // the message
    EXPECT_GT(count(r.picture, QRect(200, 35, 70, 14), layout::YELLOW), 50);  // the stars
    // The same cell is plain white before solving, so the green here is its answer.
    EXPECT_GT(count(r.picture, QRect(layout::cellX(2) + 2, layout::cellY(0) + 2, 24, 24), GREEN), 20);
}

TEST_F(Render, SecondSolutionOn16x16HasTheCircle)
{
    // Rows 4 and 6, columns 2 and 10 form a swappable rectangle.
    const std::string line = "123.56.8.A..DEFG56789.BCD.FG12349..CDEFG12345678DEF.1234.6789ABC"
                             "23.5678.AB.DEFG1.78..BCDEF.12345AB.DEFG123.567.9EFG1234.6789AB.D"
                             "..567..A.C.EFG12789ABC..FG12.456B.DEFG123456789AFG12345..89ABCDE"
                             "456789ABCDEF.12389ABCDEFG1234567CDEFG12.456789ABG123456789ABCDEF";
    const Rendered r = render({"--solve", line});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(g_status, STATUS_MULTIPLE);
    ASSERT_EQ(r.picture.size(), QSize(712, 562));
    // Solving leaves the cell in these globals, so the test need not fix which one gets the
    // circle.
    const QRect cell(layout::cellX(g_altCol), layout::cellY(g_altRow), 28, 28);
    EXPECT_GT(count(r.picture, cell, RGB(255, 0, 0)), 40);
    EXPECT_GT(count(r.picture, QRect(300, 35, 14, 14), layout::YELLOW), 5);  // the digit
}

TEST_F(Render, BadUsageAndBadInput)
{
    std::istringstream in;
    std::ostringstream out, err;
    CliStreams io{in, out, err};
    // Called directly, since render() would add the very option that has to be absent.
    EXPECT_EQ(runCli({"render", EASY}, io), EXIT_USAGE);  // no -o
    EXPECT_EQ(render({"12345"}).code, EXIT_BAD_INPUT);
    EXPECT_EQ(render({"--frobnicate", EASY}).code, EXIT_USAGE);
}

}  // namespace
