// SPDX-License-Identifier: MIT
// The display scale on the real board window (Qt's offscreen platform): a
// press anywhere on the widget hits what the board pixel shown there hits at
// 100 %, the window shows the screen image upscaled (whole factors exactly as
// Qt's own nearest-neighbour scaling) also after partial repaints, and beyond
// the board's painted area a scaled window shows teal.
#include "board/board.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "platform/displayscale.h"
#include "platform/screen.h"
#include "play/play.h"
#include "support/pixels.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/viewtest.h"
#include "support/statecopy.h"
#include "view/view.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>(TWO_SCREENS));

using namespace layout;

const std::string PUZZLE = "......9219.1......2...7..4...7..238...3...1.68....3.94........76....14...8..9..6.";

class Display : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        if (HasFatalFailure())
            return;
        givens(PUZZLE);
        view->InvalidateRect(nullptr, false);
        settle();
    }

    void press(Qt::MouseButton b, QPoint widgetPoint)
    {
        QTest::mousePress(view.get(), b, Qt::NoModifier, widgetPoint);
        view->waitForSolve();
        QTest::mouseRelease(view.get(), b, Qt::NoModifier, widgetPoint);
        settle();
    }

    // What the window shows now, as the platform holds it.
    QImage shown() const
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(view->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

struct PressCase {
    const char* what;
    QPoint board;  // a pixel of the board window
    Qt::MouseButton button;
};

TEST_F(Display, ScaledPressesHitWhatTheyShowAtEveryScale)
{
    // Setup mode with digit 3 chosen: a left press on a cell enters 3 there
    // (or is refused), a right one clears it; each pixel below sits at an
    // edge of its cell, tile or button.
    const PressCase cases[] = {
        {"cell (0,0), its first pixel", {cellX(0) + 1, cellY(0) + 1}, Qt::LeftButton},
        {"cell (0,0), its last pixel", {cellX(1) - 1, cellY(1) - 1}, Qt::LeftButton},
        {"cell (1,1), its first pixel", {cellX(1), cellY(1)}, Qt::LeftButton},
        {"cell (8,8), the board's last pixel", {cellX(8) + 26, cellY(8) + 26}, Qt::LeftButton},
        {"cell (4,5), its middle", {cellX(4) + 13, cellY(5) + 13}, Qt::LeftButton},
        {"right press on the given at (6,0)", {cellX(6) + 26, cellY(0) + 1}, Qt::RightButton},
        {"just left of the board", {BOARD_X, cellY(2) + 5}, Qt::LeftButton},
        {"digit bar, first pixel of 5", {digitBarX(9) + 1, digitTileY(5)}, Qt::LeftButton},
        {"digit bar, last pixel of 4", {digitBarX(9) + 26, digitTileY(5) - 1}, Qt::LeftButton},
        {"lower button", {columnX(9) + 1, LOWER_BUTTON_Y + 1}, Qt::LeftButton},
        {"upper button, its last pixel", {columnX(9) + 99, UPPER_BUTTON_Y + 35}, Qt::LeftButton},
        {"the title banner", {20, 10}, Qt::LeftButton},
    };
    play::selectDigit(3);
    const auto start = play::saveState();

    // What each press does at 100 %.
    std::vector<StateCopy> expected;
    for (const PressCase& c : cases) {
        play::restoreState(*start);
        press(c.button, c.board);
        expected.push_back(StateCopy::take());
    }
    play::restoreState(*start);
    EXPECT_NE(expected[0].differences(StateCopy::take()), "") << "the first press does something";

    for (int percent : displayscale::CHOICES) {
        view->setDisplayScale(percent);
        settle();
        ASSERT_EQ(view->displayScale(), percent);
        for (size_t i = 0; i < std::size(cases); ++i) {
            const PressCase& c = cases[i];
            // Every widget pixel that shows the board pixel: the corners of
            // its square (one to three pixels wide).
            const QRect square = view->toWidget(QRect(c.board, QSize(1, 1)));
            ASSERT_EQ(square.width(),
                      displayscale::toDevice(c.board.x() + 1, percent) - displayscale::toDevice(c.board.x(), percent));
            for (const QPoint& w : {square.topLeft(), square.topRight(), square.bottomLeft(), square.bottomRight()}) {
                SCOPED_TRACE(std::to_string(percent) + " %, " + c.what + ", widget pixel " + std::to_string(w.x()) +
                             "," + std::to_string(w.y()));
                ASSERT_EQ(view->toBoard(QPointF(w)), c.board);
                play::restoreState(*start);
                press(c.button, w);
                EXPECT_EQ(expected[i].differences(StateCopy::take()), "");
            }
            // The pixels just before the square show the board pixels before.
            EXPECT_EQ(view->toBoard(QPointF(square.topLeft() - QPoint(1, 1))), c.board - QPoint(1, 1)) << c.what;
        }
    }
}

TEST_F(Display, TheWindowShowsTheScreenImageUpscaledAfterEveryRepaint)
{
    for (int percent : displayscale::CHOICES) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        view->setDisplayScale(percent);
        settle();
        const QRect board(0, 0, paintedWidth(9), paintedHeight(9));
        const QRect widget = view->toWidget(board);
        ASSERT_GE(view->width(), widget.width()) << "the window was fitted to the scaled board";
        ASSERT_GE(view->height(), widget.height());

        // A few presses that repaint single cells, the digit bar and the
        // whole board; the window then shows exactly the upscaled image.
        const QPoint presses[] = {{digitBarX(9) + 13, digitTileY(4) + 13},
                                  {cellX(2) + 13, cellY(0) + 13},
                                  {cellX(2) + 13, cellY(1) + 13},
                                  {columnX(9) + 50, LOWER_BUTTON_Y + 17}};
        for (const QPoint& b : presses) {
            press(Qt::LeftButton, view->toWidget(QRect(b, QSize(1, 1))).topLeft());
            const QImage image = view->screen().image().copy(board);
            const QImage window = shown().copy(widget);
            QImage upscaled;
            if (percent % 100 == 0)
                upscaled = image.scaled(image.size() * (percent / 100), Qt::IgnoreAspectRatio, Qt::FastTransformation);
            else
                upscaled =
                    displayscale::scaledPart(image, QRect(QPoint(0, 0), widget.size()), percent, image.rect(), 0);
            ASSERT_EQ(window.size(), upscaled.size());
            EXPECT_TRUE(window == upscaled) << "after the press at " << b.x() << "," << b.y();
        }
        play::pressLowerButton();  // back to setup mode for the next scale
        view->InvalidateRect(nullptr, false);
        settle();
    }
}

