// SPDX-License-Identifier: MIT
// Draws the board window's sprite sheet (216 x 488), its two high-contrast
// sheets of the same layout (light and dark) and the two icons, and writes
// them as 4-bit BMP files with the 16-colour VGA palette. Run by hand
// after changing the artwork; its output is committed in res/:
//
//     dolkamine-spritegen res/ [preview-dir]
//
// Everything is drawn without smoothing in palette colours only, so the
// quantisation at the end changes nothing; it is kept as a guard.
#include "paint/pixelfont.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <array>
#include <cstdio>
#include <cstdint>
#include <vector>

namespace {

// The standard 16-colour VGA palette, in its usual index order.
const std::array<QRgb, 16> VGA = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

const QColor BLACK(0, 0, 0), WHITE(255, 255, 255), TEAL(0, 128, 128), BLUE(0, 0, 255), NAVY(0, 0, 128),
    GREEN(0, 128, 0), LIME(0, 255, 0), RED(255, 0, 0), MAROON(128, 0, 0), YELLOW(255, 255, 0), OLIVE(128, 128, 0),
    CYAN(0, 255, 255), GRAY(128, 128, 128), SILVER(192, 192, 192);

int nearestVga(QRgb c)
{
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < 16; ++i) {
        const long dr = qRed(c) - qRed(VGA[i]), dg = qGreen(c) - qGreen(VGA[i]), db = qBlue(c) - qBlue(VGA[i]);
        const long d = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    return best;
}

void put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Quantises to the VGA palette and writes a 4-bit BMP (bottom-up rows, each
// padded to 4 bytes). Returns the number of pixels that were not exactly a
// palette colour.
int writeBmp4(const QImage& src, const QString& path)
{
    const QImage img = src.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const int rowBytes = ((w + 1) / 2 + 3) / 4 * 4;
    const uint32_t offBits = 14 + 40 + 16 * 4;
    const uint32_t size = offBits + static_cast<uint32_t>(rowBytes * h);
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    put32(b, size);
    put32(b, 0);
    put32(b, offBits);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(w));
    put32(b, static_cast<uint32_t>(h));
    put16(b, 1);
    put16(b, 4);
    put32(b, 0);  // no compression
    put32(b, static_cast<uint32_t>(rowBytes * h));
    put32(b, 3780);  // 96 dpi
    put32(b, 3780);
    put32(b, 16);
    put32(b, 16);
    for (QRgb c : VGA) {
        b.push_back(static_cast<uint8_t>(qBlue(c)));
        b.push_back(static_cast<uint8_t>(qGreen(c)));
        b.push_back(static_cast<uint8_t>(qRed(c)));
        b.push_back(0);
    }
    int inexact = 0;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(static_cast<size_t>(rowBytes), 0);
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const int idx = nearestVga(line[x]);
            if ((VGA[idx] & 0xffffff) != (line[x] & 0xffffff))
                ++inexact;
            row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>((x % 2 == 0) ? idx << 4 : idx);
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char*>(b.data()),
                                                 static_cast<qint64>(b.size())) != static_cast<qint64>(b.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return -1;
    }
    return inexact;
}

// ---------------------------------------------------------------- small pixel font

// 5 x 7 figures for the pencil marks (shared with the notes over the board).
const auto& SMALL = pixelfont::FIGURES_5X7;

