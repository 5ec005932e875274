#include "base/core/Clock.h"
#include "base/core/CrashFile.h"
#include "base/net/Transfer.h"
#include "app/ui/App.h"
#include "conditions/graphs/ui/Canvas.h"
#include "conditions/graphs/ui/ChartWindows.h"
#include "conditions/graphs/ui/GraphWindows.h"
#include "conditions/graphs/ui/PlotWindows.h"
#include "tests/kit/HttpSuite.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitFor;

namespace {

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_GRAPHS_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QByteArray png(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

QStringList crashLines()
{
    QFile f(crash::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Keeps the application from quitting when the window under test closes.
class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QString()) {}
};

void click(QWidget* w)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), w->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void key(QWidget* w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class GraphWindowsTest : public qm::test::HttpSuite {
protected:

    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        root->writeServices({{"space-weather-data", srv->url("/")}, {"solar-flux-archive", srv->url("/")}});
        registerGraphWindows();
        app->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new OtherWindow(); });
        app->showWindow(QStringLiteral("CurrentWindow"));
        app->internetAlive = true;
        srv->clearRequests();
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        app->resetForTest();
        root.reset();
        net::setTimeoutsForTest(0, 0);
        Clock::setForTest({});
    }
    size_t requestsFor(const QString& path) const
    {
        size_t n = 0;
        for (const auto& r : srv->requests())
            n += r.path == path;
        return n;
    }
    template <class W>
    W* open(const char* cls)
    {
        return qobject_cast<W*>(app->newWindow(QLatin1String(cls)));
    }

    std::unique_ptr<qm::test::TestRoot> root;
    FakePlatform platform;
    ::App* app = nullptr;
};

// ---------------------------------------------------------------- X-ray

TEST_F(GraphWindowsTest, XrayChartsTheProductAndKeepsItOnABadBody)
{
    srv->serve("/json/goes/primary/xrays-6-hour.json", fixture("xrays-6-hour.json"));
    srv->serve("/json/goes/primary/xrays-1-day.json", "<html><body>Down for maintenance</body></html>");
    auto* w = qobject_cast<WindowXrayFlux*>(app->showWindow(QStringLiteral("WindowXrayFlux")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->goesXrayPicture.isNull());
    // Copy Image before any chart: handled, clipboard unchanged.
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());

    QMetaObject::invokeMethod(w, "init", Qt::DirectConnection,
                              Q_ARG(QString, srv->url("/json/goes/primary/xrays-6-hour.json")));
    ASSERT_TRUE(waitFor([&] { return !w->goesXrayPicture.isNull(); }));
    EXPECT_EQ(w->goesXrayPicture.size(), w->Canvas1->size());
    EXPECT_EQ(w->goesData->longWatts.size(), 2u);
    EXPECT_EQ(w->goesData->shortWatts.size(), 3u);
    EXPECT_EQ(w->lastTimestamp, QDateTime(QDate(2024, 1, 15), QTime(12, 34), Qt::UTC));
    EXPECT_EQ(w->windowTitle(), "GOES X-Ray Flux");
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->Canvas1->size());

    // One shared window: the next span's button calls init on the same one.
    EXPECT_EQ(app->showWindow(QStringLiteral("WindowXrayFlux")), w);
    const qint64 before = w->goesXrayPicture.cacheKey();
    int ready = 0;
    QObject::connect(&w->GoesFluxDataSocket, &DownloadUrlSocketClass::DataReady, [&] { ++ready; });
    QMetaObject::invokeMethod(w, "init", Qt::DirectConnection,
                              Q_ARG(QString, srv->url("/json/goes/primary/xrays-1-day.json")));
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));
    EXPECT_EQ(w->goesXrayPicture.cacheKey(), before);
    EXPECT_EQ(w->goesData->longWatts.size(), 0u);   // init made a new record

    // A resize rebuilds the chart at the new size.
    w->resize(800, 500);
    ASSERT_TRUE(waitFor([&] { return w->goesXrayPicture.size() == w->Canvas1->size(); }));
    EXPECT_EQ(w->Canvas1->width(), 800);
}

