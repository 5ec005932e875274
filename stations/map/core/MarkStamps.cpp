/*
 * Renders the dot and single characters into small images, reduces those to horizontal runs of
 * equal coverage, and writes the runs straight into a picture's pixels. The constructor settles
 * the font and makes the dot; a character is rendered the first time a label needs it and then
 * kept. Both kinds of mark end in stamp, which takes a fast path when the mask lies wholly inside
 * the picture and a clipping path otherwise. Stamping changes the kept glyphs and row offsets, so
 * one object must not be used by two threads at once.
 */
#include "MarkStamps.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <algorithm>

namespace qm::stations::map {

QFont MarkStamps::labelFont()
{
    QFont f;
    f.setBold(true);
    f.setPixelSize(14);
    return f;
}

MarkStamps::MarkStamps(const QFont& font) : font_(font)
{
    // Whole pixels only, as the pictures draw their text; no kerning, so a
    // label is its characters side by side.
    font_.setStyleStrategy(QFont::NoAntialias);
    font_.setKerning(false);
    // The dot drawn as the pictures draw it: a filled circle in the 5 x 5
    // box whose corner is two pixels up and left of its pixel.
    QImage img(9, 9, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 0, 0));
    p.drawEllipse(QRectF(4 - 2, 4 - 2, 5, 5));
    p.end();
    // Pixel (4, 4) is the anchor, so the box starting at 2 reaches from -2 to 2 around it. The
    // mask keeps coverage alone; the red of the brush is dropped and the colour is given at
    // stamping.
    dot_ = maskOf(img, 4, 4);
}

// Scans row by row and joins neighbouring pixels of the same alpha into one run, skipping
// transparent ones. With anchorX 4, opaque columns 2 to 6 become one run with dx -2 and length 5,
// whose inclusive right bound is -2 + 5 - 1 = 2.
MarkStamps::Mask MarkStamps::maskOf(const QImage& argb, int anchorX, int anchorY)
{
    Mask mask;
    // The bounds start inside out so that the first run replaces them. A blank image, such as a
    // space, leaves them so, and stamp returns on the empty run list before reading them.
    mask.left = mask.top = 1 << 14;
    mask.right = mask.bottom = -(1 << 14);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        int x = 0;
        while (x < argb.width()) {
            const int a = qAlpha(row[x]);
            if (a == 0) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end < argb.width() && qAlpha(row[end]) == a)
                ++end;
            const Run r{int16_t(y - anchorY), int16_t(x - anchorX), int16_t(end - x), uint8_t(a)};
            mask.runs.push_back(r);
            mask.partial = mask.partial || a != 255;
            mask.left = std::min(mask.left, int(r.dx));
            mask.right = std::max(mask.right, r.dx + r.length - 1);
            mask.top = std::min(mask.top, int(r.dy));
            mask.bottom = std::max(mask.bottom, int(r.dy));
            x = end;
        }
    }
    return mask;
}

MarkStamps::Glyph MarkStamps::makeGlyph(QChar c) const
{
    Glyph g;
    const QFontMetrics fm(font_);
    const QString text(c);
    g.advance = fm.horizontalAdvance(text);
    const int ascent = fm.ascent() + 2;
    // Room for the widest character is added to the advance, so ink reaching past the advance is
    // not cut off.
    const int w = std::max(1, g.advance + fm.maxWidth() + 4);
    const int h = ascent + fm.descent() + 4;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font_);
    p.setPen(QColor(0, 0, 0));
    p.drawText(QPointF(2, ascent), text);
    p.end();
    // The anchor is the very point the text was drawn from, so offsets count from the left end of
    // the baseline, as label expects.
    g.mask = maskOf(img, 2, ascent);
    g.made = true;
    return g;
}

const MarkStamps::Glyph& MarkStamps::glyph(QChar c)
{
    const char16_t u = c.unicode();
    // A reference into the unordered_map stays valid when the map grows, so filling the entry in
    // place and returning it is sound.
    Glyph& g = u < 128 ? ascii_[u] : others_[u];
    if (!g.made)
        g = makeGlyph(c);
    return g;
}

void MarkStamps::blend(QRgb* px, int from, int to, int alpha, QRgb colour)
{
    if (alpha == 255) {
        std::fill(px + from, px + to, colour | 0xff000000u);
        return;
    }
    // Partial coverage: the colour over what is there, by the coverage.
    auto mix = [alpha](int d, int c) { return d + (c - d) * alpha / 255; };
    for (int i = from; i < to; ++i) {
        const QRgb d = px[i];
        px[i] = qRgb(mix(qRed(d), qRed(colour)), mix(qGreen(d), qGreen(colour)), mix(qBlue(d), qBlue(colour)));
    }
}

// The sheet holds a raw pointer into the picture, which must outlive it and keep its pixel buffer.
// Pixels are taken as 32 bits wide, hence the stride in QRgb units.
MarkStamps::Sheet::Sheet(QImage& pic)
    : bits(reinterpret_cast<QRgb*>(pic.bits())), stride(pic.bytesPerLine() / qsizetype(sizeof(QRgb))),
      width(pic.width()), height(pic.height())
{
}

void MarkStamps::stamp(const Sheet& sheet, int x, int y, const Mask& mask, QRgb colour)
{
    if (mask.runs.empty())
        return;
    const int w = sheet.width;
    const int h = sheet.height;
    // The bounds are inclusive: a mask reaching from -2 to 2 fits a 960 pixel row at x = 957 but
    // not at 958.
    const bool whole = x + mask.left >= 0 && x + mask.right < w && y + mask.top >= 0 && y + mask.bottom < h;
    if (whole && !mask.partial) {
        // The usual case: every run inside and fully covered.
        if (mask.stride != sheet.stride) {
            mask.starts.resize(mask.runs.size());
            // For a stride of 960, a run at dy -1, dx -2 starts at -962 from the anchor. The
            // offsets are kept until a sheet with another stride comes; the initial -1 forces the
            // first calculation.
            for (size_t i = 0; i < mask.runs.size(); ++i)
                mask.starts[i] = int32_t(mask.runs[i].dy * sheet.stride + mask.runs[i].dx);
            mask.stride = sheet.stride;
        }
        const QRgb c = colour | 0xff000000u;
        QRgb* anchor = sheet.bits + y * sheet.stride + x;
        const Run* run = mask.runs.data();
        const int32_t* start = mask.starts.data();
        for (size_t i = 0, n = mask.runs.size(); i < n; ++i) {
            QRgb* px = anchor + start[i];
            for (int k = 0, len = run[i].length; k < len; ++k)
                px[k] = c;
        }
        return;
    }
    for (const Run& r : mask.runs) {
        const int row = y + r.dy;
        if (row < 0 || row >= h)
            continue;
        // A run with dx -2 and length 5 stamped at x = 1 covers -1 to 3 and is cut to 0 up to, but
        // not including, 4.
        const int from = std::max(0, x + r.dx);
        const int to = std::min(w, x + r.dx + r.length);
        if (from < to)
            blend(sheet.bits + row * sheet.stride, from, to, r.alpha, colour);
    }
}

void MarkStamps::dot(const Sheet& sheet, int x, int y, QRgb colour)
{
    stamp(sheet, x, y, dot_, colour);
}

void MarkStamps::label(const Sheet& sheet, int x, int y, const QString& callsign, QRgb colour)
{
    for (QChar c : callsign) {
        const Glyph& g = glyph(c);
        stamp(sheet, x, y, g.mask, colour);
        x += g.advance;
    }
}

} // namespace qm::stations::map
