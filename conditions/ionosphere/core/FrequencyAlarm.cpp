/*
 * Finds the trace in an ionosonde plot by exact colour, turns its height into MHz and compares
 * that with a threshold. Unsuitable input ends in an outcome of its own before any pixel is read,
 * and alarmTitle words two of these for the window title.
 */
#include "FrequencyAlarm.h"

namespace qm::ionosphere {

namespace {
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr QRgb kTrace = 0xff0080ffu;   // opaque RGB(0, 128, 255)
constexpr int kFirstColumn = 781;      // scanned right to left
constexpr int kLastColumn = 46;
constexpr int kTopRow = 39;            // scanned top to bottom
constexpr int kZeroRow = 558;          // 0 MHz
// The plot's legend corner, drawn in the trace colour.
constexpr int kCornerColumn = 738;
constexpr int kCornerRowEnd = 82;
constexpr double kRowsPerMhzF2 = 43.25;
constexpr double kRowsPerMhzEs = 25.95;

double rowsPerMhz(int chartRow) { return chartRow == 0 ? kRowsPerMhzF2 : kRowsPerMhzEs; }
} // namespace

// 519 rows give 12 MHz for chart row 0 and 20 MHz for chart row 1.
double highestAlarmMhz(int chartRow) { return (kZeroRow - kTopRow) / rowsPerMhz(chartRow); }

AlarmReading checkFrequencyAlarm(const QImage& picture, bool enabled, double thresholdMhz, int chartRow)
{
    AlarmReading r;
    // Written as a negated comparison so that a NaN threshold is refused as well.
    if (!enabled || picture.isNull() || !(thresholdMhz >= kSmallestAlarmMhz) || chartRow > 1)
        return r;
    // Same bytes for the 32-bit formats; no colour-space conversion is applied.
    const QImage argb = picture.format() == QImage::Format_ARGB32 ? picture
                                                                   : picture.convertToFormat(QImage::Format_ARGB32);
    // A failed conversion gives a null image.
    if (argb.isNull() || argb.format() != QImage::Format_ARGB32) {
        r.outcome = AlarmOutcome::NoPixelAccess;
        return r;
    }
    if (argb.width() != kWidth || argb.height() != kHeight) {
        r.outcome = AlarmOutcome::WrongSize;
        return r;
    }
    // The scan order makes the first match the topmost trace pixel of the right-most column, so
    // the search can end there.
    for (int x = kFirstColumn; x >= kLastColumn; --x) {
        for (int y = kTopRow; y <= kZeroRow; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
            if (line[x] != kTrace)
                continue;
            // Trace-coloured pixels in the legend would otherwise be taken for the newest reading.
            if (x >= kCornerColumn && y < kCornerRowEnd)
                continue;
            // Row 385 lies 173 rows above zero: 4 MHz on chart row 0, about 6.67 on chart row 1.
            r.mhz = (kZeroRow - y) / rowsPerMhz(chartRow);
            r.pixel = QPoint(x, y);
            r.outcome = r.mhz >= thresholdMhz ? AlarmOutcome::Sound : AlarmOutcome::Below;
            return r;
        }
    }
    r.outcome = AlarmOutcome::NoTrace;
    return r;
}

QString alarmTitle(AlarmOutcome outcome)
{
    switch (outcome) {
    case AlarmOutcome::NoPixelAccess:
        return QStringLiteral("Ionosonde Plot - No RGBSurface ");
    case AlarmOutcome::WrongSize:
        return QStringLiteral("Ionosonde Plot - Wrong image size to check frequency");
    default:
        return {};
    }
}

} // namespace qm::ionosphere
