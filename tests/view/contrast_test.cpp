// SPDX-License-Identifier: MIT
// The high-contrast board: its two sheets measured for contrast (relative
// luminance and contrast ratio as the web accessibility guidelines define
// them), givens and answers told apart in gray, and the board as painted
// without the setting left exactly as it was.
#include "board/board.h"
#include "platform/screen.h"
#include "support/qtapp.h"
#include "support/state.h"
#include "support/viewtest.h"
#include "board/puzzleline.h"
#include "paint/layout.h"
#include "paint/paint.h"
#include "view/commands.h"
#include "view/overlay.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const auto* const qtEnv = ::testing::AddGlobalTestEnvironment(new QtAppEnvironment<QApplication>);

using namespace sprites;

double channel(int v)
{
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(QRgb c)
{
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string hex(QRgb c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return buf;
}

QImage loadSheet(int id)
{
    initViewResources();
    CBitmap b;
    EXPECT_TRUE(b.LoadBitmap(id)) << id;
    return b.image().convertToFormat(QImage::Format_RGB32);
}

// The colours of r by how many pixels have them, most first.
std::vector<std::pair<QRgb, int>> byCount(const QImage& img, const QRect& r)
{
    std::map<QRgb, int> n;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++n[img.pixel(x, y) | 0xff000000u];
    std::vector<std::pair<QRgb, int>> out(n.begin(), n.end());
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return out;
}

double meanGray(const QImage& img, const QRect& r)
{
    double sum = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            sum += qGray(img.pixel(x, y));
    return sum / (r.width() * r.height());
}

struct SheetCase {
    const char* name;
    int id;
    BoardLook look;
};
const SheetCase SHEETS[] = {
    {"light", CONTRAST_SHEET_ID, BoardLook::CONTRAST},
    {"dark", CONTRAST_DARK_SHEET_ID, BoardLook::CONTRAST_DARK},
};

TEST(ContrastSheets, SameSizeAsTheSheetInThePaletteColours)
{
    const QImage standard = loadSheet(SHEET_ID);
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        const QImage img = loadSheet(s.id);
        EXPECT_EQ(img.size(), QSize(SHEET_W, SHEET_H));
        EXPECT_NE(img, standard);
        // Every colour a 16-colour palette entry: each channel 0, 128, 192 or 255.
        for (const auto& [c, n] : byCount(img, img.rect()))
            for (int v : {qRed(c), qGreen(c), qBlue(c)})
                EXPECT_TRUE(v == 0 || v == 128 || v == 192 || v == 255) << hex(c);
    }
}

// Every board figure (the digit tiles and the candidates) at 7:1 or better
// against its tile's face, and every caption, label text, banner title and
// the status line at 4.5:1 or better against what lies behind it.
TEST(ContrastSheets, FiguresReachSevenAndTextsFourAndAHalfToOne)
{
    struct Area {
        std::string what;
        QRect rect;
        double limit;
        bool everyInk;  // every colour but the face, or only the most common one
    };
    std::vector<Area> areas;
    for (int k = 1; k <= 16; ++k) {
        for (int x : {GIVEN_X, ANSWER_X, HIGHLIGHT_X})
            areas.push_back({"digit tile " + std::to_string(x) + "/" + std::to_string(k),
                             QRect(x + 1, digitY(k) + 1, 26, 26), 7.0, true});
        areas.push_back({"candidate " + std::to_string(k), QRect(MARK_X + 1, markY(k) + 1, 26, 26), 7.0, true});
    }
    for (int y :
         {BUTTON_TO_ANSWER_Y, BUTTON_TO_SETUP_Y, BUTTON_RESTART_Y, BUTTON_CLEAR_Y, BUTTON_UNDO_Y, BUTTON_SOLVE_Y})
        areas.push_back({"button " + std::to_string(y), QRect(BUTTON_X + 3, y + 3, 95, 29), 4.5, false});
    for (int y : {LABEL_SETUP_Y, LABEL_ANSWER_Y, LABEL_DIAGONAL_Y})
        areas.push_back({"label " + std::to_string(y), QRect(BUTTON_X, y, 101, 22), 4.5, false});
    areas.push_back({"banner", QRect(BANNER_X, BANNER_Y, BANNER_W, BANNER_H), 4.5, false});

    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        const QImage img = loadSheet(s.id);
        double lowestFigure = 99, lowestText = 99;
        for (const Area& a : areas) {
            const auto colours = byCount(img, a.rect);
            ASSERT_GE(colours.size(), 2u) << a.what << " shows one colour only";
            const QRgb face = colours[0].first;
            const size_t last = a.everyInk ? colours.size() : 2;
            for (size_t i = 1; i < last; ++i) {
                const double r = contrast(face, colours[i].first);
                EXPECT_GE(r, a.limit) << a.what << ": " << hex(colours[i].first) << " on " << hex(face);
                (a.limit > 5 ? lowestFigure : lowestText) = std::min(a.limit > 5 ? lowestFigure : lowestText, r);
            }
        }
        const LookColours look = lookColours(s.look);
        const QRgb ground = toQColor(look.ground).rgb(), status = toQColor(look.statusInk).rgb();
        EXPECT_GE(contrast(ground, status), 4.5) << "status line " << hex(status) << " on " << hex(ground);
        EXPECT_EQ(look.sheetId, s.id);
        std::printf("%s: lowest figure contrast %.2f:1, lowest text %.2f:1, status line %.2f:1\n", s.name, lowestFigure,
                    lowestText, contrast(ground, status));
    }
}

