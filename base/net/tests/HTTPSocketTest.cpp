/*
 * Sends requests through HTTPSocket to local test servers and checks the signals that come back.
 * Each test attaches an Events recorder before its first request, because results arrive later,
 * while waitFor is waiting. The wait ends when all() reaches the number of finished requests
 * expected, and the last recorded values are then compared. Counts run on over a socket's life, so
 * a second request on the same socket waits for 2.
 */
#include "base/net/HTTPSocket.h"

#include "tests/kit/TestServers.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <curl/curl.h>
#include <gtest/gtest.h>

using qm::test::waitFor;

namespace {

// Everything a socket raised.
struct Events {
    int pages = 0, files = 0, errors = 0;
    int lastStatus = 0;
    QString lastUrl, lastFile;
    QByteArray lastBody;
    qint64 lastError = 0;
    // The two numbers hold the latest report only, while progressData grows with each signal.
    qint64 progressBytes = 0, progressTotal = 0;
    QByteArray progressData;

    // The lambdas keep this, so the recorder must not be copied, moved or destroyed while the
    // socket can still signal.
    explicit Events(HTTPSocket& s)
    {
        QObject::connect(&s, &HTTPSocket::PageReceived, [this](QString url, int status, QByteArray, QByteArray body) {
            ++pages;
            lastUrl = url;
            lastStatus = status;
            lastBody = body;
        });
        QObject::connect(&s, &HTTPSocket::DownloadComplete, [this](QString url, int status, QByteArray, QString file) {
            ++files;
            lastUrl = url;
            lastStatus = status;
            lastFile = file;
        });
        QObject::connect(&s, &HTTPSocket::Error, [this](qint64 code, QString) {
            ++errors;
            lastError = code;
        });
        QObject::connect(&s, &HTTPSocket::ReceiveProgress, [this](qint64 n, qint64 total, QByteArray data) {
            progressBytes = n;
            progressTotal = total;
            progressData += data;
        });
    }
    // Counts endings only. Progress is left out, so a wait for 1 cannot end on a partly received
    // body.
    int all() const { return pages + files + errors; }
};

class Socket : public ::testing::Test {
protected:
    // The proxy setting lies outside the sockets and would carry over into the next test.
    void TearDown() override { qm::net::setProxy(false, QString(), 0); }
    qm::test::TestRoot root;
    qm::test::HttpServer srv;
};

TEST_F(Socket, PageAndStatusArrive)
{
    srv.serve("/page.txt", "hello");
    srv.serveStatus("/gone.txt", 404);
    HTTPSocket s;
    Events ev(s);
    s.Get(srv.url("/page.txt"));
    // No events are handled between Get and this check, so the request is still open even if the
    // server has already answered.
    EXPECT_TRUE(s.IsBusy());
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    EXPECT_FALSE(s.IsBusy());
    EXPECT_EQ(ev.pages, 1);
    EXPECT_EQ(ev.lastStatus, 200);
    EXPECT_EQ(ev.lastBody, "hello");
    EXPECT_EQ(ev.lastUrl, srv.url("/page.txt"));

    s.Get(srv.url("/gone.txt"));
    ASSERT_TRUE(waitFor([&] { return ev.all() == 2; }));
    // An HTTP error status still arrives as a page with its body, not through the Error signal.
    EXPECT_EQ(ev.lastStatus, 404);
    EXPECT_TRUE(ev.lastBody.contains("404"));
}

TEST_F(Socket, FileIsReplacedOnlyBySuccess)
{
    // The length is given because the data holds a zero byte: read as a C string it would end
    // after 4 of its 7 bytes.
    srv.serve("/map.png", QByteArray("\x89PNG\0\1\2", 7));
    srv.serveStatus("/missing.png", 404);
    const QString path = root.path() + "/map.png";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old map");
    old.close();

    HTTPSocket s;
    Events ev(s);
    s.Get(srv.url("/missing.png"), path);
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    // A 404 also raises DownloadComplete. The empty file name tells the receiver that nothing was
    // saved, and the old file keeps its content.
    EXPECT_EQ(ev.files, 1);
    EXPECT_EQ(ev.lastStatus, 404);
    EXPECT_EQ(ev.lastFile, "");
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "old map");
    in.close();

