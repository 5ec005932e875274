/*
 * Fetches pages, files and pictures from test servers over http, https and ftp, directly and
 * through a proxy, and checks what the caller sees: result code, status, byte counts, body,
 * picture and signals. Many tests go through Fetch, whose socket holds the current transfer in
 * theThread and reports its end by DataReady; the others call init on a DownloadUrlClass
 * themselves and poll done() or count Finished. The transfer runs on a worker, so results are read
 * after a wait. Time-outs and proxy preferences are process-wide: TearDown restores the time-outs,
 * and the proxy tests switch the proxy off again at their end.
 */
#include "base/net/DownloadUrlClass.h"
#include "base/net/DownloadUrlSocketClass.h"

#include "tests/kit/HttpSuite.h"
#include "tests/kit/TestServers.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <curl/curl.h>
#include <gtest/gtest.h>

using qm::test::waitFor;

namespace {

// The zero bytes at both ends and inside show up any step that treats the body as a C string. As 7
// and 256 have no common factor, 256 successive bytes take every value once, line feeds and
// carriage returns included, so a text-mode conversion would show as well.
QByteArray binaryBody()
{
    QByteArray b;
    for (int i = 0; i < 70000; ++i)
        b.append(char((i * 7) % 256));
    b[0] = '\0';
    // The loop leaves 9 here (69999 * 7 = 489993, which is 9 modulo 256), so the closing zero has
    // to be set by hand.
    b[b.size() - 1] = '\0';
    return b;
}

// A socket with a DataReady counter.
struct Fetch {
    DownloadUrlSocketClass sock;
    int ready = 0;
    Fetch()
    {
        QObject::connect(&sock, &DownloadUrlSocketClass::DataReady, [this](DownloadUrlSocketClass* s) {
            // The signal must name its own socket and come after the transfer is marked done, so
            // that a slot can read the results at once.
            EXPECT_EQ(s, &sock);
            EXPECT_TRUE(sock.theThread->done());
            ++ready;
        });
    }
    // Starts a download and waits for its DataReady. The reference points into the socket's
    // current transfer, which the next get on the same socket replaces, so finish with it before
    // calling again. A missed wait is a non-fatal failure: the caller then goes on with a transfer
    // that may still be running.
    DownloadUrlClass& get(const QString& url, int timeoutMs = qm::test::kWaitMs)
    {
        // Counting from the present value lets one Fetch serve many downloads: with two already
        // reported, only a third DataReady ends the wait.
        const int before = ready;
        sock.get(url);
        EXPECT_TRUE(waitFor([&] { return ready > before; }, timeoutMs)) << url.toStdString();
        return *sock.theThread;
    }
};

class Download : public qm::test::HttpSuite {
protected:
    // The zeros also forget the stall time-out that HungServerTimesOut sets for its URL, so it
    // can't reach a later test.
    void TearDown() override { qm::net::setTimeoutsForTest(0, 0); }
    qm::test::TestRoot root;
};

TEST_F(Download, BinaryBodyArrivesByteExactWithOneDataReady)
{
    const QByteArray body = binaryBody();
    srv->serve("/data/blob.bin", body);
    Fetch f;
    DownloadUrlClass& t = f.get(srv->url("/data/blob.bin"));
    EXPECT_EQ(t.e(), 0);
    EXPECT_EQ(t.status(), 200);
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.str(), body);
    EXPECT_EQ(t.GetTotalBytes(), body.size());
    EXPECT_EQ(t.GetReceivedBytes(), body.size());
    // GetLastErrorNumber and e() both carry libcurl's code, where 0 means success; the HTTP status
    // stays apart from it.
    EXPECT_EQ(t.GetLastErrorNumber(), 0);
    EXPECT_EQ(t.url(), srv->url("/data/blob.bin"));
    EXPECT_TRUE(t.d()->headers().contains("Content-Length: 70000"));
    // No second DataReady follows: what the worker posted has come.
    ASSERT_TRUE(qm::test::waitForWorkers());
    EXPECT_EQ(f.ready, 1);
}