TEST_F(GraphWindowsTest, XrayFailedDownloadKeepsTheChart)
{
    srv->serve("/x.json", fixture("xrays-6-hour.json"));
    auto* w = qobject_cast<WindowXrayFlux*>(app->showWindow(QStringLiteral("WindowXrayFlux")));
    w->init(srv->url("/x.json"));
    ASSERT_TRUE(waitFor([&] { return !w->goesXrayPicture.isNull(); }));
    const qint64 before = w->goesXrayPicture.cacheKey();
    int ready = 0;
    QObject::connect(&w->GoesFluxDataSocket, &DownloadUrlSocketClass::DataReady, [&] { ++ready; });
    srv->serveStatus("/x.json", 404);
    w->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));
    EXPECT_EQ(w->goesXrayPicture.cacheKey(), before);
    EXPECT_EQ(w->goesData->longWatts.size(), 2u);
    EXPECT_EQ(w->Canvas1->notice(), "Could not get the data (status 404).");
    srv->serve("/x.json", fixture("xrays-6-hour.json"));
    w->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return ready == 2; }));
    EXPECT_EQ(w->Canvas1->notice(), "");
}

// ---------------------------------------------------------------- K index

TEST_F(GraphWindowsTest, KIndexTitlesAndCharts)
{
    srv->serve("/json/boulder_k_index_1m.json", fixture("boulder-3.json"));
    auto* w = open<KIndexWindow>("KIndexWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Untitled");
    w->init(1);
    ASSERT_TRUE(waitFor([&] { return w->windowTitle() != "Untitled"; }));
    EXPECT_EQ(w->windowTitle(), "Boulder K Index - Updated 2024-01-15 12:02:00");
    EXPECT_EQ(w->theDataValues, (std::vector<double>{2, 3, 1}));
    w->Canvas1->repaint();
    ASSERT_FALSE(w->kIndexPicture.isNull());
    EXPECT_EQ(w->kIndexPicture.size(), w->Canvas1->size());
    EXPECT_EQ(w->Canvas1->geometry().topLeft(), QPoint(20, 20));

    // One record: no chart, but its time in the title.
    srv->serve("/json/boulder_k_index_1m.json", fixture("boulder-1.json"));
    w->DoUpdate();
    EXPECT_EQ(w->theTimestamps.size(), 3u);   // kept until the download brings new samples
    ASSERT_TRUE(waitFor([&] { return w->windowTitle() == "Boulder K Index - Updated 2024-01-15 12:00:00"; }));
    w->Canvas1->repaint();
    EXPECT_TRUE(w->kIndexPicture.isNull());
    EXPECT_EQ(w->theTimestamps.size(), 1u);

    // A failed download keeps the samples and the title, and says why.
    srv->serveStatus("/json/boulder_k_index_1m.json", 503);
    int ready = 0;
    QObject::connect(&w->DataDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, [&] { ++ready; });
    w->DoUpdate();
    ASSERT_TRUE(waitFor([&] { return ready == 1; }));
    EXPECT_EQ(w->theTimestamps.size(), 1u);
    EXPECT_EQ(w->windowTitle(), "Boulder K Index - Updated 2024-01-15 12:00:00");
    EXPECT_EQ(w->Canvas1->notice(), "Could not get the data (status 503).");
}

TEST_F(GraphWindowsTest, KIndexEmptyReplyGivesTheLocalTime)
{
    Clock::setForTest([] { return QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC); });
    const QDateTime local = Clock::nowLocal();
    srv->serve("/json/planetary_k_index_1m.json", "");
    auto* w = open<KIndexWindow>("KIndexWindow");
    w->init(2);
    ASSERT_TRUE(waitFor([&] { return w->windowTitle() != "Untitled"; }));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Planetary K Index - Updated ") +
                                    local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// ---------------------------------------------------------------- 10.7 cm flux

