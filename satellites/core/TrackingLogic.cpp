/*
 * Turns satellite, pass and frequency data into the cell texts, list entries, messages and map
 * coordinates that a tracking display and a receiver use, without drawing or sending anything
 * itself. Date seconds go through utcOf before they are shown, so the clock times are UTC. Pass
 * lists are parallel vectors, read only up to the shortest one. applyTrackingFlags sets okToTrack,
 * which satelliteListIndexes and mergedPassEntries read, so it has to run before them for a
 * changed notOK list to count. The one state kept between calls is the reading history in
 * dopplerShiftBuffer.
 */
#include "satellites/core/TrackingLogic.h"

#include "base/core/DateFields.h"
#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace qm::sat {

namespace {

QDateTime utcOf(double dateSeconds)
{
    // Rounds down, not toward zero, so a fraction always belongs to the second already begun.
    return QDateTime::fromSecsSinceEpoch(int64_t(std::floor(dateSeconds)) - kUnixToDateSeconds, Qt::UTC);
}

QString fmt(double v, const char* pattern) { return qm::formatNumber(v, QLatin1String(pattern)); }

} // namespace

// Hours don't wrap at a day: 90061 gives 25, 1 and 1. For a negative s the truncation makes every
// part zero or negative: -3661 gives -1, -1 and -1.
QString SecondsToString(int64_t s)
{
    const int64_t h = int64_t(std::trunc(double(s) / 3600));
    const int64_t r = s - 3600 * h;
    const int64_t m = int64_t(std::trunc(double(r) / 60));
    const int64_t sec = r - 60 * m;
    return fmt(double(h), "00") + QLatin1Char(':') + fmt(double(m), "00") + QLatin1Char(':') + fmt(double(sec), "00");
}

QString utcTimeOfDay(double dateSeconds) { return utcOf(dateSeconds).toString(QStringLiteral("HH:mm:ss")); }

// ---------------------------------------------------------------- satellite list

void applyTrackingFlags(const std::vector<std::shared_ptr<SatelliteClass>>& satellites,
                        const std::vector<int64_t>& notOK)
{
    // A satellite without a kepler has no number to look up and keeps the flag it had.
    for (const auto& s : satellites)
        if (s && s->kepler)
            s->okToTrack = std::find(notOK.begin(), notOK.end(), s->kepler->noradID) == notOK.end();
}

std::vector<int> satelliteListIndexes(const std::vector<std::shared_ptr<SatelliteClass>>& satellites,
                                      const QString& filter)
{
    std::vector<int> out;
    for (size_t i = 0; i < satellites.size(); ++i) {
        const auto& s = satellites[i];
        if (s && s->okToTrack && (filter.isEmpty() || s->name.contains(filter, Qt::CaseInsensitive)))
            out.push_back(int(i));
    }
    return out;
}

std::array<QString, 6> satelliteListCells(const KeplerClass& k)
{
    // theLongitude goes in without modelDegrees, unlike the angles beside it; statusLineText does
    // the same.
    return {QString::number(k.noradID), fmt(modelDegrees(k.SSPLat), "-##.000"), fmt(k.theLongitude, "-###.000"),
            fmt(modelDegrees(k.Elevation), "-##.0"), fmt(modelDegrees(k.Azimuth), "###"), fmt(k.Range, "##,###")};
}

// ---------------------------------------------------------------- pass lists

std::vector<std::array<QString, 3>> selectedPassRows(const PassesClass& p, const QLocale& locale)
{
    std::vector<std::array<QString, 3>> rows;
    const size_t n = std::min({p.start.size(), p.stop.size(), p.maxEl.size()});
    for (size_t j = 0; j < n; ++j) {
        const QDateTime a = utcOf(p.start[j]), b = utcOf(p.stop[j]);
        rows.push_back({qm::dateFieldText(a.date(), locale) + QLatin1Char(' ') + a.toString(QStringLiteral("HH:mm:ss")),
                        qm::dateFieldText(b.date(), locale) + QLatin1Char(' ') + b.toString(QStringLiteral("HH:mm:ss")),
                        fmt(p.maxEl[j], "-##.0")});
    }
    return rows;
}

