#include "ReportFixtures.h"
#include "base/core/CrashFile.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "base/net/Transfer.h"
#include "app/ui/App.h"
#include "conditions/reports/ui/AlertWindow.h"
#include "conditions/reports/ui/AlertsWindow.h"
#include "conditions/reports/ui/ReportWindows.h"
#include "conditions/reports/ui/SolarDataWindow.h"
#include "conditions/reports/ui/TextWindow.h"
#include "tests/kit/HttpSuite.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::waitFor;

namespace {

QStringList crashLines()
{
    QFile f(crash::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString shortDate(int y, int m, int d) { return QLocale::system().toString(QDate(y, m, d), QLocale::ShortFormat); }

// Keeps the application from quitting when the window under test closes.
class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QString()) {}
};

// Counts event-loop turns while a transfer hangs: a frozen window would count none.
struct Heartbeat {
    QTimer timer;
    int beats = 0;
    Heartbeat()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++beats; });
        timer.start();
    }
};

void moveMouse(QWidget* w, int x, int y)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class ReportWindowsTest : public qm::test::HttpSuite {
protected:

    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        root->writeServices({{"space-weather-data", srv->url("/")}});
        registerReportWindows();
        app->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new OtherWindow(); });
        app->showWindow(QStringLiteral("CurrentWindow"));
        app->internetAlive = true;
        app->testDnsLookupThread = std::make_shared<DNSLookupThread>();
        app->testDnsLookupThread->lookupOK = true;
        srv->clearRequests();
    }
    void TearDown() override
    {
        app->resetForTest();
        root.reset();
        net::setTimeoutsForTest(0, 0);
    }

    // urlList entry index at /<name> of the test server, serving body.
    void product(int index, const QString& path, const QByteArray& body)
    {
        srv->serve(path, body);
        app->urlList[size_t(index)] = srv->url(path);
    }
    std::vector<QString> requestedPaths() const
    {
        std::vector<QString> out;
        for (const auto& r : srv->requests())
            out.push_back(r.path);
        return out;
    }

    std::unique_ptr<qm::test::TestRoot> root;
    FakePlatform platform;
    ::App* app = nullptr;
};

const char* kSolarPath = "/text/daily-solar-indices.txt";
const char* kGeomagPath = "/text/daily-geomagnetic-indices.txt";

// ---------------------------------------------------------------- daily data

class SolarDataWindowTest : public ReportWindowsTest {
protected:
    SolarDataWindow* openWithFixtures()
    {
        product(50, kSolarPath, fixture("daily-solar-indices.txt"));
        product(51, kGeomagPath, fixture("daily-geomagnetic-indices.txt"));
        app->dispatchMenu(QStringLiteral("WindowsSolarData"));
        auto* w = qobject_cast<SolarDataWindow*>(app->existingWindow(QStringLiteral("SolarDataWindow")));
        EXPECT_TRUE(w);
        if (w) {
            EXPECT_TRUE(waitFor([w] { return w->SolarFluxChart->numEntries == 31 && w->KindexChart->numEntries == 248; }));
        }
        return w;
    }
};

