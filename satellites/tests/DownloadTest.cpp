// The download queue: one transfer a tick, files replaced only by a 2xx
// reply that parses, a message naming the address otherwise.
#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/tests/SatTestUtil.h"
#include "tests/kit/TestServers.h"
#include "tests/support/SyscallShim.h"

#include "base/core/SafeFile.h"
#include "base/net/Transfer.h"

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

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
        QObject::connect(&data, &SatelliteTrackingData::batchEnded, [this](double, bool elementsReplaced) {
            ++stamps;
            replaced << elementsReplaced;
        });
    }
    // Ticks like the window's timer until the batch ends; returns the ticks.
    int runBatch(int maxTicks = 20)
    {
        for (int tick = 1; tick <= maxTicks; ++tick) {
            data.DownloadNextFile();
            if (stamps > 0)
                return tick;
            EXPECT_TRUE(waitFor([&] { return data.okToDownloadNextFile; }));
        }
        return -1;
    }

    qm::test::TestRoot root;
    SatelliteTrackingData data;
    QStringList messages;
    int stamps = 0;
    QList<bool> replaced;   // of each batch that ended
};

QByteArray resource(const char* name)
{
    QByteArray b;
    qm::readWholeFile(QStringLiteral(QM_RESOURCES_DIR "/satellites/") + QLatin1String(name), b);
    return b;
}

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
    // One box for the round: each address once, with the reason.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(),
              ("2 satellite files could not be downloaded; the copies already there stay as they were.\n\n"
               "Error downloading " + srv.url("/NORAD/elements/gone.txt") + ": the server answered 404.\n\n"
               "Error downloading " + srv.url("/NORAD/elements/page.txt") + ": The reply holds no two-line element set.")
                  .toStdString());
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
    EXPECT_TRUE(waitFor([&] { return !data.downloadRunning() && data.okToDownloadNextFile; }));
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
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(),
              "4 satellite files could not be downloaded; the copies already there stay as they were.\n\n"
              "An entry of the satellite downloads has no address.\n\n"
              "Error downloading http://127.0.0.1:9/dir/: The address names no file to save it as.\n\n"
              "Error downloading http://127.0.0.1:9/.: The address names no file to save it as.\n\n"
              "Error downloading http://127.0.0.1:9/..: The address names no file to save it as.");
    EXPECT_EQ(QDir(data.keplersFolder).entryList(QDir::Files), QStringList{});
}

// A new copy that took the old one's place but whose folder could not be
// synced is not among the files that stay as they were: the box says it is
// in place and may not be on the disk, and it dates the elements' update.
TEST_F(DownloadTest, ACopyInPlaceThatCouldNotBeSyncedIsSaidAsSuch)
{
    const qm::test::shim::ResetAtEnd resetShim;
    qm::test::HttpServer srv;
    srv.serve("/satslist.csv", kList);
    srv.serve("/NORAD/elements/amateur.txt", test::tle("NEW", 1, 24100, 15));
    srv.serveStatus("/NORAD/elements/gone.txt", 404);
    data.prefsSatListUrl = srv.url("/satslist.csv");
    data.prefsKeplerUrls = {srv.url("/NORAD/elements/amateur.txt"), srv.url("/NORAD/elements/gone.txt")};
    qm::test::shim::failFolderSyncs(EIO);
    data.DownloadFiles();
    EXPECT_EQ(runBatch(), 4);
    EXPECT_EQ(fileText(data.satFilesFolder + "/satslist.csv"), kList);
    EXPECT_TRUE(fileText(data.keplersFolder + "/amateur.txt").startsWith("NEW"));
    EXPECT_EQ(replaced, QList<bool>{true});
    const QString why = QString::fromLocal8Bit(strerror(EIO));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toStdString(),
              ("Error downloading " + srv.url("/NORAD/elements/gone.txt") + ": the server answered 404.\n\n" +
               qm::notSyncedMessage(data.satFilesFolder + "/satslist.csv", why) + "\n\n" +
               qm::notSyncedMessage(data.keplersFolder + "/amateur.txt", why))
                  .toStdString());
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

