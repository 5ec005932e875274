#include "fuzz/FuzzInput.h"
#include "prefs/core/PrefsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AppState state;
    RigPrefs rig;
    qm::prefs::readPrefsData(qm::fuzz::bytes(data, size), state, rig);
    return 0;
}