// 3 x 7 figures: the second figure of a condensed two-figure number.
const char* const NARROW[10][7] = {
    {"###", "#.#", "#.#", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"},
    {"###", "..#", "..#", "###", "#..", "#..", "###"}, {"###", "..#", "..#", "###", "..#", "..#", "###"},
    {"#.#", "#.#", "#.#", "###", "..#", "..#", "..#"}, {"###", "#..", "#..", "###", "..#", "..#", "###"},
    {"###", "#..", "#..", "###", "#.#", "#.#", "###"}, {"###", "..#", "..#", ".#.", ".#.", ".#.", ".#."},
    {"###", "#.#", "#.#", "###", "#.#", "#.#", "###"}, {"###", "#.#", "#.#", "###", "..#", "..#", "###"},
};

void plot(QImage& img, int x, int y, const QColor& c)
{
    if (img.rect().contains(x, y))
        img.setPixel(x, y, c.rgb());
}

void drawPattern(QImage& img, int x, int y, const char* const rows[7], int width, const QColor& c)
{
    for (int r = 0; r < 7; ++r)
        for (int i = 0; i < width; ++i)
            if (rows[r][i] == '#')
                plot(img, x + i, y + r, c);
}

// Number 1 .. 16 in a 5 x 7 field; 10 .. 16 as a one-pixel 1, a gap and a
// 3-pixel second figure.
void drawSmallNumber(QImage& img, int x, int y, int n, const QColor& c)
{
    if (n < 10) {
        drawPattern(img, x, y, SMALL[n], 5, c);
        return;
    }
    for (int r = 0; r < 7; ++r)
        plot(img, x, y + r, c);
    drawPattern(img, x + 2, y, NARROW[n - 10], 3, c);
}

// ---------------------------------------------------------------- glyphs from fonts

QString g_figureFamily;    // bold figures
QString g_japaneseFamily;  // IPA Gothic

QString loadFont(const QString& file, const QString& fallback)
{
    const int id = QFontDatabase::addApplicationFont(file);
    if (id >= 0) {
        const QStringList fams = QFontDatabase::applicationFontFamilies(id);
        if (!fams.isEmpty())
            return fams.first();
    }
    std::fprintf(stderr, "note: %s not found, using the family %s\n", qPrintable(file), qPrintable(fallback));
    return fallback;
}

// A one-bit coverage mask of `path` filled into a w x h box: the path is
// scaled to fill the box exactly (its ink bounds onto the box), rendered
// smoothly at 8x and thresholded, which keeps strokes even at small sizes.
QImage inkMask(const QPainterPath& path, int w, int h, double threshold = 0.5)
{
    const int s = 8;
    QImage big(w * s, h * s, QImage::Format_Grayscale8);
    big.fill(0);
    const QRectF b = path.boundingRect();
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing, true);
    QTransform t;
    t.scale(w * s / b.width(), h * s / b.height());
    t.translate(-b.left(), -b.top());
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(t.map(path));
    p.end();
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int yy = 0; yy < s; ++yy) {
                const uchar* line = big.constScanLine(y * s + yy);
                for (int xx = 0; xx < s; ++xx)
                    sum += line[x * s + xx];
            }
            if (sum >= threshold * 255 * s * s)
                mask.setPixel(x, y, 0xffffffffu);
        }
    return mask;
}

QPainterPath textPath(const QString& text, const QString& family, int pixelSize, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    QPainterPath path;
    path.addText(0, 0, f, text);
    return path;
}

void stamp(QImage& img, const QImage& mask, int x, int y, const QColor& c)
{
    for (int yy = 0; yy < mask.height(); ++yy)
        for (int xx = 0; xx < mask.width(); ++xx)
            if (qGray(mask.pixel(xx, yy)) > 127)
                plot(img, x + xx, y + yy, c);
}

// Japanese text drawn at its natural size without smoothing, optionally
// thickened by one pixel to the right (our bold for captions).
int drawJapanese(QImage& img, int x, int baseline, const QString& text, int pixelSize, const QColor& c, bool thick)
{
    QFont f(g_japaneseFamily);
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(c);
    p.drawText(x, baseline, text);
    if (thick)
        p.drawText(x + 1, baseline, text);
    const int advance = p.fontMetrics().horizontalAdvance(text);
    return advance + (thick ? 1 : 0);
}

int japaneseWidth(const QString& text, int pixelSize, bool thick)
{
    QFont f(g_japaneseFamily);
    f.setPixelSize(pixelSize);
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    p.setFont(f);
    return p.fontMetrics().horizontalAdvance(text) + (thick ? 1 : 0);
}

// ---------------------------------------------------------------- sheet parts

constexpr int FIG_W = 13, FIG_H = 20;  // one figure
constexpr int PAIR_FIG_W = 12;         // the second of two condensed figures

void drawTile(QImage& img, int x, int y, const QColor& face, const QColor& border = BLACK)
{
    QPainter p(&img);
    p.fillRect(x, y, 28, 28, border);
    p.fillRect(x + 1, y + 1, 26, 26, face);
}

// The bold figures, each scaled to its box.
std::array<QImage, 10> g_figure;
std::array<QImage, 10> g_narrowFigure;

