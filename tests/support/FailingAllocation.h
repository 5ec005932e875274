#pragma once
// Makes memory run out for the workers: while a FailBigAllocations lives,
// every operator new of at least `bytes` made off the thread that created
// it throws std::bad_alloc, as on a machine without memory to spare. The
// program's test must link tests/support/FailingAllocation.cpp, which
// replaces the global operator new.
#include <cstddef>

namespace qm::test {

class FailBigAllocations {
public:
    explicit FailBigAllocations(std::size_t bytes);
    ~FailBigAllocations();
    FailBigAllocations(const FailBigAllocations&) = delete;
    FailBigAllocations& operator=(const FailBigAllocations&) = delete;
};

} // namespace qm::test
