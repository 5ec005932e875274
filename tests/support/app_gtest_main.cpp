#include "app/ui/App.h"
#include "base/net/Transfer.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    App app(argc, argv);
    const int rc = RUN_ALL_TESTS();
    qm::net::abortAllTransfersAtExit(3000);   // before the TLS library's exit clean-up
    return rc;
}