TEST_F(SolarDataWindowTest, FixturesDrawTheFiveChartsAndHandTheValuesOver)
{
    int handOffs = 0;
    int64_t ssn = 0, flux = 0;
    QObject scope;   // ends the connection with the test
    QObject::connect(app, &App::dailySolarValues, &scope, [&](int64_t s, int64_t f) { ++handOffs; ssn = s; flux = f; });
    SolarDataWindow* w = openWithFixtures();
    ASSERT_TRUE(w);
    EXPECT_TRUE(crashLines().contains("SolarDataWindow open"));
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data");

    // The last day's sunspot number and flux reach the current-conditions
    // window through App, whether that window is open or not.
    EXPECT_EQ(handOffs, 1);
    EXPECT_EQ(ssn, 104);
    EXPECT_EQ(flux, 153);
    EXPECT_TRUE(app->hasDailySolarValues());
    EXPECT_EQ(app->lastDailyFlux(), 153);

    // Bars as drawn: one day is 24 pixels wide in every chart.
    const QImage fluxImg = w->SolarFluxChart->grab().toImage();
    const QImage kImg = w->KindexChart->grab().toImage();
    const QImage flareImg = w->BackXRayChart->grab().toImage();
    const QImage aImg = w->AindexChart->grab().toImage();
    EXPECT_EQ(w->SolarFluxChart->barWidth, 24);
    EXPECT_EQ(w->KindexChart->barWidth, 3);
    const int lastDay = 29 * 24 + 5;
    EXPECT_EQ(fluxImg.pixelColor(lastDay, 57), QColor(0, 205, 0));   // 153 of 400: 23 rows
    EXPECT_EQ(fluxImg.pixelColor(lastDay, 36), QColor(0, 205, 0));
    EXPECT_EQ(fluxImg.pixelColor(lastDay, 34), QColor(0, 0, 0));
    EXPECT_EQ(fluxImg.pixelColor(30 * 24 + 5, 57), QColor(0, 0, 0));  // the empty slot at the right
    EXPECT_EQ(kImg.pixelColor(10 * 3 + 1, 3), QColor(198, 7, 0));    // K = 9: full height
    EXPECT_EQ(kImg.pixelColor(9 * 3 + 1, 55), QColor(51, 153, 0));   // K = 2.33
    EXPECT_EQ(kImg.pixelColor(4 * 3 + 1, 55), QColor(0, 0, 0));      // placeholders at the left
    EXPECT_EQ(flareImg.pixelColor(24 + 5, 5), QColor(255, 0, 0));     // two X flares: 200 of 210
    EXPECT_EQ(flareImg.pixelColor(24 + 5, 0), QColor(200, 200, 200));
    EXPECT_EQ(aImg.pixelColor(2 * 24 + 5, 40), QColor(82, 123, 0));   // A = 20: half height
    EXPECT_EQ(aImg.pixelColor(2 * 24 + 5, 27), QColor(0, 0, 0));

    // Hover texts in the title; leaving the chart puts the title back.
    moveMouse(w->KindexChart, 9 * 3 + 1, 30);
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data " + shortDate(2024, 2, 14) + "  0300Z  2.33");
    moveMouse(w->KindexChart, 2, 30);   // a placeholder leaves the title as it was
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data " + shortDate(2024, 2, 14) + "  0300Z  2.33");
    moveMouse(w->AindexChart, 1 * 24 + 3, 30);
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data " + shortDate(2024, 2, 14) + "  1");
    moveMouse(w->BackXRayChart, 0, 30);
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data " + shortDate(2024, 2, 14) + "  0 C, 0 M, 0 X flares");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w->BackXRayChart, &leave);
    EXPECT_EQ(w->windowTitle(), "Solar and Geomagnetic Data");
    EXPECT_TRUE(w->StatusText->text().isEmpty());
}

