#include "propagation/ui/PacketPropMapWindow.h"

#include "base/net/Transfer.h"
#include "app/ui/App.h"
#include "propagation/core/PacketMap.h"
#include "propagation/tests/WindowTestBase.h"
#include "propagation/ui/PropagationMapWindows.h"
#include "tests/kit/TestServers.h"

#include <QBuffer>
#include <QComboBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::prop;

namespace {

QByteArray png(int w, int h, QRgb colour)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

const QString kEuPath = QStringLiteral("/ham/aprs/path.cgi");

class PacketMapWindowTest : public qm::test::PropagationWindowTest {
protected:
    void SetUp() override
    {
        PropagationWindowTest::SetUp();
        registerPropagationMapWindows();
        app->internetAlive = true;
        root.writeServices({{"packet-map-site", srv.url("/").chopped(1)}});
        // One route serves both regions; the query tells them apart in the log.
        srv.serve(kEuPath, png(700, 650, qRgb(0, 160, 0)));
    }
    void TearDown() override
    {
        PropagationWindowTest::TearDown();
        qm::net::setProxy(false, QString(), 0);
    }

    PacketPropMapWindow* open()
    {
        return qobject_cast<PacketPropMapWindow*>(app->showWindow(QStringLiteral("PacketPropMapWindow")));
    }
    static bool showsMap(PacketPropMapWindow* w) { return w->pic1.size() == QSize(700, 650); }

    qm::test::HttpServer srv;
    qm::test::TestRoot root;
};

} // namespace

TEST_F(PacketMapWindowTest, StoredUsaRowAsksForTheNorthAmericaMap)
{
    app->packetMapToShow = 1;
    PacketPropMapWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "VHF Packet Propagation Map");
    EXPECT_EQ(w->windowKind(), 14);
    EXPECT_EQ(w->PopupMenu1->currentText(), "USA");
    EXPECT_EQ(app->packetMapToShow, 1);
    EXPECT_EQ(w->pic1, packetmap::loadingPicture());   // at once, before the map
    ASSERT_TRUE(srv.waitForRequests(1));
    EXPECT_EQ(srv.requests()[0].target, "/ham/aprs/path.cgi?map=na&img=node&freq=144&type=image");
    ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
    // Drawn at its own size from the top-left, clipped by the canvas.
    EXPECT_EQ(w->Canvas1->size(), QSize(600, 600));
    const QImage shown = w->Canvas1->grab().toImage();
    EXPECT_EQ(shown.pixel(599, 599), qRgb(0, 160, 0));
    EXPECT_FALSE(w->Timer1->isSingleShot());
    EXPECT_EQ(w->Timer1->interval(), 60000);
}

