#pragma once
// Times of day written as HHMM numbers (2330 for 23:30).
#include <cstdint>

namespace qm {

// Whether time lies in the span from start to end, both ends included. A span
// whose end is less than its start runs past midnight (2300-0100 holds 2300,
// 2330, 0030 and 0100). The values are compared as plain numbers.
bool TimeIsBetweenTwoTimes(int64_t time, int64_t start, int64_t end);

} // namespace qm
