#pragma once
// Station marks (the dot and the call sign) rendered once as coverage masks
// and stamped into a picture at whole pixels. A map of tens of thousands of
// stations paints in a few milliseconds this way, where drawing each label
// through the text engine takes a hundred. What is kept depends only on the
// call sign's text, so a stamp always gives what a fresh rendering gives.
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

    // The 5 x 5 dot centred on pixel (x, y), and the call sign with the left
    // end of its baseline at (x, y), in colour; both clipped to pic, which
    // must be Format_RGB32.
    void dot(QImage& pic, int x, int y, QRgb colour);
    void label(QImage& pic, int x, int y, const QString& callsign, QRgb colour);
    // The same for the station at index of the list being drawn: its mask
    // and its Mercator ordinate are found again without a look-up while its
    // call sign and latitude stay what they were.
    void label(QImage& pic, int x, int y, size_t index, const QString& callsign, QRgb colour);
    double ordinate(size_t index, double latitude);

    // Masks kept; they are made again on demand once there are too many.
    size_t size() const { return labels_.size(); }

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
    static void stamp(QImage& pic, int x, int y, const Mask& mask, QRgb colour);
    static void blend(QRgb* px, int from, int to, int alpha, QRgb colour);
    const Mask& labelMask(const QString& callsign);

    struct Seen {
        QString callsign;
        const Mask* mask = nullptr;
        double latitude = 0;
        double ordinate = 0;
        bool hasOrdinate = false;
    };
    Seen& seen(size_t index);

    QFont font_;
    Mask dot_;
    std::unordered_map<QString, Mask> labels_;   // node-based: masks stay where they are
    std::vector<Seen> seen_;
};

} // namespace qm::stations::map
