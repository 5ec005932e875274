#include "BeaconList.h"

#include "base/core/DateFields.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/Grid.h"

#include <cmath>

#include <unordered_map>

namespace qm::ndb {

QStringList beaconListHeadings()
{
    return {QStringLiteral("kHz"),   QStringLiteral("ID"),     QStringLiteral("LSB"),        QStringLiteral("USB"),
            QStringLiteral("Sec"),   QStringLiteral("Format"), QStringLiteral("QTH"),        QStringLiteral("State"),
            QStringLiteral("ITU"),   QStringLiteral("GridSq"), QStringLiteral("Watts"),      QStringLiteral("Last heard"),
            QStringLiteral("Num"),   QStringLiteral("km"),     QStringLiteral("Deg"),        QStringLiteral("Log")};
}

QString beaconListWidths() { return QStringLiteral("70,60,50,50,60,80,*,50,50,80,50,100,50,50,50,50"); }

QStringList beaconRow(const NDBClass& b, double homeLat, double homeLon, bool logged)
{
    QStringList c;
    c.reserve(kListColumns);
    c << qm::numText(b.khz) << b.ID << (b.lsb > 0 ? QString::number(b.lsb) : QString())
      << (b.usb > 0 ? QString::number(b.usb) : QString()) << (b.seconds > 0 ? qm::numText(b.seconds) : QString())
      << b.format << b.qth << b.state << b.itu << b.gridSquare
      << (b.power > 0 ? QString::number(b.power) : QString()) << b.lastHeard << QString::number(b.numLogs);
    if (b.gridSquare.size() < 6) {
        c << QString() << QString();
    } else {
        double lon = 0, lat = 0, bearing = 0;
        Grid::PosFromGrid(b.gridSquare, lon, lat);
        const double km = qm::geo::GreatCircle(lat, lon, homeLat, homeLon, bearing);
        c << QString::number(cutToInteger(km)) << QString::number(cutToInteger(bearing));
    }
    c << (logged ? QStringLiteral("Y") : QString());
    return c;
}

std::vector<bool> loggedAmong(const Beacons& beacons, const std::vector<int>& shown, const Logs& logs)
{
    std::vector<bool> logged(shown.size(), false);
    std::unordered_map<double, std::vector<size_t>> byKhz;   // 0 and -0 hash alike
    for (size_t r = 0; r < shown.size(); ++r)
        byKhz[beacons[size_t(shown[r])]->khz].push_back(r);
    if (byKhz.empty())
        return logged;
    for (const auto& l : logs) {
        const auto it = byKhz.find(l->khz);
        if (it == byKhz.end())
            continue;
        for (size_t r : it->second)
            if (!logged[r] && logMatches(*l, *beacons[size_t(shown[r])]))
                logged[r] = true;
    }
    return logged;
}

int64_t wholeKhz(double khz) { return cutToInteger(std::floor(khz + 0.5)); }

int64_t NextHigherFreq(const Beacons& beacons, int64_t k)
{
    int64_t result = kHighestTuneKhz;
    for (const auto& b : beacons) {
        const int64_t w = wholeKhz(b->khz);
        if (k < w && w < result)
            result = w;
    }
    return result;
}

int64_t NextLowerFreq(const Beacons& beacons, int64_t k)
{
    int64_t result = kLowestTuneKhz;
    for (const auto& b : beacons) {
        const int64_t w = wholeKhz(b->khz);
        if (w < k && result < w)
            result = w;
    }
    return result;
}

std::vector<int> beaconsNear(const Beacons& beacons, double x)
{
    std::vector<int> out;
    for (size_t i = 0; i < beacons.size(); ++i)
        if (std::fabs(beacons[i]->khz - x) <= 0.5)
            out.push_back(int(i));
    return out;
}

int64_t viewKhz(double x) { return cutToInteger(std::fabs(x + 0.5)); }

std::vector<int> callSearch(const Beacons& beacons, double f, const QString& call)
{
    std::vector<int> out;
    if (f > std::floor(f))
        return out;
    const QString c = call.toUpper();
    for (size_t i = 0; i < beacons.size(); ++i) {
        const NDBClass& b = *beacons[i];
        if (f - 1 <= b.khz && b.khz <= f + 1 && (c.isEmpty() || b.ID.contains(c, Qt::CaseSensitive)))
            out.push_back(int(i));
    }
    return out;
}

void SortList(std::vector<ListRow>& rows)
{
    for (size_t j = 0; j + 1 < rows.size(); ++j)
        for (size_t k = j + 1; k < rows.size(); ++k)
            if (rows[j].cells.value(1).compare(rows[k].cells.value(1), Qt::CaseInsensitive) > 0)
                std::swap(rows[j], rows[k]);
}

std::optional<int> compareCells(int column, const QString& a, const QString& b)
{
    if (column == 1 || (column >= 5 && column <= 9))
        return std::nullopt;
    const double x = qm::leadingNumber(a), y = qm::leadingNumber(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString loggedEntryText(double timestamp, const QLocale& locale)
{
    const QDateTime t = qm::momentDateTime(timestamp);
    return qm::dateFieldText(t.date(), locale) + u' ' + t.time().toString(QStringLiteral("HHmm")) +
           QStringLiteral(" UTC    ");
}

QString notesText(const NDBClass& b, bool markedLogged, const Logs& logs, const QLocale& locale)
{
    QString t;
    if (markedLogged) {
        t = QStringLiteral("Logged: ");
        for (const auto& l : logs)
            if (logMatches(*l, b))
                t += loggedEntryText(l->timestamp, locale);
        t += u'\n';
    }
    return t + QStringLiteral("Notes: ") + b.notes;
}

std::vector<double> frequenciesOf(const QString& message)
{
    std::vector<double> out;
    for (QStringView item : QStringView(message).split(u'|')) {
        const QList<QStringView> parts = item.split(u':');
        if (parts.size() < 2 || parts[0].compare(QLatin1String("freq"), Qt::CaseInsensitive) != 0)
            continue;
        out.push_back(qm::leadingNumber(parts[1].toString()) / 1000.0);
    }
    return out;
}

} // namespace qm::ndb
