#include "fuzz/FuzzInput.h"
#include "schedule/core/Reminders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qm::sked::readRemindersBytes(qm::fuzz::bytes(data, size));
    return 0;
}