void makeFigures()
{
    for (int d = 0; d < 10; ++d) {
        const QPainterPath path = textPath(QString::number(d), g_figureFamily, 200, true);
        // A 1 keeps its own narrow ink rather than being stretched to full width.
        const int w = (d == 1) ? 8 : FIG_W;
        const int nw = (d == 1) ? 8 : PAIR_FIG_W;  // with a 2-pixel gap: 22 wide
        g_figure[static_cast<size_t>(d)] = inkMask(path, w, FIG_H);
        g_narrowFigure[static_cast<size_t>(d)] = inkMask(path, nw, FIG_H);
    }
}

// lift raises the figure from the tile's middle (room for an underline).
void drawDigitTile(QImage& img, int x, int y, int k, const QColor& face, const QColor& ink,
                   const QColor& border = BLACK, int lift = 0)
{
    drawTile(img, x, y, face, border);
    const int top = y + (28 - FIG_H) / 2 - lift;
    if (k < 10) {
        const QImage& m = g_figure[static_cast<size_t>(k)];
        stamp(img, m, x + (28 - m.width() + 1) / 2, top, ink);
        return;
    }
    const QImage& a = g_narrowFigure[1];
    const QImage& b = g_narrowFigure[static_cast<size_t>(k - 10)];
    const int total = a.width() + 2 + b.width();
    const int left = x + (28 - total + 1) / 2;
    stamp(img, a, left, top, ink);
    stamp(img, b, left + a.width() + 2, top, ink);
}

// A rounded bar with teal corners, a white highlight along its upper left
// edge and a shade along its lower right edge.
void drawButtonFace(QImage& img, int x, int y, int w, int h, const QColor& face, const QColor& shade,
                    const QColor& corner)
{
    QImage mask(w, h, QImage::Format_Grayscale8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRect(0, 0, w, h), 7, 7);
    }
    auto in = [&](int xx, int yy) { return xx >= 0 && yy >= 0 && xx < w && yy < h && qGray(mask.pixel(xx, yy)) > 127; };
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            QColor c = corner;
            if (in(xx, yy)) {
                c = face;
                if (!in(xx + 1, yy) || !in(xx, yy + 1) || !in(xx + 2, yy) || !in(xx, yy + 2))
                    c = shade;
                else if (!in(xx - 1, yy) || !in(xx, yy - 1) || !in(xx - 2, yy) || !in(xx, yy - 2))
                    c = WHITE;
            }
            plot(img, x + xx, y + yy, c);
        }
}

struct CaptionPart {
    QString text;
    int size;
};

void drawCaption(QImage& img, int x, int y, int w, int h, const std::vector<CaptionPart>& parts, const QColor& c)
{
    int total = 0;
    int maxSize = 0;
    for (const auto& part : parts) {
        total += japaneseWidth(part.text, part.size, true);
        maxSize = std::max(maxSize, part.size);
    }
    // The baseline sits so the largest characters are centred vertically.
    const int baseline = y + (h + maxSize) / 2 - 2;
    int cx = x + (w - total) / 2;
    for (const auto& part : parts)
        cx += drawJapanese(img, cx, baseline, part.text, part.size, c, true);
}

void drawButton(QImage& img, int y, const QColor& face, const QColor& shade, const std::vector<CaptionPart>& caption,
                const QColor& ink, const QColor& corner = TEAL)
{
    drawButtonFace(img, 84, y, 101, 35, face, shade, corner);
    drawCaption(img, 84, y, 101, 35, caption, ink);
}

// A yellow question mark in a 16 x 18 box.
void drawQuestionMark(QImage& img, int x, int y)
{
    static const char* const rows[] = {
        "...######...", "..########..", ".###....###.", ".###....###.", "........###.", ".......###..", "......###...",
        ".....###....", ".....###....", ".....###....", "............", ".....###....", ".....###....",
    };
    for (int r = 0; r < 13; ++r)
        for (int i = 0; i < 12; ++i)
            if (rows[r][i] == '#')
                plot(img, x + i, y + r, YELLOW);
}

