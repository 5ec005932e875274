#include "fuzz/FuzzInput.h"
#include "geo/core/MapFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::geo::MapLines lines;
    qm::geo::ReadMapLines(qm::fuzz::bytes(data, size), lines);
    return 0;
}
