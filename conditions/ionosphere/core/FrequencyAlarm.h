#pragma once
// The critical-frequency alarm: reads the highest frequency of the
// right-most trace column off an 800 x 600 ionosonde plot and says whether
// it reached the threshold. The plot's layout, trace colour and scales are
// the plot server's and fixed here.
#include <QImage>
#include <QPoint>
#include <QString>

namespace qm::ionosphere {

inline constexpr double kSmallestAlarmMhz = 0.1;

enum class AlarmOutcome {
    NotChecked,      // alarm off, threshold below 0.1, a chart without alarm, or no picture
    NoPixelAccess,   // the picture's pixels could not be read
    WrongSize,       // not exactly 800 x 600
    NoTrace,         // no trace pixel outside the top-right corner
    Below,           // a reading under the threshold
    Sound,           // a reading at or above the threshold
};

struct AlarmReading {
    AlarmOutcome outcome = AlarmOutcome::NotChecked;
    double mhz = 0;    // the reading (Below, Sound)
    QPoint pixel;      // where it was read (Below, Sound)
};

// chartRow: 0 foF2, 1 foEs, 2 hmF2. The picture is read as 32-bit ARGB,
// colours compared exactly.
AlarmReading checkFrequencyAlarm(const QImage& picture, bool enabled, double thresholdMhz, int chartRow);

// The highest frequency the plot of chart row 0 (foF2) or 1 (foEs) shows,
// at the top of its scanned area: a threshold above it never sounds.
double highestAlarmMhz(int chartRow);

// The window title an outcome sets; empty when it leaves the title alone.
QString alarmTitle(AlarmOutcome outcome);

} // namespace qm::ionosphere
