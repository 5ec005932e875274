// Beacon lists (the signal list and the HTML export) and the beacon log.
#include "fuzz/FuzzInput.h"
#include "stations/beacons/core/Beacons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    qm::ndb::Beacons beacons;
    qm::ndb::ImportResult result;
    qm::ndb::parseSignalList(b, beacons, result);
    qm::ndb::Beacons fromHtml;
    qm::ndb::ImportStations(qm::fuzz::inputFile(data, size, QStringLiteral("export.xls")), fromHtml);
    const qm::ndb::Logs logs = qm::ndb::parseLogFile(b);
    qm::ndb::logFileText(logs);
    return 0;
}
