#include "fuzz/FuzzInput.h"
#include "stations/volmet/core/NoaaStations.h"
#include "stations/volmet/core/VolmetTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    qm::volmet::scanStationList(b);
    const QString text = QString::fromUtf8(b);
    qm::volmet::VolmetTable v;
    qm::volmet::CreateList(text, v);
    qm::volmet::MaritimeTable m;
    qm::volmet::ParseMaritime(text, m);
    return 0;
}