TEST_F(GraphWindowsTest, SolarFluxTitleAndYearKeys)
{
    Clock::setForTest([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC); });
    srv->serve("/solarflux/sx-5-flux-en.php", fixture("flux-2024.html"));
    auto* w = open<WindowSolarFlux>("WindowSolarFlux");
    ASSERT_TRUE(w);
    QMetaObject::invokeMethod(w, "init", Qt::DirectConnection);
    EXPECT_TRUE(w->loadingData);
    ASSERT_TRUE(waitFor([&] { return !w->loadingData; }));
    EXPECT_TRUE(w->windowTitle().endsWith(" UTC : 71")) << w->windowTitle().toStdString();
    EXPECT_EQ(w->windowTitle(), "Solar Flux Latest Penticton Reading: 1700 UTC : 71");
    EXPECT_EQ(w->solarFlux, (std::vector<double>{148.7, 148.7, 142.5, 70.5}));
    EXPECT_EQ(w->solarFluxPicture.size(), w->Canvas1->size());
    ASSERT_EQ(srv->requests().size(), 1u);
    EXPECT_EQ(srv->requests()[0].queryItem("year"), "2024");

    // Right in the current year asks for 2005, Left in 2005 for the current year;
    // other keys ask for nothing.
    srv->clearRequests();
    key(w, Qt::Key_Right);
    EXPECT_TRUE(w->loadingData);
    ASSERT_TRUE(waitFor([&] { return !w->loadingData; }));
    key(w, Qt::Key_A);
    key(w, Qt::Key_Down);
    ASSERT_TRUE(waitFor([&] { return !w->loadingData; }));
    ASSERT_TRUE(srv->waitForRequests(2));
    const auto reqs = srv->requests();
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[0].queryItem("year"), "2005");
    EXPECT_EQ(reqs[1].queryItem("year"), "2024");
    // Another year's page leaves the title alone.
    EXPECT_EQ(w->windowTitle(), "Solar Flux Latest Penticton Reading: 1700 UTC : 71");
}

TEST_F(GraphWindowsTest, SolarFluxPageWithoutRowsKeepsThePreviousChart)
{
    Clock::setForTest([] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC); });
    srv->serve("/solarflux/sx-5-flux-en.php", fixture("flux-2024.html"));
    auto* w = open<WindowSolarFlux>("WindowSolarFlux");
    ASSERT_TRUE(waitFor([&] { return !w->loadingData; }));
    const qint64 chart = w->solarFluxPicture.cacheKey();
    srv->serve("/solarflux/sx-5-flux-en.php", fixture("flux-empty.html"));
    key(w, Qt::Key_Up);
    ASSERT_TRUE(waitFor([&] { return !w->loadingData; }));
    EXPECT_TRUE(w->timestamps.empty());
    EXPECT_EQ(w->solarFluxPicture.cacheKey(), chart);
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->solarFluxPicture.size());
}

// ---------------------------------------------------------------- plots

TEST_F(GraphWindowsTest, PlotFillsTheCanvasAndCopiesAtItsOwnSize)
{
    srv->serve("/images/ace-mag-24-hour.gif", fixture("plot-200x100.gif"));
    auto* w = open<ACEGraphWindow>("ACEGraphWindow");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    QMetaObject::invokeMethod(w, "init", Qt::DirectConnection, Q_ARG(QString, srv->url("/images/ace-mag-24-hour.gif")));
    ASSERT_TRUE(waitFor([&] { return !w->pic1.isNull(); }));
    EXPECT_FALSE(w->TimerCheckPicThread.isActive());
    EXPECT_FALSE(w->picThread);
    ASSERT_EQ(w->Canvas1->size(), QSize(640, 512));
    const QImage shot = w->Canvas1->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(639, 511)), QColor(0x33, 0x66, 0xcc));
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(0x33, 0x66, 0xcc));
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(200, 100));
    EXPECT_TRUE(crashLines().contains("ACEGraphWindow open"));
}

TEST_F(GraphWindowsTest, PlotErrorsGiveThePlaceholderAndStopPolling)
{
    srv->serveStatus("/images/ace-epam-p-24-hour.gif", 404);
    srv->serveHang("/images/ace-epam-e-24-hour.gif");
    net::setStallTimeoutForTest(srv->url("/images/ace-epam-e-24-hour.gif"), 1);
    srv->serve("/images/station-k-index.png", "\x89PNG\r\n\x1a\n corrupt");
    auto* a = open<ProtonGraphWindow>("ProtonGraphWindow");
    auto* b = open<ElectronGraphWindow>("ElectronGraphWindow");
    auto* c = open<PlanetaryKpWindow>("PlanetaryKpWindow");
    EXPECT_EQ(a->windowTitle(), "ACE Satellite Data - Proton Flux Graphs");
    a->init(srv->url("/images/ace-epam-p-24-hour.gif"));
    b->init(srv->url("/images/ace-epam-e-24-hour.gif"));
    QMetaObject::invokeMethod(c, "init", Qt::DirectConnection, Q_ARG(QString, srv->url("/images/station-k-index.png")),
                              Q_ARG(int, 0), Q_ARG(QString, QStringLiteral("Planetary A Index")));
    EXPECT_EQ(c->windowTitle(), "Planetary A Index");
    for (PlotWindow* w : {static_cast<PlotWindow*>(a), static_cast<PlotWindow*>(b), static_cast<PlotWindow*>(c)}) {
        ASSERT_TRUE(waitFor([&] { return !w->pic1.isNull(); })) << w->className().toStdString();
        EXPECT_EQ(w->pic1.size(), QSize(200, 200));
        EXPECT_FALSE(w->TimerCheckPicThread.isActive());
    }
    EXPECT_FALSE(c->Timer1.isActive());
}

