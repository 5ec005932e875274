#pragma once
// The one source of "now". Tests replace it so nothing depends on the wall clock.
#include <QDateTime>
#include <functional>

namespace qm::Clock {

QDateTime nowUtc();
QDateTime nowLocal();   // nowUtc() in the system's time zone

// Tests only: a function returning the current UTC time; empty restores the system clock.
void setForTest(std::function<QDateTime()> nowUtcFn);

} // namespace qm::Clock
