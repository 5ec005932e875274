/*
 * Turns schedule entries, held as parallel arrays read by one index, into finished text rows, and
 * answers the searches and band jumps made over them. List rows take one path: the on-now test,
 * then the filters, then the code tables that turn stored codes into names. Times travel as HHMM
 * numbers, so hhmm has to convert a clock reading before rows or a search are asked for. Nothing
 * here changes the entries or keeps results between calls.
 */
#include "ScheduleList.h"

#include "base/core/TextUtil.h"
#include "base/core/TimeOfDay.h"

namespace qm::sked {

int64_t hhmm(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    // The result is digits, not a count of minutes: 09:05 gives 905 and 00:07 gives 7. Subtracting
    // two of them does not give a duration.
    return t.hour() * 100 + t.minute();
}

bool IsEntryOnNow(const ScheduleEntries& entries, size_t i, int64_t currentUTC)
{
    // An index past either time array counts as off the air. rowOf has no such check, so its
    // callers must pass an index that is valid in the arrays it reads.
    if (i >= entries.startTimeArray.size() || i >= entries.endTimeArray.size())
        return false;
    return TimeIsBetweenTwoTimes(currentUTC, entries.startTimeArray[i], entries.endTimeArray[i]);
}

ScheduleRow rowOf(const ScheduleEntries& e, const CodeTables& tables, size_t i, bool onNow)
{
    ScheduleRow r;
    r.cells[0] = e.stationArray[i];
    r.cells[1] = QString::number(e.freqArray[i]);
    r.cells[2] = e.timeArray[i];
    r.cells[3] = e.daysArray[i];
    r.cells[4] = tables.GetCountry(e.ituArray[i]);
    r.cells[5] = e.targetArray[i];
    r.cells[6] = tables.GetLanguage(e.langArray[i]);
    r.cells[7] = tables.GetTransmitterSite(e.ituArray[i], e.transmitterArray[i]);
    r.bold = onNow;
    return r;
}

std::optional<ScheduleRow> entryRow(const ScheduleEntries& e, const CodeTables& tables, size_t i,
                                    int64_t currentUTC, const ListFilters& filters)
{
    const bool onNow = IsEntryOnNow(e, i, currentUTC);
    if (filters.onlyOnNow && !onNow)
        return std::nullopt;
    // FindUtes can stop early and leave uteArray shorter than the entries, hence the size test. An
    // entry without a flag is kept as a broadcaster.
    if (filters.noUtes && i < e.uteArray.size() && e.uteArray[i])
        return std::nullopt;
    // The same filter also works by frequency, whatever the station is called: 1999 is left out,
    // 2000 stays.
    if (filters.noUtes && e.freqArray[i] < 2000)
        return std::nullopt;
    return rowOf(e, tables, i, onNow);
}

std::vector<ScheduleRow> allRows(const ScheduleEntries& e, const CodeTables& tables, int64_t currentUTC,
                                 const ListFilters& filters, const std::atomic<bool>* cancel)
{
    std::vector<ScheduleRow> rows;
    rows.reserve(e.size());
    for (size_t i = 0; i < e.size(); ++i) {
        // A cancelled run returns the rows made so far, so the caller must look at the flag itself
        // to tell a partial list from a whole one.
        if (cancel && cancel->load(std::memory_order_relaxed))
            break;
        if (auto r = entryRow(e, tables, i, currentUTC, filters))
            rows.push_back(std::move(*r));
    }
    return rows;
}

std::vector<ScheduleRow> onNowRows(const ScheduleEntries& e, const CodeTables& tables, int64_t currentUTC,
                                   const ListFilters& filters)
{
    std::vector<ScheduleRow> rows;
    for (size_t i = 0; i < e.size(); ++i)
        if (IsEntryOnNow(e, i, currentUTC))
            if (auto r = entryRow(e, tables, i, currentUTC, filters))
                rows.push_back(std::move(*r));
    return rows;
}

QString scheduleTitle(const QDateTime& utcNow, const QDateTime& updateDate, const QLocale& locale)
{
    QString update;
    if (updateDate.isValid()) {
        const QDateTime local = updateDate.toLocalTime();
        update = QStringLiteral(" Updated: ") + locale.toString(local.date(), QLocale::ShortFormat) +
                 QLatin1Char(' ') + locale.toString(local.time(), QLocale::LongFormat);
    }
    const QTime t = utcNow.toUTC().time();
    return QStringLiteral("Shortwave Broadcast Schedule  ") + update + QStringLiteral("  UTC: ") +
           QStringLiteral("%1%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

QString columnWidthsFor(bool showTxSite)
{
    // A width of 0 hides the last column but keeps its place, so cell indexes stay the same in
    // both layouts.
    return showTxSite ? QStringLiteral("2*,80,90,100,2*,80,100,3*") : QStringLiteral("2*,80,90,100,2*,80,100,0");
}

int compareFrequencyCells(const QString& a, const QString& b)
{
    // Compared as text, 11700 would sort before 9420.
    const double x = leadingNumber(a), y = leadingNumber(b);
    return x > y ? 1 : (x < y ? -1 : 0);
}

const std::array<const char*, 12>& bandCaptions()
{
    static const std::array<const char*, 12> c{"LW", "MW", "90", "60", "49", "41", "31", "25", "22", "19", "16", "13"};
    return c;
}

int64_t bandTarget(int index)
{
    // Paired by index with bandCaptions: index 4 is "49" and 5600. An index outside the table
    // gives 0, the same target as "LW".
    static const std::array<int64_t, 12> t{0, 500, 3200, 4200, 5600, 7000, 9200, 11200, 13400, 15000, 17400, 21000};
    return index >= 0 && index < 12 ? t[size_t(index)] : 0;
}

std::array<int, 12> bandButtonLefts(int windowWidth)
{
    std::array<int, 12> lefts{};
    // Twelve buttons 50 wide take 600, with 20 kept free at each side, which leaves eleven gaps.
    // At width 860 the gap is 20, so the lefts run 20, 90 and so on to 790. The gap stays a double
    // so that rounding does not add up across the row.
    const double gap = (windowWidth - 20.0 - 20.0 - 600.0) / 11.0;
    for (int i = 0; i < 12; ++i)
        lefts[size_t(i)] = static_cast<int>(20 + i * (50 + gap));
    return lefts;
}

int bandScrollRow(const std::vector<QString>& cells, int64_t target)
{
    // This is a band jump only while the cells ascend: with 6005, 7300, 9420 and target 7000 it
    // gives row 1.
    for (size_t r = 0; r < cells.size(); ++r)
        if (leadingNumber(cells[r]) >= double(target))
            return int(r);
    return 0;
}

bool searchRowMatches(const ScheduleEntries& e, const CodeTables& tables, size_t i, const SearchRow& row)
{
    // An unused row lets everything through, so the other row can search alone.
    if (row.text.isEmpty() || row.field == SearchField::None)
        return true;
    const QString text = row.text.toLower();
    // The fraction is cut off, so 9420.5 finds entries on 9420.
    const auto number = static_cast<int64_t>(leadingNumber(row.text));
    switch (row.field) {
    case SearchField::Station:
        return e.stationArray[i].toLower().contains(text);
    case SearchField::Freq:
        return e.freqArray[i] == number;
    case SearchField::Time:
        return TimeIsBetweenTwoTimes(number, e.startTimeArray[i], e.endTimeArray[i]);
    case SearchField::Country:
        return tables.GetCountry(e.ituArray[i]).toLower().contains(text);
    case SearchField::Target:
        return e.targetArray[i].toLower().contains(text);
    case SearchField::Language:
        // Language must match as a whole name, unlike the other text fields, where a part is
        // enough.
        return tables.GetLanguage(e.langArray[i]).toLower() == text;
    case SearchField::None:
        break;
    }
    return true;
}

void addDistinctPosition(QList<double>& lats, QList<double>& lons, double lat, double lon)
{
    for (qsizetype k = 0; k < lats.size(); ++k)
        if (lats[k] == lat && lons[k] == lon)
            return;
    lats.append(lat);
    lons.append(lon);
}

SearchResult runSearch(const ScheduleEntries& e, const CodeTables& tables, int64_t currentUTC,
                       const SearchRow& row1, const SearchRow& row2)
{
    SearchResult res;
    const bool byFreq = row1.field == SearchField::Freq || row2.field == SearchField::Freq;
    for (size_t i = 0; i < e.size(); ++i) {
        if (!searchRowMatches(e, tables, i, row1) || !searchRowMatches(e, tables, i, row2))
            continue;
        res.entries.push_back(i);
        if (byFreq && IsEntryOnNow(e, i, currentUTC)) {
            double lat = 0, lon = 0;
            // A site without known coordinates adds nothing; otherwise the zeros set above would
            // show as a position.
            if (tables.GetTransmitterLatLon(tables.GetTransmitterSite(e.ituArray[i], e.transmitterArray[i]), lat, lon))
                addDistinctPosition(res.lats, res.lons, lat, lon);
        }
    }
    return res;
}

} // namespace qm::sked