// A red pencil lying from bottom-left to top-right, with a bare tip.
void drawPencil(QImage& img, int x, int y)
{
    static const char* const rows[] = {
        "..........OK.", ".........ORRK", "........RRRR.", ".......RRRR..", "......RRRR...", ".....RRRR....",
        "....RRRR.....", "...RRRR......", "..WWRR.......", "..WWW........", ".KW..........", ".K...........",
    };
    for (int r = 0; r < 12; ++r)
        for (int i = 0; i < 13; ++i) {
            const char ch = rows[r][i];
            if (ch == 'R')
                plot(img, x + i, y + r, RED);
            else if (ch == 'O')
                plot(img, x + i, y + r, MAROON);
            else if (ch == 'W')
                plot(img, x + i, y + r, SILVER);
            else if (ch == 'K')
                plot(img, x + i, y + r, BLACK);
        }
}

void drawLabel(QImage& img, int y, int icon, const QString& text, const QColor& fill = TEAL, const QColor& ink = WHITE)
{
    QPainter(&img).fillRect(84, y, 101, 22, fill);
    int textX = 84 + 4;
    if (icon == 1) {
        drawQuestionMark(img, 86, y + 5);
        textX = 84 + 18;
    } else if (icon == 2) {
        drawPencil(img, 86, y + 5);
        textX = 84 + 18;
    }
    if (text.isEmpty())
        return;
    const int w = japaneseWidth(text, 14, true);
    const int avail = 84 + 101 - textX;
    drawJapanese(img, textX + (avail - w) / 2, y + 17, text, 14, ink, true);
}

QImage makeSheet()
{
    QImage img(216, 488, QImage::Format_RGB32);
    img.fill(WHITE);

    // Digit tiles: givens, answers, the selected digit; tile 17 empty.
    for (int k = 1; k <= 17; ++k) {
        const int y = 27 * (k - 1);
        if (k == 17) {
            drawTile(img, 0, y, WHITE);
            drawTile(img, 28, y, WHITE);
            drawTile(img, 56, y, WHITE);
            continue;
        }
        drawDigitTile(img, 0, y, k, WHITE, BLUE);
        drawDigitTile(img, 28, y, k, WHITE, GREEN);
        drawDigitTile(img, 56, y, k, CYAN, RED);
    }

    // Pencil marks: each number in its own 5 x 7 field.
    for (int k = 1; k <= 16; ++k) {
        const int y = 27 * (k - 1);
        drawTile(img, 186, y, WHITE);
        int fx, fy;
        QColor c;
        if (k <= 12) {
            fx = 1 + 7 * ((k - 1) % 4);
            fy = 1 + 9 * ((k - 1) / 4);
            c = RED;
        } else {
            fx = ((k - 13) % 2 == 0) ? 5 : 18;
            fy = ((k - 13) / 2 == 0) ? 6 : 15;
            c = BLUE;
        }
        drawSmallNumber(img, 186 + fx, y + fy, k, c);
    }

    // Buttons.
    drawButton(img, 0, BLUE, NAVY, {{QStringLiteral("解答"), 16}, {QStringLiteral("モードへ"), 12}}, WHITE);
    drawButton(img, 35, BLUE, NAVY, {{QStringLiteral("作成"), 16}, {QStringLiteral("モードへ"), 12}}, WHITE);
    drawButton(img, 70, LIME, GREEN, {{QStringLiteral("最初に戻る"), 15}}, RED);
    drawButton(img, 105, RED, MAROON, {{QStringLiteral("全クリア"), 16}}, WHITE);
    drawButton(img, 140, LIME, GREEN, {{QStringLiteral("1つ戻る"), 16}}, BLACK);
    drawButton(img, 175, YELLOW, OLIVE, {{QStringLiteral("自動解答"), 16}}, BLUE);

    // Labels.
    drawLabel(img, 211, 1, QStringLiteral("作成モード"));
    drawLabel(img, 234, 2, QStringLiteral("解答モード"));
    drawLabel(img, 258, 0, QStringLiteral("対角線あり"));
    drawLabel(img, 282, 0, QString());

    // Separators, never copied.
    {
        QPainter p(&img);
        for (int y : {210, 233, 256, 257, 280, 281, 304})
            p.fillRect(84, y, 101, 1, BLACK);
        p.fillRect(185, 0, 1, 460, BLACK);
    }

    // Title banner.
    QPainter(&img).fillRect(1, 461, 193, 21, TEAL);
    const QString title = QStringLiteral("簡易ドルカミーネ");
    const int tw = japaneseWidth(title, 18, true);
    drawJapanese(img, 1 + (193 - tw) / 2, 461 + 17, title, 18, WHITE, true);
    return img;
}