std::vector<PassEntry> mergedPassEntries(const std::vector<std::shared_ptr<SatelliteClass>>& satellites, double now,
                                         double minEl, bool noaaOnly)
{
    std::vector<PassEntry> out;
    for (size_t k = 0; k < satellites.size(); ++k) {
        const auto& s = satellites[k];
        if (!s || !s->passes)
            continue;
        const PassesClass& p = *s->passes;
        const size_t n = std::min({p.start.size(), p.stop.size(), p.maxEl.size()});
        // Only an empty pass list leads to the kepler branch; a satellite whose listed passes are
        // all over gets no entry.
        if (n > 0) {
            for (size_t j = 0; j < n; ++j)
                if (p.stop[j] > now && p.maxEl[j] >= minEl && s->okToTrack)
                    out.push_back({s->name, p.start[j], p.stop[j], p.maxEl[j], int(k)});
        } else if (s->kepler) {
            // With no passes listed, a satellite now at minEl or higher counts as up all the time:
            // its entry runs from a day before now to a day after, with the present elevation as
            // the maximum.
            const double el = modelDegrees(s->kepler->Elevation);
            if (el >= minEl && s->okToTrack)
                out.push_back({s->name, now - 86400, now + 86400, el, int(k)});
        }
    }
    // Stable, so entries with the same start stay in satellite order.
    std::stable_sort(out.begin(), out.end(), [](const PassEntry& a, const PassEntry& b) { return a.aos < b.aos; });
    if (noaaOnly) {
        // Compared with the first seven characters of the name in upper case, so text after the
        // number doesn't matter, but the hyphen does.
        static const QStringList keep{QStringLiteral("NOAA-15"), QStringLiteral("NOAA-18"), QStringLiteral("NOAA-19")};
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [](const PassEntry& e) { return !keep.contains(e.name.left(7).toUpper()); }),
                  out.end());
    }
    return out;
}

std::array<QString, 7> mergedPassCells(const PassEntry& e, double now)
{
    // d counts to the start and turns negative once a full second of the pass has gone; r then
    // counts to the end. With aos 100 s ago and los in 500 s, d is -100 and r gives 00:08:20.
    // Above 86000 s the countdown cell stays blank, which also covers the day-long entries
    // mergedPassEntries makes, where r is 86400. The last cell holds d, not r.
    const int64_t d = int64_t(std::trunc(e.aos - now));
    const int64_t r = d < 0 ? int64_t(std::trunc(e.los - now)) : d;
    return {e.name,
            utcTimeOfDay(e.aos),
            utcTimeOfDay(e.los),
            fmt(e.maxEl, "##.0"),
            r <= 86000 ? SecondsToString(r) : QString(),
            QString::number(e.index),
            QString::number(d)};
}

// ---------------------------------------------------------------- status line