TEST_F(Download, ByteCountsRiseWhileTheTransferRuns)
{
    const QByteArray body(2000, 'x');
    srv->serveSlow("/slow/counts", body, 200, 60);
    DownloadUrlClass t;
    t.init(srv->url("/slow/counts"));
    // These stay at -1 when the transfer ends before a partial count was seen, and the check for
    // more than 0 then fails rather than passing on no evidence.
    int64_t midReceived = -1, midTotal = -1;
    ASSERT_TRUE(waitFor([&] {
        if (t.done())
            return true;
        const int64_t r = t.GetReceivedBytes();
        // Only a count strictly between 0 and 2000 proves that the getter works in mid-transfer.
        // The total read right after it must already be the full 2000.
        if (r > 0 && r < body.size()) {
            midReceived = r;
            midTotal = t.GetTotalBytes();
        }
        return false;
    }));
    EXPECT_GT(midReceived, 0);
    EXPECT_EQ(midTotal, body.size());
    EXPECT_EQ(t.str(), body);
}

TEST_F(Download, MissingPageIsNoTransferErrorButCarriesItsStatus)
{
    Fetch f;
    DownloadUrlClass& t = f.get(srv->url("/nothing/here.png"));
    EXPECT_EQ(t.e(), 0);
    EXPECT_EQ(t.status(), 404);
    EXPECT_FALSE(t.ok());
    EXPECT_TRUE(t.str().contains("Not Found"));
    // The URL ends in .png, but the body is the error page's text, which gives the fallback
    // picture.
    EXPECT_EQ(t.ReturnPic(), DownloadUrlClass::fallbackPicture());
}

