// The download queue: one transfer a tick, files replaced only by a 2xx
// reply that parses, a message naming the address otherwise.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"
#include "tests/kit/TestServers.h"

#include "base/core/SafeFile.h"
#include "base/net/Transfer.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace qm::sat;
using qm::test::waitFor;

namespace {

const QByteArray kList = "TESTSAT-1;99001;145.850-145.950;435.100/435.200;437.500;FM;x;active\r\n";

QByteArray fileText(const QString& path)
{
    QByteArray b;
    qm::readWholeFile(path, b);
    return b;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(root.path()).mkpath(QStringLiteral("sat/keplers"));
        data.satFilesFolder = root.path() + "/sat";
        data.keplersFolder = root.path() + "/sat/keplers";
        QObject::connect(&data, &SatelliteTrackingData::showMessage, [this](const QString& m) { messages << m; });
        QObject::connect(&data, &SatelliteTrackingData::batchEnded, [this](double) { ++stamps; });
    }
    // Ticks like the window's timer until the batch ends; returns the ticks.
    int runBatch(int maxTicks = 20)
    {
        for (int tick = 1; tick <= maxTicks; ++tick) {
            data.DownloadNextFile();
            if (stamps > 0)
                return tick;
            EXPECT_TRUE(waitFor([&] { return data.okToDownloadNextFile; }, 10000));
        }
        return -1;
    }

    qm::test::TestRoot root;
    SatelliteTrackingData data;
    QStringList messages;
    int stamps = 0;
};

} // namespace

TEST_F(DownloadTest, GoodRepliesReplaceFilesBadOnesKeepThem)
{
    qm::test::HttpServer srv;
    srv.serve("/satslist.csv", kList);
    srv.serve("/NORAD/elements/amateur.txt", test::tle("NEW", 1, 24100, 15));
    srv.serveStatus("/NORAD/elements/gone.txt", 404);
    srv.serve("/NORAD/elements/page.txt", "<html><body>Not here</body></html>\n", 200, {{"Content-Type", "text/html"}});
    const QByteArray old = test::tle("OLD", 2, 24000, 14);
    for (const char* name : {"amateur.txt", "gone.txt", "page.txt"})
        test::writeFile(data.keplersFolder + "/" + name, old);

    data.prefsSatListUrl = srv.url("/satslist.csv");
    data.prefsKeplerUrls = {srv.url("/NORAD/elements/amateur.txt"), srv.url("/NORAD/elements/gone.txt"),
                            srv.url("/NORAD/elements/page.txt")};
    data.DownloadFiles();
    EXPECT_EQ(runBatch(), 5);   // four transfers, then the tick that ends the batch
    EXPECT_EQ(stamps, 1);
    EXPECT_EQ(fileText(data.satFilesFolder + "/satslist.csv"), kList);
    EXPECT_TRUE(fileText(data.keplersFolder + "/amateur.txt").startsWith("NEW"));
    EXPECT_EQ(fileText(data.keplersFolder + "/gone.txt"), old);
    EXPECT_EQ(fileText(data.keplersFolder + "/page.txt"), old);
    ASSERT_EQ(messages.size(), 2);
    // The address once, with the reason.
    EXPECT_EQ(messages[0], "Error downloading " + srv.url("/NORAD/elements/gone.txt") + ": the server answered 404.");
    EXPECT_EQ(messages[1], "Error downloading " + srv.url("/NORAD/elements/page.txt") +
                               "\n\nThe reply holds no two-line element set.");
    EXPECT_FALSE(QFile::exists(data.keplersFolder + "/page.txt.part"));
    EXPECT_FALSE(data.okToDownloadNextFile);
}

TEST_F(DownloadTest, HttpsDefaultsThroughTheServiceKeys)
{
    qm::test::HttpsServer tls;
    tls.serve("/satslist.csv", kList);
    tls.serve("/NORAD/elements/weather.txt", test::tle("W", 3, 24100, 14));
    root.writeServices({{"satellite-list", tls.url("/")}, {"satellite-elements", tls.url("/")},
                        {"ca-bundle", tls.caFile()}});
    data.setDefaultSettings();
    EXPECT_TRUE(data.prefsSatListUrl.startsWith("https://127.0.0.1"));
    ASSERT_EQ(data.prefsKeplerUrls.size(), 4);
    EXPECT_TRUE(data.prefsKeplerUrls[3].endsWith("/NORAD/elements/musson.txt"));
    data.prefsKeplerUrls = {data.prefsKeplerUrls[0]};
    data.DownloadFiles();
    EXPECT_EQ(runBatch(), 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(fileText(data.satFilesFolder + "/satslist.csv"), kList);
    EXPECT_TRUE(fileText(data.keplersFolder + "/weather.txt").startsWith("W"));
}

TEST_F(DownloadTest, OneTransferAtATime)
{
    qm::test::HttpServer srv;
    srv.serveSlow("/satslist.csv", kList, 10, 100);
    data.prefsSatListUrl = srv.url("/satslist.csv");
    data.prefsKeplerUrls.clear();
    data.DownloadFiles();
    data.DownloadNextFile();
    ASSERT_TRUE(data.downloadRunning());
    data.DownloadFiles();   // pressed again while the transfer runs
    EXPECT_TRUE(data.okToDownloadNextFile);
    data.DownloadNextFile();
    data.DownloadNextFile();
    EXPECT_EQ(data.urlsToDownload.size(), 1);   // waits for the running one
    EXPECT_TRUE(waitFor([&] { return !data.downloadRunning() && data.okToDownloadNextFile; }, 10000));
    EXPECT_EQ(runBatch(), 2);
    EXPECT_EQ(srv.requests().size(), 2u);
    EXPECT_EQ(stamps, 1);
}

TEST_F(DownloadTest, RefusedNamesAndEmptyListUrl)
{
    data.prefsSatListUrl.clear();
    data.prefsKeplerUrls = {"http://127.0.0.1:9/dir/", "http://127.0.0.1:9/.", "http://127.0.0.1:9/.."};
    data.DownloadFiles();
    EXPECT_EQ(runBatch(), 5);
    EXPECT_EQ(messages, (QStringList{"Error downloading ", "Error downloading http://127.0.0.1:9/dir/",
                                     "Error downloading http://127.0.0.1:9/.", "Error downloading http://127.0.0.1:9/.."}));
    EXPECT_EQ(QDir(data.keplersFolder).entryList(QDir::Files), QStringList{});
}

TEST_F(DownloadTest, TheProxyPreferencesApply)
{
    qm::test::HttpServer srv;
    srv.serve("/satslist.csv", kList);
    qm::test::ProxyServer proxy;
    qm::net::setProxy(true, proxy.address(), proxy.port());
    data.prefsSatListUrl = srv.url("/satslist.csv");
    data.prefsKeplerUrls.clear();
    data.DownloadFiles();
    EXPECT_EQ(runBatch(), 2);
    qm::net::setProxy(false, QString(), 0);
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].target, data.prefsSatListUrl);
    EXPECT_EQ(fileText(data.satFilesFolder + "/satslist.csv"), kList);
}
