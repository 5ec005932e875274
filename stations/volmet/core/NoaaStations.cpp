/*
 * Reads the transmitter list into one record per call sign and supplies the cell texts, the sort
 * comparison and the button positions for a window. scanStationList() takes the lines in blocks of
 * fifteen and passes each to ExtractData(); a hash local to the call finds the earlier record of a
 * repeated call sign. rowCells() turns a record into text, and cellLess() compares such texts. No
 * function here keeps state between calls.
 */
#include "NoaaStations.h"

#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"

#include <QHash>

#include <cmath>

namespace qm::volmet {

QString ExtractData(const QString& line)
{
    const qsizetype at = line.indexOf(QLatin1String("= \""));
    if (at < 0) return {};
    // For a line ending in = "KHB36"; this takes KHB36"; and the cut below leaves KHB36.
    const QString taken = line.mid(at + 3, 500);
    if (taken.size() < 2) return {};
    return taken.left(taken.size() - 2);
}

NoaaStationList scanStationList(const QByteArray& body)
{
    NoaaStationList out;
    QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    // A CR of a CR LF line end is no part of the value: left in, it would
    // become one of the two characters cut and leave the closing quote.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    QHash<QString, size_t> index;  // case-folded call sign -> sites index
    const qsizetype count = lines.size();
    qsizetype i = 0;
    while (i < count) {
        // Only the first line of a block is recognised by its text; the other fourteen are read by
        // position. Lines between blocks are passed over one at a time.
        if (lines[i].left(3).compare(QLatin1String("ST["), Qt::CaseInsensitive) != 0) {
            ++i;
            continue;
        }
        if (i + 14 >= count) break;  // cut short at the end: dropped
        auto v = [&](int k) { return ExtractData(lines[i + k]); };
        NoaaStationClass s;
        s.sameStateAbrev << v(0);
        s.sameState << v(1);
        s.sameCounty << v(2);
        s.sameID << v(3);
        s.city = v(4);
        s.site = v(5);
        s.state = v(6);
        s.frequency = qm::leadingNumber(v(7));
        s.callsign = v(8);
        s.latitude = qm::leadingNumber(v(9));
        s.longitude = qm::leadingNumber(v(10));
        s.power = qm::leadingNumber(v(11));
        s.status = v(12);
        s.wfo = v(13);
        s.remarks = v(14);
        const QString key = s.callsign.toCaseFolded();
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            // The size before push_back is the index the new record will get, and the call sign is
            // copied out before the move empties s.
            index.insert(key, out.sites.size());
            out.callsigns << s.callsign;
            out.sites.push_back(std::move(s));
        } else {
            // A repeated call sign adds only its area; frequency, site and the rest stay as the
            // first block gave them.
            NoaaStationClass& first = out.sites[*found];
            first.sameStateAbrev << s.sameStateAbrev;
            first.sameState << s.sameState;
            first.sameCounty << s.sameCounty;
            first.sameID << s.sameID;
        }
        i += 15;
    }
    return out;
}

std::array<QString, 8> rowCells(const NoaaStationClass& s, double kmFromHome)
{
    return {s.callsign,
            qm::formatNumber(s.frequency, QStringLiteral("###.000")),
            qm::numText(s.power),
            s.site,
            s.state,
            QString::number(std::llround(kmFromHome)),
            s.status,
            s.remarks};
}

bool isNumericColumn(int column) { return column == 1 || column == 2 || column == 5; }

bool cellLess(int column, const QString& a, const QString& b)
{
    if (isNumericColumn(column)) return qm::leadingNumber(a) < qm::leadingNumber(b);
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

std::array<int, 7> buttonLefts(int width)
{
    const double step = ((width - 20.0 - 20.0) - 560.0) / 6.0 + 80.0;
    std::array<int, 7> out{};
    out[0] = 20;
    // Each edge builds on the one already cut to a whole pixel. Width 600 gives a step of 80 and
    // edges 20, 100 up to 500; width 1000 gives a step of 146.67 and edges 20, 166, 312 up to 896.
    for (size_t k = 1; k < 7; ++k) out[k] = int(std::trunc(out[k - 1] + step));
    return out;
}

} // namespace qm::volmet
