#pragma once
// The data of one strip chart: parallel per-entry arrays (moment, value,
// colour, label), the vertical scale, and the hover text for a pointer
// position. The control in the daily-data window paints it and puts the
// hover text into its window's title.
#include "base/chart/Chart.h"
#include "base/core/Moment.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <vector>

class QPainter;

namespace qm::reports {

// The daily-data window's title, which the hover text starts with.
inline const QString kSolarDataTitle = QStringLiteral("Solar and Geomagnetic Data");

using qm::momentOf;
using qm::momentDateTime;

class StripChartModel {
public:
    StripChartModel();

    std::vector<double> xValue;     // per entry: its moment (hover text only)
    std::vector<double> yValue;     // per entry: the value; -1 marks a placeholder
    QString chartName;
    int64_t maxNumEntries = 0;      // the count given to init
    int64_t numEntries = 0;
    double yMax = 400;
    double yMin = 0;
    std::vector<QColor> cValue;     // per entry: the bar colour
    bool logarithmic = false;
    std::vector<QString> sValue;    // per entry: the label of the hover text
    double barWidth = 0;            // pitch of the last paint

    // Empties the chart with room for n + 2 entries; scale back to 0..400, linear.
    void init(const QString& title, int64_t n);
    // Appends an entry; the arrays grow when an entry lies past their end.
    void AddEntry(double x, double y, const QString& label, const QColor& colour);
    void SetRange(double min, double max);
    void SetLog(bool on);

    chart::BarScale scale() const { return {yMin, yMax, logarithmic}; }
    // Paints the bars on a width x height field and keeps the pitch for the
    // hover text. With no entries nothing is drawn and the pitch stays.
    void paint(QPainter& p, int width, int height);

    enum class TipKind {
        BaseTitle,   // the window's plain title
        Unchanged,   // a placeholder: the title keeps what it shows
        Entry,       // the window's title followed by the entry's text
    };
    struct Tip {
        TipKind kind = TipKind::BaseTitle;
        QString title;               // the whole title for BaseTitle and Entry
    };
    Tip tipAt(double x) const;
};

// "<short date>[  HHMMZ]  <label>": the time only when it is not midnight.
QString entryTipText(double moment, const QString& label);

} // namespace qm::reports