QString statusLineText(const SatelliteClass& sat, double now, const QLocale& locale)
{
    // Stands in when the satellite has no kepler, so the line is still built, from default values.
    static const KeplerClass none;
    const KeplerClass& k = sat.kepler ? *sat.kepler : none;
    QString text = sat.name + QStringLiteral(" NORAD ID: ") + QString::number(k.noradID) + QStringLiteral(" Lat: ")
        + fmt(modelDegrees(k.SSPLat), "-##.000") + QStringLiteral(" Lon: ") + fmt(k.theLongitude, "-###.000")
        + QStringLiteral(" Elevation: ") + fmt(modelDegrees(k.Elevation), "-##.0") + QStringLiteral(" Azimuth: ")
        + fmt(modelDegrees(k.Azimuth), "###") + QStringLiteral(" Range: ") + fmt(k.Range, "##,###")
        + QStringLiteral(" km\n");
    if (!sat.passes)
        return text;
    const PassesClass& p = *sat.passes;
    auto when = [&](double t) {
        const QDateTime d = utcOf(t);
        return locale.toString(d.date(), QLocale::LongFormat) + QLatin1Char(' ') + d.toString(QStringLiteral("HH:mm:ss"));
    };
    auto line = [&](size_t j, const QString& countdown) {
        const QDateTime m = utcOf(p.maxTime[j]);
        return QStringLiteral("AOS: ") + when(p.start[j]) + QStringLiteral(" LOS: ") + when(p.stop[j])
            + QStringLiteral(" Max El: ") + QString::number(p.maxEl[j], 'g', 7) + QStringLiteral(" at ")
            + qm::dateFieldText(m.date(), locale) + QLatin1Char(' ') + m.toString(QStringLiteral("HH:mm:ss"))
            + countdown + QLatin1Char('\n');
    };
    // Every pass under way gets a line, but a coming one only if nothing was shown before it. With
    // passes 100-200 and 300-400, now = 150 gives "ends in 50 secs" alone, and now = 250 gives
    // only the second with 00:00:50. At now == start both conditions hold, and the flag set by the
    // first keeps the pass from being listed twice.
    bool shown = false;
    const size_t n = std::min({p.start.size(), p.stop.size(), p.maxEl.size(), p.maxTime.size()});
    for (size_t j = 0; j < n; ++j) {
        if (p.start[j] <= now && now <= p.stop[j]) {
            text += line(j, QStringLiteral(" ends in ") + QString::number(int64_t(std::trunc(p.stop[j] - now)))
                                + QStringLiteral(" secs"));
            shown = true;
        }
        if (now <= p.start[j] && now <= p.stop[j] && !shown) {
            text += line(j, QStringLiteral(" starts in ") + SecondsToString(int64_t(std::trunc(p.start[j] - now))));
            shown = true;
        }
    }
    return text;
}

// ---------------------------------------------------------------- receiver

QString satDistanceMessage(int64_t rangeKm, double elevationDeg, double latDeg, double lonDeg, double altitudeKm,
                           int64_t unixTime)
{
    // The zero character at the end is part of the returned string. unixTime is printed as given,
    // so a caller holding date seconds has to convert them first.
    return QStringLiteral("satdistkm:") + fmt(double(rangeKm), "00000") + QLatin1Char(' ') + fmt(elevationDeg, "+00.0")
        + QLatin1Char(' ') + fmt(latDeg, "+00.00") + QLatin1Char(' ') + fmt(lonDeg, "+000.00") + QLatin1Char(' ')
        + fmt(altitudeKm, "00000") + QLatin1Char(' ') + fmt(double(unixTime), "0000000000") + QChar(0);
}

double tunedFrequencyKHz(double modeMHz, const TuningConversion& c)
{
    // Works in kHz; the three MHz values are scaled by 1000. With modeMHz 145.8, no offsetKHz,
    // tuneOffsetMHz 116 and tuneIFMHz 40, converted is 29800; the result is 69800, or 10200 with
    // invert, where a rising input tunes downward.
    const double k = c.offsetKHz + 1000 * modeMHz;
    const double converted = k - 1000 * c.tuneOffsetMHz;
    const double tuned = c.invert ? 1000 * c.tuneIFMHz - converted : 1000 * c.tuneIFMHz + converted;
    // The receiver's limits hold for what it is sent, after the converter.
    return std::clamp(tuned, 1000.0, 5000000.0);
}

// Accepts a reading when at least two stored ones lie within about 20 percent of it. Rejected
// readings are stored too, so a real jump gets through: after a run of 1000s, the first two
// readings of 3000 are refused and the third is accepted. debug is written only on refusal.
bool DopplerShiftBuffer::accept(double d, const QString& cellText, QString* debug)
{
    int numGood = 0;
    QString ratios;
    for (double b : slot) {
        if (b != 0) {
            const double r = d / b;
            if (r > 0.8 && r < 1.2)
                ++numGood;
            ratios += fmt(r, "0.00000000") + QStringLiteral("  ");
        } else {
            ratios += QStringLiteral("  no data   ");
        }
    }
    // Near zero the ratios swing widely, so a small nonzero shift passes whatever the history
    // holds.
    if (std::fabs(d) > 0 && std::fabs(d) < 100)
        numGood = 6;
    // A slot of 0 means no data, so a zero reading is stored as a tiny value to count as a
    // reading.
    const double stored = d == 0 ? 0.0001 : d;
    // Runs from the oldest slot down, or each value would be overwritten before it was moved.
    for (int i = 4; i > 0; --i)
        slot[size_t(i)] = slot[size_t(i - 1)];
    slot[0] = stored;
    if (numGood < 2) {
        if (debug)
            *debug = cellText + QStringLiteral("     ") + QString::number(stored) + QStringLiteral("  ") + ratios
                + QStringLiteral("numGood: ") + QString::number(numGood);
        return false;
    }
    return true;
}

