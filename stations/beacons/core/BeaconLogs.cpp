/*
 * Builds the beacon log list's rows, copies rows out as fixed-width text, and reads a typed date
 * range. logListRows walks the logs in order, asks the BeaconIndex for the beacons each one
 * matches and lets logRowCells make the cells. formattedText picks cells from such rows by
 * position, so the column order of logListHeadings, logRowCells and formattedText has to stay in
 * step. Date ranges are a separate path: parseDateRange and readTypedRange share readRange, which
 * also counts the dates it could read.
 */
#include "BeaconLogs.h"

#include "base/core/DateFields.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/Grid.h"

namespace qm::ndb {

QStringList logListHeadings()
{
    return {QStringLiteral("Logged"), QStringLiteral("kHz"),   QStringLiteral("ID"),    QStringLiteral("QTH"),
            QStringLiteral("State"),  QStringLiteral("ITU"),   QStringLiteral("GridSq"), QStringLiteral("Watts"),
            QStringLiteral("km"),     QStringLiteral("Deg"),   QStringLiteral("ID"),    QStringLiteral("New")};
}

QString logListWidths() { return QStringLiteral("120,70,60,1*,50,50,80,50,50,50,50,50"); }

QString loggedCell(double timestamp, const QLocale& locale)
{
    const QDateTime t = qm::momentDateTime(timestamp);
    return t.time().toString(QStringLiteral("HHmm")) + u' ' + qm::dateFieldText(t.date(), locale) + u' ';
}

QStringList logRowCells(const NDBClass& b, const NDBLogClass& log, int64_t index, bool earlier, double homeLat,
                        double homeLon, const QLocale& locale)
{
    QString km, deg;
    // A shorter locator leaves km and deg empty rather than 0. Both values are cut, so 199.9 km
    // shows as 199.
    if (b.gridSquare.size() >= 6) {
        double lon = 0, lat = 0, bearing = 0;
        Grid::PosFromGrid(b.gridSquare, lon, lat);
        const double d = qm::geo::GreatCircle(lat, lon, homeLat, homeLon, bearing);
        km = QString::number(cutToInteger(d));
        deg = QString::number(cutToInteger(bearing));
    }
    return {loggedCell(log.timestamp, locale), qm::numText(b.khz), b.ID, b.qth, b.state, b.itu, b.gridSquare,
            b.power > 0 ? QString::number(b.power) : QString(), km, deg, QString::number(index),
            earlier ? QString() : QStringLiteral("New")};
}

std::vector<LogRow> logListRows(const Logs& logs, const Beacons& beacons, const BeaconIndex& index, double homeLat,
                                double homeLon, const QLocale& locale)
{
    std::vector<LogRow> out;
    // One mark per place in beacons. The index hands out places, so it must have been built from
    // this same list.
    std::vector<bool> hasBeenLogged(beacons.size(), false);
    for (size_t j = 0; j < logs.size(); ++j) {
        // A log that matches no beacon gives no row, and one that matches two gives two rows with
        // the same number j.
        for (int i : index.beaconsOf(*logs[j])) {
            out.push_back({logRowCells(*beacons[size_t(i)], *logs[j], int64_t(j), hasBeenLogged[size_t(i)], homeLat,
                                       homeLon, locale),
                           logs[j]});
            hasBeenLogged[size_t(i)] = true;
        }
    }
    return out;
}

namespace {
void field(QString& line, const QString& text, int width)
{
    line += text;
    // Text that fills its width exactly gets no blank after it; a city cut to 40 characters is
    // followed directly by the state.
    if (text.size() < width)
        line += QString(width - text.size(), u' ');
}

QString line(const QStringList& f, bool isNew)
{
    QString l;
    field(l, f.value(0), 16);
    field(l, f.value(1), 8);
    field(l, f.value(2), 8);
    field(l, f.value(3).left(40), 40);
    field(l, f.value(4), 6);
    field(l, f.value(5), 10);
    field(l, f.value(6), 10);
    if (isNew)
        l += QStringLiteral(" (New)");
    return l + u'\n';
}
} // namespace

QString formattedText(const std::vector<QStringList>& rows)
{
    QString out = line({QStringLiteral("Date and Time"), QStringLiteral("kHz"), QStringLiteral("Call"),
                        QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("ITU"), QStringLiteral("km")},
                       false);
    // The km come from cell 8; grid square, watts, bearing and log number are left out. The mark
    // is found by comparing with the exact text "New" that logRowCells writes.
    for (const QStringList& r : rows)
        out += line({r.value(0), r.value(1), r.value(2), r.value(3), r.value(4), r.value(5), r.value(8)},
                    r.value(kNewColumn) == QLatin1String("New"));
    return out;
}

namespace {
// The range and how many of its dates read.
DateRange readRange(const QString& text, const QLocale& locale, int& datesRead)
{
    DateRange r;
    datesRead = 0;
    auto dayStart = [](const QDate& d) { return qm::momentOf(d); };
    const QStringList pieces = text.split(u'-');
    // One date: no hyphen, or the two of a date written with hyphens.
    if (pieces.size() == 1 || pieces.size() == 3) {
        if (const auto day = qm::readDateField(text, locale)) {
            r.start = dayStart(*day);
            // The end is exclusive, so the next midnight, 86400 seconds on, is not part of the
            // day.
            r.end = r.start + 86400;
            ++datesRead;
        }
        return r;
    }
    // Two dates that are themselves written with hyphens split into six pieces and end here with
    // the open default range.
    if (pieces.size() != 2)
        return r;
    if (const auto a = qm::readDateField(pieces[0], locale)) {
        r.start = dayStart(*a);
        ++datesRead;
    }
    if (const auto b = qm::readDateField(pieces[1], locale)) {
        r.end = dayStart(*b);
        ++datesRead;
    }
    return r;
}
} // namespace

DateRange parseDateRange(const QString& text, const QLocale& locale)
{
    int datesRead = 0;
    return readRange(text, locale, datesRead);
}

TypedRange readTypedRange(const QString& text, const QLocale& locale)
{
    TypedRange t;
    int datesRead = 0;
    t.range = readRange(text, locale, datesRead);
    // readRange returns the same open range for empty text and for text it cannot read; only the
    // count of dates tells them apart.
    t.readable = datesRead > 0 || text.trimmed().isEmpty();
    // Equal counts too: the same day on both sides of the hyphen gives end == start, which
    // contains no moment. A side left open keeps 0 or 1e50.
    t.endsBeforeStart = t.range.end <= t.range.start;
    return t;
}

} // namespace qm::ndb