// In gray (what a player who cannot tell the hues apart sees) a given and an
// answer of the same digit differ by more than 40 of 255 on average over the
// tile: the fill and the bar under the answer, not their hue, tell them apart.
TEST(ContrastSheets, GivensAndAnswersDifferInGray)
{
    constexpr double LIMIT = 40;
    const QImage standard = loadSheet(SHEET_ID);
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        const QImage img = loadSheet(s.id);
        double least = 255, leastStandard = 255;
        for (int k = 1; k <= 16; ++k) {
            const QRect given(GIVEN_X + 1, digitY(k) + 1, 26, 26), answer(ANSWER_X + 1, digitY(k) + 1, 26, 26);
            const double d = std::abs(meanGray(img, given) - meanGray(img, answer));
            EXPECT_GT(d, LIMIT) << "digit " << k;
            least = std::min(least, d);
            leastStandard = std::min(leastStandard, std::abs(meanGray(standard, given) - meanGray(standard, answer)));
        }
        std::printf("%s: given and answer tiles differ by %.1f gray levels at least (standard sheet: %.1f)\n", s.name,
                    least, leastStandard);
    }
}

// On the high-contrast board every mark over a cell and the cursor differ
// by their shape alone: drawn on a blank tile, the pixels each one covers
// differ from every other one's in 20 pixels at least. (Without the shapes
// the wrong answer, the differing cell and the cause share one frame.)
TEST(ContrastMarks, EveryMarkAndTheCursorHaveAShapeOfTheirOwn)
{
    struct Mark {
        std::string name;
        std::function<void(QImage&)> draw;
    };
    std::vector<Mark> marks;
    const std::pair<AidMark::Kind, const char*> kinds[] = {
        {AidMark::HINT_CELL, "hint cell"}, {AidMark::HINT_UNIT, "hint unit"}, {AidMark::WRONG, "wrong answer"},
        {AidMark::DIFFERS, "differs"},     {AidMark::CAUSE, "cause"},         {AidMark::REFUSAL, "refusal"},
    };
    for (const auto& entry : kinds) {
        const AidMark::Kind kind = entry.first;
        marks.push_back({entry.second, [kind](QImage& img) {
                             CDC dc(&img);
                             drawAidMark(&dc, kind, 0, 0, true);
                         }});
    }
    marks.push_back({"cursor", [](QImage& img) {
                         QPainter p(&img);
                         drawCursorFrame(p, 0, 0, false, true);
                     }});
    std::vector<QImage> masks;
    for (const Mark& m : marks) {
        QImage img(layout::TILE, layout::TILE, QImage::Format_RGB32);
        img.fill(Qt::white);
        m.draw(img);
        QImage mask(img.size(), QImage::Format_Grayscale8);
        int covered = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const bool on = (img.pixel(x, y) & 0xffffffu) != 0xffffffu;
                mask.setPixel(x, y, on ? 0xffffffffu : 0xff000000u);
                covered += on;
            }
        EXPECT_GT(covered, 20) << m.name;
        masks.push_back(mask);
    }
    for (size_t i = 0; i < masks.size(); ++i)
        for (size_t j = i + 1; j < masks.size(); ++j) {
            int differ = 0;
            for (int y = 0; y < layout::TILE; ++y)
                for (int x = 0; x < layout::TILE; ++x)
                    differ += qGray(masks[i].pixel(x, y)) != qGray(masks[j].pixel(x, y));
            EXPECT_GE(differ, 20) << marks[i].name << " and " << marks[j].name;
        }
}

