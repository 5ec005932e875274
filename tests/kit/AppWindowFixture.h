#pragma once
// The setting of a test of the program's own windows, registered as the
// program registers them: the application reset, a data root of the test's
// own, every service on a closed local port (nothing leaves the machine), a
// home location, and a platform that answers boxes. Base is the GoogleTest
// fixture base (::testing::Test or ::testing::TestWithParam<...>).
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "radio/core/RigControlClass.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/StandInWindow.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <memory>

void qmRegisterAllWindows();

namespace qm::test {

// The class's shared window, shown, as the window of its class.
template <class W>
W* shownWindow(const char* cls)
{
    return dynamic_cast<W*>(qm::App()->showWindow(QString::fromLatin1(cls)));
}

template <class Base>
class AppWindowFixture : public Base {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<TestRoot>();
        QList<QPair<QString, QString>> services;
        for (const char* key :
             {"am-search-form", "aurora-map-site", "broadcast-station-database", "ionosonde-plots", "ionospheric-maps",
              "licence-archives", "muf-map-site", "packet-map-site", "sample-server", "satellite-elements",
              "satellite-list", "satellite-status", "schedule-server", "sdo-images", "soho-images",
              "solar-flux-archive", "space-weather-data", "space-weather-legacy", "stereo-images",
              "tis-engineering-search", "tle-server", "version-server", "weather-radio"})
            services.append({QString::fromLatin1(key), QStringLiteral("http://127.0.0.1:9")});
        root->writeServices(services);
        app->noUpdateCheck = true;
        app->myLat = 40;
        app->myLong = -75;
        qmRegisterAllWindows();
    }
    void TearDown() override
    {
        platform.whileBoxUp = {};
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        waitFor([] { return false; }, 50);
        app->rigControl.reset();
        app->resetForTest();
        root.reset();
    }

    // A window of no subsystem's, "KeeperWindow": open, closing the window
    // under test is not closing the last one (which quits).
    void registerKeeperWindow()
    {
        app->registerWindowClass(QStringLiteral("KeeperWindow"),
                                 [] { return new StandInWindow(QStringLiteral("KeeperWindow")); });
    }
    QmWindow* openKeeperWindow()
    {
        registerKeeperWindow();
        return app->showWindow(QStringLiteral("KeeperWindow"));
    }

    // The folders of the user's files: Documents, application data, preferences.
    static void makeUserFolders()
    {
        QDir().mkpath(Paths::documentsFolder());
        QDir().mkpath(Paths::appDataFolder());
        QDir().mkpath(Paths::prefsFolder());
    }

    ::App* app = nullptr;
    std::unique_ptr<TestRoot> root;
    FakePlatform platform;
};

} // namespace qm::test
