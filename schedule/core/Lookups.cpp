#include "Lookups.h"

#include "base/core/TextUtil.h"

#include <cmath>
#include <utility>

namespace qm::sked {

namespace {

// Whole texts or containment, letter case aside; an empty key finds only empty values.
bool textMatches(const QString& value, const QString& key, bool whole)
{
    if (key.isEmpty())
        return value.isEmpty();
    return whole ? value.compare(key, Qt::CaseInsensitive) == 0 : value.contains(key, Qt::CaseInsensitive);
}

} // namespace

QString lookupTitle(LookupKind kind, const QString& argument)
{
    switch (kind) {
    case LookupKind::Frequency:
        // The number as typed, without a decimal point when it is whole.
        return QStringLiteral("Other Broadcasts on ") + QString::number(qm::leadingNumber(argument), 'g', 15) +
               QStringLiteral(" kHz");
    case LookupKind::Station:
    case LookupKind::StationOnNow:
        return QStringLiteral("Other Broadcasts by ") + argument;
    case LookupKind::Country:
        return QStringLiteral("Other Broadcasts from ") + argument;
    case LookupKind::Language:
        return QStringLiteral("Other Broadcasts in ") + argument;
    case LookupKind::Target:
        return QStringLiteral("Other Broadcasts to ") + argument;
    }
    return {};
}

QString lookupWidths(LookupKind kind)
{
    switch (kind) {
    case LookupKind::Frequency: return QStringLiteral("2*,0,90,2*,100,80,100,3*");
    case LookupKind::Station:
    case LookupKind::StationOnNow: return QStringLiteral("0,80,90,2*,100,80,100,3*");
    case LookupKind::Country: return QStringLiteral("2*,80,90,2*,0,80,100,3*");
    case LookupKind::Language: return QStringLiteral("2*,80,90,2*,100,80,0,3*");
    case LookupKind::Target: return QStringLiteral("2*,80,90,2*,100,0,100,3*");
    }
    return {};
}

std::vector<LookupMatch> runLookup(const ScheduleEntries& e, const CodeTables& tables, LookupKind kind,
                                   const QString& argument, int64_t currentUTC)
{
    std::vector<LookupMatch> out;
    const size_t n = e.stationArray.size();
    const auto freqKey = int64_t(std::trunc(qm::leadingNumber(argument)));
    for (size_t i = 0; i < n; ++i) {
        bool match = false;
        switch (kind) {
        case LookupKind::Frequency: match = i < e.freqArray.size() && e.freqArray[i] == freqKey; break;
        case LookupKind::Station:
        case LookupKind::StationOnNow: match = textMatches(e.stationArray[i], argument, false); break;
        case LookupKind::Country: match = textMatches(tables.GetCountry(e.ituArray[i]), argument, false); break;
        case LookupKind::Language: match = textMatches(tables.GetLanguage(e.langArray[i]), argument, true); break;
        case LookupKind::Target: match = textMatches(e.targetArray[i], argument, false); break;
        }
        if (!match)
            continue;
        const bool onNow = IsEntryOnNow(e, i, currentUTC);
        if (kind == LookupKind::StationOnNow && !onNow)
            continue;
        out.push_back({i, onNow});
    }
    return out;
}

std::vector<ScheduleRow> lookupRows(const ScheduleEntries& e, const CodeTables& tables,
                                    const std::vector<LookupMatch>& matches)
{
    std::vector<ScheduleRow> rows;
    rows.reserve(matches.size());
    for (const LookupMatch& m : matches) {
        rows.push_back(rowOf(e, tables, m.entry, m.onNow));
    }
    return rows;
}

void MoveOnNowToTop(std::vector<ScheduleRow>& rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        if (!rows[r].bold)
            continue;
        for (size_t k = 0; k < r; ++k)
            if (!rows[k].bold) {
                std::swap(rows[k], rows[r]);
                break;
            }
    }
}

} // namespace qm::sked