// The high-contrast sheets: the same images in the same places, each text
// and figure at least 4.5:1 against what lies behind it and every board
// figure at least 7:1 (the contrast test checks the committed files). The
// givens differ from the answers by more than their hue: a given fills its
// tile (white on black within a white ring in the light look, black on
// silver in the dark one),
// while an answer stands on the board's own ground with a bar under it. The selected digit has a thick black frame as
// well as its fill. The light sheet keeps white cells, so the candidates are ANDed onto them as usual; the dark one has
// black cells, and its candidates, light on black, are ORed onto them.
QImage makeContrastSheet(bool dark)
{
    const QColor ground = dark ? BLACK : WHITE;  // the window and the empty cells
    const QColor border = dark ? GRAY : BLACK;   // tile borders, the thin grid
    const QColor answerInk = dark ? YELLOW : NAVY;
    QImage img(216, 488, QImage::Format_RGB32);
    img.fill(WHITE);

    for (int k = 1; k <= 17; ++k) {
        const int y = 27 * (k - 1);
        if (k == 17) {
            for (int x : {0, 28, 56})
                drawTile(img, x, y, ground, border);
            continue;
        }
        drawDigitTile(img, 0, y, k, dark ? SILVER : BLACK, dark ? BLACK : WHITE, border);
        if (!dark) {
            // A white ring inside the border keeps two black givens side by
            // side apart: the thin grid line between them shows.
            QPainter p(&img);
            p.setPen(WHITE);
            p.setBrush(Qt::NoBrush);
            p.drawRect(1, y + 1, 25, 25);
        }
        // The answer one pixel higher, a gap, and its bar on rows 24 and 25.
        drawDigitTile(img, 28, y, k, ground, answerInk, border, 1);
        QPainter(&img).fillRect(28 + 5, y + 24, 18, 2, answerInk);
        drawDigitTile(img, 56, y, k, dark ? CYAN : YELLOW, BLACK, border);
        QPainter p(&img);
        p.fillRect(56 + 1, y + 1, 26, 2, BLACK);
        p.fillRect(56 + 1, y + 25, 26, 2, BLACK);
        p.fillRect(56 + 1, y + 1, 2, 26, BLACK);
        p.fillRect(56 + 25, y + 1, 2, 26, BLACK);
    }

    for (int k = 1; k <= 16; ++k) {
        const int y = 27 * (k - 1);
        drawTile(img, 186, y, ground, border);
        int fx, fy;
        QColor c;
        if (k <= 12) {
            fx = 1 + 7 * ((k - 1) % 4);
            fy = 1 + 9 * ((k - 1) / 4);
            c = dark ? YELLOW : MAROON;
        } else {
            fx = ((k - 13) % 2 == 0) ? 5 : 18;
            fy = ((k - 13) / 2 == 0) ? 6 : 15;
            c = dark ? CYAN : NAVY;
        }
        drawSmallNumber(img, 186 + fx, y + fy, k, c);
    }

    drawButton(img, 0, BLUE, NAVY, {{QStringLiteral("解答"), 16}, {QStringLiteral("モードへ"), 12}}, WHITE, ground);
    drawButton(img, 35, BLUE, NAVY, {{QStringLiteral("作成"), 16}, {QStringLiteral("モードへ"), 12}}, WHITE, ground);
    drawButton(img, 70, LIME, GREEN, {{QStringLiteral("最初に戻る"), 15}}, BLACK, ground);
    drawButton(img, 105, MAROON, BLACK, {{QStringLiteral("全クリア"), 16}}, WHITE, ground);
    drawButton(img, 140, LIME, GREEN, {{QStringLiteral("1つ戻る"), 16}}, BLACK, ground);
    drawButton(img, 175, YELLOW, OLIVE, {{QStringLiteral("自動解答"), 16}}, NAVY, ground);

    drawLabel(img, 211, 1, QStringLiteral("作成モード"), BLACK, WHITE);
    drawLabel(img, 234, 2, QStringLiteral("解答モード"), BLACK, WHITE);
    drawLabel(img, 258, 0, QStringLiteral("対角線あり"), BLACK, WHITE);
    drawLabel(img, 282, 0, QString(), ground, WHITE);

    {
        QPainter p(&img);
        for (int y : {210, 233, 256, 257, 280, 281, 304})
            p.fillRect(84, y, 101, 1, BLACK);
        p.fillRect(185, 0, 1, 460, BLACK);
    }

    QPainter(&img).fillRect(1, 461, 193, 21, NAVY);
    const QString title = QStringLiteral("簡易ドルカミーネ");
    const int tw = japaneseWidth(title, 18, true);
    drawJapanese(img, 1 + (193 - tw) / 2, 461 + 17, title, 18, WHITE, true);
    return img;
}

