#include "FailingAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

std::atomic<std::size_t> g_from{0};   // 0: nothing fails
std::atomic<std::thread::id> g_spared;

void* allocate(std::size_t n)
{
    const std::size_t from = g_from.load(std::memory_order_relaxed);
    if (from != 0 && n >= from && std::this_thread::get_id() != g_spared.load())
        return nullptr;
    return std::malloc(n ? n : 1);
}

} // namespace

// Every form that ends in free() is replaced together: a sanitizer's own
// operator new[] or nothrow new freed here, or the other way round, is a
// mismatch it reports.
void* operator new(std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t n)
{
    if (void* p = allocate(n))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace qm::test {

FailBigAllocations::FailBigAllocations(std::size_t bytes)
{
    g_spared = std::this_thread::get_id();
    g_from = bytes;
}

FailBigAllocations::~FailBigAllocations() { g_from = 0; }

} // namespace qm::test