TEST_F(SolarDataWindowTest, BrokenRepliesAndAStalledServerKeepTheCharts)
{
    SolarDataWindow* w = openWithFixtures();
    ASSERT_TRUE(w);
    const std::vector<double> fluxBefore = w->SolarFluxChart->yValue;
    const std::vector<double> kBefore = w->KindexChart->yValue;
    qm::test::ClosedPort closed;
    int handOffs = 0;
    QObject scope;   // ends the connection with the test
    QObject::connect(app, &App::dailySolarValues, &scope, [&](int64_t, int64_t) { ++handOffs; });

    struct Variant { const char* what; std::function<void()> serve; const char* reason; };
    const Variant variants[] = {
        {"status 404", [&] { srv->serveStatus(kSolarPath, 404); srv->serveStatus(kGeomagPath, 404); }, "status 404"},
        {"error page with 200", [&] {
             srv->serve(kSolarPath, "<html><body>Service unavailable</body></html>");
             srv->serve(kGeomagPath, "<html><body>Service unavailable</body></html>");
         }, "no daily values"},
        {"empty body", [&] { srv->serve(kSolarPath, ""); srv->serve(kGeomagPath, ""); }, "no daily values"},
        {"header lines only", [&] {
             srv->serve(kSolarPath, fixture("daily-solar-indices.txt").left(400));
             srv->serve(kGeomagPath, ":Product: Daily Geomagnetic Data\n#\n");
         }, "no daily values"},
        {"refused connection", [&] {
             app->urlList[50] = closed.url(kSolarPath);
             app->urlList[51] = closed.url(kGeomagPath);
         }, "onnect"},
        {"stalled server", [&] {
             app->urlList[50] = srv->url(kSolarPath);
             app->urlList[51] = srv->url(kGeomagPath);
             srv->serveHang(kSolarPath);
             srv->serveHang(kGeomagPath);
             net::setStallTimeoutForTest(srv->url(kSolarPath), 2);
             net::setStallTimeoutForTest(srv->url(kGeomagPath), 2);
         }, ""},
    };
    int ready = 0;
    for (DownloadUrlSocketClass* s : {w->SolarDownloadUrlSocketClass, w->GeoMagDownloadUrlSocketClass})
        QObject::connect(s, &DownloadUrlSocketClass::DataReady, s, [&ready] { ++ready; });
    for (const Variant& v : variants) {
        v.serve();
        Heartbeat beat;
        const int before = ready;
        w->GrabData();
        ASSERT_TRUE(waitFor([&] { return ready == before + 2; })) << v.what;
        EXPECT_TRUE(w->StatusText->text().contains("daily solar indices")) << v.what;
        EXPECT_TRUE(w->StatusText->text().contains("daily geomagnetic indices")) << v.what;
        EXPECT_TRUE(w->StatusText->text().contains(QString::fromLatin1(v.reason))) << v.what << ": "
                                                                                   << w->StatusText->text().toStdString();
        if (QString::fromLatin1(v.what).startsWith("stalled")) {
            EXPECT_GT(beat.beats, 10) << v.what;   // the window kept running its events
        }
        EXPECT_EQ(w->SolarFluxChart->yValue, fluxBefore) << v.what;
        EXPECT_EQ(w->KindexChart->yValue, kBefore) << v.what;
        EXPECT_EQ(w->KindexChart->numEntries, 248) << v.what;
    }
    EXPECT_EQ(handOffs, 0);   // nothing read, nothing handed over

    // A good bulletin again clears the message; a last day without sunspot
    // number hands over "unavailable".
    QByteArray solar = fixture("daily-solar-indices.txt");
    solar.append("2024 03 15  149     -1      0      0    -999   B5.0   1  0  0  0  0  0  0\n");
    product(50, kSolarPath, solar);
    product(51, kGeomagPath, fixture("daily-geomagnetic-indices.txt"));
    w->GrabData();
    ASSERT_TRUE(waitFor([&] { return handOffs == 1 && w->StatusText->text().isEmpty(); }));
    EXPECT_EQ(app->lastDailySunspotNumber(), -1);
    EXPECT_EQ(app->lastDailyFlux(), 149);
    EXPECT_EQ(w->SolarFluxChart->numEntries, 32);
    EXPECT_EQ(w->SSNChart->numEntries, 31);

    // Offline: no request goes out.
    app->internetAlive = false;
    srv->clearRequests();
    w->GrabData();
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv->requests().empty());
}

// ---------------------------------------------------------------- bulletins

class TextWindowTest : public ReportWindowsTest {
protected:
    // Serves the eighteen products; version tags the generated texts.
    std::vector<QByteArray> serveProducts(const QString& version)
    {
        std::vector<QByteArray> bodies;
        for (size_t i = 0; i < reports::kBulletinProducts.size(); ++i) {
            const auto& p = reports::kBulletinProducts[i];
            const QString path = QStringLiteral("/text/product-%1.txt").arg(p.urlIndex);
            QByteArray body;
            if (p.urlIndex == 56) body = fixture("daily-geomagnetic-indices.txt");
            else if (p.urlIndex == 58) body = fixture("daily-solar-indices.txt");
            else if (p.urlIndex == 9) body = fixture("wwv.txt");
            else
                body = QStringLiteral(":Product: %1 %2\n:Issued: 2024 Mar 14 1230 UTC\n#\n"
                                      "  Column\taligned   text, 5\u00b0 \"quoted\" \\ /  \n\nend %2")
                           .arg(QString::fromLatin1(p.title), version)
                           .toUtf8();
            if (p.urlIndex == 9)
                body.append(version.toUtf8());
            product(p.urlIndex, path, body);
            bodies.push_back(body);
        }
        return bodies;
    }
    std::vector<QString> productPaths() const
    {
        std::vector<QString> out;
        for (const auto& p : reports::kBulletinProducts)
            out.push_back(QStringLiteral("/text/product-%1.txt").arg(p.urlIndex));
        return out;
    }
};

