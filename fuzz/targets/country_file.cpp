#include "fuzz/FuzzInput.h"
#include "geo/core/CountriesClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CountriesClass countries;
    countries.LoadFromText(qm::fuzz::bytes(data, size));
    return 0;
}
