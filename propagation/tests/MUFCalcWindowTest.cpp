#include "propagation/ui/MUFCalcWindow.h"

#include "base/net/Transfer.h"
#include "app/ui/App.h"
#include "propagation/tests/WindowTestBase.h"
#include "propagation/ui/PropagationMapWindows.h"
#include "tests/kit/TestServers.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::prop;

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_MAP_TEST_DATA "/") + QString::fromLatin1(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class MUFCalcWindowTest : public qm::test::PropagationWindowTest {
protected:
    void SetUp() override
    {
        PropagationWindowTest::SetUp();
        registerPropagationMapWindows();
        app->internetAlive = true;
        root.writeServices({{"muf-map-site", srv.url("/").chopped(1)}});
        srv.serve("/www/fof2.gif", fixture("fof2.gif"));
        srv.serve("/www/hmf2.gif", fixture("hmf2.gif"));
    }
    void TearDown() override
    {
        PropagationWindowTest::TearDown();
        qm::net::setProxy(false, QString(), 0);
        qm::net::setTimeoutsForTest(0, 0);
    }

    MUFCalcWindow* open() { return qobject_cast<MUFCalcWindow*>(app->showWindow(QStringLiteral("MUFCalcWindow"))); }
    static bool bothMaps(MUFCalcWindow* w)
    {
        return w->pics.size() == 2 && !w->pics[0].isNull() && !w->pics[1].isNull() && !w->cycleRunning();
    }
    std::vector<QString> paths() const
    {
        std::vector<QString> out;
        for (const auto& r : srv.requests())
            out.push_back(r.path);
        return out;
    }

    qm::test::HttpServer srv;
    qm::test::TestRoot root;
};

} // namespace

TEST_F(MUFCalcWindowTest, ResultsFollowEveryKeystroke)
{
    MUFCalcWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Maximum Usable Frequency Calculator");
    EXPECT_EQ(w->windowKind(), 17);
    EXPECT_EQ(w->TabPanel1->tabText(0), "Calc");
    EXPECT_EQ(w->TabPanel1->tabText(1), "foF2");
    EXPECT_EQ(w->TabPanel1->tabText(2), "hmF2");
    EXPECT_EQ(w->Label11->text(), "15.5");
    EXPECT_EQ(w->Label12->text(), "35.5");
    w->TextField3->setText(QStringLiteral("0"));
    EXPECT_EQ(w->Label11->text(), "9.0");
    EXPECT_EQ(w->Label12->text(), "90.0");
    w->TextField3->setText(QStringLiteral("700"));
    w->TextField2->setText(QStringLiteral("0"));
    EXPECT_EQ(w->Label11->text(), "-");
    EXPECT_EQ(w->Label12->text(), ".0");
    w->TextField2->setText(QStringLiteral("250"));
    w->TextField1->setText(QString());
    EXPECT_EQ(w->Label11->text(), ".0");
}

TEST_F(MUFCalcWindowTest, MapsArriveOneAfterTheOtherWithoutTheirTitleBand)
{
    MUFCalcWindow* w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return bothMaps(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{"/www/fof2.gif", "/www/hmf2.gif"}));
    EXPECT_EQ(w->pics[0].size(), QSize(600, 362));
    EXPECT_EQ(w->pics[0].pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(w->pics[1].pixel(0, 0), qRgb(0, 128, 0));
    EXPECT_EQ(w->Timer1->interval(), 180000);
    // Nothing was written next to the program's data.
    EXPECT_TRUE(QDir(qm::Paths::appSupportFolder()).entryList({"quillmere-image318*"}).isEmpty());

    // The foF2 tab draws its map fitted into the canvas.
    w->TabPanel1->setCurrentIndex(1);
    w->resize(600, 400);
    const QImage shown = w->Canvas3->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(MUFCalcWindowTest, HmF2IsAskedForOnlyAfterFoF2Completed)
{
    srv.serveHang("/www/fof2.gif");
    MUFCalcWindow* w = open();
    ASSERT_TRUE(srv.waitForRequests(1));
    qm::test::runEventsFor(400);
    EXPECT_EQ(paths(), (std::vector<QString>{"/www/fof2.gif"}));
    EXPECT_TRUE(w->cycleRunning());
    // A tick during the cycle starts nothing new.
    w->Timer1_Action();
    qm::test::runEventsFor(300);
    EXPECT_EQ(paths(), (std::vector<QString>{"/www/fof2.gif"}));
    // The window answers while it waits.
    const QString height = w->TextField2->text();
    w->TextField2->setText(QStringLiteral("300"));
    EXPECT_EQ(w->Label11->text(), "13.8");
    w->TextField2->setText(height);
    w->TextField1->setText(QStringLiteral("10"));
    EXPECT_EQ(w->Label11->text(), "17.2");
}

TEST_F(MUFCalcWindowTest, FailedOrUnusableMapsKeepTheMapShown)
{
    MUFCalcWindow* w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return bothMaps(w); }));
    const QImage fof2 = w->pics[0];
    const QImage hmf2 = w->pics[1];

    const struct {
        const char* what;
        std::function<void()> serve;
    } cases[] = {
        {"404", [this] { srv.serveStatus("/www/hmf2.gif", 404); }},
        {"error page with 200", [this] { srv.serve("/www/hmf2.gif", "<html>busy</html>"); }},
        {"no rows below the band", [this] { srv.serve("/www/hmf2.gif", fixture("short.gif")); }},
        {"picture with status 500", [this] { srv.serve("/www/hmf2.gif", fixture("fof2.gif"), 500); }},
    };
    for (const auto& c : cases) {
        c.serve();
        srv.clearRequests();
        w->Timer1_Action();
        ASSERT_TRUE(srv.waitForRequests(2)) << c.what;
        ASSERT_TRUE(qm::test::waitFor([w] { return !w->cycleRunning(); })) << c.what;
        EXPECT_EQ(w->pics[0], fof2) << c.what;
        EXPECT_EQ(w->pics[1], hmf2) << c.what;
    }

    // A hung hmF2: the transfer gives up by its time-out and the cycle ends
    // with the old map.
    srv.serveHang("/www/hmf2.gif");
    qm::net::setStallTimeoutForTest(srv.url("/www/hmf2.gif"), 1);
    srv.clearRequests();
    w->Timer1_Action();
    ASSERT_TRUE(srv.waitForRequests(2));
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->cycleRunning(); }));
    EXPECT_EQ(srv.requests().size(), 2u);
    EXPECT_EQ(w->pics[1], hmf2);
    // The next cycle gets a fresh map again.
    qm::net::setStallTimeoutForTest(srv.url("/www/hmf2.gif"), 0);
    srv.serve("/www/hmf2.gif", fixture("fof2.gif"));
    w->Timer1_Action();
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->cycleRunning() && w->pics[1].pixel(0, 0) == qRgb(0, 0, 255); }));
}

