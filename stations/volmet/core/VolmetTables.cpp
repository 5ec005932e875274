/*
 * Reads two station texts into column tables and builds from them the list of broadcasts around a
 * given time. CreateList() and ParseMaritime() append one element to each column of their table
 * per entry, so one index names the same entry in all columns. BuildRows() only reads the tables
 * and walks forward minute by minute, which puts its rows in the order of that walk. File texts
 * are cached behind a mutex, the only state shared between calls.
 */
#include "VolmetTables.h"

#include "base/core/Paths.h"
#include "base/core/TextUtil.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numeric>

namespace qm::volmet {

namespace {

// Toward zero; a number past the 64-bit range stays at its end.
int64_t wholePart(const QString& s) { return qm::leadingInteger(s); }

// order[k] is the old index of the element that moves to place k. The columns of a table must all
// go through the same order, or the fields of different stations get mixed.
template <typename V>
void permute(V& v, const std::vector<size_t>& order)
{
    V out;
    out.reserve(v.size());
    for (size_t i : order) out.push_back(v[i]);
    v = std::move(out);
}

void permute(QStringList& v, const std::vector<size_t>& order)
{
    QStringList out;
    out.reserve(v.size());
    for (size_t i : order) out.push_back(v[qsizetype(i)]);
    v = std::move(out);
}

std::mutex gTextsMutex;
QHash<QString, QString> gTexts;

// Must match the text to the space: one before the tags and two after them.
const QString kCellSeparator = QStringLiteral(" </td><td>  ");

} // namespace

double positionValue(const QString& field)
{
    const QStringList items = field.split(QLatin1Char(' '));
    if (items.size() != 3) return 0;
    const double v = std::fabs(qm::leadingNumber(items[0])) + qm::leadingNumber(items[1]) / 60.0 +
                     qm::leadingNumber(items[2]) / 3600.0;
    // The sign is taken from the text, not the number, so "-0 30 0" still gives -0.5. "-8 55 0"
    // gives -(8 + 55/60), about -8.917.
    return items[0].startsWith(QLatin1Char('-')) ? -v : v;
}

void hoursOf(const QString& field, int64_t& startTime, int64_t& endTime)
{
    const QStringList items = field.split(QLatin1Char('-'));
    if (items.size() == 2) {
        startTime = wholePart(items[0]);
        endTime = wholePart(items[1]);
    } else {
        // Anything but two parts around a single hyphen counts as open all day.
        startTime = 0;
        endTime = 2400;
    }
}

void CreateList(const QString& text, VolmetTable& t)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char(','));
        // The count must be exact, so a comma inside a text field drops the whole line.
        if (f.size() != 9) continue;
        const double freq = qm::leadingNumber(f[0]);
        const double lat = positionValue(f[6]);
        const double lon = positionValue(f[7]);
        int64_t start = 0, end = 2400;
        hoursOf(f[8], start, end);
        // One row per listed minute: "5;35" makes two rows that differ only in the minute.
        for (const QString& item : f[1].split(QLatin1Char(';'))) {
            t.frequency.push_back(freq);
            t.minutes.push_back(wholePart(item));
            t.callsign << f[2];
            t.country << f[3];
            t.city << f[4];
            t.latitude.push_back(lat);
            t.longitude.push_back(lon);
            t.notes << f[8];
            t.startTime.push_back(start);
            t.endTime.push_back(end);
        }
    }
    std::vector<size_t> order(t.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // The order is complete before any column moves, since the comparison reads t.minutes. Being
    // stable, it keeps entries of the same minute in text order; negative minutes come first.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t.minutes[a] < t.minutes[b]; });
    permute(t.frequency, order);
    permute(t.minutes, order);
    permute(t.callsign, order);
    permute(t.country, order);
    permute(t.city, order);
    permute(t.latitude, order);
    permute(t.longitude, order);
    permute(t.notes, order);
    permute(t.startTime, order);
    permute(t.endTime, order);
}

void ParseMaritime(const QString& text, MaritimeTable& t)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList cells = line.split(kCellSeparator);
        if (cells.size() != 5) continue;
        // Skips the five characters of "<tr> " at the head of the line; the next line cuts the
        // eleven of " </td></tr>" at its end.
        const QString first = cells[0].mid(5);
        const QString last = cells[4].size() > 11 ? cells[4].left(cells[4].size() - 11) : QString();
        // "City (CALL)": the call sign is what stands between the first "("
        // and the ")" that must follow it before any further "(".
        const QStringList parts = (cells[1] + QStringLiteral("( )")).split(QLatin1Char('('));
        const qsizetype close = parts[1].indexOf(QLatin1Char(')'));
        if (close < 0) continue;
        t.maritimeUtc.push_back(wholePart(first));
        t.maritimeCallsign << parts[1].left(close);
        t.maritimeCity << parts[0];
        t.maritimeFreqs << cells[2];
        t.maritimeCountry << cells[3];
        t.maritimeNotes << last;
    }
}

