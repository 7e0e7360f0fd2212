// SPDX-License-Identifier: MIT
// The hint menu's commands and the marks they draw over the board. Each mark
// stays until the next press on the window, the next key that acts or the
// next command. The marks are drawn over the window's picture as it is shown,
// never into the screen image, so taking them away only shows that image
// again: whatever the board holds by then.
#include "view/overlay.h"

#include "paint/layout.h"
#include "paint/paint.h"
#include "play/aids.h"
#include "play/game.h"
#include "play/texts.h"
#include "view/accessible.h"
#include "view/keys.h"
#include "view/view.h"

#include <QKeySequence>
#include <QPainter>
#include <QTimer>

namespace {

// How the refusal blink runs: the mark shows and hides this many times.
constexpr int BLINK_TOGGLES = 6;
constexpr int BLINK_INTERVAL_MS = 150;

std::string withText(const char* format, const std::string& text)
{
    std::string s = format;
    const size_t at = s.find("%s");
    if (at != std::string::npos)
        s.replace(at, 2, text);
    return s;
}

std::string withCount(const char* format, int count)
{
    std::string s = format;
    const size_t at = s.find("%d");
    if (at != std::string::npos)
        s.replace(at, 2, std::to_string(count));
    return s;
}

constexpr COLORREF HINT_VIOLET = RGB(140, 0, 255);

struct MarkStyle {
    COLORREF color;
    int width;  // pen width
    int inset;  // from the cell's top-left corner
};

// Square outlines inside the cell tile, in colours that the board never
// uses, so none is mistaken for the red ring of a second solution. The
// hint's cell is a violet target inside the band the keyboard's blue cursor
// frame takes (its inset 1 to 4), so with the cursor on the hinted cell both
// stay seen and neither is taken for the other.
MarkStyle styleOf(AidMark::Kind kind)
{
    switch (kind) {
    case AidMark::HINT_CELL: return {HINT_VIOLET, 3, 7};
    case AidMark::HINT_UNIT: return {RGB(120, 170, 255), 1, 1};
    case AidMark::WRONG: return {RGB(255, 140, 0), 2, 3};
    case AidMark::DIFFERS: return {RGB(0, 170, 0), 2, 3};
    case AidMark::CAUSE: return {RGB(200, 0, 200), 2, 3};
    case AidMark::REFUSAL: return {RGB(255, 190, 0), 3, 3};
    }
    return {RGB(0, 0, 0), 1, 1};
}

// The hint's target: a tick from the middle of each side of its frame out to
// the cell's border, two pixels wide on the tile's middle (its pixels 13 and
// 14 of 0 .. 27).
void drawTargetTicks(CDC* pDC, int x, int y, const MarkStyle& s)
{
    CBrush fill(s.color);
    CBrush* old = pDC->SelectObject(&fill);
    CPen none(PS_NULL, 0, s.color);
    CPen* oldPen = pDC->SelectObject(&none);
    const int mid = layout::TILE / 2 - 1, edge = s.inset - 1;
    pDC->Rectangle(x + mid, y + 1, x + mid + 2, y + edge);                                // top
    pDC->Rectangle(x + mid, y + layout::TILE - edge, x + mid + 2, y + layout::TILE - 1);  // bottom
    pDC->Rectangle(x + 1, y + mid, x + edge, y + mid + 2);                                // left
    pDC->Rectangle(x + layout::TILE - edge, y + mid, x + layout::TILE - 1, y + mid + 2);  // right
    pDC->SelectObject(oldPen);
    pDC->SelectObject(old);
}

// A right-angled triangle of side `side` filling the tile's corner (dx, dy:
// +1 or -1, the direction from the corner inwards), inside the border.
void cornerFlag(CDC* pDC, int x, int y, int dx, int dy, int side)
{
    const int cx = dx > 0 ? x + 1 : x + layout::TILE - 1, cy = dy > 0 ? y + 1 : y + layout::TILE - 1;
    for (int i = 0; i < side; ++i) {
        const int len = side - i;
        const int rowY = cy + dy * i - (dy < 0 ? 1 : 0);
        const int left = dx > 0 ? cx : cx - len;
        pDC->Rectangle(left, rowY, left + len, rowY + 1);
    }
}

void addCells(AidOverlay& o, AidMark::Kind kind, const std::vector<play::CellRef>& cells)
{
    for (const play::CellRef& c : cells)
        o.marks.push_back({kind, c});
}

}  // namespace

