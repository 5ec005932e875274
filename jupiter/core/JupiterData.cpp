/*
 * Joins the position calculators to the probability grids: an instant gives Jupiter's meridian
 * longitude and Io phase, these give a cell, and the cell's byte is the probability. Grid bytes
 * come from a cache that threads may share, whereas the calculators are passed in and altered by
 * each computation. The rest formats right ascensions and rolls over dates.
 */
#include "JupiterData.h"

#include "base/core/NumberFormat.h"
#include "base/core/Paths.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <cmath>
#include <map>

namespace qm::jupiter {

const char* const kGridFiles[9] = {"IOA.bin",    "IOB.bin",    "IOC.bin",    "IOD.bin",     "nonIOA.bin",
                                   "nonIOB.bin", "nonIOC.bin", "nonIOD.bin", "combined.bin"};

// Rows run from high phase to low: CML 123.7 and phase 240.9 give (359 - 240) * 360 + 123 = 42963.
int64_t gridOffset(double cml, double ioPhase)
{
    const auto p = static_cast<int64_t>(std::trunc(ioPhase));
    const auto c = static_cast<int64_t>(std::trunc(cml));
    return (359 - p) * kGridSide + c;
}

int gridValue(const QByteArray& grid, int64_t offset)
{
    if (offset < 0 || offset >= grid.size())
        return 0;
    // Plain char may be signed; without the cast a byte above 127 could turn negative, and
    // mapPicture uses the result as an array index.
    return static_cast<unsigned char>(grid[static_cast<qsizetype>(offset)]);
}

QByteArray gridResource(const QString& fileName)
{
    // Keyed by the full path, so a run reads each file once and tests that
    // point the resources elsewhere read their own files.
    static QMutex mutex;
    static std::map<QString, QByteArray> kept;
    const QString path = qm::Paths::resourceFile(fileName);
    // Held through the read, so two threads asking for a new file at once don't both load it.
    QMutexLocker lock(&mutex);
    auto it = kept.find(path);
    if (it != kept.end())
        return it->second;
    QByteArray bytes;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // A read that fails midway leaves nothing rather than a partial grid, and that empty result is
    // cached too.
    if (f.error() != QFileDevice::NoError)
        bytes.clear();
    kept[path] = bytes;
    return bytes;
}

bool ComputeJupiterForDate(JupiterCalculators& calc, const QByteArray& combined, const QDateTime& utc, double lat,
                           double lon, JupiterMoment& out)
{
    const QDateTime t = utc.toUTC();
    const QDate dt = t.date();
    const QTime tm = t.time();
    const double Y = dt.year(), M = dt.month(), D = dt.day(), h = tm.hour(), mi = tm.minute(), s = tm.second();
    double ra = 0, dec = 0, dist = 0;
    calc.sc.predict(Y, M, D, h, mi, s, ra, dec);
    calc.rac.ConvertRADECToAltAz(Y, M, D, h, mi, s, ra, dec, lat, lon, out.sunAlt, out.sunAz);
    // Reuses ra and dec, so the Sun's conversion has to come first.
    calc.ppc.predict(5, Y, M, D, h, mi, ra, dec, dist);
    calc.rac.ConvertRADECToAltAz(Y, M, D, h, mi, s, ra, dec, lat, lon, out.jupAlt, out.jupAz);
    calc.jc.ComputePositions(dt.year(), dt.month(), dt.day(), tm.hour(), tm.minute(), tm.second(), out.cml,
                             out.phase);
    const int64_t offset = gridOffset(out.cml, out.phase);
    // Checked here because gridValue answers 0 for an outside cell, which would look like a real
    // probability of 0.
    if (offset < 0 || offset >= combined.size())
        return false;
    out.probability = gridValue(combined, offset);
    return true;
}

double jupiterAltitudeAt(JupiterCalculators& calc, int year, int month, int day, int hour, double lat, double lon)
{
    double ra = 0, dec = 0, dist = 0, alt = 0, az = 0;
    calc.ppc.predict(5, year, month, day, hour, 0, ra, dec, dist);
    calc.rac.ConvertRADECToAltAz(year, month, day, hour, 0, 0, ra, dec, lat, lon, alt, az);
    return alt;
}

QString raText(double raHours)
{
    const double h = std::floor(raHours);
    // Truncating keeps the minutes at 59 or less; rounding 5.999 would give "5:60".
    const auto minutes = static_cast<int64_t>((raHours - h) * 60);
    return QString::number(static_cast<int64_t>(h)) + QLatin1Char(':')
           + qm::formatNumber(static_cast<double>(minutes), QStringLiteral("00"));
}

QDate normalisedDate(int64_t year, int64_t month, int64_t day)
{
    // Whole years first, then the month's first day moved by the day count.
    int64_t m0 = month - 1;
    // Division rounded down, also for negative months: month 0 has m0 = -1, so the year drops by 1
    // and m becomes -1 + 12 + 1 = 12.
    int64_t y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    int64_t m = m0 - (y - year) * 12 + 1;
    const QDate first(static_cast<int>(y), static_cast<int>(m), 1);
    return first.addDays(day - 1);
}

} // namespace qm::jupiter
