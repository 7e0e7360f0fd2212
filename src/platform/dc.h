// SPDX-License-Identifier: MIT
// Our drawing layer: a small device context over QPainter with the calls the
// board painting and the printed page are written in (pens, solid brushes,
// SelectObject, Rectangle, MoveTo/LineTo, Arc, text with background mode and
// colours, memory device contexts with BitBlt, the 0.1 mm mapping mode).
//
// Every pixel is decided: nothing is antialiased, axis-parallel lines and
// rectangles are filled as whole pixels, and bitmap copies onto a QImage are
// done pixel by pixel (SRCAND is destination AND source, exactly).
//
// Pixel rules, in logical units:
// - A line from (x1, y) to (x2, y) with a 1-unit pen covers x1 .. x2 - 1 (the
//   end point is not drawn). With a pen of width w > 1 it is a band of w
//   pixels centred on the line, c - w/2 .. c - w/2 + w - 1, and the band runs
//   w/2 beyond both ends, so thick lines meet in full corners.
// - Rectangle(l, t, r, b) fills l .. r - 1 by t .. b - 1 with the brush, then
//   strokes the outermost pixel lines of that area (l, r - 1, t, b - 1) with
//   the pen, each as a band of the pen's width centred on it by the rule for
//   lines. Nothing is drawn right of r - 1 or below b - 1: a 2-unit pen adds
//   one column on the left and one row on top, and stays inside elsewhere.
// - Arc draws on the ellipse inscribed in its bounding rectangle with the
//   stroke kept inside it; start and end points that coincide give the full
//   ellipse. The arc runs counter-clockwise from start to end.
#pragma once

#include "platform/geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <cstdint>
#include <memory>
#include <string_view>

class QPaintDevice;

QColor toQColor(COLORREF c);

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// Background modes for text.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Mapping modes: device pixels, or 0.1 mm with y growing upwards.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;

// Raster operations of BitBlt.
using DWORD = uint32_t;
constexpr DWORD SRCCOPY = 1;   // destination := source
constexpr DWORD SRCAND = 2;    // destination := destination AND source
constexpr DWORD SRCPAINT = 3;  // destination := destination OR source

// Bitmap resources are looked up in the Qt resources as ":/bitmap/<id>".
QString bitmapResourcePath(int id);

class CDrawingObject {
public:
    enum class Kind { Pen, Brush, Font, Bitmap };
    explicit CDrawingObject(Kind k) : kind_(k) {}
    virtual ~CDrawingObject() = default;
    CDrawingObject(const CDrawingObject&) = delete;
    CDrawingObject& operator=(const CDrawingObject&) = delete;
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class CPen : public CDrawingObject {
public:
    CPen() : CDrawingObject(Kind::Pen) {}
    CPen(int style, int width, COLORREF color) : CDrawingObject(Kind::Pen) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color);
    int style() const { return style_; }
    int width() const { return width_; }
    COLORREF color() const { return color_; }

private:
    int style_ = PS_SOLID;
    int width_ = 1;
    COLORREF color_ = RGB(0, 0, 0);
};

// Solid brushes only; a null brush leaves the inside of a figure alone.
class CBrush : public CDrawingObject {
public:
    CBrush() : CDrawingObject(Kind::Brush) {}
    explicit CBrush(COLORREF color) : CDrawingObject(Kind::Brush) { CreateSolidBrush(color); }
    bool CreateSolidBrush(COLORREF color);
    static CBrush* nullBrush();
    bool isNull() const { return null_; }
    COLORREF color() const { return color_; }

private:
    bool null_ = false;
    COLORREF color_ = RGB(255, 255, 255);
};

class CFont : public CDrawingObject {
public:
    CFont() : CDrawingObject(Kind::Font) {}
    // height: the character cell height in logical units; weight 400 normal,
    // 700 bold. The face falls back to an installed Japanese font of the same
    // kind when it is missing.
    bool CreateFont(int height, int weight, bool italic, const QString& face);
    int height() const { return height_; }
    int weight() const { return weight_; }
    bool italic() const { return italic_; }
    const QString& face() const { return face_; }

private:
    int height_ = 0;
    int weight_ = 400;
    bool italic_ = false;
    QString face_;
};

