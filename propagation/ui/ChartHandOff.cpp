#include "ChartHandOff.h"

#include "PropChartWindow.h"
#include "app/ui/App.h"
#include "propagation/core/ChartFields.h"

#include <QLineEdit>

namespace qm::prop {

void handOffToChart(const QString& chartClass, double lat, double lon, bool show,
                    const std::function<void(PropChartWindow*)>& prepare)
{
    ::App* app = qm::App();
    QmWindow* w = show ? app->sharedWindow(chartClass) : app->existingWindow(chartClass);
    auto* chart = qobject_cast<PropChartWindow*>(w);
    if (!chart)
        return;
    chart->EditLatB->setText(fieldText(lat));
    chart->EditLonB->setText(fieldText(lon));
    if (prepare)
        prepare(chart);
    if (show)
        app->showWindow(chartClass);
    chart->ReCalc();
}

void handOffToOpenCharts(double lat, double lon)
{
    ::App* app = qm::App();
    const std::pair<const char*, bool> charts[] = {
        {"IdealPropPathWindow", app->isIdealPropPathWindowOpen},
        {"PropTimeWindow", app->isPropTimeWindowOpen},
        {"PropPathWindow", app->isPropPathWindowOpen},
    };
    for (const auto& [cls, open] : charts)
        if (open)
            handOffToChart(QString::fromLatin1(cls), lat, lon, false);
}

} // namespace qm::prop
