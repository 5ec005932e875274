#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> g_from{0};   // 0: nothing fails
std::atomic<std::thread::id> g_spared;

} // namespace

void* operator new(std::size_t n)
{
    const std::size_t from = g_from.load(std::memory_order_relaxed);
    if (from != 0 && n >= from && std::this_thread::get_id() != g_spared.load())
        throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace qm::test {

FailBigAllocations::FailBigAllocations(std::size_t bytes)
{
    g_spared = std::this_thread::get_id();
    g_from = bytes;
}

FailBigAllocations::~FailBigAllocations() { g_from = 0; }

} // namespace qm::test
