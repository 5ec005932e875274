#pragma once
// What the broadcast windows use of the grayline map: the paths to
// transmitter sites, drawn on every open grayline window (none is opened).
// Header-only, through the window's invokable methods by class name, so a
// caller needs the application object but not the window library.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"

#include <QList>
#include <QMetaObject>

namespace qm::prop {

inline void DrawGreatCircleToStationOnGraylines(double lat, double lon)
{
    for (QWidget* w : qm::App()->windowList())
        if (auto* q = qobject_cast<QmWindow*>(w); q && q->className() == QLatin1String("GraylineWindow"))
            QMetaObject::invokeMethod(q, "DrawGreatCircleToStation", Qt::DirectConnection, Q_ARG(double, lat),
                                      Q_ARG(double, lon));
}

inline void DrawGreatCircleToStationsOnGraylines(const QList<double>& lats, const QList<double>& lons)
{
    for (QWidget* w : qm::App()->windowList())
        if (auto* q = qobject_cast<QmWindow*>(w); q && q->className() == QLatin1String("GraylineWindow"))
            QMetaObject::invokeMethod(q, "DrawGreatCircleToStations", Qt::DirectConnection,
                                      Q_ARG(QList<double>, lats), Q_ARG(QList<double>, lons));
}

} // namespace qm::prop