TEST_F(MUFCalcWindowTest, OfflineRequestsNothingAndTheProxyIsUsed)
{
    app->internetAlive = false;
    MUFCalcWindow* w = open();
    EXPECT_FALSE(w->cycleRunning());
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv.requests().empty());
    EXPECT_TRUE(w->pics[0].isNull());
    w->close();
    QCoreApplication::processEvents();

    qm::test::ProxyServer proxy;
    app->internetAlive = true;
    qm::net::setProxy(true, proxy.address(), proxy.port());
    w = open();
    ASSERT_TRUE(qm::test::waitFor([w] { return bothMaps(w); }));
    ASSERT_EQ(proxy.requests().size(), 2u);
    EXPECT_EQ(proxy.requests()[0].target, srv.url("/www/fof2.gif"));
}

TEST_F(MUFCalcWindowTest, TypedTextWithoutANumberKeepsTheResultsAndIsRefusedOnLeavingTheField)
{
    MUFCalcWindow* w = open();
    const auto type = [](QLineEdit* e, const char* text) {
        e->selectAll();
        e->insert(QString::fromLatin1(text));
    };
    type(w->TextField1, "abc");
    EXPECT_EQ(w->Label11->text(), "15.5");
    EXPECT_TRUE(platform.messages.isEmpty());
    emit w->TextField1->editingFinished();
    EXPECT_EQ(platform.messages, QStringList{"foF2: \"abc\" is not a number. It stays 9."});
    EXPECT_EQ(w->TextField1->text(), "9");
    EXPECT_EQ(w->Label11->text(), "15.5");
    // A leading number counts, and leaving the field then says nothing.
    type(w->TextField3, "1400km");
    EXPECT_EQ(w->Label12->text(), "19.7");
    emit w->TextField3->editingFinished();
    EXPECT_EQ(platform.messages.size(), 1);
}

TEST_F(MUFCalcWindowTest, AMapThatNeverArrivedSaysWhyOnItsTab)
{
    srv.serveStatus("/www/fof2.gif", 404);
    srv.serve("/www/hmf2.gif", "<html>busy</html>");
    MUFCalcWindow* w = open();
    ASSERT_TRUE(srv.waitForRequests(2));
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->cycleRunning(); }));
    EXPECT_EQ(w->missing[0], "The map could not be downloaded: the site answered with status 404");
    EXPECT_EQ(w->missing[1], "The map could not be downloaded: the reply is no picture");
    // Once a map came, a later failure keeps it and says nothing over it.
    srv.serve("/www/fof2.gif", fixture("fof2.gif"));
    w->Timer1_Action();
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->pics[0].isNull() && !w->cycleRunning(); }));
    EXPECT_TRUE(w->missing[0].isEmpty());
    srv.serveStatus("/www/fof2.gif", 500);
    w->Timer1_Action();
    ASSERT_TRUE(qm::test::waitFor([w] { return !w->cycleRunning(); }));
    EXPECT_TRUE(w->missing[0].isEmpty());
    EXPECT_FALSE(w->pics[0].isNull());
}
