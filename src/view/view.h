// The board window: a widget that shows the view's screen image. Repaint
// requests grow the screen's invalid region; the paint runs OnDraw on the
// image clipped to it and the widget shows the result.
#pragma once

#include "platform/dc.h"
#include "platform/screen.h"
#include "play/play.h"
#include "view/commands.h"
#include "view/overlay.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <functional>
#include <string>

class QTimer;

struct CPrintInfo;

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

    // Mouse input (input.cpp). Every action happens on a press, at a point in
    // client pixels; a release only ends the capture that its press began.
    void OnLButtonDown(QPoint point);
    void OnLButtonUp();
    void OnRButtonDown(QPoint point);
    void OnRButtonUp();
    // True from a button press until the next button release.
    bool hasCapture() const { return capture_; }

    // Printing (print.cpp): the print job asks the view for the printer
    // (OnPreparePrinting, false: cancelled) and then for each page.
    bool OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // Shows the job's print dialog (none for a preview or a direct print).
    bool DoPreparePrinting(CPrintInfo* pInfo);

    QSize sizeHint() const override;

    // Commands (commands.cpp). OnCmdMsg runs the view's handler of command
    // id, or with cmdUI its update handler; false when the view has none.
    bool OnCmdMsg(unsigned id, CCmdUI* cmdUI = nullptr);
    void OnFileOpen();
    void OnFileSaveAs();
    void OnFileSaveText();
    void OnSize9();
    void OnSize16();
    void OnDiagonalOff();
    void OnDiagonalOn();
    void OnUpdateSize9(CCmdUI* pCmdUI);
    void OnUpdateSize16(CCmdUI* pCmdUI);
    void OnUpdateDiagonalOff(CCmdUI* pCmdUI);
    void OnUpdateDiagonalOn(CCmdUI* pCmdUI);
    // Loads the data file at path as the load command does after its dialog.
    void openDataFile(const std::string& path);
    // Where the commands ask for paths and confirmations (the application's
    // dialogs, or a test's answers).
    void setPrompts(ViewPrompts prompts) { prompts_ = std::move(prompts); }
    // Told after each data file that was loaded or saved whole (LoadData or
    // SaveData), so the window can tell the board from what is on disk.
    void setFileListener(std::function<void(FileCommand)> listener) { fileListener_ = std::move(listener); }

    // The hint menu (overlay.cpp): its commands, the marks they leave until
    // the next press or command, and the sentence each one says, handed to
    // the window around the view.
    bool handleAidCommand(unsigned id, CCmdUI* cmdUI);
    void OnAidHint();
    void OnAidCheck();
    void OnAidBackToMistake();
    void OnAidCount();
    void OnAidContradiction();
    void dismissOverlay();
    const AidOverlay& overlay() const { return overlay_; }
    bool refusalBlink() const { return refusalBlink_; }
    const std::string& lastAidMessage() const { return aidMessage_; }
    void setAidMessageHandler(std::function<void(const std::string&)> handler) { aidMessageHandler_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // SetWindowPos on the main window: outer size cx x cy (frame included,
    // as the window system reports it), position kept.
    void fitMainWindow(int cx, int cy);

    // Turns a play action's repaint into the view's repaint request.
    void applyRepaint(const play::Repaint& repaint);

    // Mouse capture for the view, from a press to the next release.
    void SetCapture();
    void ReleaseCapture();

    // The size commands: dialog 131, then the reset deferred to the next paint.
    void changeBoxSize(uint8_t boxSize);
    void setDiagonal(int32_t diagonal);

    // overlay.cpp: the marks over the board and the refused press's blink.
    void showOverlay(AidOverlay overlay, const std::string& message);
    void drawOverlay(CDC* pDC);
    void noteRefusal(int col, int row);
    void restoreUnderOverlay();
    void paintOverlayNow();
    AidOverlay overlay_;
    CBitmap underOverlay_;  // the board's pixels under the marks
    QPoint underAt_;
    std::string aidMessage_;
    std::function<void(const std::string&)> aidMessageHandler_;
    bool refusalBlink_ = false;
    QTimer* blinkTimer_ = nullptr;
    int blinkCount_ = 0;
    bool blinkHidden_ = false;

    CScreen screen_;
    ViewPrompts prompts_;
    std::function<void(FileCommand)> fileListener_;
    bool inPaintEvent_ = false;
    bool capture_ = false;    // input.cpp: SetCapture / ReleaseCapture
    Qt::MouseButtons held_;   // buttons pressed and not yet released
    QSize lastFit_;
    int fits_ = 0;
};
