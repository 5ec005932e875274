#pragma once
#include "tests/support/StandInWindow.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace skedtest {

// Stands in for the other subsystems' windows the schedule, lookup and
// reminder windows reach by class name, and records what they are asked.
class StandIn : public qm::test::StandInWindow {
    Q_OBJECT
public:
    using StandInWindow::StandInWindow;

public slots:
    void DrawGreatCircleToStation(double lat, double lon) { calls << QStringLiteral("one %1 %2").arg(lat).arg(lon); }
    void DrawGreatCircleToStations(const QList<double>& lats, const QList<double>& lons)
    {
        QStringList p;
        for (qsizetype i = 0; i < lats.size(); ++i)
            p << QStringLiteral("%1 %2").arg(lats[i]).arg(lons[i]);
        calls << QStringLiteral("all [") + p.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    void InitFromData(const QDateTime& when, const QString& freq, const QString& station, const QString& country)
    {
        calls << QStringLiteral("log %1|%2|%3|%4").arg(when.isValid()).arg(freq, station, country);
    }
    void addReminder(const QString& a, const QString& b, const QString& c, const QString& d, const QString& e,
                     const QString& f, const QString& g, const QString& h)
    {
        calls << QStringLiteral("reminder ") + QStringList{a, b, c, d, e, f, g, h}.join(QLatin1Char('|'));
    }
    void showForStation(const QString& s) { calls << "station " + s; }
    void showForFrequency(const QString& s) { calls << "frequency " + s; }
    void showForCountry(const QString& s) { calls << "country " + s; }
    void showForLanguage(const QString& s) { calls << "language " + s; }
    void showForTarget(const QString& s) { calls << "target " + s; }
    void showForStationOnNow(const QString& s) { calls << "onnow " + s; }
};

} // namespace skedtest
