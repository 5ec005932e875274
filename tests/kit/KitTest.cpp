// The kit's own promises that the subsystem tests rely on.
#include "tests/kit/TestServers.h"

#include "base/core/Paths.h"
#include "base/net/DownloadUrlClass.h"
#include "base/net/Services.h"
#include "base/net/Transfer.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>

using qm::test::waitFor;

namespace {

QByteArray fetch(const QString& url, QByteArray* headers = nullptr)
{
    DownloadUrlClass t;
    t.init(url);
    EXPECT_TRUE(waitFor([&] { return t.done(); }));
    if (headers)
        *headers = t.d()->headers();
    return t.str();
}

TEST(Kit, ServesFixturesAndRecordsRequests)
{
    qm::test::TestRoot root;
    const QString fixture = root.path() + "/fixture.csv";
    QFile f(fixture);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("a;b\n1;2\n");
    f.close();

    qm::test::HttpServer srv;
    srv.serveFile("/sked.csv", fixture, 200, {{"X-Kit", "yes"}});
    QByteArray headers;
    EXPECT_EQ(fetch(srv.url("/sked.csv?q=a%20b&n=1"), &headers), "a;b\n1;2\n");
    EXPECT_TRUE(headers.contains("X-Kit: yes"));
    srv.serve("/sked.csv", "replaced");
    EXPECT_EQ(fetch(srv.url("/sked.csv")), "replaced");

    const auto seen = srv.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/sked.csv");
    EXPECT_EQ(seen[0].query, "q=a%20b&n=1");
    EXPECT_EQ(seen[0].queryItem("q"), "a b");
    EXPECT_EQ(seen[0].queryItem("missing"), "");
    EXPECT_EQ(seen[0].header("HOST"), QString("127.0.0.1:%1").arg(srv.port()));
    srv.clearRequests();
    EXPECT_TRUE(srv.requests().empty());
}

TEST(Kit, TestRootWritesServicesAndRestoresPaths)
{
    const QString before = qm::Paths::appDataFolder();
    {
        qm::test::TestRoot root;
        EXPECT_TRUE(qm::Paths::appDataFolder().startsWith(root.path()));
        root.writeServices({{"kit-server", "http://127.0.0.1:1/"}});
        EXPECT_EQ(qm::services::value("kit-server", "default"), "http://127.0.0.1:1/");
    }
    EXPECT_EQ(qm::Paths::appDataFolder(), before);
    EXPECT_EQ(qm::services::value("kit-server", "default"), "default");
}

} // namespace

TEST(Kit, FtpAnswersAMissingFileWith550AndCanStall)
{
    qm::test::FtpServer ftp;
    DownloadUrlClass missing;
    missing.init(ftp.url("/pub/none.zip"));
    ASSERT_TRUE(waitFor([&] { return missing.done(); }));
    EXPECT_EQ(missing.d()->httpStatus(), 550);

    ftp.serveStall("/pub/slow.zip", QByteArray(4096, 's'));
    qm::net::setStallTimeoutForTest(ftp.url("/pub/slow.zip"), 1);
    DownloadUrlClass stalled;
    stalled.init(ftp.url("/pub/slow.zip"));
    ASSERT_TRUE(waitFor([&] { return stalled.done(); }));
    EXPECT_EQ(stalled.e(), 28);   // CURLE_OPERATION_TIMEDOUT: the low-speed limit
    EXPECT_EQ(stalled.d()->receivedBytes(), 1);
    qm::net::setTimeoutsForTest(0, 0);
}

#include "tests/kit/StallMeter.h"

#include <thread>

TEST(StallMeter, SeesAnActionThatBlocksTheEventLoop)
{
    const auto r = qm::test::measureStall([] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); });
    EXPECT_TRUE(r.finished);
    EXPECT_GE(r.longestMs, 140.0);
    int ticks = 0;
    const auto waited = qm::test::measureStall([] {}, [&ticks] { return ++ticks > 20; }, qm::test::kWaitMs, 0);
    EXPECT_TRUE(waited.finished);
    EXPECT_GE(waited.totalMs, 15.0);
}