bool CDolkamineView::handleAidCommand(unsigned id, CCmdUI* cmdUI)
{
    if (cmdUI) {
        if (id == ID_AID_REFUSAL_BLINK)
            cmdUI->SetCheck(refusalBlink_ ? 1 : 0);
        else if (id == ID_AID_STAGED_HINTS)
            cmdUI->SetCheck(stagedHints_ ? 1 : 0);
        else
            return false;
        return true;
    }
    // Every aid but the blink's switch counts as help with the game.
    if (id == ID_AID_HINT || id == ID_AID_CHECK || id == ID_AID_BACK_TO_MISTAKE || id == ID_AID_COUNT ||
        id == ID_AID_CONTRADICTION || id == ID_AID_HINT_STAGED)
        aided_ = true;
    switch (id) {
    case ID_AID_HINT: OnAidHint(); return true;
    case ID_AID_CHECK: OnAidCheck(); return true;
    case ID_AID_BACK_TO_MISTAKE: OnAidBackToMistake(); return true;
    case ID_AID_COUNT: OnAidCount(); return true;
    case ID_AID_CONTRADICTION: OnAidContradiction(); return true;
    case ID_AID_REFUSAL_BLINK: refusalBlink_ = !refusalBlink_; return true;
    case ID_AID_HINT_STAGED: OnAidHintStaged(); return true;
    case ID_AID_STAGED_HINTS:
        dismissOverlay();
        stagedHints_ = !stagedHints_;
        emit playSettingChosen(id, stagedHints_);
        return true;
    default: return false;
    }
}

void CDolkamineView::dismissOverlay()
{
    if (blinkTimer_)
        blinkTimer_->stop();
    const bool drawn = !overlay_.empty() && !blinkHidden_;
    overlay_ = {};
    blinkHidden_ = false;
    if (drawn) {
        updateOverlayArea();
        access_->changed();
    }
}

void CDolkamineView::updateOverlayArea()
{
    // Every mark lies on the board's cells.
    update(toWidget(toQRect(layout::boardRect(shownSize_ ? shownSize_ : MAX_SIZE))));
}

void CDolkamineView::showOverlay(AidOverlay overlay, const std::string& message)
{
    dismissOverlay();
    overlay_ = std::move(overlay);
    if (!overlay_.empty())
        updateOverlayArea();
    aidMessage_ = message;
    if (aidMessageHandler_ && !message.empty())
        aidMessageHandler_(message);
    access_->changed();
    access_->announce(QString::fromStdString(message));
}

void drawAidMark(CDC* pDC, AidMark::Kind kind, int x, int y, bool shapes)
{
    CBrush* oldBrush = pDC->SelectObject(CBrush::nullBrush());
    const MarkStyle s = styleOf(kind);
    CPen pen(PS_SOLID, s.width, s.color);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(x + s.inset, y + s.inset, x + layout::TILE - s.inset, y + layout::TILE - s.inset);
    if (kind == AidMark::HINT_CELL)
        drawTargetTicks(pDC, x, y, s);
    if (shapes && kind == AidMark::REFUSAL) {
        pDC->MoveTo(x + 4, y + 4);
        pDC->LineTo(x + layout::TILE - 5, y + layout::TILE - 5);
        pDC->MoveTo(x + layout::TILE - 5, y + 4);
        pDC->LineTo(x + 4, y + layout::TILE - 5);
    }
    pDC->SelectObject(oldPen);
    if (shapes && (kind == AidMark::WRONG || kind == AidMark::DIFFERS || kind == AidMark::CAUSE)) {
        CBrush fill(s.color);
        CPen none(PS_NULL, 0, s.color);
        pDC->SelectObject(&fill);
        CPen* before = pDC->SelectObject(&none);
        constexpr int FLAG = 9;
        if (kind == AidMark::WRONG)
            cornerFlag(pDC, x, y, -1, 1, FLAG);
        if (kind == AidMark::DIFFERS)
            cornerFlag(pDC, x, y, 1, -1, FLAG);
        if (kind == AidMark::CAUSE) {
            cornerFlag(pDC, x, y, 1, 1, FLAG);
            cornerFlag(pDC, x, y, -1, -1, FLAG);
        }
        pDC->SelectObject(before);
    }
    pDC->SelectObject(oldBrush);
}