TEST_F(TextWindowTest, FetchesInOrderOneAtATimeAndShowsEachVerbatim)
{
    const std::vector<QByteArray> bodies = serveProducts("v1");
    app->dispatchMenu(QStringLiteral("WindowsReports"));
    auto* w = qobject_cast<TextWindow*>(app->existingWindow(QStringLiteral("TextWindow")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(crashLines().contains("TextWindow open"));
    EXPECT_EQ(w->windowTitle(), "Reports");
    ASSERT_EQ(w->URLPopup->count(), 18);
    EXPECT_EQ(w->URLPopup->itemText(0), "WWV Geophysical Alert Message");
    EXPECT_EQ(w->URLPopup->itemText(17), "3-Day Forecast");
    EXPECT_EQ(w->StaticStatus->text(), "-");
    w->URLPopup->setCurrentIndex(5);   // chosen before anything arrived

    ASSERT_TRUE(waitFor([w] { return w->cycle.over(); }));
    EXPECT_EQ(requestedPaths(), productPaths());
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(w->cycle.Text[i], bodies[i]) << i;
    // Product 0's arrival selected row 0 again and showed it as received.
    EXPECT_EQ(w->URLPopup->currentIndex(), 0);
    EXPECT_EQ(w->TextDisplay->toPlainText(), QString::fromUtf8(bodies[0]));
    EXPECT_TRUE(w->StaticStatus->text().isEmpty());

    w->URLPopup->setCurrentIndex(5);
    EXPECT_EQ(w->TextDisplay->toPlainText(), QString::fromUtf8(fixture("daily-solar-indices.txt")));
    w->URLPopup->setCurrentIndex(1);
    EXPECT_EQ(w->TextDisplay->toPlainText(), QString::fromUtf8(bodies[1]));
    EXPECT_TRUE(w->TextDisplay->isReadOnly());
}

TEST_F(TextWindowTest, FailedProductsKeepTheirTextAndAStalledOneDoesNotFreeze)
{
    const std::vector<QByteArray> first = serveProducts("v1");
    app->dispatchMenu(QStringLiteral("WindowsReports"));
    auto* w = qobject_cast<TextWindow*>(app->existingWindow(QStringLiteral("TextWindow")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return w->cycle.over(); }));

    const std::vector<QByteArray> second = serveProducts("v2");
    srv->serveStatus(QStringLiteral("/text/product-54.txt"), 404);   // row 2
    srv->serve(QStringLiteral("/text/product-74.txt"), "");          // row 3
    srv->serveHang(QStringLiteral("/text/product-59.txt"));          // row 7
    net::setStallTimeoutForTest(srv->url(QStringLiteral("/text/product-59.txt")), 2);
    srv->clearRequests();
    Heartbeat beat;
    w->ReloadButton_Action();
    ASSERT_TRUE(waitFor([w] { return w->cycle.over(); }));
    EXPECT_GT(beat.beats, 20);
    EXPECT_EQ(requestedPaths(), productPaths());

    for (size_t i = 0; i < second.size(); ++i) {
        if (i == 2 || i == 3 || i == 7)
            EXPECT_EQ(w->cycle.Text[i], first[i]) << i;
        else
            EXPECT_EQ(w->cycle.Text[i], second[i]) << i;
    }
    EXPECT_EQ(w->StaticStatus->text(),
              "Could not load: 45 Day AP Forecast, Advisory Outlook, GEOALERT. Their earlier text is kept.");
    w->URLPopup->setCurrentIndex(2);
    EXPECT_EQ(w->TextDisplay->toPlainText(), QString::fromUtf8(first[2]));
}

TEST_F(TextWindowTest, WideTablesKeepTheirColumnsAndScrollSideways)
{
    serveProducts("v1");
    // The agency's own bulletins where we have them.
    const std::pair<int, const char*> real[] = {
        {9, "wwv.2026-08-20.txt"}, {53, "27-day-outlook.2026-08-10.txt"},
        {56, "daily-geomagnetic-indices.2026-11-04.txt"}, {58, "daily-solar-indices.2026-08-20.txt"},
        {84, "3-day-forecast.2026-08-01.txt"},
    };
    for (const auto& [index, name] : real)
        product(index, QStringLiteral("/text/product-%1.txt").arg(index), realProduct(name));
    app->dispatchMenu(QStringLiteral("WindowsReports"));
    auto* w = qobject_cast<TextWindow*>(app->existingWindow(QStringLiteral("TextWindow")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return w->cycle.over(); }));
    EXPECT_TRUE(QFontInfo(w->TextDisplay->font()).fixedPitch()) << QFontInfo(w->TextDisplay->font()).family().toStdString();
    EXPECT_EQ(w->TextDisplay->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_NE(w->TextDisplay->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Row 4: the daily geomagnetic table, 111 columns wide, in a 620-pixel window.
    w->URLPopup->setCurrentIndex(4);
    const QByteArray geomag = realProduct("daily-geomagnetic-indices.2026-11-04.txt");
    EXPECT_EQ(w->TextDisplay->toPlainText(), QString::fromUtf8(geomag));
    // Lines run past the right edge instead of wrapping.
    EXPECT_TRUE(waitFor([w] { return w->TextDisplay->horizontalScrollBar()->maximum() > 0; }));
    EXPECT_TRUE(waitFor([w] { return w->TextDisplay->horizontalScrollBar()->isVisibleTo(w); })) << w->isVisible();
}

// ---------------------------------------------------------------- alerts list

class AlertsWindowTest : public ReportWindowsTest {
protected:
    // What the current-conditions window's "Alerts" button does.
    AlertsWindow* pressAlertsButton()
    {
        QmWindow* w = app->showWindow(QStringLiteral("AlertsWindow"));
        app->SetWindowPosition(39, w);
        return qobject_cast<AlertsWindow*>(w);
    }
    QStringList row(AlertsWindow* w, int i)
    {
        QTreeWidgetItem* it = w->Listbox2->topLevelItem(i);
        return it ? QStringList{it->text(0), it->text(1), it->text(2), it->text(3)} : QStringList{};
    }
};

TEST_F(AlertsWindowTest, ListsCodeTimeAndHeadlineAndShowsTheMessage)
{
    srv->serve("/products/alerts.json", fixture("alerts.json"));
    AlertsWindow* w = pressAlertsButton();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Space Weather Alerts");
    ASSERT_TRUE(waitFor([w] { return w->Listbox2->topLevelItemCount() == 3; }));
    EXPECT_EQ(srv->requests().back().path, "/products/alerts.json");
    EXPECT_EQ(row(w, 0), (QStringList{"K04A", "ALTK04", "2024 Mar 14 0301 UTC", "ALERT: Geomagnetic K-index of 4"}));
    EXPECT_EQ(row(w, 1)[1], "ALTEF3");
    EXPECT_EQ(row(w, 2), (QStringList{"A20F", "WATA20", "2024 Mar 12 2240 UTC",
                                      "WATCH: Geomagnetic Storm Category G1 Predicted"}));
    EXPECT_TRUE(w->StatusText->text().startsWith("Alerts as of"));

    w->Listbox2->setCurrentItem(w->Listbox2->topLevelItem(0));
    const QString shown = w->TextArea1->toPlainText();
    EXPECT_TRUE(shown.startsWith("Space Weather Message Code: ALTK04\nSerial Number: 2000\n"));
    EXPECT_TRUE(shown.contains("\n\nALERT: Geomagnetic K-index of 4\n"));
    EXPECT_TRUE(shown.endsWith("NOAA Scale: \"G1\" \\ minor, see www.example.org/noaa-scales\n\n"));

    // A new download rebuilds the list with nothing selected; the message stays.
    srv->serve("/products/alerts.json", fixture("alerts.json"));
    const int before = int(srv->requests().size());
    w->Timer1_Action();
    ASSERT_TRUE(srv->waitForRequests(size_t(before + 1)));
    ASSERT_TRUE(waitFor([w] { return w->Listbox2->selectedItems().isEmpty(); }));
    EXPECT_EQ(w->Listbox2->topLevelItemCount(), 3);
    EXPECT_EQ(w->TextArea1->toPlainText(), shown);

    // An empty product is an empty list.
    srv->serve("/products/alerts.json", "[]");
    w->DoUpdate();
    ASSERT_TRUE(waitFor([w] { return w->Listbox2->topLevelItemCount() == 0; }));
    EXPECT_TRUE(w->StatusText->text().startsWith("Alerts as of"));
}

TEST_F(AlertsWindowTest, RealAlertsGiveOneLineRows)
{
    // Message bodies of 2026 mix CR LF with bare LF.
    srv->serve("/products/alerts.json", realProduct("alerts.2026-08-01.json"));
    AlertsWindow* w = pressAlertsButton();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return w->Listbox2->topLevelItemCount() == 118; }));
    EXPECT_EQ(row(w, 0), (QStringList{"P11W", "WARPX1", "2026 Jul 31 2154 UTC",
                                      "EXTENDED WARNING: Proton 10MeV Integral Flux above 10pfu expected"}));
    for (int i = 0; i < w->Listbox2->topLevelItemCount(); ++i)
        for (const QString& cell : row(w, i))
            ASSERT_FALSE(cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) << i;
    // Rows as high as one line of text: the window shows many at once.
    const QRect first = w->Listbox2->visualItemRect(w->Listbox2->topLevelItem(0));
    EXPECT_LT(first.height(), 2 * w->Listbox2->fontMetrics().height());

    w->Listbox2->setCurrentItem(w->Listbox2->topLevelItem(0));
    EXPECT_EQ(w->TextArea1->toPlainText(),
              "Space Weather Message Code: WARPX1\nSerial Number: 630\nIssue Time: 2026 Jul 31 2154 UTC\n\n"
              "EXTENDED WARNING: Proton 10MeV Integral Flux above 10pfu expected\nExtension to Serial Number: 629\n"
              "Valid From: 2026 Jul 31 1335 UTC\nNow Valid Until: 2026 Aug 01 1200 UTC\n"
              "Warning Condition: Persistence\n\n\nNOAA Scale: S1 - Minor\n");
}

