// SPDX-License-Identifier: MIT
// The board window widget on Qt's offscreen platform: the first paint, the
// window fit and the repaint requests going through the widget.
#include "board/board.h"
#include "support/state.h"
#include "paint/layout.h"
#include "view/view.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

namespace {

using View = StateTest;

COLORREF at(const QImage& img, int x, int y)
{
    const QRgb p = img.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

TEST_F(View, FirstShowPaintsTheBoardAndFitsTheMainWindow)
{
    QMainWindow frame;
    frame.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    auto* view = new CDolkamineView(&frame);
    frame.setCentralWidget(view);
    frame.resize(300, 200);
    frame.show();
    QApplication::processEvents();
    ASSERT_GE(view->screen().paintCount(), 1);
    EXPECT_EQ(g_size, 9);
    EXPECT_EQ(g_paintPhase, PAINT_STEADY);
    EXPECT_EQ(view->windowFitCount(), 1);
    EXPECT_EQ(view->lastWindowFit(), QSize(523, 373));
    QApplication::processEvents();
    // The outer size is what was asked for (the offscreen platform draws no
    // frame) and the view keeps at least the painted area.
    EXPECT_EQ(frame.frameGeometry().size(), QSize(523, 373));
    EXPECT_GE(view->width(), layout::paintedWidth(9));
    EXPECT_GE(view->height(), layout::paintedHeight(9));
    EXPECT_EQ(at(view->screen().image(), 5, 5), layout::TEAL);
    // What the widget shows is the screen image.
    const QImage shown = view->grab(QRect(0, 0, 400, 300)).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == view->screen().image().copy(0, 0, 400, 300));
}

TEST_F(View, RepaintRequestsPaintLaterExceptPaintAllNow)
{
    CDolkamineView view;
    view.show();
    QApplication::processEvents();
    const int painted = view.screen().paintCount();
    ASSERT_GE(painted, 1);

    g_status = STATUS_ANALYSING;
    view.InvalidateRect(nullptr, false);
    EXPECT_EQ(view.screen().paintCount(), painted);  // not yet
    QApplication::processEvents();
    EXPECT_EQ(view.screen().paintCount(), painted + 1);

    const CRect cell = layout::cellRect(0, 0);
    g_board[0][0].code = GIVEN_BASE + 1;
    view.RedrawWindow(&cell, RDW_INVALIDATE);
    EXPECT_EQ(view.screen().invalidRegion(), QRegion(toQRect(cell)));
    QApplication::processEvents();
    EXPECT_EQ(view.screen().paintCount(), painted + 2);
    EXPECT_EQ(at(view.screen().image(), layout::cellX(0) + 3, layout::cellY(0) + 3), RGB(255, 255, 255));

    // Paint all now: erased and painted before the call returns.
    g_status = STATUS_NONE;
    view.RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_EQ(view.screen().paintCount(), painted + 3);
    EXPECT_TRUE(view.screen().invalidRegion().isEmpty());
}

TEST_F(View, WindowIsFittedOnlyWhenAsked)
{
    CDolkamineView view;
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.windowFitCount(), 1);
    view.InvalidateRect(nullptr, false);
    QApplication::processEvents();
    EXPECT_EQ(view.windowFitCount(), 1);
    g_resizePending = 1;
    view.InvalidateRect(nullptr, false);
    QApplication::processEvents();
    EXPECT_EQ(view.windowFitCount(), 2);
    EXPECT_EQ(g_resizePending, 0);
    // A view that is its own window is given the board's outer size.
    EXPECT_EQ(view.frameGeometry().size(), QSize(523, 373));
}

TEST_F(View, TheClientImageGrowsWithTheWidget)
{
    CDolkamineView view;
    view.resize(1300, 900);
    view.show();
    QApplication::processEvents();
    EXPECT_GE(view.screen().image().width(), 1300);
    EXPECT_GE(view.screen().image().height(), 900);
    // Beyond 1024 x 800 nothing is painted, not even by the background
    // rectangles' pen: the erase colour stays right up to the edge.
    const QImage& img = view.screen().image();
    int painted = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((x >= 1024 || y >= 800) && at(img, x, y) != WINDOW_BACKGROUND)
                ++painted;
    EXPECT_EQ(painted, 0);
    EXPECT_EQ(at(img, 1023, 799), layout::TEAL);
}

}  // namespace