TEST_F(Display, BeyondThePaintedAreaAScaledWindowShowsTeal)
{
    struct Case {
        int percent;
        QSize window;
        COLORREF beyond;
    };
    // At 100 % the window is as specified: its white background beyond
    // 1024 x 800.
    const Case cases[] = {
        {100, {1300, 900}, RGB(255, 255, 255)},
        {150, {1700, 1300}, TEAL},
        {200, {2200, 1700}, TEAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        view->setDisplayScale(c.percent);
        view->resize(c.window);
        settle();
        const QImage window = shown();
        ASSERT_GE(window.width(), c.window.width());
        const QRect painted = view->toWidget(QRect(0, 0, PAINT_LIMIT_W, PAINT_LIMIT_H));
        ASSERT_LT(painted.right(), c.window.width() - 1);
        ASSERT_LT(painted.bottom(), c.window.height() - 1);
        // The board's own teal ends at the painted area's edge ...
        EXPECT_EQ(at(window, painted.right(), painted.bottom()), TEAL);
        // ... and beyond it every pixel is the fill.
        const QRect right(painted.right() + 1, 0, c.window.width() - painted.right() - 1, c.window.height());
        const QRect below(0, painted.bottom() + 1, c.window.width(), c.window.height() - painted.bottom() - 1);
        EXPECT_EQ(countColour(window, right, c.beyond), right.width() * right.height());
        EXPECT_EQ(countColour(window, below, c.beyond), below.width() * below.height());
    }
}

// Ours: the diagonal shading tints the diagonal cells of what the window
// shows, and only with both the setting and the diagonal rule on; the
// board's own picture is never touched. White turns pale amber, black stays.
TEST_F(Display, DiagonalShadeTintsOnlyTheDiagonalCellsWhileTheRuleIsOn)
{
    for (int percent : {100, 200})
        for (bool shade : {false, true})
            for (int diagonal : {0, 1}) {
                SCOPED_TRACE(std::to_string(percent) + " % shade " + std::to_string(shade) + " diagonal " +
                             std::to_string(diagonal));
                view->setDisplayScale(percent);
                g_diagonal = diagonal;
                view->setShadeDiagonals(shade);
                view->InvalidateRect(nullptr, false);
                settle();
                const QRect board(0, 0, paintedWidth(9), paintedHeight(9));
                const QImage image = view->screen().image().copy(board);
                const QImage window = shown().copy(view->toWidget(board));
                const int k = percent / 100;
                ASSERT_EQ(window.size(), image.size() * k);
                int tinted = 0, changedElsewhere = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QRgb was = image.pixel(x, y), now = window.pixel(x * k, y * k);
                        const int col = (x - cellX(0)) / PITCH, row = (y - cellY(0)) / PITCH;
                        const bool onDiagonal =
                            x >= cellX(0) && y >= cellY(0) && col < 9 && row < 9 && (col == row || col + row == 8);
                        if (!onDiagonal || !(shade && diagonal)) {
                            changedElsewhere += was != now;
                            continue;
                        }
                        if (qRed(was) == 255 && qGreen(was) == 255 && qBlue(was) == 255) {
                            tinted += now == qRgb(255, 236, 196);
                        } else if (qRed(was) + qGreen(was) + qBlue(was) == 0) {
                            EXPECT_EQ(now, was) << "black lines stay black at " << x << "," << y;
                        }
                    }
                EXPECT_EQ(changedElsewhere, 0) << "(pixels outside the shaded cells that changed)";
                if (shade && diagonal)
                    EXPECT_GT(tinted, 17 * 20 * 20) << "the white of every diagonal cell is tinted";
                else
                    EXPECT_EQ(tinted, 0);
            }
    view->setShadeDiagonals(false);
}

}  // namespace