TEST_F(PacketMapWindowTest, EveryOpeningAsksForTheStoredRegionAndOddRowsCountAsEurope)
{
    for (int64_t stored : {0, 7, -2}) {
        srv.clearRequests();
        app->packetMapToShow = stored;
        PacketPropMapWindow* w = open();
        EXPECT_EQ(w->PopupMenu1->currentIndex(), 0) << stored;
        EXPECT_EQ(app->packetMapToShow, 0) << stored;
        ASSERT_TRUE(srv.waitForRequests(1)) << stored;
        EXPECT_EQ(srv.requests()[0].queryItem("map"), "eu") << stored;
        ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
        w->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(PacketMapWindowTest, ErrorPagesAndFailuresKeepTheMap)
{
    PacketPropMapWindow* w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
    const QImage map = w->pic1;
    const std::function<void()> replies[] = {
        [this] { srv.serveStatus(kEuPath, 404); },
        [this] { srv.serve(kEuPath, "<html><body>Server busy</body></html>"); },
        [this] { srv.serve(kEuPath, png(10, 10, qRgb(255, 0, 0)), 503); },
        [this] { srv.serve(kEuPath, QByteArray()); },
    };
    for (const auto& reply : replies) {
        reply();
        srv.clearRequests();
        w->Timer1_Action();
        ASSERT_TRUE(srv.waitForRequests(1));
        ASSERT_TRUE(qm::test::waitForWorkers());   // the reply has been taken
        EXPECT_EQ(w->pic1, map);
    }
    // A refresh shows no placeholder; a good map replaces the old one.
    srv.serve(kEuPath, png(600, 600, qRgb(0, 0, 200)));
    w->Timer1_Action();
    EXPECT_EQ(w->pic1, map);
    ASSERT_TRUE(qm::test::waitFor([w] { return w->pic1.pixel(0, 0) == qRgb(0, 0, 200); }));
}

TEST_F(PacketMapWindowTest, AFirstMapThatFailsSaysWhyInsteadOfLoading)
{
    srv.serveStatus(kEuPath, 404);
    PacketPropMapWindow* w = open();
    ASSERT_TRUE(qm::test::waitFor(
        [w] { return w->pic1 == packetmap::unavailablePicture("the site answered with status 404"); }));
    // A transfer error names its cause.
    w->close();
    QCoreApplication::processEvents();
    root.writeServices({{"packet-map-site", "http://127.0.0.1:1"}});
    w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return w->pic1 != packetmap::loadingPicture(); }));
    EXPECT_NE(w->pic1, packetmap::unavailablePicture("the site answered with status 404"));
    // The next good reply replaces the note.
    root.writeServices({{"packet-map-site", srv.url("/").chopped(1)}});
    srv.serve(kEuPath, png(700, 650, qRgb(0, 160, 0)));
    w->PopupMenu1_Change();
    ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
}

TEST_F(PacketMapWindowTest, NewRegionSupersedesARequestStillRunning)
{
    srv.serveHang(kEuPath);
    PacketPropMapWindow* w = open();
    ASSERT_TRUE(srv.waitForRequests(1));
    srv.serve(kEuPath, png(700, 650, qRgb(0, 160, 0)));
    w->PopupMenu1->setCurrentIndex(1);
    EXPECT_EQ(app->packetMapToShow, 1);
    EXPECT_EQ(w->pic1, packetmap::loadingPicture());
    ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
    EXPECT_EQ(srv.requests().back().queryItem("map"), "na");
}

TEST_F(PacketMapWindowTest, OfflineAsksForNothingAndTheProxyCarriesTheRequest)
{
    app->internetAlive = false;
    PacketPropMapWindow* w = open();
    // No placeholder left waiting: the window says why no map comes.
    EXPECT_EQ(w->pic1, packetmap::unavailablePicture("no internet connection"));
    w->Timer1_Action();
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv.requests().empty());
    EXPECT_EQ(w->pic1, packetmap::unavailablePicture("no internet connection"));
    w->close();
    QCoreApplication::processEvents();

    qm::test::ProxyServer proxy;
    app->internetAlive = true;
    app->packetMapToShow = 1;
    app->useProxy = true;
    app->proxyAddress = proxy.address();
    app->proxyPort = proxy.port();
    app->applyNetworkSettings();
    w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return showsMap(w); }));
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0].target, srv.url("/ham/aprs/path.cgi?map=na&img=node&freq=144&type=image"));
}

TEST_F(PacketMapWindowTest, ShownByTheApplicationActionAndTheStartUpRestore)
{
    app->dispatchMenu(QStringLiteral("WindowsVHFPacketPropagationMap"));
    auto* w = app->existingWindow(QStringLiteral("PacketPropMapWindow"));
    ASSERT_NE(w, nullptr);
    w->close();
    QCoreApplication::processEvents();
    EXPECT_GT(app->windowDisplayPositionWidth[14], 0);
    EXPECT_EQ(app->existingWindow(QStringLiteral("PacketPropMapWindow")), nullptr);
    app->windowDisplayFlag[14] = true;
    app->restoreOpenWindows();
    EXPECT_NE(app->existingWindow(QStringLiteral("PacketPropMapWindow")), nullptr);
}
