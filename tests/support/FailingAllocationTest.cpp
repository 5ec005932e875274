// The test-support allocator: each form of operator new fails alike off the
// spared thread and pairs with its own delete (a sanitizer reports any
// allocation freed by a form from the other allocator).
#include "tests/support/FailingAllocation.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace {

// Whether an allocation of n bytes in that form succeeded.
using Form = bool (*)(std::size_t n);

// A new-expression whose result goes nowhere may be left out altogether.
char* volatile g_kept = nullptr;

bool scalar(std::size_t n)
{
    try {
        ::operator delete(::operator new(n));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool array(std::size_t n)
{
    try {
        g_kept = new char[n];
        delete[] g_kept;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool scalarNothrow(std::size_t n)
{
    void* p = ::operator new(n, std::nothrow);
    ::operator delete(p, std::nothrow);
    return p != nullptr;
}

bool arrayNothrow(std::size_t n)
{
    g_kept = new (std::nothrow) char[n];
    const bool made = g_kept != nullptr;
    delete[] g_kept;
    return made;
}

} // namespace

TEST(FailBigAllocations, EveryFormFailsOffTheSparedThreadOnly)
{
    const struct {
        const char* name;
        Form allocates;
    } forms[] = {{"new", scalar}, {"new[]", array}, {"nothrow new", scalarNothrow}, {"nothrow new[]", arrayNothrow}};
    qm::test::FailBigAllocations outOfMemory(4096);
    for (const auto& f : forms) {
        bool big = true, small = false;
        std::thread([&] {
            big = f.allocates(4096);
            small = f.allocates(4095);
        }).join();
        EXPECT_FALSE(big) << f.name;
        EXPECT_TRUE(small) << f.name;
        EXPECT_TRUE(f.allocates(1 << 20)) << f.name << " on the spared thread";
    }
}
