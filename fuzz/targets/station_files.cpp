// The AM, FM and TV station files, read by the readers the windows load through.
#include "fuzz/FuzzInput.h"
#include "stations/core/StationFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::inputFile(data, size, QStringLiteral("stations.dat"));
    qm::stations::readAMStationFile(path);
    qm::stations::readFMStationFile(path);
    qm::stations::readTVStationFile(path);
    return 0;
}
