/*
 * Expands a text into call signs that sound like it and finds the stations carrying them.
 * SoundAlikeSearch builds the candidates, indexes the station list once, and then needs one hash
 * look-up per candidate instead of a scan. The scan and the index both take their keys from
 * keysOf, which keeps their matching rules the same.
 */
#include "SoundAlike.h"

#include <array>

namespace qm::stations::map {

namespace {
// No letter stands in two groups, so the first group found is the right one. The largest has nine
// letters, which limits four characters to 9 * 9 * 9 * 9 = 6561 candidates.
const std::array<const char*, 5> kGroups = {"BCDEGPTVZ", "AJK", "IY", "MN", "QU"};

// The keys under which a record's call sign is found.
template <class F>
void keysOf(const QString& callsign, CallsignMatch match, F&& add)
{
    const QString upper = callsign.toUpper();
    switch (match) {
    case CallsignMatch::Exact:
        add(upper);
        break;
    case CallsignMatch::FirstFour:
        add(upper.left(4));
        break;
    case CallsignMatch::ExactOrTvSuffix:
        add(upper);
        // "WABC-TV" is found both as "WABC-TV" and as "WABC".
        if (upper.endsWith(QLatin1String("-TV")))
            add(upper.chopped(3));
        break;
    }
}
} // namespace

QStringList FindSubCharsFor(const QString& character)
{
    for (const char* g : kGroups) {
        const QString group = QString::fromLatin1(g);
        // The size test comes first because an empty string has no character 0.
        if (character.size() == 1 && group.contains(character[0])) {
            QStringList out;
            for (QChar c : group)
                out << QString(c);
            return out;
        }
    }
    return {character};
}

QStringList SoundAlikeCandidates(const QString& text)
{
    const QString upper = text.toUpper().left(4);
    if (upper.isEmpty())
        return {};
    // The single empty head gives the first character something to extend. "KAB" then grows to 3,
    // 9 and 81 entries, starting with "AAB".
    QStringList out{QString()};
    for (QChar c : upper) {
        const QStringList subs = FindSubCharsFor(QString(c));
        QStringList next;
        next.reserve(out.size() * subs.size());
        for (const QString& head : out)
            for (const QString& s : subs)
                next << head + s;
        out = std::move(next);
    }
    return out;
}

int64_t StationIndexForCallsign(const StationSource& stations, CallsignMatch match, const QString& text)
{
    const QString wanted = text.toUpper();
    for (size_t i = 0; i < stations.size(); ++i) {
        bool found = false;
        // The callback can run twice for one station, so an earlier hit must not be overwritten by
        // a later miss.
        keysOf(stations.callsign(i), match, [&](const QString& k) { found = found || k == wanted; });
        if (found)
            return static_cast<int64_t>(i);
    }
    return -1;
}

CallsignIndex::CallsignIndex(const StationSource& stations, CallsignMatch match)
{
    const size_t n = stations.size();
    first_.reserve(static_cast<qsizetype>(n));
    for (size_t i = 0; i < n; ++i)
        keysOf(stations.callsign(i), match, [&](const QString& k) {
            // QHash::insert replaces an existing value, so without this test a duplicate call sign
            // would lead to its last station instead of its first.
            if (!first_.contains(k))
                first_.insert(k, static_cast<int64_t>(i));
        });
}

int64_t CallsignIndex::find(const QString& text) const
{
    return first_.value(text.toUpper(), -1);
}

std::vector<SoundAlikeMatch> SoundAlikeSearch(const QString& text, double filterKey, const StationSource& stations,
                                              CallsignMatch match)
{
    std::vector<SoundAlikeMatch> out;
    const QStringList candidates = SoundAlikeCandidates(text);
    if (candidates.isEmpty())
        return out;
    const CallsignIndex index(stations, match);
    for (const QString& c : candidates) {
        const int64_t i = index.find(c);
        if (i < 0)
            continue;
        // The filter is applied after the look-up, so a later station with the same call sign is
        // not tried when the first one fails.
        if (filterKey != 0 && stations.key(static_cast<size_t>(i)) != filterKey)
            continue;
        out.push_back({c, static_cast<size_t>(i)});
    }
    return out;
}

} // namespace qm::stations::map