class CBitmap : public CDrawingObject {
public:
    CBitmap() : CDrawingObject(Kind::Bitmap) {}
    // Loads bitmap resource `id` (":/bitmap/<id>"); false when there is none.
    bool LoadBitmap(int id);
    bool LoadBitmap(const QString& path);
    bool CreateBitmap(int width, int height, COLORREF fill = RGB(255, 255, 255));
    bool isNull() const { return image_.isNull(); }
    // The pixels, always in QImage::Format_RGB32.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

private:
    QImage image_;
};

// A device context. It draws onto a QImage (the screen image, a test image),
// onto any other paint device (a printer, a PDF), or, as a memory device
// context, onto the bitmap selected into it.
class CDC {
public:
    CDC();  // an empty memory device context; see CreateCompatibleDC
    explicit CDC(QImage* image);
    explicit CDC(QPaintDevice* device);
    // Draws through a painter that is already active (a print preview's);
    // its state is saved here and restored when this context ends.
    explicit CDC(QPainter* painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this a memory device context like `reference` (which may be null).
    bool CreateCompatibleDC(CDC* reference);
    void DeleteDC();

    // Drawing is limited to this region, in device pixels (none: no limit;
    // with a painter of someone else's, in the pixels of its own transform).
    void setClipRegion(const QRegion& region);
    void clearClipRegion();
    bool hasClipRegion() const { return clipped_; }
    const QRegion& clipRegion() const { return clip_; }

    // Selects an object and returns the one of the same kind it replaces
    // (a stock object the first time). Selecting a bitmap is only allowed in
    // a memory device context.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    CPen* currentPen() const { return pen_; }
    CBrush* currentBrush() const { return brush_; }
    CFont* currentFont() const { return font_; }
    CBitmap* currentBitmap() const { return bitmap_; }

    int SetBkMode(int mode);
    int GetBkMode() const { return bkMode_; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return bkColor_; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return textColor_; }
    int SetMapMode(int mode);
    int GetMapMode() const { return mapMode_; }

    // Text at (x, y), the top-left corner of its cell, in the selected font
    // (the default font when none is selected), always upright. The text is
    // UTF-8. Opaque mode fills the text's cell with the background colour.
    bool TextOut(int x, int y, std::string_view utf8);
    bool TextOut(int x, int y, const char* utf8) { return TextOut(x, y, std::string_view(utf8)); }
    bool TextOut(int x, int y, const QString& text);

    QPoint MoveTo(int x, int y);
    bool LineTo(int x, int y);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    bool BitBlt(int x, int y, int width, int height, CDC* source, int xSrc, int ySrc, DWORD rop);

    // Fills a rectangle with a colour, ignoring pen and brush (used for the
    // erase of the screen).
    void FillSolidRect(int left, int top, int right, int bottom, COLORREF color);

    // The font drawn when no font is selected: the screen's system font.
    static QFont defaultFont();

    // Pixels per logical unit in x and y under the current mapping mode.
    double scaleX() const;
    double scaleY() const;

private:
    QPainter* painter();  // begins one when needed
    QPainter* activePainter() const { return external_ ? external_ : painter_.get(); }
    void suspendPainter();
    void applyClip(QPainter* p) const;
    QImage* targetImage() const;
    bool exactImageTarget() const;
    void fillLogical(const QRectF& r, const QColor& c);
    void strokeLine(int x1, int y1, int x2, int y2);
    QFont resolvedFont() const;
    QTransform mapping() const;  // logical units to device pixels

    QImage* image_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QPainter* external_ = nullptr;
    QTransform base_;  // the external painter's own transform
    bool memory_ = false;
    std::unique_ptr<QPainter> painter_;
    bool clipped_ = false;
    QRegion clip_;

    CPen* pen_;
    CBrush* brush_;
    CFont* font_ = nullptr;
    CBitmap* bitmap_ = nullptr;
    std::unique_ptr<CBitmap> stockBitmap_;
    int bkMode_ = OPAQUE;
    COLORREF bkColor_ = RGB(255, 255, 255);
    COLORREF textColor_ = RGB(0, 0, 0);
    int mapMode_ = MM_TEXT;
    QPoint pos_{0, 0};
};
