#pragma once
// The generated beacon lists and logs of the beacon benchmarks and the stall
// probe.
#include "stations/beacons/core/Beacons.h"

namespace qm::ndb::bench {

// Beacons spread over 190-450 kHz in 0.1 kHz steps, about count / 2600 on
// each step, so a frequency view lists about count / 236 of them and a call
// search about count / 124. Three-letter identifiers that repeat (no two
// beacons share all four keys below 439,400 beacons), locators around North
// America.
inline Beacons generatedBeacons(int count)
{
    Beacons out;
    out.reserve(size_t(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        auto b = std::make_shared<NDBClass>();
        const int code = int(i * 7919LL % 17576);
        const char id[4] = {char('A' + code / 676), char('A' + code / 26 % 26), char('A' + code % 26), 0};
        b->ID = QString::fromLatin1(id);
        b->khz = 190 + double(i * 104729LL % 2600) / 10;
        b->state = QStringLiteral("ON");
        b->itu = QStringLiteral("CAN");
        const char grid[7] = {char('C' + i % 6), char('L' + i % 4), char('0' + i % 10), char('0' + (i / 10) % 10),
                              char('a' + i % 24), char('a' + (i / 24) % 24), 0};
        b->gridSquare = QString::fromLatin1(grid);
        b->qth = QStringLiteral("Somewhere %1").arg(i);
        b->heardIn = QStringLiteral("ON QC NY");
        b->power = 25;
        out.push_back(std::move(b));
    }
    return out;
}

// count logs, an hour apart from 2024-01-15 12:34 UTC, taking turns over
// `distinct` beacons spread evenly through the list.
inline Logs generatedLogs(const Beacons& beacons, int count, int distinct)
{
    Logs out;
    if (beacons.empty() || distinct <= 0)
        return out;
    const size_t stride = std::max<size_t>(1, beacons.size() / size_t(distinct));
    for (int i = 0; i < count; ++i) {
        const size_t k = size_t(i) * 7 % size_t(distinct) * stride;
        out.push_back(logOf(*beacons[k % beacons.size()], 3788166840.0 + i * 3600.0));
    }
    return out;
}

} // namespace qm::ndb::bench