TEST_F(GraphWindowsTest, PlanetaryReloadKeepsThePictureWhenTheReloadFails)
{
    srv->serve("/images/notifications-timeline.png", png(QSize(50, 40), Qt::green));
    auto* w = open<PlanetaryKpWindow>("PlanetaryKpWindow");
    w->init(srv->url("/images/notifications-timeline.png"), 1, QStringLiteral("Space Weather Alerts and Warnings Timeline 2"));
    w->resize(842, 660);
    ASSERT_TRUE(waitFor([&] { return !w->pic1.isNull(); }));
    EXPECT_EQ(w->size(), QSize(842, 660));
    EXPECT_EQ(w->Canvas1->width(), 842);
    EXPECT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(w->Timer1.interval(), 1000);
    srv->serveStatus("/images/notifications-timeline.png", 404);
    ASSERT_TRUE(srv->waitForRequests(2));
    ASSERT_TRUE(waitFor([&] { return !w->picThread; }));
    EXPECT_EQ(w->pic1.size(), QSize(50, 40));
}

// ---------------------------------------------------------------- geospace

TEST_F(GraphWindowsTest, GeospaceStepsThroughFourPlotsAndReopensAtItsBounds)
{
    const QColor colours[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    const char* paths[4] = {"/images/geospace/geospace_3_hour.png", "/images/geospace/geospace_1_day.png",
                            "/images/geospace/geospace_3_day.png", "/images/geospace/geospace_7_day.png"};
    for (int i = 0; i < 4; ++i)
        srv->serve(paths[i], png(QSize(64, 48), colours[i]));
    auto* w = qobject_cast<WindowGeospace*>(app->showWindow(QStringLiteral("WindowGeospace")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([&] { return !w->TimerCheckPicThread.isActive(); }));
    EXPECT_FALSE(w->picThread3hour);
    EXPECT_EQ(srv->requests().size(), 4u);
    EXPECT_EQ(w->Canvas1->size(), QSize(640, 512));
    for (int step = 0; step < 5; ++step) {
        const QImage shot = w->Canvas1->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(639, 511)), colours[step % 4]) << step;
        if (step % 2)
            click(w->Canvas1);
        else
            key(w, Qt::Key_Space);
    }
    // Four clicks or keys bring back the 3-hour plot... and one more moves on.
    EXPECT_EQ(w->picNum, 1);
    // The menu command on an open window starts nothing.
    app->dispatchMenu(QStringLiteral("WindowsGeospacePredictions"));
    EXPECT_EQ(w->picNum, 1);
    EXPECT_EQ(srv->requests().size(), 4u);

    w->move(40, 50);
    w->resize(700, 600);
    const QRect saved = w->geometry();
    QPointer<WindowGeospace> gone(w);
    w->close();
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    EXPECT_EQ(app->windowDisplayPositionWidth[35], saved.width());
    auto* again = qobject_cast<WindowGeospace*>(app->showWindow(QStringLiteral("WindowGeospace")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->picNum, 0);
    EXPECT_EQ(again->size(), saved.size());
    ASSERT_TRUE(srv->waitForRequests(8));
    EXPECT_FALSE(crashLines().contains("WindowGeospace open"));
}

TEST_F(GraphWindowsTest, GeospaceHungPlotEndsAsThePlaceholder)
{
    srv->serveHang("/images/geospace/geospace_3_hour.png");
    net::setStallTimeoutForTest(srv->url("/images/geospace/geospace_3_hour.png"), 1);
    for (const char* p : {"/images/geospace/geospace_1_day.png", "/images/geospace/geospace_3_day.png",
                          "/images/geospace/geospace_7_day.png"})
        srv->serve(p, png(QSize(10, 10), Qt::blue));
    auto* w = qobject_cast<WindowGeospace*>(app->showWindow(QStringLiteral("WindowGeospace")));
    ASSERT_TRUE(waitFor([&] { return !w->TimerCheckPicThread.isActive(); }));
    EXPECT_EQ(w->pic3hour.size(), QSize(200, 200));
    EXPECT_EQ(w->pic7day.size(), QSize(10, 10));
}

} // namespace
