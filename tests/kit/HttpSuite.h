#pragma once
// A GoogleTest suite whose tests share one local HTTP server, started before
// the suite's first test and stopped after its last.
#include "tests/kit/TestServers.h"

#include <gtest/gtest.h>

namespace qm::test {

class HttpSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { srv = new HttpServer; }
    static void TearDownTestSuite()
    {
        delete srv;
        srv = nullptr;
    }
    static inline HttpServer* srv = nullptr;
};

} // namespace qm::test
