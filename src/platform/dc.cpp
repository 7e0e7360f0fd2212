// SPDX-License-Identifier: MIT
#include "platform/dc.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

// Turns device-context style drawing calls into QPainter fills, strokes and text, or into direct
// pixel writes when the target is a QImage. The target comes from an image, another paint device,
// an already active painter or a selected bitmap. Drawing goes through painter(), which begins a
// QPainter on demand and gives it the stored clip and mapping. Bitmap copies onto an image in
// plain pixel units first end that painter with suspendPainter(), and the next drawing call starts
// a new one. Pens, brushes, fonts and bitmaps are held as plain pointers, so a selected object
// must outlive its selection.
QColor toQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QString bitmapResourcePath(int id) { return QStringLiteral(":/bitmap/%1").arg(id); }

namespace {

// The objects a fresh device context starts with.
CPen* stockPen()
{
    // One pen serves every context and lives until the program ends, so SelectObject can hand it
    // out as the replaced object. Calling CreatePen on it would change the starting pen of all
    // contexts.
    static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    return &pen;
}

CBrush* stockBrush()
{
    static CBrush brush(RGB(255, 255, 255));
    return &brush;
}

// Band of `w` pixels centred on pixel line `c`.
int bandStart(int c, int w) { return c - w / 2; }

// Japanese faces asked for by name, and what stands in for them here.
QString fallbackFace(const QString& face)
{
    // An installed face is used as asked. Otherwise the name only decides between the Mincho and
    // Gothic candidates; an empty or unknown name counts as Gothic. If no candidate is installed
    // either, the name goes back unchanged and Qt does its own matching.
    const QStringList families = QFontDatabase::families();
    if (!face.isEmpty() && families.contains(face))
        return face;
    const bool mincho =
        face.contains(QStringLiteral("明朝")) || face.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive);
    const QStringList candidates = mincho ? QStringList{QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho")}
                                          : QStringList{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")};
    for (const QString& c : candidates)
        if (families.contains(c))
            return c;
    return face;
}

}  // namespace

// ---------------------------------------------------------------- objects

bool CPen::CreatePen(int style, int width, COLORREF color)
{
    style_ = style;
    // A width of 0 or less becomes 1, so the bands computed from it are never empty and Qt never
    // gets width 0, which it treats as a cosmetic pen.
    width_ = std::max(1, width);
    color_ = color;
    return true;
}

bool CBrush::CreateSolidBrush(COLORREF color)
{
    null_ = false;
    color_ = color;
    return true;
}

CBrush* CBrush::nullBrush()
{
    static CBrush brush;
    // Set again on each call because CreateSolidBrush on this shared object would clear the flag.
    brush.null_ = true;
    return &brush;
}

bool CFont::CreateFont(int height, int weight, bool italic, const QString& face)
{
    height_ = height;
    weight_ = weight;
    italic_ = italic;
    face_ = face;
    return true;
}

bool CBitmap::LoadBitmap(int id) { return LoadBitmap(bitmapResourcePath(id)); }

// On failure the previous image is kept. On success the pixels become 32-bit RGB, the layout
// BitBlt reads and writes as QRgb scan lines.
bool CBitmap::LoadBitmap(const QString& path)
{
    QImage loaded(path);
    if (loaded.isNull())
        return false;
    image_ = loaded.convertToFormat(QImage::Format_RGB32);
    return true;
}

// A size of zero or less is refused and leaves the old image in place. The fill is needed because
// a new QImage holds undefined pixels.
bool CBitmap::CreateBitmap(int width, int height, COLORREF fill)
{
    if (width <= 0 || height <= 0)
        return false;
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(toQColor(fill));
    return true;
}

// ---------------------------------------------------------------- device context

CDC::CDC() : pen_(stockPen()), brush_(stockBrush()) { memory_ = true; }

CDC::CDC(QImage* image) : image_(image), pen_(stockPen()), brush_(stockBrush()) {}

CDC::CDC(QPaintDevice* device) : pen_(stockPen()), brush_(stockBrush())
{
    // A QImage passed by its base class is recognised here, so it still gets the exact pixel
    // copies of BitBlt instead of the painter route.
    if (device && device->devType() == QInternal::Image)
        image_ = static_cast<QImage*>(device);
    else
        device_ = device;
}

CDC::CDC(QPainter* painter) : pen_(stockPen()), brush_(stockBrush())
{
    external_ = painter;
    if (external_) {
        device_ = external_->device();
        // Paired with the restore() in the destructor, so the painter must be active now and still
        // exist when this context ends. The transform is kept in base_ because mapping() builds on
        // it.
        external_->save();
        base_ = external_->worldTransform();
        external_->setRenderHint(QPainter::Antialiasing, false);
        external_->setRenderHint(QPainter::TextAntialiasing, false);
        external_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

CDC::~CDC()
{
    suspendPainter();
    if (external_)
        external_->restore();
}

bool CDC::CreateCompatibleDC(CDC*)
{
    // The painter may be open on the old target, so it ends before the pointers are dropped. The
    // argument is not used; targetImage() stays null until a bitmap is selected.
    suspendPainter();
    image_ = nullptr;
    device_ = nullptr;
    memory_ = true;
    bitmap_ = nullptr;
    return true;
}

void CDC::DeleteDC()
{
    // Ending the painter releases the bitmap, which may then be destroyed or selected elsewhere.
    // The pen, brush, font and modes stay as they were.
    suspendPainter();
    bitmap_ = nullptr;
}

QImage* CDC::targetImage() const
{
    // Null for a memory context without a bitmap, for a printer-like device and for a painter
    // handed in, even if that painter draws on an image. BitBlt relies on this to choose its
    // route.
    if (memory_)
        return bitmap_ ? &bitmap_->image() : nullptr;
    return image_;
}

// Pixel-exact copies need an image target and plain pixel units.
bool CDC::exactImageTarget() const { return targetImage() != nullptr && mapMode_ == MM_TEXT; }

QPainter* CDC::painter()
{
    if (external_)
        return external_;
    if (painter_)
        return painter_.get();
    // An image target goes before device_. With neither, or when begin() fails, the result is null
    // and nothing is stored, so the next call tries again; callers must check for null.
    QPaintDevice* dev = targetImage() ? static_cast<QPaintDevice*>(targetImage()) : device_;
    if (!dev)
        return nullptr;
    auto p = std::make_unique<QPainter>();
    if (!p->begin(dev))
        return nullptr;
    // The hints end with each painter, so they are set anew on every begin.
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, false);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_ = std::move(p);
    applyClip(painter_.get());
    painter_->setWorldTransform(mapping());
    return painter_.get();
}

// Ends the painter so the image can be written directly; the next drawing
// call begins a new one with the same state.
void CDC::suspendPainter()
{
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

// The clip is in device pixels: it is set with no transform in force (the
// painter keeps it in device terms whatever the mapping later).
void CDC::applyClip(QPainter* p) const
{
    if (!p)
        return;
    const QTransform t = p->worldTransform();
    p->setWorldTransform(base_);
    if (clipped_)
        p->setClipRegion(clip_);
    else
        p->setClipping(false);
    p->setWorldTransform(t);
}

void CDC::setClipRegion(const QRegion& region)
{
    // The region is stored even when no painter is active; painter() applies it when it begins
    // one.
    clipped_ = true;
    clip_ = region;
    applyClip(activePainter());
}

void CDC::clearClipRegion()
{
    clipped_ = false;
    clip_ = QRegion();
    applyClip(activePainter());
}

CPen* CDC::SelectObject(CPen* pen)
{
    CPen* old = pen_;
    // Null selects the stock object, so pen_ is never null and the drawing methods use it
    // unchecked. The brush works the same way; a null font is kept and means defaultFont().
    pen_ = pen ? pen : stockPen();
    return old;
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    CBrush* old = brush_;
    brush_ = brush ? brush : stockBrush();
    return old;
}

CFont* CDC::SelectObject(CFont* font)
{
    CFont* old = font_;
    font_ = font;
    return old;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!memory_)
        return nullptr;
    // The painter is bound to the old bitmap's image and has to end before the target changes.
    suspendPainter();
    if (!stockBitmap_) {
        stockBitmap_ = std::make_unique<CBitmap>();
        stockBitmap_->CreateBitmap(1, 1);
    }
    // The first selection returns a 1 by 1 stock bitmap, so the usual "select the old one back"
    // works. Selecting that one, or null, leaves the context without a target.
    CBitmap* old = bitmap_ ? bitmap_ : stockBitmap_.get();
    bitmap_ = (bitmap == stockBitmap_.get()) ? nullptr : bitmap;
    return old;
}

int CDC::SetBkMode(int mode)
{
    int old = bkMode_;
    bkMode_ = mode;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color)
{
    COLORREF old = bkColor_;
    bkColor_ = color;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color)
{
    COLORREF old = textColor_;
    textColor_ = color;
    return old;
}

double CDC::scaleX() const
{
    if (mapMode_ != MM_LOMETRIC)
        return 1.0;
    const QPaintDevice* dev = targetImage() ? static_cast<const QPaintDevice*>(targetImage()) : device_;
    // An inch is 254 tenths of a millimetre: at 96 dpi one unit is about 0.378 pixels, at 254 dpi
    // exactly one.
    return dev ? dev->logicalDpiX() / 254.0 : 1.0;
}

double CDC::scaleY() const
{
    if (mapMode_ != MM_LOMETRIC)
        return 1.0;
    const QPaintDevice* dev = targetImage() ? static_cast<const QPaintDevice*>(targetImage()) : device_;
    return dev ? dev->logicalDpiY() / 254.0 : 1.0;
}

QTransform CDC::mapping() const
{
    // The own scale applies first, then the external painter's transform. The negative y scale
    // makes y grow upwards from the top edge, so at 254 dpi (100, -50) lands on pixel (100, 50)
    // and points on the page have negative y.
    const QTransform own = (mapMode_ == MM_LOMETRIC) ? QTransform::fromScale(scaleX(), -scaleY()) : QTransform();
    return own * base_;
}

int CDC::SetMapMode(int mode)
{
    int old = mapMode_;
    // Other modes are ignored, and the current mode is still returned. An active painter gets the
    // new transform at once; otherwise painter() sets it on begin.
    if (mode == MM_TEXT || mode == MM_LOMETRIC) {
        mapMode_ = mode;
        if (QPainter* p = activePainter())
            p->setWorldTransform(mapping());
    }
    return old;
}

// Fills a rectangle given in logical units (left/top inclusive, width and
// height as in QRectF) under the current mapping.
void CDC::fillLogical(const QRectF& r, const QColor& c)
{
    QPainter* p = painter();
    // Empty and reversed rectangles draw nothing. Rectangle() swaps its edges beforehand,
    // FillSolidRect() does not.
    if (!p || r.width() <= 0 || r.height() <= 0)
        return;
    if (mapMode_ == MM_TEXT && base_.isIdentity())
        p->fillRect(r.toRect(), c);
    else
        p->fillRect(r, c);
}

void CDC::FillSolidRect(int left, int top, int right, int bottom, COLORREF color)
{
    fillLogical(QRectF(left, top, right - left, bottom - top), toQColor(color));
}

QPoint CDC::MoveTo(int x, int y)
{
    QPoint old = pos_;
    pos_ = QPoint(x, y);
    return old;
}

void CDC::strokeLine(int x1, int y1, int x2, int y2)
{
    if (pen_->style() == PS_NULL)
        return;
    const int w = pen_->width();
    const QColor c = toQColor(pen_->color());
    if (y1 == y2 || x1 == x2) {
        // A line without length draws nothing with a 1-unit pen. A wider pen leaves a square:
        // width 3 at (5, 5) fills 4 to 6 both ways.
        if (x1 == x2 && y1 == y2 && w <= 1)
            return;
        if (w <= 1) {
            // 1-unit pen: the end point is not drawn.
            if (y1 == y2) {
                const int a = std::min(x1, x2), b = std::max(x1, x2);
                // Drawn backwards, the range shifts by one so that the start is covered and the
                // end is not: from 5 to 2 gives from = 3 and length 3, pixels 3 to 5.
                const int from = (x1 < x2) ? a : a + 1;
                fillLogical(QRectF(from, y1, b - a, 1), c);
            } else {
                const int a = std::min(y1, y2), b = std::max(y1, y2);
                const int from = (y1 < y2) ? a : a + 1;
                fillLogical(QRectF(x1, from, 1, b - a), c);
            }
            return;
        }
        // Example with width 3 from (2, 10) to (8, 10): left = 1, right = 10, top = 9, bottom =
        // 12, so columns 1 to 9 and rows 9 to 11 are filled.
        const int left = bandStart(std::min(x1, x2), w);
        const int right = bandStart(std::max(x1, x2), w) + w;  // exclusive
        const int top = bandStart(std::min(y1, y2), w);
        const int bottom = bandStart(std::max(y1, y2), w) + w;
        fillLogical(QRectF(left, top, right - left, bottom - top), c);
        return;
    }
    QPainter* p = painter();
    if (!p)
        return;
    QPen qp(c);
    qp.setWidth(w);
    qp.setCapStyle(Qt::SquareCap);
    qp.setJoinStyle(Qt::MiterJoin);
    p->setPen(qp);
    p->drawLine(x1, y1, x2, y2);
}

bool CDC::LineTo(int x, int y)
{
    strokeLine(pos_.x(), pos_.y(), x, y);
    // The position moves even if nothing was drawn. In a chain of calls the end point left out by
    // one line is the first point of the next.
    pos_ = QPoint(x, y);
    return true;
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    // The inside is filled first because the outline bands lie partly on it.
    if (!brush_->isNull())
        fillLogical(QRectF(left, top, right - left, bottom - top), toQColor(brush_->color()));
    if (pen_->style() == PS_NULL)
        return true;
    // The outline runs on the outermost pixels of the area (l, r - 1, t,
    // b - 1), each edge a band of the pen's width centred on it as a line is.
    const int w = pen_->width();
    const QColor c = toQColor(pen_->color());
    // With left = 0, right = 10 and width 2, l0 = -1 and r0 = 10: the outline spans columns -1 to
    // 9, and its right edge is columns 8 and 9.
    const int l0 = bandStart(left, w), r0 = bandStart(right - 1, w) + w;  // exclusive
    const int t0 = bandStart(top, w), b0 = bandStart(bottom - 1, w) + w;
    fillLogical(QRectF(l0, t0, r0 - l0, w), c);                        // top edge
    fillLogical(QRectF(l0, bandStart(bottom - 1, w), r0 - l0, w), c);  // bottom edge
    fillLogical(QRectF(l0, t0, w, b0 - t0), c);                        // left edge
    fillLogical(QRectF(bandStart(right - 1, w), t0, w, b0 - t0), c);   // right edge
    return true;
}

bool CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (pen_->style() == PS_NULL)
        return true;
    QPainter* p = painter();
    if (!p)
        return false;
    const int w = pen_->width();
    // The stroke's centre line runs half a pen inside the bounding rectangle.
    const QRectF path(left + w / 2.0, top + w / 2.0, (right - left) - w, (bottom - top) - w);
    QPen qp(toQColor(pen_->color()));
    qp.setWidth(w);
    qp.setCapStyle(Qt::FlatCap);
    p->setPen(qp);
    p->setBrush(Qt::NoBrush);
    if (xStart == xEnd && yStart == yEnd) {
        p->drawEllipse(path);
        return true;
    }
    // Angles are measured on the screen, y downwards; Qt counts them
    // counter-clockwise in 1/16 degree with y upwards.
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double sign = (mapMode_ == MM_LOMETRIC) ? 1.0 : -1.0;
    auto angle = [&](int x, int y) {
        double a = std::atan2(sign * (y - cy), x - cx) * 180.0 / std::numbers::pi;
        // atan2 gives -180 to 180 degrees; negative results are moved into 0 to 360 so that the
        // span can be taken by subtraction.
        return a < 0 ? a + 360.0 : a;
    };
    const double a0 = angle(xStart, yStart);
    double span = angle(xEnd, yEnd) - a0;
    // An arc passing the zero direction would come out negative: from 300 to 30 degrees gives
    // -270, which becomes 90. Different points in the same direction from the centre give 0, and
    // so a full turn.
    if (span <= 0)
        span += 360.0;
    p->drawArc(path, static_cast<int>(std::lround(a0 * 16)), static_cast<int>(std::lround(span * 16)));
    return true;
}

QFont CDC::defaultFont()
{
    // The screen's system font: a Japanese Gothic whose full-width characters
    // are 14 pixels wide and half-width ones 7, drawn without smoothing.
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(14);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    return f;
}

QFont CDC::resolvedFont() const
{
    if (!font_)
        return defaultFont();
    QFont f(fallbackFace(font_->face()));
    // A painter handed in with a scale of its own (a booklet's smaller grid)
    // scales the text with the lines.
    const double baseScale = std::hypot(base_.m12(), base_.m22());
    // A height of 40 units in the 0.1 mm mode at 96 dpi gives 15 pixels. The sign of the height is
    // ignored, and the lower bound of 1 is there because Qt refuses a pixel size of 0.
    const int px = std::max(1, static_cast<int>(std::lround(std::abs(font_->height()) * scaleY() * baseScale)));
    f.setPixelSize(px);
    f.setWeight(font_->weight() >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(font_->italic());
    if (device_ == nullptr)
        f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return f;
}

bool CDC::TextOut(int x, int y, std::string_view utf8)
{
    return TextOut(x, y, QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool CDC::TextOut(int x, int y, const QString& text)
{
    QPainter* p = painter();
    if (!p)
        return false;
    const QFont f = resolvedFont();
    // Text stays upright whatever the mapping: it is laid out in device
    // pixels from the device point of (x, y).
    const QPointF origin = p->worldTransform().map(QPointF(x, y));
    p->save();
    // The font size is already in device pixels, so leaving the transform in force would scale the
    // text twice and, in the 0.1 mm mode, turn it upside down.
    p->setWorldTransform(QTransform());
    p->setFont(f);
    const QFontMetrics fm(f, p->device());
    const int width = fm.horizontalAdvance(text);
    const QPoint o = origin.toPoint();
    if (bkMode_ == OPAQUE)
        p->fillRect(QRect(o.x(), o.y(), width, fm.height()), toQColor(bkColor_));
    p->setPen(toQColor(textColor_));
    p->setBackgroundMode(Qt::TransparentMode);
    // drawText() takes the baseline, so the ascent is added to make y the top of the cell.
    p->drawText(QPoint(o.x(), o.y() + fm.ascent()), text);
    p->restore();
    return true;
}

bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop)
{
    if (!source || width <= 0 || height <= 0)
        return false;
    const QImage* src = source->targetImage();
    if (!src || src->isNull())
        return false;
    // Clip the copy to the source image.
    if (xSrc < 0) {
        // What lies left of the source is cut off and the destination moves along: xSrc = -3, x =
        // 5, width = 10 becomes xSrc = 0, x = 8, width = 7.
        x -= xSrc;
        width += xSrc;
        xSrc = 0;
    }
    if (ySrc < 0) {
        y -= ySrc;
        height += ySrc;
        ySrc = 0;
    }
    width = std::min(width, src->width() - xSrc);
    height = std::min(height, src->height() - ySrc);
    if (width <= 0 || height <= 0)
        return false;
    // The piece is a copy of its own, so a blit within one image reads the old pixels even where
    // the areas overlap.
    const QImage piece = (src->format() == QImage::Format_RGB32 ? *src : src->convertToFormat(QImage::Format_RGB32))
                             .copy(xSrc, ySrc, width, height);

    if (!exactImageTarget()) {
        // Printers and other devices: let the paint engine do the raster op.
        QPainter* p = painter();
        if (!p)
            return false;
        p->save();
        p->setCompositionMode(rop == SRCAND     ? QPainter::RasterOp_SourceAndDestination
                              : rop == SRCPAINT ? QPainter::RasterOp_SourceOrDestination
                                                : QPainter::CompositionMode_Source);
        p->drawImage(QRectF(x, y, width, height), piece);
        p->restore();
        return true;
    }

    // Pixel by pixel on the image, inside the clip region.
    suspendPainter();
    QImage* dst = targetImage();
    // The loop below treats scan lines as 32-bit QRgb values, so any other format is converted
    // first. This replaces the contents of the target image itself, which is why no painter may be
    // open on it.
    if (dst->format() != QImage::Format_RGB32 && dst->format() != QImage::Format_ARGB32)
        *dst = dst->convertToFormat(QImage::Format_RGB32);
    // Cutting to the image and the clip keeps every index in range: xx - x and yy - y stay inside
    // the piece because the area never leaves the destination rectangle.
    QRegion area(QRect(x, y, width, height));
    area &= QRegion(dst->rect());
    if (clipped_)
        area &= clip_;
    for (const QRect& r : area) {
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto* d = reinterpret_cast<QRgb*>(dst->scanLine(yy));
            const auto* s = reinterpret_cast<const QRgb*>(piece.constScanLine(yy - y));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                // The top byte is forced to full, so SRCAND leaves the destination's alpha alone.
                // A white source pixel then keeps the destination colour and a black one clears it
                // to black; with SRCPAINT it is the reverse, black keeps and white turns white.
                const QRgb sv = s[xx - x] | 0xff000000u;
                d[xx] = (rop == SRCAND) ? (d[xx] & sv) : (rop == SRCPAINT) ? (d[xx] | sv) : sv;
            }
        }
    }
    return true;
}
