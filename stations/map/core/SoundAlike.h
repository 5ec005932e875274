#pragma once
// The sound-alike call-sign search of the station windows: every letter of
// the first four characters of a text is replaced by each letter whose
// spoken name sounds like it, and every such candidate is looked up in the
// station list.
#include "stations/map/core/StationMap.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qm::stations::map {

// The sound-alike group of an upper-case character, in table order; a
// character outside the five groups stands alone.
QStringList FindSubCharsFor(const QString& character);

// Every candidate for the text (upper-cased, first four characters), the
// first position varying slowest. Empty for an empty text.
QStringList SoundAlikeCandidates(const QString& text);

// The first station of the list, in list order, whose call sign matches the
// text under the band's rule, ignoring case; -1 for none. A linear scan.
int64_t StationIndexForCallsign(const StationSource& stations, CallsignMatch match, const QString& text);

// The same look-up, indexed once for many candidates: each key keeps the
// first station in list order, so it gives what the scan gives.
class CallsignIndex {
public:
    CallsignIndex(const StationSource& stations, CallsignMatch match);
    int64_t find(const QString& text) const;

private:
    QHash<QString, int64_t> first_;
};

struct SoundAlikeMatch {
    QString candidate;
    size_t index;
};

// The candidates that find a station, in candidate order, each with the
// first station it finds. filterKey 0 takes every station; otherwise that
// first station's key must equal it exactly, or the candidate gives nothing.
std::vector<SoundAlikeMatch> SoundAlikeSearch(const QString& text, double filterKey, const StationSource& stations,
                                              CallsignMatch match);

} // namespace qm::stations::map
