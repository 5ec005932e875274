// Element sets and the frequency list, read through the files the tracking
// data reads.
#include "fuzz/FuzzInput.h"
#include "satellites/core/SatelliteTrackingData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::inputFile(data, size, QStringLiteral("elements.txt"));
    qm::sat::SatelliteTrackingData d;
    d.ProcessKeplerFile(path);
    d.ReadHamSatFreqFile(path);
    QString why;
    qm::sat::looksLikeElementFile(path, &why);
    return 0;
}