DopplerShiftBuffer& dopplerShiftBuffer()
{
    // One history for all callers: readings from an earlier satellite still take part in the
    // ratios until newer ones push them out. accept changes it without a lock.
    static DopplerShiftBuffer buffer;
    return buffer;
}

std::optional<double> dopplerReading(const QString& cellText)
{
    const int p = int(cellText.indexOf(QLatin1Char(' ')));
    if (p < 0)
        return std::nullopt;
    // The ten characters include the space itself.
    return qm::leadingNumber(cellText.mid(p, 10));
}

// ---------------------------------------------------------------- map view

int scrollMaximum(int mapSide, int canvasSide, double picMag) { return mapSide - int(std::trunc(canvasSide * picMag)); }

int rescaledScrollValue(int value, int oldMax, int newMax)
{
    // An old maximum of 0 gives no proportion to keep, and would divide by zero.
    if (oldMax == 0)
        return 0;
    // The division is done in double; in integers 50 of 200 would become 0 instead of 25 for a new
    // maximum of 100.
    return int(std::trunc(double(value) / oldMax * newMax));
}

// A larger picMag makes scrollMaximum smaller, as the canvas then covers more of the map. At the
// limits the two steps don't undo each other: 2.2 goes out to 2.5 and back in to 2.
double zoomedOut(double picMag) { return std::min(2.5, picMag * 1.25); }
double zoomedIn(double picMag) { return std::max(0.2, picMag / 1.25); }

std::vector<QPointF> footprintPoints(double latDeg, double lonDeg, double radiusKm)
{
    // c is the radius as an angle on a sphere of 6400 km. Each point is found by going that angle
    // from the centre in direction t, then placed on a 1600 by 800 map with latitude 0, longitude
    // 0 at (800, 400) and y growing southward. From there, 640 km at t = 0 is 0.1 rad or 5.73
    // degrees, giving y of about 374.5. x isn't wrapped, so it can fall outside the map.
    const double pc = latDeg * kModelPi / 180, lc = lonDeg * kModelPi / 180, c = radiusKm / 6400;
    auto at = [&](double t) {
        const double phi = std::asin(std::sin(pc) * std::cos(c) + std::cos(pc) * std::sin(c) * std::cos(t));
        const double cp = std::cos(phi);
        // At a pole the cosine is 0 and longitude has no meaning, so the centre's is used.
        const double lam = cp == 0 ? lc : lc - std::asin(std::sin(t) * std::sin(c) / cp);
        return QPointF(800 + (180 * lam / kModelPi) * 800 / 180, 400 - (180 * phi / kModelPi) * 400 / 90);
    };
    std::vector<QPointF> out;
    out.reserve(632);
    out.push_back(at(0));
    for (double t = 0; t <= 2 * kModelPi; t += 0.01)
        out.push_back(at(t));
    return out;
}

std::vector<std::pair<QPointF, QPointF>> trackStrokes(const std::vector<QPointF>& points)
{
    std::vector<std::pair<QPointF, QPointF>> out;
    out.reserve(points.size());
    bool first = true;
    QPointF prev;
    for (const QPointF& p : points) {
        QPointF from = prev;
        // A jump of more than 300 in x is taken as crossing the map's edge. The stroke then starts
        // at the new point's x with the old y, so no line runs across the map: (1590, 300) to (10,
        // 305) is drawn from (10, 300). The first point gets a stroke of no length, which keeps
        // one stroke per point.
        if (first || std::fabs(prev.x() - p.x()) > 300)
            from.setX(p.x());
        if (first)
            from.setY(p.y());
        out.emplace_back(from, p);
        prev = p;
        first = false;
    }
    return out;
}

} // namespace qm::sat
