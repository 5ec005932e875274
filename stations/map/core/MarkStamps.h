#pragma once
// Station marks (the dot and the call sign) stamped into a picture at whole
// pixels from coverage masks rendered once: the dot, and each character of
// the label font (without kerning, so a label is its characters side by
// side). A map of tens of thousands of stations paints in a few milliseconds
// this way, where drawing each label through the text engine takes a
// hundred; the masks are small enough to stay in the processor's cache.
// What is kept depends only on the font and the characters, so a stamp
// always gives what a fresh rendering gives.
#include <QFont>
#include <QImage>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace qm::stations::map {

class MarkStamps {
public:
    // The labels' font: the application's, bold, 14 pixels high.
    static QFont labelFont();
    explicit MarkStamps(const QFont& font = labelFont());

    // The pixels of a picture (Format_RGB32) being stamped; made once per
    // picture, not per mark.
    struct Sheet {
        explicit Sheet(QImage& pic);
        QRgb* bits;
        qsizetype stride;   // pixels per row
        int width;
        int height;
    };

    // The 5 x 5 dot centred on pixel (x, y), and the call sign with the left
    // end of its baseline at (x, y), in colour; both clipped to the picture.
    void dot(const Sheet& sheet, int x, int y, QRgb colour);
    void label(const Sheet& sheet, int x, int y, const QString& callsign, QRgb colour);

private:
    struct Run {
        int16_t dy;       // rows from the anchor
        int16_t dx;       // columns from the anchor
        int16_t length;
        uint8_t alpha;    // coverage of the whole run
    };
    struct Mask {
        std::vector<Run> runs;
        int left = 0, top = 0, right = 0, bottom = 0;   // bounds, from the anchor, inclusive
        bool partial = false;                           // some run covers less than fully
        // Where each run starts, in pixels from the anchor, for rows of
        // `stride` pixels: worked out again when the picture's width changes.
        mutable qsizetype stride = -1;
        mutable std::vector<int32_t> starts;
    };

    static Mask maskOf(const QImage& argb, int anchorX, int anchorY);
    static void stamp(const Sheet& sheet, int x, int y, const Mask& mask, QRgb colour);
    static void blend(QRgb* px, int from, int to, int alpha, QRgb colour);

    struct Glyph {
        Mask mask;
        int advance = 0;
        bool made = false;
    };
    const Glyph& glyph(QChar c);
    Glyph makeGlyph(QChar c) const;

    QFont font_;
    Mask dot_;
    Glyph ascii_[128];
    std::unordered_map<char16_t, Glyph> others_;
};

} // namespace qm::stations::map