TEST_F(Download, TransferFailuresGiveLibcurlCodeAndEmptyBody)
{
    qm::test::ClosedPort closed;
    Fetch f;
    DownloadUrlClass& refused = f.get(closed.url("/x.txt"));
    EXPECT_EQ(refused.e(), CURLE_COULDNT_CONNECT);
    EXPECT_EQ(refused.GetLastErrorNumber(), CURLE_COULDNT_CONNECT);
    EXPECT_TRUE(refused.str().isEmpty());
    // Nothing answered, so there is no status: 0 here tells a failed connection from an error page
    // such as a 404.
    EXPECT_EQ(refused.status(), 0);
    EXPECT_FALSE(refused.ok());
    EXPECT_FALSE(refused.GetLastErrorMessage().isEmpty());
    EXPECT_FALSE(refused.GetLastErrorText().isEmpty());
    EXPECT_EQ(refused.ReturnPic().size(), QSize(200, 200));
    EXPECT_EQ(f.ready, 1);

    // Only http, https and ftp are spoken.
    QFile local(root.path() + "/secret.txt");
    // The file really exists and can be read, so the refusal below comes from the protocol and not
    // from a missing file.
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write("secret");
    local.close();
    DownloadUrlClass& file = f.get("file://" + local.fileName());
    EXPECT_EQ(file.e(), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_TRUE(file.str().isEmpty());
}

TEST_F(Download, RedirectsAreFollowedWithinLimits)
{
    srv->serve("/final.txt", "arrived");
    srv->serve("/moved.txt", "", 302, {{"Location", srv->url("/final.txt").toLatin1()}});
    // Builds a chain in which /loop0 to /loop5 each point to the next and /loop6 answers. From
    // /loop1 that takes five redirects, just the limit; from /loop0 it takes six, one too many.
    for (int i = 0; i < 6; ++i)
        srv->serve(QString("/loop%1").arg(i), "", 302, {{"Location", QString("/loop%1").arg(i + 1).toLatin1()}});
    srv->serve("/loop6", "too far");
    qm::test::FtpServer ftp;
    ftp.serve("/x.txt", "ftp data");
    srv->serve("/toftp", "", 302, {{"Location", ftp.url("/x.txt").toLatin1()}});

    Fetch f;
    DownloadUrlClass& moved = f.get(srv->url("/moved.txt"));
    EXPECT_EQ(moved.e(), 0);
    EXPECT_EQ(moved.str(), "arrived");
    EXPECT_EQ(f.get(srv->url("/loop1")).e(), 0);  // five redirects
    EXPECT_EQ(f.get(srv->url("/loop0")).e(), CURLE_TOO_MANY_REDIRECTS);
    DownloadUrlClass& toFtp = f.get(srv->url("/toftp"));
    // The ftp server does have the file, and a direct ftp URL would be allowed; only a redirect
    // from http to ftp is refused.
    EXPECT_NE(toFtp.e(), 0);
    EXPECT_FALSE(toFtp.str().contains("ftp data"));
}

TEST_F(Download, HttpsVerifiesAgainstTheSystemCasPlusTheConfiguredOne)
{
    qm::test::HttpsServer tls;
    tls.serve("/secure.txt", "secret payload");
    Fetch f;
    DownloadUrlClass& untrusted = f.get(tls.url("/secure.txt"));
    EXPECT_EQ(untrusted.e(), CURLE_PEER_FAILED_VERIFICATION);
    EXPECT_TRUE(untrusted.str().isEmpty());

    // Written between two downloads in the same process: the CA setting must be picked up by the
    // next request, without a restart.
    root.writeServices({{"ca-bundle", tls.caFile()}});
    DownloadUrlClass& trusted = f.get(tls.url("/secure.txt"));
    EXPECT_EQ(trusted.e(), 0);
    EXPECT_EQ(trusted.str(), "secret payload");

    // The configured CA vouches for its own certificates only.
    qm::test::HttpsServer other;
    other.serve("/secure.txt", "other payload");
    EXPECT_EQ(f.get(other.url("/secure.txt")).e(), CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(Download, FtpFileArrives)
{
    qm::test::FtpServer ftp;
    const QByteArray body = binaryBody();
    ftp.serve("/pub/elements.txt", body);
    Fetch f;
    DownloadUrlClass& t = f.get(ftp.url("/pub/elements.txt"));
    EXPECT_EQ(t.e(), 0);
    EXPECT_EQ(t.str(), body);
    ASSERT_EQ(ftp.requests().size(), 1u);
    EXPECT_EQ(ftp.requests()[0].path, "/pub/elements.txt");
    // Ftp has no error page to deliver, so a missing file is a transfer error here, unlike an http
    // 404, where e() is 0.
    EXPECT_NE(f.get(ftp.url("/pub/missing.txt")).e(), 0);
}

TEST_F(Download, CancelEndsARunningTransferPromptly)
{
    srv->serveHang("/hang/cancel");
    DownloadUrlClass t;
    int finished = 0;
    QObject::connect(&t, &DownloadUrlClass::Finished, [&] { ++finished; });
    t.init(srv->url("/hang/cancel"));
    // Once the request has reached the server the transfer is surely under way, so Cancel meets a
    // running transfer. The next test covers a cancel that may come before that.
    ASSERT_TRUE(srv->waitForRequests(1));
    EXPECT_FALSE(t.done());
    t.Cancel();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_TRUE(t.done());
    EXPECT_EQ(t.e(), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_TRUE(t.str().isEmpty());
}

TEST_F(Download, CancelRightAfterInitIsNotLost)
{
    // The slow body keeps the transfer from finishing before the cancel takes effect, so a lost
    // cancel would show as a result code of 0.
    srv->serveSlow("/slow/early", QByteArray(100, 'y'), 1, 100);
    DownloadUrlClass t;
    t.init(srv->url("/slow/early"));
    t.Cancel();
    ASSERT_TRUE(waitFor([&] { return t.done(); }));
    EXPECT_EQ(t.e(), CURLE_ABORTED_BY_CALLBACK);
}

TEST_F(Download, HungServerTimesOut)
{
    srv->serveHang("/hang/timeout");
    // Limited to this URL, so a loaded machine can't make other transfers time out. It must be set
    // before the transfer starts.
    qm::net::setStallTimeoutForTest(srv->url("/hang/timeout"), 1);
    Fetch f;
    DownloadUrlClass& t = f.get(srv->url("/hang/timeout"));
    EXPECT_EQ(t.e(), CURLE_OPERATION_TIMEDOUT);
    EXPECT_TRUE(t.str().isEmpty());
}

TEST_F(Download, SecondGetSupersedesTheFirst)
{
    srv->serveSlow("/slow/first", QByteArray(6, 'a'), 1, 100);
    srv->serve("/second.txt", "second");
    Fetch f;
    f.sock.get(srv->url("/slow/first"));
    // A weak pointer, as a shared one would itself keep the first transfer's object alive and hide
    // whether the socket lets go of it.
    std::weak_ptr<DownloadUrlClass> first = f.sock.theThread;
    DownloadUrlClass& second = f.get(srv->url("/second.txt"));
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(second.str(), "second");
    // The first transfer ends unobserved: still exactly one DataReady once
    // its worker has ended and what it posted has come.
    ASSERT_TRUE(qm::test::waitForWorkers());
    EXPECT_EQ(f.ready, 1);
    // A later get is reported again.
    EXPECT_EQ(f.get(srv->url("/second.txt")).str(), "second");
    EXPECT_EQ(f.ready, 2);
}

TEST_F(Download, ObjectMayBeDroppedWhileItsTransferRuns)
{
    srv->serveSlow("/slow/dropped", QByteArray(5, 'z'), 1, 100);
    {
        auto t = std::make_shared<DownloadUrlClass>();
        t->init(srv->url("/slow/dropped"));
        // Makes sure that the object goes at the closing brace while its transfer is running, not
        // before the worker has begun.
        ASSERT_TRUE(srv->waitForRequests(1));
    }
    // The worker finishes on its own state; nothing is delivered anywhere.
    EXPECT_TRUE(qm::net::abortAllTransfers(3000));
}

TEST_F(Download, GettersOfAFreshObjectAreEmpty)
{
    DownloadUrlClass t;
    EXPECT_FALSE(t.done());
    // There is no transfer handle before init, so the getters below have to give their empty
    // values without one.
    EXPECT_EQ(t.d(), nullptr);
    EXPECT_EQ(t.GetTotalBytes(), 0);
    EXPECT_EQ(t.GetReceivedBytes(), 0);
    EXPECT_EQ(t.GetLastErrorNumber(), 0);
    EXPECT_EQ(t.GetLastErrorMessage(), "");
    EXPECT_EQ(t.GetLastErrorText(), "");
    t.Cancel(); // nothing to cancel
    EXPECT_EQ(t.ReturnPic(), DownloadUrlClass::fallbackPicture());
}

TEST_F(Download, SecondInitKeepsTheOldBodyUntilTheNewOneEnds)
{
    srv->serve("/one.txt", "one");
    srv->serveSlow("/slow/two", "two", 1, 150);
    DownloadUrlClass t;
    t.init(srv->url("/one.txt"));
    ASSERT_TRUE(waitFor([&] { return t.done(); }));
    t.init(srv->url("/slow/two"));
    // The second init clears done() at once but leaves the earlier body readable, so done() and
    // not a filled str() tells that the new result is there.
    EXPECT_FALSE(t.done());
    EXPECT_EQ(t.str(), "one");
    ASSERT_TRUE(waitFor([&] { return t.done(); }));
    EXPECT_EQ(t.str(), "two");
}

TEST_F(Download, WriteDataToFileReplacesTheFile)
{
    srv->serve("/file.bin", binaryBody());
    srv->serve("/empty.txt", "");
    Fetch f;
    const QString path = root.path() + "/out.bin";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the 70000 bytes that replace it: a write without truncation would leave 30000
    // old bytes at the end and fail the comparison.
    old.write(QByteArray(100000, 'o'));
    old.close();

    DownloadUrlClass& t = f.get(srv->url("/file.bin"));
    EXPECT_TRUE(t.WriteDataToFile(path));
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), binaryBody());
    in.close();

    EXPECT_TRUE(f.get(srv->url("/empty.txt")).WriteDataToFile(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_TRUE(f.sock.theThread->WriteDataToFile(QString())); // no item: nothing happens

    QString error;
    // A folder that doesn't exist makes the write fail, and the message must name the file so that
    // the user can tell which one it was.
    EXPECT_FALSE(f.sock.theThread->WriteDataToFile(root.path() + "/no/such/folder/x.bin", &error));
    EXPECT_TRUE(error.contains("x.bin"));
}

// ---- pictures

QByteArray encode(const QImage& img, const char* format)
{
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

// 2x1 GIF: a red pixel and a transparent one.
QByteArray transparentGif()
{
    return QByteArray::fromHex("474946383961"      // GIF89a
                               "02000100800000"    // 2x1, global table of 2
                               "ff0000000000"      // red, black
                               "21f90401000001" "00" // transparency: index 1
                               "2c000000000200010000"
                               "0202440a00"        // LZW: 0, 1
                               "3b");
}

TEST_F(Download, ReturnPicDecodesByTheUrlsExtension)
{
    // Plain blue at 12x8 can't be mistaken for the white 200x200 fallback, so size and colour
    // together show that the picture was decoded.
    QImage src(12, 8, QImage::Format_RGB32);
    src.fill(QColor(0, 0, 255));
    const QByteArray png = encode(src, "PNG");
    const QByteArray jpg = encode(src, "JPEG");
    srv->serve("/p/a.png", png);
    srv->serve("/p/a.PNG", png);
    srv->serve("/p/a.jpg", jpg);
    srv->serve("/p/a.JPG", jpg);
    srv->serve("/p/a.jpeg", jpg);
    srv->serve("/p/t.gif", transparentGif());
    srv->serve("/p/png-as.gif", png);
    srv->serve("/p/a.txt", png);
    // Twenty bytes hold the PNG signature (8), the first chunk's length and type (8) and the width
    // (4), so the data breaks off inside the header.
    srv->serve("/p/broken.png", png.left(20));

    struct Case {
        const char* path;
        QSize size; // empty: the fallback picture
    };
    const Case cases[] = {
        {"/p/a.png", QSize(12, 8)},
        {"/p/a.PNG", QSize(12, 8)},
        {"/p/a.jpg", QSize(12, 8)},
        {"/p/a.JPG", QSize(12, 8)},
        {"/p/a.jpeg", QSize(12, 8)},
        {"/p/t.gif", QSize(2, 1)},
        {"/p/a.png?size=2", QSize()},    // anything after the extension
        {"/p/png-as.gif", QSize()},      // decoded by the extension only
        {"/p/a.txt", QSize()},
        {"/p/broken.png", QSize()},
    };
    Fetch f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QImage pic = f.get(srv->url(c.path)).ReturnPic();
        // Holds for the transparent GIF and for the fallback too: callers get an opaque picture in
        // every case listed here.
        EXPECT_FALSE(pic.hasAlphaChannel());
        // A default QSize is -1 by -1, which counts as empty, so the cases without a size land
        // here.
        if (c.size.isEmpty()) {
            EXPECT_EQ(pic, DownloadUrlClass::fallbackPicture());
            continue;
        }
        EXPECT_EQ(pic.size(), c.size);
        if (c.size == QSize(12, 8)) {
            // JPEG is lossy, so the colour may be slightly off: a pixel with blue 253 and red 1
            // scores 2 + 1 = 3 and passes, while a white one scores 255 and fails.
            EXPECT_LT(std::abs(qBlue(pic.pixel(5, 4)) - 255) + qRed(pic.pixel(5, 4)), 20);
        }
    }
    const QImage gif = f.get(srv->url("/p/t.gif")).ReturnPic();
    EXPECT_EQ(gif.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(gif.pixel(1, 0), qRgb(255, 255, 255)); // transparent shows white, opaque
}

TEST(DownloadFallback, PictureIsWhiteWithBlackText)
{
    const QImage pic = DownloadUrlClass::fallbackPicture();
    EXPECT_EQ(pic.size(), QSize(200, 200));
    EXPECT_EQ(pic.format(), QImage::Format_RGB32);
    EXPECT_EQ(pic.pixel(199, 199), qRgb(255, 255, 255));
    EXPECT_EQ(pic.pixel(5, 100), qRgb(255, 255, 255));
    // Counts dark pixels instead of comparing with a stored picture, since the exact glyph shapes
    // depend on the fonts installed.
    int dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 200; ++x)
            if (qGray(pic.pixel(x, y)) < 100)
                ++dark;
    EXPECT_GT(dark, 50); // the text, above its baseline at y = 30
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(pic.pixel(198, y), qRgb(255, 255, 255)) << y; // the words end inside the picture
    for (int x = 0; x < 200; ++x)
        EXPECT_EQ(pic.pixel(x, 60), qRgb(255, 255, 255)) << x; // nothing far below it
}

// ---- proxy

TEST_F(Download, ProxyPreferencesApplyToHttpOnly)
{
    qm::test::ProxyServer proxy;
    qm::test::FtpServer ftp;
    srv->serve("/via.txt", "through");
    ftp.serve("/f.txt", "ftp direct");
    Fetch f;

    struct Case {
        bool use;
        QString address;
        int64_t port;
        bool throughProxy;
    };
    const Case cases[] = {
        {true, "127.0.0.1", proxy.port(), true},
        {false, "127.0.0.1", proxy.port(), false},
        {true, "", proxy.port(), false},         // no address: no proxy
        {true, "127.0.0.1", 0, false},           // no port: no proxy
        {true, "127.0.0.1", 70000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString() + ":" + std::to_string(c.port));
        // Each case must see its own requests only, or one that bypasses the proxy would find
        // those of the case before.
        proxy.clearRequests();
        qm::net::setProxy(c.use, c.address, c.port);
        DownloadUrlClass& t = f.get(srv->url("/via.txt"));
        // The body is the same by either route, so the proxy's own list of requests is what tells
        // which one was taken.
        EXPECT_EQ(t.str(), "through");
        const auto seen = proxy.requests();
        ASSERT_EQ(seen.size(), c.throughProxy ? 1u : 0u);
        if (c.throughProxy) {
            // A proxy gets the full URL in the request line of a plain http request, not just the
            // path.
            EXPECT_EQ(seen[0].target, srv->url("/via.txt"));
        }
    }

    // The proxy is in force again here, so the empty request list shows that ftp goes past an
    // active proxy, not that none was set.
    qm::net::setProxy(true, "127.0.0.1", proxy.port());
    proxy.clearRequests();
    EXPECT_EQ(f.get(ftp.url("/f.txt")).str(), "ftp direct");
    EXPECT_TRUE(proxy.requests().empty());
    qm::net::setProxy(false, QString(), 0);
}

TEST_F(Download, HttpsGoesThroughTheProxyTunnel)
{
    qm::test::HttpsServer tls;
    qm::test::ProxyServer proxy;
    tls.serve("/s.txt", "tunnelled");
    root.writeServices({{"ca-bundle", tls.caFile()}});
    qm::net::setProxy(true, "127.0.0.1", proxy.port());
    Fetch f;
    EXPECT_EQ(f.get(tls.url("/s.txt")).str(), "tunnelled");
    qm::net::setProxy(false, QString(), 0);
    const auto seen = proxy.requests();
    ASSERT_EQ(seen.size(), 1u);
    // For https the proxy is asked only to open a tunnel to host and port. The path /s.txt travels
    // encrypted inside it, so a single CONNECT is all that the proxy records.
    EXPECT_EQ(seen[0].method, "CONNECT");
    EXPECT_EQ(seen[0].target, QString("127.0.0.1:%1").arg(tls.port()));
}

} // namespace
