// The TIS station file, the engineering search's page, the built-in TIS
// list and the AM channel web search's page.
#include "fuzz/FuzzInput.h"
#include "stations/am/core/AmStations.h"
#include "stations/am/core/TisStations.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    qm::tis::decodeStations(b);
    qm::tis::TisList fromSearch;
    qm::tis::ParseFccTisText(b, fromSearch);
    qm::tis::TisList builtIn;
    qm::tis::ParseNTIATis(b, builtIn);
    qm::am::ParseContents(QString::fromUtf8(b));
    return 0;
}