QString resourceText(const QString& name)
{
    // Held during the file read too, so threads asking for the same name read the file once.
    std::lock_guard lock(gTextsMutex);
    auto it = gTexts.constFind(name);
    if (it != gTexts.constEnd()) return *it;
    QString text;
    QFile f(qm::Paths::resourceFile(name));
    if (f.open(QIODevice::ReadOnly)) text = QString::fromUtf8(f.readAll());
    // A file that cannot be opened is stored as an empty text and is not tried again until the
    // cache is cleared.
    gTexts.insert(name, text);
    return text;
}

void forgetResourceTextsForTest()
{
    std::lock_guard lock(gTextsMutex);
    gTexts.clear();
}

QString titleFor(const QDateTime& utc)
{
    const QTime t = utc.time();
    return QStringLiteral("VOLMET and Maritime Weather Stations   %1%2%3 UTC")
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'));
}

// Existing rows are overwritten and the vector never shrinks, so only the first n rows, n being
// the returned count, belong to this call.
size_t BuildRows(const VolmetTable& volmet, const MaritimeTable& maritime, const QDateTime& utc,
                 std::vector<Row>& rows)
{
    size_t n = 0;
    // The reference holds only until the next call, which may grow the vector and move its rows.
    auto next = [&]() -> Row& {
        if (n == rows.size()) rows.emplace_back();
        return rows[n++];
    };
    // Minutes of the day; the scan wraps past midnight.
    const int now = utc.time().hour() * 60 + utc.time().minute();
    // Adding 1440 keeps the value from going negative: at 00:10 the scan starts at 1420, which is
    // 23:40.
    int s = (now - 30 + 1440) % 1440;
    // 121 minutes: j = 0 is half an hour ago, j = 30 is now and j = 120 is 90 minutes ahead.
    for (int j = 0; j <= 120; ++j, s = (s + 1) % 1440) {
        const int h = s / 60, m = s % 60;
        const int64_t hhmm = h * 100 + m;
        const QString time = QStringLiteral("%1%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
        for (size_t l = 0; l < maritime.size(); ++l) {
            if (maritime.maritimeUtc[l] != hhmm) continue;
            for (const QString& item : maritime.maritimeFreqs[qsizetype(l)].split(QLatin1Char(','))) {
                Row& r = next();
                r[0] = time;
                r[1] = qm::numText(qm::leadingNumber(item));
                r[2] = maritime.maritimeCallsign[qsizetype(l)];
                r[3] = maritime.maritimeCity[qsizetype(l)];
                r[4] = maritime.maritimeCountry[qsizetype(l)];
                // Cells without a value must be cleared, because a reused row still holds its
                // earlier text.
                r[5].clear();
                r[6].clear();
                r[7] = maritime.maritimeNotes[qsizetype(l)];
                r[8].clear();
            }
        }
        // VOLMET entries start 20 minutes back, maritime ones 30.
        if (j < 10) continue;
        for (size_t e = 0; e < volmet.size(); ++e) {
            const int64_t minute = volmet.minutes[e];
            // A minute of the hour can match twice: at 10:15 the range is 09:55 to 11:45, so
            // minute 5 is listed for 10:05 and 11:05. A negative minute stands for continuous and
            // is tested at j == 10 alone, or it would be listed again for each minute.
            const bool due = minute == m || (minute < 0 && j == 10);
            if (!due || volmet.startTime[e] > hhmm || hhmm > volmet.endTime[e]) continue;
            const auto i = qsizetype(e);
            Row& r = next();
            r[0] = minute < 0 ? QStringLiteral("Cont") : time;
            r[1] = qm::numText(volmet.frequency[e]);
            r[2] = volmet.callsign[i];
            r[3] = volmet.city[i];
            r[4] = volmet.country[i];
            r[5] = qm::numText(volmet.latitude[e]);
            r[6] = qm::numText(volmet.longitude[e]);
            r[7] = volmet.notes[i];
            r[8] = QString::number(volmet.startTime[e]) + QStringLiteral("  ") + QString::number(volmet.endTime[e]);
        }
    }
    return n;
}

} // namespace qm::volmet