namespace {

// From 150 % on, the solver's candidates of a 16 x 16 cell each keep a box
// of their own: cell k - 1 of the top row shows candidate k alone, and the
// ink boxes of the sixteen, taken within their cells, overlap nowhere (the
// sheet's images, repeated pixel for pixel, share pixels). At 100 % the
// window shows the screen image as painted.
TEST_F(Display, SixteenCandidatesKeepApartFromOneHundredAndFiftyPercentOn)
{
    g_boxSize = 4;
    g_paintPhase = PAINT_RESET;
    view->InvalidateRect(nullptr, false);
    settle();
    ASSERT_EQ(g_size, 16);
    g_mode = MODE_SOLVED;
    for (int c = 0; c < 16; ++c)
        for (int k = 1; k <= 16; ++k)
            g_board[c][0].mark[k] = k == c + 1 ? MARK_OPEN : MARK_EXCLUDED;
    int scaledRuns = 0;
    for (int percent : displayscale::CHOICES) {
        SCOPED_TRACE(std::to_string(percent) + " %");
        if (!view->displayScaleFits(percent))
            continue;  // 300 %: the 16 x 16 window is larger than the screen
        view->setDisplayScale(percent);
        view->InvalidateRect(nullptr, false);
        settle();
        ASSERT_EQ(view->displayScale(), percent);
        scaledRuns += percent != 100;
        const QImage window = shown();
        if (percent == 100) {
            const QRect board = toQRect(boardRect(16));
            EXPECT_EQ(window.copy(board), view->screen().image().copy(board));
            continue;
        }
        std::vector<QRect> boxes;
        for (int k = 1; k <= 16; ++k) {
            const QRect cell = view->toWidget(QRect(cellX(k - 1) + 1, cellY(0) + 1, TILE - 2, TILE - 2));
            const QRgb ground = window.pixel(view->toWidget(QRect(cellX(k - 1) + 13, cellY(0) + 8, 1, 1)).topLeft());
            QRect ink;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (window.pixel(x, y) != ground && window.pixel(x, y) != qRgb(0, 0, 0))
                        ink |= QRect(x - cell.left(), y - cell.top(), 1, 1);
            ASSERT_FALSE(ink.isEmpty()) << "candidate " << k;
            // Taller than the 7 board pixels of the sheet's image at 100 %.
            EXPECT_GE(ink.height(), 7) << "candidate " << k;
            for (size_t j = 0; j < boxes.size(); ++j)
                EXPECT_FALSE(ink.intersects(boxes[j])) << "candidates " << j + 1 << " and " << k;
            boxes.push_back(ink);
        }
    }
    EXPECT_GE(scaledRuns, 2) << "150 % and 200 % at least";
    view->setDisplayScale(100);
}

// From 150 % on, the notes of a 16 x 16 cell are drawn from outlines at the
// device's size: each note's ink stays in its own slot, is at least as tall
// as its repeated pixels would be, and has the smoothed edge pixels an
// outline gets (repeated pixels have only the ink and the ground).
TEST_F(Display, SixteenNotesAreDrawnFromOutlinesFromOneHundredAndFiftyPercentOn)
{
    std::string line(256, '.');
    line[255] = '1';
    PuzzleLine puzzle;
    std::string error;
    ASSERT_TRUE(parsePuzzleLine(line, puzzle, &error)) << error;
    view->enterNewPuzzle(puzzle);
    settle();
    ASSERT_EQ(g_size, 16);
    for (int c = 0; c < 16; ++c)
        view->toggleNoteAt(c, 0, c + 1);
    const QRgb ink = CDolkamineView::noteInk().rgb();
    int scaledRuns = 0;
    for (int percent : displayscale::CHOICES) {
        if (percent == 100 || !view->displayScaleFits(percent))
            continue;
        SCOPED_TRACE(std::to_string(percent) + " %");
        view->setDisplayScale(percent);
        view->InvalidateRect(nullptr, false);
        settle();
        ASSERT_EQ(view->displayScale(), percent);
        ++scaledRuns;
        const QImage window = shown();
        for (int d = 1; d <= 16; ++d) {
            const QRect slot = view->toWidget(CDolkamineView::noteSlot(cellX(d - 1), cellY(0), d, 16));
            const QRect cell = view->toWidget(QRect(cellX(d - 1) + 1, cellY(0) + 1, TILE - 2, TILE - 2));
            const QRgb ground = window.pixel(slot.bottomRight());
            QRect box;
            int smooth = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb px = window.pixel(x, y);
                    if (px == ground || px == qRgb(0, 0, 0))
                        continue;
                    box |= QRect(x, y, 1, 1);
                    smooth += px != ink;
                }
            ASSERT_FALSE(box.isEmpty()) << "note " << d;
            EXPECT_TRUE(slot.contains(box)) << "note " << d;
            EXPECT_GE(box.height(), view->toWidget(QRect(0, 0, 1, 5)).height()) << "note " << d;
            EXPECT_GT(smooth, 0) << "note " << d;
        }
    }
    EXPECT_GE(scaledRuns, 2);
    view->setDisplayScale(100);
}

}  // namespace
