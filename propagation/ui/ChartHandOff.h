#pragma once
// Handing a map point to the point-to-point chart windows as their place B.
#include <QString>

#include <functional>

namespace qm::prop {

class PropChartWindow;

// Place B of the chart window of that class (IdealPropPathWindow,
// PropTimeWindow, PropPathWindow) becomes (lat, lon), then it recalculates.
// show: the window is created when closed and brought to the front (a
// click); otherwise only an open window is touched (a pointer move).
// prepare, when given, fills further fields before the recalculation.
void handOffToChart(const QString& chartClass, double lat, double lon, bool show,
                    const std::function<void(PropChartWindow*)>& prepare = {});

// Place B of every open chart window follows the pointer.
void handOffToOpenCharts(double lat, double lon);

} // namespace qm::prop
