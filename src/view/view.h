// The board window: a widget that shows the view's screen image. Repaint
// requests grow the screen's invalid region; the paint runs OnDraw on the
// image clipped to it and the widget shows the result.
#pragma once

#include "platform/dc.h"
#include "platform/screen.h"

#include <QSize>
#include <QWidget>

class CDolkamineView : public QWidget {
    Q_OBJECT
public:
    explicit CDolkamineView(QWidget* parent = nullptr);

    // Paints the board window (the platform calls it with the invalid
    // region as the clip).
    void OnDraw(CDC* pDC);

    // Repaint requests, in client pixels. rect null: the whole client area.
    void InvalidateRect(const CRect* rect, bool erase);
    void RedrawWindow(const CRect* rect, unsigned flags);

    CScreen& screen() { return screen_; }
    const CScreen& screen() const { return screen_; }

    // The outer size last asked for by a window fit, and how many fits ran.
    QSize lastWindowFit() const { return lastFit_; }
    int windowFitCount() const { return fits_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // SetWindowPos on the main window: outer size cx x cy (frame included,
    // as the window system reports it), position kept.
    void fitMainWindow(int cx, int cy);

    CScreen screen_;
    bool inPaintEvent_ = false;
    QSize lastFit_;
    int fits_ = 0;
};