TEST_F(AlertsWindowTest, BrokenDownloadsKeepTheListAndSaySo)
{
    srv->serve("/products/alerts.json", fixture("alerts.json"));
    AlertsWindow* w = pressAlertsButton();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return w->Listbox2->topLevelItemCount() == 3; }));
    w->Listbox2->setCurrentItem(w->Listbox2->topLevelItem(1));
    const QString shown = w->TextArea1->toPlainText();

    struct Variant { const char* what; std::function<void()> serve; const char* reason; };
    const Variant variants[] = {
        {"status 500", [] { srv->serveStatus("/products/alerts.json", 500); }, "status 500"},
        {"empty body", [] { srv->serve("/products/alerts.json", ""); }, "empty reply"},
        {"not JSON", [] { srv->serve("/products/alerts.json", "<html>Bad Gateway</html>"); }, "not a list"},
        {"cut off", [] { srv->serve("/products/alerts.json", fixture("alerts.json").left(300)); }, "not a list"},
        {"an object", [] { srv->serve("/products/alerts.json", "{\"alerts\": []}"); }, "not a list"},
        {"stalled", [] {
             srv->serveHang("/products/alerts.json");
             net::setStallTimeoutForTest(srv->url("/products/alerts.json"), 2);
         }, "Could not update"},
    };
    for (const Variant& v : variants) {
        w->StatusText->clear();
        v.serve();
        Heartbeat beat;
        w->DoUpdate();
        ASSERT_TRUE(waitFor([w] { return w->StatusText->text().startsWith("Could not update the alerts"); }))
            << v.what;
        EXPECT_TRUE(w->StatusText->text().contains(QString::fromLatin1(v.reason))) << v.what;
        EXPECT_TRUE(w->StatusText->text().contains("The list shows the alerts as of")) << v.what;
        if (QString::fromLatin1(v.what).startsWith("stalled")) {
            EXPECT_GT(beat.beats, 10) << v.what;
        }
        EXPECT_EQ(w->Listbox2->topLevelItemCount(), 3) << v.what;
        EXPECT_EQ(row(w, 0)[1], "ALTK04") << v.what;
        EXPECT_EQ(w->TextArea1->toPlainText(), shown) << v.what;
    }
}

