#include "fuzz/FuzzInput.h"
#include "satellites/core/SatSettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (auto s = qm::sat::parseSatSettings(qm::fuzz::bytes(data, size), QStringLiteral("celestrak.org")))
        qm::sat::satSettingsBytes(*s);   // what was read writes back
    return 0;
}
