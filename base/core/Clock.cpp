/*
 * Both clock reads come from one mutex-guarded, replaceable function, or from the system clock
 * when it is empty.
 */
#include "Clock.h"

#include <mutex>

namespace qm::Clock {

namespace {
std::mutex g_mutex;
std::function<QDateTime()> g_fn;
} // namespace

QDateTime nowUtc()
{
    std::function<QDateTime()> fn;
    {
        // Held for the copy only, so a replacement may itself call setForTest without deadlock.
        std::lock_guard lock(g_mutex);
        fn = g_fn;
    }
    return fn ? fn().toUTC() : QDateTime::currentDateTimeUtc();
}

QDateTime nowLocal() { return nowUtc().toLocalTime(); }

void setForTest(std::function<QDateTime()> nowUtcFn)
{
    std::lock_guard lock(g_mutex);
    g_fn = std::move(nowUtcFn);
}

} // namespace qm::Clock
