#pragma once
// Handing a map point to the point-to-point chart windows as their place B.
#include <QString>

namespace qm::prop {

// Place B of the chart window of that class (IdealPropPathWindow,
// PropTimeWindow, PropPathWindow) becomes (lat, lon), then it recalculates.
// show: the window is created when closed and brought to the front (a
// click); otherwise only an open window is touched (a pointer move).
void handOffToChart(const QString& chartClass, double lat, double lon, bool show);

// Place B of every open chart window follows the pointer.
void handOffToOpenCharts(double lat, double lon);

} // namespace qm::prop
