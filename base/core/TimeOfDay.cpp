/*
 * Past midnight, meeting either bound is enough; otherwise both must hold.
 */
#include "TimeOfDay.h"

namespace qm {

bool TimeIsBetweenTwoTimes(int64_t time, int64_t start, int64_t end)
{
    if (end < start)
        return time >= start || time <= end;
    return time >= start && time <= end;
}

} // namespace qm