void drawCursorFrame(QPainter& p, int x, int y, bool overNotes, bool shapes)
{
    const QColor blue(0, 70, 230);
    if (shapes) {
        // Brackets of magenta edged in black: 3:1 or more against white,
        // black and silver alike.
        // Over notes they keep to the two pixels along the cell's edge.
        constexpr int LEG = 9;
        const QColor magenta(255, 0, 255), black(0, 0, 0);
        const int band = overNotes ? 2 : 4;
        for (int corner = 0; corner < 4; ++corner) {
            const bool right = corner & 1, bottom = corner & 2;
            const int cx = right ? x + layout::TILE - 1 - LEG : x + 1, cy = bottom ? y + layout::TILE - 1 - LEG : y + 1;
            const int hy = bottom ? y + layout::TILE - 1 - band : y + 1;
            const int vx = right ? x + layout::TILE - 1 - band : x + 1;
            if (overNotes) {
                p.fillRect(cx, hy, LEG, band, magenta);
                p.fillRect(vx, cy, band, LEG, magenta);
                continue;
            }
            p.fillRect(cx, hy, LEG, band, black);
            p.fillRect(vx, cy, band, LEG, black);
            p.fillRect(cx + (right ? 0 : 1), hy + 1, LEG - 1, 2, magenta);
            p.fillRect(vx + 1, cy + (bottom ? 0 : 1), 2, LEG - 1, magenta);
        }
        return;
    }
    if (overNotes) {
        // Over notes the frame keeps to the cell's edge, clear of every
        // note's pixels.
        p.fillRect(x + 1, y + 1, 26, 2, blue);
        p.fillRect(x + 1, y + 25, 26, 2, blue);
        p.fillRect(x + 1, y + 3, 2, 22, blue);
        p.fillRect(x + 25, y + 3, 2, 22, blue);
        return;
    }
    p.setPen(QPen(QColor(255, 255, 255), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(x + 1, y + 1, 25, 25);
    p.setPen(QPen(blue, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(x + 3, y + 3, 22, 22));
}

void CDolkamineView::drawOverlay(CDC* pDC) const
{
    if (overlay_.empty() || blinkHidden_)
        return;
    const bool shapes = boardLook() != BoardLook::STANDARD;
    for (const AidMark& m : overlay_.marks) {
        if (m.cell.col < 0 || m.cell.row < 0 || m.cell.col >= shownSize_ || m.cell.row >= shownSize_)
            continue;
        drawAidMark(pDC, m.kind, layout::cellX(m.cell.col), layout::cellY(m.cell.row), shapes);
    }
}

void CDolkamineView::OnAidHint() { giveHint(stagedHints_, ID_AID_HINT); }

void CDolkamineView::OnAidHintStaged() { giveHint(true, ID_AID_HINT_STAGED); }

void CDolkamineView::giveHint(bool staged, unsigned command)
{
    // The press after the whole hint enters the hinted digit as a recorded
    // answer.
    if (overlay_.hintPending) {
        const play::CellRef c = overlay_.hintCell;
        const int d = overlay_.hintDigit;
        dismissOverlay();
        if ((g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING) && isEmpty(g_board[c.col][c.row].code)) {
            applyRepaint(play::selectDigit(d));
            {
                game::StepScope step;
                applyRepaint(game::enterDigit(c.col, c.row));
            }
            gameChanged();
        }
        return;
    }
    // A step told in part is told further: one stage by a staged press, the
    // rest at once by the other. The board is as it was, since any change
    // takes the marks and the stage away.
    using play::HintStage;
    play::Hint h;
    HintStage stage = HintStage::WHOLE;
    if (overlay_.hintStage != 0) {
        h = std::move(overlay_.hint);
        if (staged && overlay_.hintStage < static_cast<int>(HintStage::WHOLE))
            stage = static_cast<HintStage>(overlay_.hintStage + 1);
    } else {
        h = play::findHint();
        if (staged && play::hintHasStages(h))
            stage = HintStage::TECHNIQUE;
    }
    AidOverlay o;
    bool namesCell = true;
    if (stage == HintStage::TECHNIQUE) {
        namesCell = false;
        if (const int unit = play::hintStageUnit(h); unit >= 0)
            addCells(o, AidMark::HINT_UNIT, play::unitCells(unit));
    } else {
        switch (h.kind) {
        case play::Hint::NAKED_SINGLE:
        case play::Hint::HIDDEN_SINGLE:
            if (h.kind == play::Hint::HIDDEN_SINGLE)
                addCells(o, AidMark::HINT_UNIT, play::unitCells(h.unit));
            if (!h.steps.empty())
                addCells(o, AidMark::HINT_UNIT, h.steps.back().cells);
            o.marks.push_back({AidMark::HINT_CELL, h.cell});
            o.hintPending = stage == HintStage::WHOLE && (g_mode == MODE_ANSWER || g_mode == MODE_ANSWERING);
            o.hintCell = h.cell;
            o.hintDigit = h.digit;
            break;
        case play::Hint::WRONG_ANSWER: o.marks.push_back({AidMark::WRONG, h.cell}); break;
        case play::Hint::CONTRADICTION:
            addCells(o, h.cells.size() <= 2 ? AidMark::CAUSE : AidMark::HINT_UNIT, h.cells);
            namesCell = h.cells.size() <= 2;
            break;
        case play::Hint::ASSUMPTION: o.marks.push_back({AidMark::HINT_CELL, h.cell}); break;
        case play::Hint::SOLVED: namesCell = false; break;
        }
    }
    const play::CellRef named = h.cell;
    std::string message = play::hintSentence(h, stage);
    if (o.hintPending) {
        const QString key = QKeySequence(menuKeyOf(command)).toString(QKeySequence::PortableText);
        message += withText(texts::AID_HINT_AGAIN, key.toStdString());
    }
    if (play::hintHasStages(h)) {
        o.hintStage = static_cast<int>(stage);
        o.hint = std::move(h);
    }
    showOverlay(std::move(o), message);
    // The cursor goes to the cell the hint names, shown only if it was, so
    // that the next digit key answers there.
    if (namesCell && named.col < g_size && named.row < g_size)
        setCursorCell(named.col, named.row, cursorShown_);
}

void CDolkamineView::OnAidCheck()
{
    const play::AnswerCheck check = play::checkAnswers();
    AidOverlay o;
    std::string message;
    switch (check.verdict) {
    case play::SolutionSurvey::ONE:
        addCells(o, AidMark::WRONG, check.wrong);
        message = check.wrong.empty() ? texts::AID_CHECK_ALL_RIGHT
                                      : withCount(texts::AID_CHECK_WRONG, static_cast<int>(check.wrong.size()));
        break;
    case play::SolutionSurvey::NONE: message = texts::AID_NO_SOLUTION; break;
    case play::SolutionSurvey::SEVERAL: message = texts::AID_SEVERAL_NO_CHECK; break;
    case play::SolutionSurvey::UNKNOWN: message = texts::AID_UNKNOWN; break;
    }
    showOverlay(std::move(o), message);
}

void CDolkamineView::OnAidBackToMistake()
{
    dismissOverlay();
    const play::AnswerCheck before = play::checkAnswers();
    std::string message;
    switch (before.verdict) {
    case play::SolutionSurvey::ONE: {
        int undone = 0;
        {
            game::StepScope step;
            applyRepaint(play::undoToBeforeFirstMistake(&undone));
        }
        gameChanged();
        if (undone == 0 && before.wrong.empty())
            message = texts::AID_CHECK_ALL_RIGHT;
        else if (!play::checkAnswers().wrong.empty())
            message = withCount(texts::AID_BACK_STILL_WRONG, undone);
        else
            message = withCount(texts::AID_BACK_DONE, undone);
        break;
    }
    case play::SolutionSurvey::NONE: message = texts::AID_NO_SOLUTION; break;
    case play::SolutionSurvey::SEVERAL: message = texts::AID_SEVERAL_NO_CHECK; break;
    case play::SolutionSurvey::UNKNOWN: message = texts::AID_UNKNOWN; break;
    }
    showOverlay({}, message);
}

void CDolkamineView::OnAidCount()
{
    // A sparse board can keep the counter busy for a second or more: it runs
    // off the window's thread (keys.cpp), and its result comes here.
    dismissOverlay();
    startCount();
}

void CDolkamineView::showCountResult(const play::SolutionSurvey& s)
{
    AidOverlay o;
    std::string message;
    switch (s.verdict) {
    case play::SolutionSurvey::ONE: message = texts::AID_ONE_SOLUTION; break;
    case play::SolutionSurvey::NONE: message = texts::AID_NO_SOLUTION; break;
    case play::SolutionSurvey::SEVERAL:
        if (s.first[0] != s.second[0])
            addCells(o, AidMark::DIFFERS, {s.differ[0], s.differ[1]});
        message = texts::AID_SEVERAL;
        break;
    case play::SolutionSurvey::UNKNOWN: message = texts::AID_UNKNOWN; break;
    }
    showOverlay(std::move(o), message);
}

void CDolkamineView::OnAidContradiction()
{
    AidOverlay o;
    if (g_status == STATUS_CONFLICT)
        addCells(o, AidMark::CAUSE, play::contradictionCells());
    const bool found = !o.empty();
    showOverlay(std::move(o), found ? texts::AID_CONTRADICTION : texts::AID_NO_CONTRADICTION);
}

void CDolkamineView::noteRefusal(int col, int row)
{
    play::CellRef holder;
    if (!refusalBlink_ || !play::refusalCause(col, row, &holder))
        return;
    AidOverlay o;
    o.marks.push_back({AidMark::REFUSAL, holder});
    showOverlay(std::move(o), {});
    if (!blinkTimer_) {
        blinkTimer_ = new QTimer(this);
        blinkTimer_->setInterval(BLINK_INTERVAL_MS);
        connect(blinkTimer_, &QTimer::timeout, this, [this] {
            if (++blinkCount_ >= BLINK_TOGGLES) {
                blinkHidden_ = false;
                dismissOverlay();
                return;
            }
            blinkHidden_ = !blinkHidden_;
            updateOverlayArea();
        });
    }
    blinkCount_ = 0;
    blinkHidden_ = false;
    blinkTimer_->start();
}