// Over notes the cursor's brackets keep to the two pixels along the cell's
// edge, clear of every note (notes start 3 pixels in).
TEST(ContrastMarks, TheCursorOverNotesKeepsToTheCellsEdge)
{
    QImage img(layout::TILE, layout::TILE, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        drawCursorFrame(p, 0, 0, true, true);
    }
    int edge = 0;
    for (int y = 0; y < layout::TILE; ++y)
        for (int x = 0; x < layout::TILE; ++x) {
            const bool on = (img.pixel(x, y) & 0xffffffu) != 0xffffffu;
            const bool inner = x >= 3 && x <= 24 && y >= 3 && y <= 24;
            EXPECT_FALSE(on && inner) << x << "," << y;
            edge += on;
        }
    EXPECT_GT(edge, 40);
}

// The painting onto the view's screen image, as the window does it.
class LookPaint : public StateTest {
protected:
    CScreen screen;
    void SetUp() override
    {
        StateTest::SetUp();
        setBoardLook(BoardLook::STANDARD);
        screen.setDrawHandler([](CDC* dc) { paintBoard(dc, {}); });
        screen.ensureSize(layout::PAINT_LIMIT_W, layout::PAINT_LIMIT_H);
    }
    void TearDown() override { setBoardLook(BoardLook::STANDARD); }
    QImage paintAll()
    {
        screen.InvalidateRect(nullptr, false);
        screen.UpdateWindow();
        return screen.image().copy();
    }
    // A 9 x 9 board after the solver: givens, answers and empty cells with
    // their open candidates.
    static void solvedBoard()
    {
        g_boxSize = 3;
        g_paintPhase = PAINT_RESET;
    }
    static void fillAfterSolver()
    {
        g_mode = MODE_SOLVED;
        g_board[0][0].code = GIVEN_BASE + 5;
        g_board[1][0].code = ANSWER_BASE + 3;
        for (int k = 1; k <= 9; ++k)
            g_board[2][0].mark[k] = (k == 1 || k == 4 || k == 9) ? MARK_OPEN : MARK_EXCLUDED;
    }
};

// With the setting off the board is painted exactly as before a look was
// ever chosen, and back from either look it is again, pixel for pixel.
TEST_F(LookPaint, OffPaintsTheBoardAsAlwaysAndBackFromEitherLook)
{
    solvedBoard();
    paintAll();
    fillAfterSolver();
    const QImage before = paintAll();
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        setBoardLook(s.look);
        const QImage looked = paintAll();
        EXPECT_NE(looked, before);
        // The ground and every image from the look's sheet.
        EXPECT_EQ(looked.pixel(5, 200) | 0xff000000u, toQColor(lookColours(s.look).ground).rgb());
        setBoardLook(BoardLook::STANDARD);
        const QImage back = paintAll();
        EXPECT_EQ(back, before);
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                if (back.pixel(x, y) != before.pixel(x, y)) {
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": " << hex(back.pixel(x, y)) << " for "
                                  << hex(before.pixel(x, y));
                    y = back.height();
                    break;
                }
    }
}

