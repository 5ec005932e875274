#pragma once
// Common set-up of the propagation window tests: a fresh App, folders under
// a temporary root, a fixed UTC clock, the window classes registered, and a
// home with default power and frequency.
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "propagation/ui/PropagationChartWindows.h"
#include "tests/support/FakePlatform.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qm::test {

class PropagationWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        qm::Paths::setTestRoot(dir.path());
        qm::Clock::setForTest([] { return QDateTime(QDate(2024, 3, 7), QTime(13, 20), Qt::UTC); });
        registerPropagationChartWindows();
        app->myLat = 40;
        app->myLong = -75.5;
        app->defaultWatts = QStringLiteral("1000");
        app->defaultMHz = QStringLiteral("14.2");
    }
    void TearDown() override
    {
        app->resetForTest();
        qm::Clock::setForTest({});
        qm::Paths::setTestRoot({});
    }

    QTemporaryDir dir;
    qm::FakePlatform platform;
    ::App* app = nullptr;
};

} // namespace qm::test