// Replies that arrive whole (200, the right length) but end inside their
// last record read up to there: they are refused like a cut transfer.
TEST(DownloadChecks, AReplyCutInsideItsLastRecordIsRefused)
{
    const QByteArray sets = resource("amateur.txt");
    const QByteArray list = resource("satslist.csv");
    ASSERT_TRUE(sets.endsWith('\n') && list.endsWith('\n'));
    const qsizetype line2 = sets.lastIndexOf("\n2 ") + 1;
    const qsizetype line1 = sets.lastIndexOf("\n1 ") + 1;
    QByteArray crlf = sets;
    crlf.replace("\n", "\r\n");
    struct Case {
        const char* what;
        QByteArray body;
        bool elements;
        bool taken;
    } cases[] = {
        {"element sets whole", sets, true, true},
        {"with CR LF line ends", crlf, true, true},
        {"without the last line end", sets.chopped(1), true, true},
        {"with blank lines after", sets + "\n\n", true, true},
        {"cut inside line 2", sets.left(line2 + 8), true, false},   // "2 35865 "
        {"cut before the checksum", sets.chopped(2), true, false},
        {"cut after line 1", sets.left(line2), true, false},
        {"cut inside line 1", sets.left(line1 + 30), true, false},
        {"cut inside a name", sets + "ISS (ZA", true, false},
        {"list whole", list, false, true},
        {"list without the last line end", list.chopped(1), false, true},
        {"list cut inside its last line", list.left(list.size() - 30), false, false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("reply.part");
    for (const Case& c : cases) {
        test::writeFile(path, c.body);
        QString why;
        const bool taken = c.elements ? looksLikeElementFile(path, &why) : looksLikeFrequencyList(path, &why);
        EXPECT_EQ(taken, c.taken) << c.what;
        if (!c.taken) {
            EXPECT_TRUE(why.endsWith("it was cut short.")) << c.what << ": " << why.toStdString();
        }
    }
}

// Only a batch that replaced an element file is the last kepler update; a
// cut element file keeps the old one and says why.
TEST_F(DownloadTest, ACutReplyKeepsTheOldFileAndOnlyReplacedElementsDateTheBatch)
{
    const QByteArray sets = resource("amateur.txt");
    const QByteArray cut = sets.left(sets.lastIndexOf("\n2 ") + 9);
    const QByteArray old = test::tle("OLD", 2, 24000, 14);
    qm::test::HttpServer srv;
    srv.serve("/satslist.csv", kList);
    srv.serveStatus("/gone.csv", 404);
    srv.serve("/NORAD/elements/amateur.txt", cut);
    srv.serveStatus("/NORAD/elements/gone.txt", 404);
    srv.serve("/NORAD/elements/weather.txt", resource("weather.txt"));
    struct Round {
        const char* what;
        const char* list;
        QStringList elements;
        bool replaced;
    } rounds[] = {
        {"every transfer failed", "/gone.csv", {"/NORAD/elements/amateur.txt", "/NORAD/elements/gone.txt"}, false},
        {"only the list came", "/satslist.csv", {"/NORAD/elements/gone.txt"}, false},
        {"one element file came", "/gone.csv", {"/NORAD/elements/amateur.txt", "/NORAD/elements/weather.txt"}, true},
    };
    for (const Round& r : rounds) {
        test::writeFile(data.keplersFolder + "/amateur.txt", old);
        messages.clear();
        replaced.clear();
        stamps = 0;
        data.prefsSatListUrl = srv.url(QString::fromLatin1(r.list));
        data.prefsKeplerUrls.clear();
        for (const QString& e : r.elements)
            data.prefsKeplerUrls << srv.url(e);
        data.DownloadFiles();
        EXPECT_GT(runBatch(), 0) << r.what;
        EXPECT_EQ(replaced, QList<bool>{r.replaced}) << r.what;
        EXPECT_TRUE(fileText(data.keplersFolder + "/amateur.txt") == old) << r.what;
        EXPECT_FALSE(QFile::exists(data.keplersFolder + "/amateur.txt.part")) << r.what;
    }
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();   // of the last round
    EXPECT_TRUE(messages[0].endsWith("\n\nError downloading " + srv.url("/NORAD/elements/amateur.txt") +
                                     ": The reply ends inside an element set: it was cut short."))
        << messages[0].toStdString();
    EXPECT_EQ(fileText(data.keplersFolder + "/weather.txt"), resource("weather.txt"));
}