// The candidates show on both looks' empty cells: ANDed onto the light
// look's white cells, ORed onto the dark look's black ones, each mark's ink
// where its tile has it.
TEST_F(LookPaint, CandidatesShowOnBothLooks)
{
    solvedBoard();
    paintAll();
    fillAfterSolver();
    for (const SheetCase& s : SHEETS) {
        SCOPED_TRACE(s.name);
        setBoardLook(s.look);
        const QImage img = paintAll();
        const QImage sheet = loadSheet(s.id);
        const QRgb ground = sheet.pixel(EMPTY_X + 5, EMPTY_Y + 5) | 0xff000000u;
        int inked = 0, expected = 0;
        // Inside the box line along the board's top edge.
        for (int y = 2; y < 26; ++y)
            for (int x = 2; x < 26; ++x) {
                bool ink = false;
                for (int k : {1, 4, 9})
                    ink = ink || (sheet.pixel(MARK_X + x, markY(k) + y) | 0xff000000u) != ground;
                const QRgb shown = img.pixel(layout::cellX(2) + x, layout::cellY(0) + y) | 0xff000000u;
                expected += ink;
                inked += ink && shown != ground;
                EXPECT_TRUE(ink || shown == ground) << x << "," << y << " " << hex(shown);
            }
        EXPECT_GT(expected, 30);
        EXPECT_EQ(inked, expected);
    }
}

// The choice on the window: off until chosen; on is the light look; following
// the desktop is the dark look under a dark palette and the light one under
// a light palette, and it follows a change of the palette.
class ContrastView : public ViewTest {
protected:
    void TearDown() override
    {
        ViewTest::TearDown();
        setBoardLook(BoardLook::STANDARD);
    }
    static QPalette paletteOf(bool dark)
    {
        QPalette p;
        p.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(240, 240, 240));
        p.setColor(QPalette::WindowText, dark ? QColor(230, 230, 230) : QColor(10, 10, 10));
        return p;
    }
};

TEST_F(ContrastView, TheChoiceGivesItsLookAndFollowsThePalette)
{
    EXPECT_EQ(view->contrast(), CDolkamineView::Contrast::OFF) << "off until chosen";
    EXPECT_EQ(boardLook(), BoardLook::STANDARD);
    const QImage before = view->screen().image().copy();
    struct Case {
        unsigned command;
        bool darkPalette;
        BoardLook look;
    };
    const Case cases[] = {
        {ID_CONTRAST_ON, false, BoardLook::CONTRAST},         {ID_CONTRAST_ON, true, BoardLook::CONTRAST},
        {ID_CONTRAST_FOLLOW, true, BoardLook::CONTRAST_DARK}, {ID_CONTRAST_FOLLOW, false, BoardLook::CONTRAST},
        {ID_CONTRAST_OFF, true, BoardLook::STANDARD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.darkPalette ? " dark" : " light"));
        view->setPalette(paletteOf(c.darkPalette));
        ASSERT_TRUE(view->OnCmdMsg(c.command));
        settle();
        EXPECT_EQ(boardLook(), c.look);
        view->repaint();
        const QRgb ground = view->screen().image().pixel(5, 200) | 0xff000000u;
        EXPECT_EQ(ground, toQColor(lookColours(c.look).ground).rgb());
    }
    // Following the desktop, a palette change alone changes the look.
    view->setPalette(paletteOf(false));
    view->OnCmdMsg(ID_CONTRAST_FOLLOW);
    view->setPalette(paletteOf(true));
    settle();
    EXPECT_EQ(boardLook(), BoardLook::CONTRAST_DARK);
    view->OnCmdMsg(ID_CONTRAST_OFF);
    view->repaint();
    EXPECT_EQ(view->screen().image(), before);
}

