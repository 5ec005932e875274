// The government's broadcast tables, line by line as the parse run reads
// them; every table's handler gets the same text.
#include "fuzz/FuzzInput.h"
#include "stations/core/FccTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::inputFile(data, size, QStringLiteral("table.dat"));
    qm::stations::FccParseRun run;
    run.readAmAntSys(path);
    run.readAmEngData(path);
    run.readFacility(path);
    run.readFmEngData(path);
    run.readDtvChannels(path);
    run.selectAM();
    run.tvListing();
    return 0;
}
