#include "fuzz/FuzzInput.h"
#include "schedule/core/ScheduleEntries.h"
#include "schedule/core/ScheduleUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    qm::sked::parseMainSchedule(b);
    qm::sked::decodeScheduleText(b);
    qm::sked::parseVersionReply(b);
    return 0;
}