// Icon 128: a 3 x 3 grid of white squares in thick black lines, with 7 top
// right, 3 middle left and 1 bottom middle, in bold 5 x 6 figures.
QImage makeIcon128()
{
    static const char* const SEVEN[6] = {"#####", "...##", "..##.", "..##.", ".##..", ".##.."};
    static const char* const THREE[6] = {"####.", "...##", ".###.", "...##", "...##", "####."};
    static const char* const ONE[6] = {"..##.", ".###.", "..##.", "..##.", "..##.", ".####"};
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(BLACK);
    QPainter p(&img);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.fillRect(2 + 10 * c, 2 + 10 * r, 8, 8, WHITE);
    p.end();
    auto figure = [&](int c, int r, const char* const rows[6]) {
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x)
                if (rows[y][x] == '#')
                    plot(img, 2 + 10 * c + 1 + x, 2 + 10 * r + 1 + y, BLACK);
    };
    figure(2, 0, SEVEN);
    figure(0, 1, THREE);
    figure(1, 2, ONE);
    return img;
}

// Icon 129: the data file, a sheet with a folded corner and a small board.
QImage makeIcon129()
{
    QImage img(32, 32, QImage::Format_RGB32);
    img.fill(TEAL);
    QPainter p(&img);
    p.fillRect(5, 1, 22, 30, BLACK);
    p.fillRect(6, 2, 20, 28, WHITE);
    // Folded corner.
    for (int i = 0; i < 6; ++i) {
        p.fillRect(26 - 6 + i, 1, 6 - i, 1, TEAL);
        p.fillRect(26 - 6 + i, 1 + i, 1, 1, BLACK);
    }
    p.fillRect(20, 1, 1, 7, BLACK);
    p.fillRect(20, 7, 7, 1, BLACK);
    for (int i = 0; i < 6; ++i)
        p.fillRect(21, 2 + i, i, 1, SILVER);
    // A 3 x 3 board below.
    p.fillRect(8, 11, 16, 16, BLACK);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.fillRect(9 + 5 * c, 12 + 5 * r, 4, 4, (r + c) % 2 ? WHITE : CYAN);
    p.fillRect(10, 13, 2, 2, BLUE);
    p.fillRect(20, 18, 2, 2, RED);
    p.fillRect(15, 23, 2, 2, GREEN);
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: dolkamine-spritegen OUT-DIR [PREVIEW-DIR]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString preview = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    g_figureFamily =
        loadFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), QStringLiteral("DejaVu Sans"));
    g_japaneseFamily =
        loadFont(QStringLiteral("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"), QStringLiteral("IPAGothic"));
    makeFigures();

    struct Item {
        QImage image;
        QString name;
    };
    const Item items[] = {
        {makeSheet(), QStringLiteral("sprites")},
        {makeContrastSheet(false), QStringLiteral("sprites-contrast")},
        {makeContrastSheet(true), QStringLiteral("sprites-contrast-dark")},
        {makeIcon128(), QStringLiteral("icon128")},
        {makeIcon129(), QStringLiteral("icon129")},
    };
    int status = 0;
    for (const Item& item : items) {
        const int inexact = writeBmp4(item.image, out + QLatin1Char('/') + item.name + QStringLiteral(".bmp"));
        if (inexact < 0)
            status = 1;
        else if (inexact > 0)
            std::fprintf(stderr, "%s: %d pixels moved to the nearest palette colour\n", qPrintable(item.name), inexact);
        if (!preview.isEmpty()) {
            const QImage back(out + QLatin1Char('/') + item.name + QStringLiteral(".bmp"));
            back.scaled(back.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(preview + QLatin1Char('/') + item.name + QStringLiteral("-x4.png"));
        }
    }
    return status;
}