    s.Get(srv.url("/map.png"), path);
    ASSERT_TRUE(waitFor([&] { return ev.all() == 2; }));
    EXPECT_EQ(ev.lastFile, path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("\x89PNG\0\1\2", 7));
}

TEST_F(Socket, PostSendsTheFormBody)
{
    srv.serve("/cgi-bin/search.pl", "<table></table>");
    HTTPSocket s;
    Events ev(s);
    s.Post(srv.url("/cgi-bin/search.pl"), "freq=1280&B4=Show+All+Stations");
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    EXPECT_EQ(ev.lastBody, "<table></table>");
    const auto seen = srv.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "freq=1280&B4=Show+All+Stations");
    EXPECT_EQ(seen[0].header("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(Socket, FailureRaisesError)
{
    // With no server answering there is no status to report, so the curl result code comes through
    // Error instead.
    qm::test::ClosedPort closed;
    HTTPSocket s;
    Events ev(s);
    s.Get(closed.url("/x"));
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    EXPECT_EQ(ev.errors, 1);
    EXPECT_EQ(ev.lastError, CURLE_COULDNT_CONNECT);
}

TEST_F(Socket, NewestRequestAloneDelivers)
{
    srv.serveSlow("/slow", QByteArray(5, 's'), 1, 100);
    srv.serve("/fast", "fast");
    HTTPSocket s;
    Events ev(s);
    s.Get(srv.url("/slow"));
    // Sent while the first request is still open, this one takes its place on the socket.
    s.Get(srv.url("/fast"));
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    EXPECT_EQ(ev.lastBody, "fast");
    // The slow one's worker has ended, and what it posted has come.
    ASSERT_TRUE(qm::test::waitForWorkers());
    EXPECT_EQ(ev.all(), 1);
}

TEST_F(Socket, ProgressReportsTheArrivingData)
{
    const QByteArray body(600, 'p');
    srv.serveSlow("/slow/progress", body, 100, 60);
    HTTPSocket s;
    Events ev(s);
    s.Get(srv.url("/slow/progress"));
    ASSERT_TRUE(waitFor([&] { return ev.all() == 1; }));
    // The last report must reach the full 600 bytes. The joined pieces equal the body only if each
    // signal carries just its new bytes; repeated data would make them longer.
    EXPECT_EQ(ev.progressBytes, body.size());
    EXPECT_EQ(ev.progressTotal, body.size());
    EXPECT_EQ(ev.progressData, body);
}

TEST_F(Socket, ProxyIsTakenWhenTheSocketIsCreated)
{
    qm::test::ProxyServer proxy;
    srv.serve("/p.txt", "via");
    qm::net::setProxy(false, "127.0.0.1", proxy.port());
    MyHTTPSocket plain; // proxy switched off: none, whatever the address holds
    qm::net::setProxy(true, "127.0.0.1", proxy.port());
    MyHTTPSocket proxied;
    qm::net::setProxy(false, QString(), 0); // later changes do not reach existing sockets
    EXPECT_EQ(plain.HTTPProxyAddress, "");
    EXPECT_EQ(proxied.HTTPProxyAddress, "127.0.0.1");
    EXPECT_EQ(proxied.HTTPProxyPort, proxy.port());

    Events a(plain), b(proxied);
    // The direct request goes first, while the proxy's log must still be empty; after the proxied
    // one that check would prove nothing.
    plain.Get(srv.url("/p.txt"));
    ASSERT_TRUE(waitFor([&] { return a.all() == 1; }));
    EXPECT_TRUE(proxy.requests().empty());
    proxied.Get(srv.url("/p.txt"));
    ASSERT_TRUE(waitFor([&] { return b.all() == 1; }));
    EXPECT_EQ(b.lastBody, "via");
    ASSERT_EQ(proxy.requests().size(), 1u);
    // A proxy is sent the whole URL as its target, where a direct request names only the path.
    EXPECT_EQ(proxy.requests()[0].target, srv.url("/p.txt"));
}

} // namespace