// A note reads at 4.5:1 or better against its empty cell on every board.
TEST_F(ContrastView, NotesReadOnEveryLook)
{
    PuzzleLine puzzle;
    std::string error;
    ASSERT_TRUE(parsePuzzleLine("53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79",
                                puzzle, &error))
        << error;
    view->enterNewPuzzle(puzzle);
    settle();
    ASSERT_EQ(g_board[2][0].code, 0);
    view->toggleNoteAt(2, 0, 9);
    view->setPalette(paletteOf(true));
    for (unsigned command : {ID_CONTRAST_OFF, ID_CONTRAST_ON, ID_CONTRAST_FOLLOW}) {
        SCOPED_TRACE(command);
        view->OnCmdMsg(command);
        view->repaint();
        const QImage shown = view->composeShown(view->screen().image());
        // Note 9 stands in the cell's bottom right slot; the rest is ground.
        const QRect cell(layout::cellX(2) + 2, layout::cellY(0) + 2, 24, 24);
        const auto colours = byCount(shown, cell);
        ASSERT_EQ(colours.size(), 2u);
        const double r = contrast(colours[0].first, colours[1].first);
        EXPECT_GE(r, 4.5) << hex(colours[1].first) << " on " << hex(colours[0].first);
    }
}

// The same-digit tint shows on every look: a lit answer's cell differs from
// an unlit one's, and a lit note reads at 4.5:1 or better on its tinted slot.
TEST_F(ContrastView, TheSameDigitTintShowsOnEveryLook)
{
    PuzzleLine puzzle;
    std::string error;
    ASSERT_TRUE(parsePuzzleLine("53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79",
                                puzzle, &error))
        << error;
    view->enterNewPuzzle(puzzle);
    settle();
    // Answers 4 at (2, 0) and 6 at (3, 0) (4 lit, 6 not), a note 4 at (5, 0).
    for (const auto& [col, digit] : {std::pair{2, 4}, std::pair{3, 6}}) {
        view->OnLButtonDown(QPoint(layout::digitBarX(9) + 10, layout::digitTileY(digit) + 10));
        view->OnLButtonUp();
        view->OnLButtonDown(QPoint(layout::cellX(col) + 10, layout::cellY(0) + 10));
        view->OnLButtonUp();
    }
    ASSERT_EQ(g_board[2][0].code, ANSWER_BASE + 4);
    view->toggleNoteAt(5, 0, 4);
    view->OnLButtonDown(QPoint(layout::digitBarX(9) + 10, layout::digitTileY(4) + 10));
    view->OnLButtonUp();
    view->setSameDigitTint(true);
    view->setPalette(paletteOf(true));
    for (unsigned command : {ID_CONTRAST_OFF, ID_CONTRAST_ON, ID_CONTRAST_FOLLOW}) {
        SCOPED_TRACE(command);
        view->OnCmdMsg(command);
        view->repaint();
        const QImage shown = view->composeShown(view->screen().image());
        const auto face = [&](int col) {
            return byCount(shown, QRect(layout::cellX(col) + 2, layout::cellY(0) + 2, 24, 24))[0].first;
        };
        EXPECT_NE(face(2), face(3)) << "lit " << hex(face(2)) << ", unlit " << hex(face(3));
        // Note 4 stands in the middle row's first slot.
        const QRect slot = CDolkamineView::noteSlot(layout::cellX(5), layout::cellY(0), 4, 9);
        const auto colours = byCount(shown, slot);
        ASSERT_GE(colours.size(), 2u);
        EXPECT_GE(contrast(colours[0].first, colours[1].first), 4.5)
            << hex(colours[1].first) << " on " << hex(colours[0].first);
    }
}

}  // namespace