TEST_F(AlertsWindowTest, FirstDownloadFailingSaysSoAndOfflineAsksNothing)
{
    srv->serveStatus("/products/alerts.json", 404);
    AlertsWindow* w = pressAlertsButton();
    ASSERT_TRUE(w);
    ASSERT_TRUE(waitFor([w] { return w->StatusText->text().startsWith("Could not get the alerts"); }));
    EXPECT_EQ(w->Listbox2->topLevelItemCount(), 0);
    w->close();

    app->internetAlive = false;
    srv->clearRequests();
    w = pressAlertsButton();
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv->requests().empty());
    EXPECT_TRUE(w->StatusText->text().isEmpty());
}

// ---------------------------------------------------------------- alert text

TEST_F(ReportWindowsTest, AlertTextShowsTheBulletinAndKeepsItOnFailure)
{
    product(52, "/ftpdir/forecasts/ALTS.txt", fixture("ALTS.txt"));
    app->NewRigPacket(QStringLiteral("openwindow:alert"));
    auto* w = qobject_cast<AlertWindow*>(app->existingWindow(QStringLiteral("AlertWindow")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(crashLines().contains("AlertWindow open"));
    EXPECT_EQ(w->windowTitle(), "Space Weather Alerts");
    ASSERT_TRUE(waitFor([w] { return !w->EditField1->toPlainText().isEmpty(); }));
    EXPECT_EQ(w->EditField1->toPlainText(),
              QString::fromUtf8(fixture("ALTS.txt")).replace("\r\n", "\n") + " ");
    EXPECT_TRUE(w->StaticStatus->text().isEmpty());
    // The user may edit; nothing refreshes it while the window stays open.
    w->EditField1->setPlainText("my notes");
    ASSERT_TRUE(qm::test::waitForWorkers());   // nothing its download posted is left to come
    EXPECT_EQ(w->EditField1->toPlainText(), "my notes");
    w->close();

    struct Variant { const char* what; std::function<void()> serve; const char* status; };
    qm::test::ClosedPort closed;
    const Variant variants[] = {
        {"status 404", [&] { product(52, "/ftpdir/forecasts/ALTS.txt", {}); srv->serveStatus("/ftpdir/forecasts/ALTS.txt", 404); },
         "Download failed: the server answered with status 404"},
        {"empty body", [&] { product(52, "/ftpdir/forecasts/ALTS.txt", {}); }, "Download failed: the server sent an empty reply"},
        {"refused", [&] { app->urlList[52] = closed.url("/ftpdir/forecasts/ALTS.txt"); }, "Download failed: "},
        {"stalled", [&] {
             app->urlList[52] = srv->url("/ftpdir/forecasts/ALTS.txt");
             srv->serveHang("/ftpdir/forecasts/ALTS.txt");
             net::setStallTimeoutForTest(app->urlList[52], 2);
         }, "Download failed: "},
    };
    for (const Variant& v : variants) {
        v.serve();
        Heartbeat beat;
        w = qobject_cast<AlertWindow*>(app->showWindow(QStringLiteral("AlertWindow")));
        ASSERT_TRUE(w);
        ASSERT_TRUE(waitFor([w] { return w->StaticStatus->text().startsWith("Download failed"); })) << v.what;
        EXPECT_TRUE(w->StaticStatus->text().startsWith(QString::fromLatin1(v.status))) << v.what;
        EXPECT_TRUE(w->EditField1->toPlainText().isEmpty()) << v.what;
        if (QString::fromLatin1(v.what).startsWith("stalled")) {
            EXPECT_GT(beat.beats, 10) << v.what;
        }
        w->close();
    }

    // A body that is not UTF-8 is still shown.
    product(52, "/ftpdir/forecasts/ALTS.txt", QByteArray("K-index \xff\xfe 4\n"));
    w = qobject_cast<AlertWindow*>(app->showWindow(QStringLiteral("AlertWindow")));
    ASSERT_TRUE(waitFor([w] { return !w->EditField1->toPlainText().isEmpty(); }));
    EXPECT_TRUE(w->EditField1->toPlainText().startsWith("K-index "));
    w->close();

    // Without connectivity nothing is asked for.
    app->testDnsLookupThread->lookupOK = false;
    srv->clearRequests();
    w = qobject_cast<AlertWindow*>(app->showWindow(QStringLiteral("AlertWindow")));
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv->requests().empty());
    EXPECT_EQ(w->StaticStatus->text(), "Label:");
}

// ---------------------------------------------------------------- kinds and bounds

TEST_F(ReportWindowsTest, WindowsOpenAtTheirKindsAndSavedBoundsAndStoreThemOnClose)
{
    struct Case { const char* cls; int kind; std::function<void()> open; bool resizable; const char* crashLine; };
    const Case cases[] = {
        {"SolarDataWindow", 4, [this] { app->dispatchMenu("WindowsSolarData"); }, false, "SolarDataWindow open"},
        {"TextWindow", 5, [this] { app->dispatchMenu("WindowsReports"); }, true, "TextWindow open"},
        {"AlertWindow", 8, [this] { app->NewRigPacket("openwindow:alert"); }, true, "AlertWindow open"},
        {"AlertsWindow", 39, [this] { app->SetWindowPosition(39, app->showWindow("AlertsWindow")); }, true, nullptr},
        {"SolarDataWindow", 4, [this] { app->NewRigPacket("openwindow:solardata"); }, false, "SolarDataWindow open"},
        {"TextWindow", 5, [this] { app->NewRigPacket("openwindow:text"); }, true, "TextWindow open"},
    };
    app->internetAlive = false;   // no downloads needed here
    app->testDnsLookupThread->lookupOK = false;
    for (const Case& c : cases) {
        app->windowDisplayPositionX[c.kind] = 40 + c.kind;
        app->windowDisplayPositionY[c.kind] = 60 + c.kind;
        app->windowDisplayPositionWidth[c.kind] = 500;   // within every window's minimum and maximum size
        app->windowDisplayPositionHeight[c.kind] = 480;
        c.open();
        QmWindow* w = app->existingWindow(QString::fromLatin1(c.cls));
        ASSERT_TRUE(w) << c.cls;
        EXPECT_EQ(w->windowKind(), c.kind);
        EXPECT_EQ(w->frameGeometry().topLeft(), QPoint(40 + c.kind, 60 + c.kind)) << c.cls;
        if (c.resizable) {
            EXPECT_EQ(w->geometry().size(), QSize(500, 480)) << c.cls;
        }
        if (c.crashLine) {
            EXPECT_EQ(crashLines().count(QString::fromLatin1(c.crashLine)), 1) << c.cls;
        } else {
            EXPECT_FALSE(crashLines().join("\n").contains(c.cls)) << c.cls;
        }

        w->setGeometry(70, 90, c.resizable ? 500 : w->width(), c.resizable ? 300 : w->height());
        const QRect g(w->frameGeometry().topLeft(), w->size());   // frame corner, inside size
        w->close();
        ASSERT_TRUE(waitFor([&] { return app->existingWindow(QString::fromLatin1(c.cls)) == nullptr; })) << c.cls;
        EXPECT_EQ(app->windowDisplayPositionX[c.kind], g.x()) << c.cls;
        EXPECT_EQ(app->windowDisplayPositionY[c.kind], g.y()) << c.cls;
        EXPECT_EQ(app->windowDisplayPositionWidth[c.kind], g.width()) << c.cls;
        EXPECT_EQ(app->windowDisplayPositionHeight[c.kind], g.height()) << c.cls;
        QFile::remove(crash::filePath());
    }
    // A closed window opens again on the next command.
    app->dispatchMenu("WindowsReports");
    EXPECT_NE(app->existingWindow("TextWindow"), nullptr);
}

} // namespace
