#include "BeaconList.h"

#include "base/core/DateFields.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"
#include "geo/core/Grid.h"

#include <algorithm>
#include <cmath>
#include <numeric>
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

namespace {

// Counts of marked places, and the k-th place still free.
class Fenwick {
public:
    explicit Fenwick(size_t n) : tree_(n + 1, 0) {}
    void add(size_t place, int v)
    {
        for (size_t i = place + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] += v;
    }
    // Marks at places 0 .. end-1.
    int before(size_t end) const
    {
        int sum = 0;
        for (size_t i = end; i > 0; i -= i & (~i + 1))
            sum += tree_[i];
        return sum;
    }
    // The place of the (k+1)-th mark (every place marked 1 or 0).
    size_t find(int k) const
    {
        size_t pos = 0;
        size_t step = 1;
        while (step * 2 < tree_.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step < tree_.size() && tree_[pos + step] <= k) {
                pos += step;
                k -= tree_[pos];
            }
        return pos;
    }

private:
    std::vector<int> tree_;
};

// The order in which the exchange sort leaves the rows of one identifier.
// Only the first of them ever moves, and only while no row with an equal or
// smaller identifier stands before it: it then goes to the place of the
// next row with a smaller identifier. So each row with a smaller identifier
// behind the first of them turns the rows met so far round by one, the
// first to the back. `smallerAfter[t]` counts the rows with a smaller
// identifier between member t and the next member (or the end).
std::vector<int> turnedOrder(const std::vector<int>& members, const std::vector<int>& smallerAfter)
{
    const size_t m = members.size();
    // The queue kept as an array and the index of its front: a turn moves the
    // front, a row joining the back goes in just before the front.
    std::vector<int> insertedAt(m);
    size_t front = 0;
    for (size_t t = 0; t < m; ++t) {
        insertedAt[t] = int(front);
        ++front;
        front = (front + size_t(smallerAfter[t])) % (t + 1);
    }
    // Each row's place in the final array: later rows took theirs first.
    Fenwick free(m);
    for (size_t i = 0; i < m; ++i)
        free.add(i, 1);
    std::vector<int> array(m);
    for (size_t t = m; t-- > 0;) {
        const size_t place = free.find(insertedAt[t]);
        array[place] = members[t];
        free.add(place, -1);
    }
    std::vector<int> order;
    order.reserve(m);
    for (size_t i = 0; i < m; ++i)
        order.push_back(array[(front + i) % m]);
    return order;
}

} // namespace

void SortList(std::vector<ListRow>& rows)
{
    const size_t n = rows.size();
    std::vector<QString> ids(n);
    for (size_t i = 0; i < n; ++i)
        ids[i] = rows[i].cells.value(1);
    // Places grouped by identifier, in identifier order, each group in place order.
    std::vector<int> byId(n);
    std::iota(byId.begin(), byId.end(), 0);
    std::stable_sort(byId.begin(), byId.end(), [&ids](int a, int b) {
        return ids[size_t(a)].compare(ids[size_t(b)], Qt::CaseInsensitive) < 0;
    });
    Fenwick smaller(n);   // places of the groups done, all of smaller identifiers
    std::vector<ListRow> sorted;
    sorted.reserve(n);
    for (size_t g = 0; g < n;) {
        size_t end = g + 1;
        while (end < n && ids[size_t(byId[g])].compare(ids[size_t(byId[end])], Qt::CaseInsensitive) == 0)
            ++end;
        const std::vector<int> members(byId.begin() + qsizetype(g), byId.begin() + qsizetype(end));
        std::vector<int> smallerAfter(members.size());
        for (size_t t = 0; t < members.size(); ++t) {
            const size_t next = t + 1 < members.size() ? size_t(members[t + 1]) : n;
            smallerAfter[t] = smaller.before(next) - smaller.before(size_t(members[t]) + 1);
        }
        for (int place : turnedOrder(members, smallerAfter))
            sorted.push_back(std::move(rows[size_t(place)]));
        for (int place : members)
            smaller.add(size_t(place), 1);
        g = end;
    }
    rows = std::move(sorted);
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
