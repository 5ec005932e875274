// The VOLMET, weather-radio and CB scanner windows as a user drives them,
// with a receiver stand-in on 127.0.0.1 and the station list served by a
// local HTTPS server.
#include "stations/volmet/ui/CbScannerWindow.h"
#include "stations/volmet/ui/VolmetWindow.h"
#include "stations/volmet/ui/VolmetWindows.h"
#include "stations/volmet/ui/WindowNoaaWeatherRadio.h"

#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "base/net/Transfer.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "radio/core/SdrDxLinks.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace qm::volmet;

namespace {

// Adds the zero byte that ends a message on the link. It has to be added separately, because a
// QByteArray made from a C string stops before the terminator.
QByteArray z(const char* s) { return QByteArray(s) + QByteArray(1, '\0'); }

// EXPECT is used because ASSERT needs a function that returns void. A file that cannot be opened
// yields empty bytes, and the test goes on.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_VOLMET_TEST_DATA "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Fixes the date and the zone, so that the broadcasts due depend on the time given and not on the
// machine.
QDateTime utc(int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, 7), QTime(h, m, s), Qt::UTC); }

// Stands in for the logbook's entry editor and records what it is given.
class LogEditorStandIn : public QmWindow {
    Q_OBJECT
public:
    // The window class name is the one SetUp() registers this type under, so a request for the log
    // editor creates this window.
    LogEditorStandIn() : QmWindow(QStringLiteral("LogDetailsWindow"), -1, QString()) {}
    // Static, so that a test can read the calls without holding the window. It outlives each test
    // for the same reason, and SetUp() has to clear it.
    static inline QStringList calls;
public slots:
    void InitFromData(const QDateTime& when, const QString& freq, const QString& station, const QString& country)
    {
        // Records whether the time is valid, not the time itself. The three texts go in with a
        // single arg() call, so a percent sign in one of them cannot be taken for a placeholder.
        calls << QStringLiteral("%1|%2|%3|%4").arg(when.isValid()).arg(freq, station, country);
    }
};

// The receiver link to an SDR-program stand-in: TCP (interface 1) or UDP (2).
struct Receiver {
    // The two peers play the receiver's side, one for each kind of link. Both exist whichever mode
    // is chosen, but messages() and send() use the one that matches mode.
    rigtest::SdrTcpPeer tcp;
    rigtest::UdpPeer udpTx;
    quint16 udpRx = rigtest::freeUdpPort();
    std::shared_ptr<RigControlClass> rig = std::make_shared<RigControlClass>();
    int mode;
    Receiver(::App* app, int mode_) : mode(mode_)
    {
        // Free ports replace the fixed ones before init(), so that a receiver program or another
        // test running on the same machine does not get in the way.
        RigControlClass::FixedPorts ports;
        ports.sdrunoReceive = rigtest::freeUdpPort();
        ports.secondReceive = rigtest::freeUdpPort();
        ports.sdrunoSend = rigtest::freeUdpPort();
        ports.elad = 1;
        ports.sdrSharp = 1;
        rig->setFixedPortsForTest(ports);
        rig->init();
        rig->prefsSdrDxTcpPort = tcp.port();
        rig->prefSdrDxUdpTxPort = udpTx.port();
        rig->prefSdrDxUdpRxPort = udpRx;
        rig->prefSdrDxMode = mode;
        rig->InitSdrDxInterface();
        // The application shares ownership, so the rig lives on after this Receiver goes out of
        // scope at the end of a test, until TearDown() lets go of it.
        app->rigControl = rig;
        qm::rig::connectRigToWindows(*rig, app->windowDirectory());
    }
    bool ready()
    {
        // UDP has no connection to wait for. By TCP both ends must report it, as one side can see
        // the connection before the other has accepted it.
        return mode != 1 || rigtest::waitUntil([&] { return rig->theSdrDxTCPSocket->IsConnected() && tcp.connected(); });
    }
    QList<QByteArray> messages() const
    {
        // The TCP peer hands out messages without their closing zero byte. It is put back here so
        // that both links compare against the same z() texts.
        if (mode == 1) {
            QList<QByteArray> out;
            for (const QByteArray& m : tcp.messages()) out << m + QByteArray(1, '\0');
            return out;
        }
        return udpTx.datagrams;
    }
    void send(const QByteArray& bytes)
    {
        // By UDP the bytes go to the port the rig listens on, which differs from the port it sends
        // to.
        if (mode == 1)
            tcp.send(bytes);
        else
            udpTx.sendTo(udpRx, bytes);
    }
};

class VolmetWindows : public ::testing::Test {
protected:
    // Runs before each test. The resource texts are kept for a whole run, so without forgetting
    // them a test would see the schedule files of an earlier one. The clock stands at 10:15 until
    // a test moves it.
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        ASSERT_TRUE(resources.isValid());
        qm::Paths::setTestResources(resources.path());
        forgetResourceTextsForTest();
        registerVolmetWindows();
        app->registerWindowClass(QStringLiteral("LogDetailsWindow"), [] { return new LogEditorStandIn; });
        LogEditorStandIn::calls.clear();
        setClock(utc(10, 15));
    }
    void TearDown() override
    {
        // The order matters from here to the end: windows and rig go first, then the shared test
        // settings are put back, and the root directory is removed last, after the downloads have
        // ended.
        app->resetForTest();
        app->rigControl.reset();
        // The clock function holds a pointer to this fixture, so it must not stay installed once
        // the fixture is destroyed.
        qm::Clock::setForTest({});
        qm::Paths::setTestResources({});
        forgetResourceTextsForTest();
        // The deadline is shared by all windows of the class, so a short one set by a test would
        // otherwise carry over to the next.
        WindowNoaaWeatherRadio::setDeadlineForTest(0);
        // A download given up still ends on its worker: wait for it.
        EXPECT_TRUE(qm::net::abortAllTransfers(5000));
        root.reset();
    }
    void setClock(const QDateTime& t)
    {
        now = t;
        // The function reads the member now at each call, which is why it captures this and not a
        // copy of the time.
        qm::Clock::setForTest([this] { return now; });
    }
    // Must be called before the window opens: a schedule file is read the first time it is needed
    // and then kept, so a later change would not be seen. The ASSERT ends this helper, not the
    // test that called it.
    void writeResource(const char* name, const QByteArray& bytes)
    {
        QFile f(QDir(resources.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    template <typename W>
    W* open(const char* cls)
    {
        // Gives null when no window was opened or when it is of another type, so callers check the
        // result before using it.
        return dynamic_cast<W*>(app->showWindow(QLatin1String(cls)));
    }

    ::App* app = nullptr;
    qm::FakePlatform platform;
    std::unique_ptr<qm::test::TestRoot> root;
    QTemporaryDir resources;
    QDateTime now;
};

// Reads the cells from top to bottom as the list stands now, so the result follows the current
// sort order.
QStringList column(QTreeWidget* list, int c)
{
    QStringList out;
    for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(c);
    return out;
}

// ---------------------------------------------------------------- VOLMET

TEST_F(VolmetWindows, VolmetListsTheBroadcastsDueAndTunesOnDoubleClick)
{
    // At 10:15 the station at minute 50 is next due at 10:50. C1 is on the air when the scan
    // starts at 09:55. C2 starts at 10:00 and is left out.
    writeResource("volmet.csv", "5505,50,A,Ireland,Shannon,,52 42 0,-8 55 0,0000-2400\n"
                                "6604,-1,C1,Canada,Gander,,0 0 0,0 0 0,0900-1100\n"
                                "6605,-1,C2,Canada,Gander,,0 0 0,0 0 0,1000-1100\n");
    writeResource("maritime.txt",
                  "<tr> 0950 </td><td>  Chesapeake (NMN) </td><td>  4426,6501.50 </td><td>  USA </td><td>  HS </td></tr>\n");
    Receiver rx(app, 1);
    ASSERT_TRUE(rx.ready());
    auto* w = open<VolmetWindow>("VolmetWindow");
    ASSERT_TRUE(w);
    // The maritime broadcast names two frequencies and so fills two rows with the same time.
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"0950", "0950", "Cont", "1050"}));
    // Frequencies are shown as numbers, so 6501.50 loses its last zero.
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"4426", "6501.5", "6604", "5505"}));
    EXPECT_EQ(column(w->Listbox1, 2), (QStringList{"NMN", "NMN", "C1", "A"}));
    EXPECT_EQ(w->Listbox1->headerItem()->text(3), "CIty");

    // A selected row stays selected while the list moves on.
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(1));
    setClock(utc(14, 7, 9));
    w->BuildList();
    // At 14:07 the VOLMET scan covers 13:47 to 15:37, and minute 50 falls at 13:50 and 14:50. The
    // other stations are out of hours, so two rows remain, and the title ends with that count.
    EXPECT_EQ(w->windowTitle(), "VOLMET and Maritime Weather Stations   140709 UTC  2");
    ASSERT_EQ(w->Listbox1->topLevelItemCount(), 2);
    // The selection is kept by position. Row 1 was NMN on 6501.5 and is now the 14:50 broadcast,
    // yet it stays selected.
    EXPECT_TRUE(w->Listbox1->topLevelItem(1)->isSelected());
    EXPECT_EQ(w->Listbox1->topLevelItem(1)->text(0), "1450");

    setClock(utc(10, 15));
    w->BuildList();
    QTreeWidgetItem* row = w->Listbox1->topLevelItem(3);
    w->Listbox1->setCurrentItem(row);
    emit w->Listbox1->itemDoubleClicked(row, 0);
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().size() == 1; }));
    // The receiver is tuned in hertz, so 5505 kHz goes out as 5505000. It is the one message sent:
    // no mode goes with it.
    EXPECT_EQ(rx.messages(), QList<QByteArray>{z("ofreq:5505000")});
}

TEST_F(VolmetWindows, VolmetLogsTheSelectedRowOnly)
{
    writeResource("volmet.csv", "5505,20,EIN,Ireland,Shannon,,52 42 0,-8 55 0,H24\n");
    auto* w = open<VolmetWindow>("VolmetWindow");
    ASSERT_TRUE(w);
    QMenu menu;
    // With no row selected the menu gets no entry, and the return value says that there is nothing
    // to show.
    EXPECT_FALSE(w->Listbox1_ConstructContextualMenu(&menu));  // nothing selected
    EXPECT_TRUE(menu.actions().isEmpty());
    w->Listbox1->setCurrentItem(w->Listbox1->topLevelItem(0));
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu));
    ASSERT_EQ(menu.actions().size(), 1);
    QAction* item = menu.actions().first();
    EXPECT_EQ(item->text(), "Log this station");
    EXPECT_TRUE(w->Listbox1_ContextualMenuAction(item));
    // The frequency, call sign and country come from the selected row, and the leading 1 means the
    // time passed along was valid.
    EXPECT_EQ(LogEditorStandIn::calls, QStringList{"1|5505|EIN|Ireland"});
    // A row that has gone meanwhile logs nothing.
    item->setData(5);
    // Minute 20 gives two rows here, 10:20 and 11:20, so row 5 lies past the end of the list and
    // must be turned down without a call to the editor.
    EXPECT_FALSE(w->Listbox1_ContextualMenuAction(item));
    EXPECT_EQ(LogEditorStandIn::calls.size(), 1);
}

TEST_F(VolmetWindows, VolmetWithoutResourceFilesIsEmpty)
{
    // No schedule file was written, so both tables are empty. The window still opens, counts 0
    // rows and shows no message.
    auto* w = open<VolmetWindow>("VolmetWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 0);
    EXPECT_EQ(w->windowTitle(), "VOLMET and Maritime Weather Stations   101500 UTC  0");
    EXPECT_TRUE(platform.messages.isEmpty());
    QMenu menu;
    EXPECT_FALSE(w->Listbox1_ConstructContextualMenu(&menu));
}

// ---------------------------------------------------------------- weather radio

class WeatherRadio : public VolmetWindows {
protected:
    void SetUp() override
    {
        // The base has to run first, since it creates the root directory that the services file is
        // written to.
        VolmetWindows::SetUp();
        // Sends the station list request to the local server, and names that server's certificate
        // as the one to accept so that the TLS connection succeeds.
        root->writeServices({{"weather-radio", tls.url("/")}, {"ca-bundle", tls.caFile()}});
        // Home is placed exactly on the position of KEC43 in the fixture, which makes the distance
        // to it 0.
        app->myLat = 61.157038;
        app->myLong = -149.98741;
    }
    // What the server answers must be set up before this call, because opening the window starts
    // the download. The wait also ends when the download fails, so a test has to check for itself
    // what arrived.
    WindowNoaaWeatherRadio* openAndWait()
    {
        auto* w = open<WindowNoaaWeatherRadio>("WindowNoaaWeatherRadio");
        EXPECT_TRUE(w);
        // A failed EXPECT does not stop the function, so the null window needs this test of its
        // own.
        if (w) {
            EXPECT_TRUE(qm::test::waitFor([&] { return w->downloadEnded(); }));
        }
        return w;
    }
    qm::test::HttpsServer tls;
};

TEST_F(WeatherRadio, ListArrivesMergedWithDistancesAndSortsNumbersByValue)
{
    tls.serve(QLatin1String(kNoaaListPath), fixture("ccl-fixture.js"));
    auto* w = openAndWait();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->sites.size(), 2u);
    EXPECT_EQ(w->callsigns, (QStringList{"KEC43", "WNG675"}));
    EXPECT_EQ(w->sites[0].sameID, (QStringList{"002020", "002122"}));
    EXPECT_EQ(w->sites[0].remarks.size(), 498);
    QTreeWidget* list = w->Listbox1;
    EXPECT_EQ(list->headerItem()->text(5), "km");
    EXPECT_EQ(column(list, 0), (QStringList{"KEC43", "WNG675"}));
    EXPECT_EQ(column(list, 1), (QStringList{"162.550", "162.400"}));
    EXPECT_EQ(column(list, 2), (QStringList{"300", "1000"}));
    EXPECT_EQ(column(list, 5).first(), "0");  // home is KEC43's site
    // Watts by value: 300 before 1000; then descending.
    list->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(column(list, 2), (QStringList{"300", "1000"}));
    // Compared as text, "300" would come first in descending order, so this order shows that the
    // column sorts by value.
    list->sortByColumn(2, Qt::DescendingOrder);
    EXPECT_EQ(column(list, 2), (QStringList{"1000", "300"}));
    // Filling and sorting the list must not fetch it again: one window makes one request.
    ASSERT_EQ(tls.requests().size(), 1u);
    EXPECT_EQ(tls.requests()[0].path, QLatin1String(kNoaaListPath));
}

// The first third of the service's real list: one row per transmitter; the
// merged "no coverage" record has no frequency and gets none.
TEST_F(WeatherRadio, RealListGivesOneRowPerTransmitter)
{
    tls.serve(QLatin1String(kNoaaListPath), fixture("CCL.AK-FM.js"));
    auto* w = openAndWait();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->sites.size(), 248u);
    // One row fewer than there are sites, because the record with an empty call sign has the
    // frequency 0.
    ASSERT_EQ(w->Listbox1->topLevelItemCount(), 247);
    const QStringList calls = column(w->Listbox1, 0);
    // Putting the call signs in a set removes repeats, so an equal count means that no transmitter
    // has two rows.
    EXPECT_EQ(QSet<QString>(calls.begin(), calls.end()).size(), 247);
    EXPECT_FALSE(calls.contains(QString()));
    EXPECT_EQ(calls.first(), "KJY87");
    EXPECT_TRUE(column(w->Listbox1, 6).contains("OUT OF SERVICE"));
}

TEST_F(WeatherRadio, TheProxyOfThePreferencesApplies)
{
    tls.serve(QLatin1String(kNoaaListPath), fixture("ccl-fixture.js"));
    qm::test::ProxyServer proxy;
    // The proxy must be set before the window opens, because the download starts with it.
    qm::net::setProxy(true, proxy.address(), proxy.port());
    auto* w = openAndWait();
    // The setting is global, so it is cleared before the first ASSERT. A failure there leaves the
    // test at once and would otherwise pass the proxy on to later tests.
    qm::net::setProxy(false, QString(), 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 2);
    ASSERT_EQ(proxy.requests().size(), 1u);
    // An https address is reached through a proxy by asking it for a tunnel, so it sees CONNECT
    // and not the request for the list itself.
    EXPECT_EQ(proxy.requests()[0].method, "CONNECT");
}

TEST_F(WeatherRadio, RowsRoundKilometresAndSkipStationsWithoutFrequency)
{
    // The failed download leaves sites empty, so the rows below come from the records that this
    // test puts in by hand.
    tls.serveStatus(QLatin1String(kNoaaListPath), 404);
    auto* w = openAndWait();
    ASSERT_TRUE(w);
    app->myLat = 0;
    app->myLong = 0;
    // Home and stations share the meridian 0, so the distance is the latitude times the length of
    // a degree, about 111.2 km on a sphere of radius 6371.2 km. A latitude of 123.4 / kmPerDegree
    // thus lies 123.4 km away.
    const double kmPerDegree = 6371.2 * M_PI / 180.0;
    NoaaStationClass a;
    a.callsign = QStringLiteral("A");
    a.frequency = 162.4;
    a.latitude = 123.4 / kmPerDegree;
    NoaaStationClass b = a;
    b.callsign = QStringLiteral("B");
    b.latitude = 123.6 / kmPerDegree;
    NoaaStationClass none = a;
    none.callsign = QStringLiteral("C");
    none.frequency = 0;
    // Rows keep the list's order (B before A) until a heading is clicked.
    w->sites = {b, none, a};
    w->UpdateList();
    EXPECT_EQ(column(w->Listbox1, 0), (QStringList{"B", "A"}));
    EXPECT_EQ(column(w->Listbox1, 5), (QStringList{"124", "123"}));
    EXPECT_EQ(column(w->Listbox1, 1), (QStringList{"162.400", "162.400"}));
}

TEST_F(WeatherRadio, FailedDownloadsLeaveAnEmptyListAndAWorkingWindow)
{
    // Shortens the wait for the server that never answers. Without it the stall case would last as
    // long as the normal deadline.
    WindowNoaaWeatherRadio::setDeadlineForTest(1500);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"error page", [&] { tls.serve(QLatin1String(kNoaaListPath), "<html>oops</html>", 500); }},
        {"stall", [&] { tls.serveHang(QLatin1String(kNoaaListPath)); }},
    };
    for (const auto& [what, serve] : cases) {
        serve();
        auto* w = openAndWait();
        ASSERT_TRUE(w) << what;
        EXPECT_TRUE(w->sites.empty()) << what;
        EXPECT_EQ(w->Listbox1->topLevelItemCount(), 0) << what;
        // A failed download leaves the headings blank too, not just the rows.
        EXPECT_EQ(w->Listbox1->headerItem()->text(0), QString()) << what;
        // Closing the window makes the next round open a new one, which starts its own download
        // against the next server behaviour.
        w->close();
        ASSERT_TRUE(qm::test::waitForWorkers()) << what;   // its download has ended
    }
    // The third kind of failure: nothing listens on this port, so the connection itself is
    // refused.
    qm::test::ClosedPort closed;
    root->writeServices({{"weather-radio", closed.url("/")}});
    auto* w = openAndWait();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Listbox1->topLevelItemCount(), 0);
    // None of the three failures may put a message in front of the user.
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(WeatherRadio, ButtonsSpreadAcrossTheWidthAndTuneTheirCaption)
{
    // The server never answers and the deadline is short, so the buttons are tested without a
    // station list. They must not depend on one.
    tls.serveHang(QLatin1String(kNoaaListPath));
    WindowNoaaWeatherRadio::setDeadlineForTest(200);
    Receiver rx(app, 1);
    ASSERT_TRUE(rx.ready());
    auto* w = open<WindowNoaaWeatherRadio>("WindowNoaaWeatherRadio");
    ASSERT_TRUE(w);
    const std::pair<int, std::array<int, 7>> widths[] = {
        {856, {20, 142, 264, 386, 508, 630, 752}},
        {1000, {20, 166, 312, 458, 604, 750, 896}},
        {1440, {20, 240, 460, 680, 900, 1120, 1340}},
        {700, {20, 116, 212, 308, 404, 500, 596}},
    };
    for (const auto& [width, lefts] : widths) {
        // Resizing has to move the buttons at once. The widths go up, then below the first one, so
        // buttons must move back as well as outwards.
        w->resize(width, 320);
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(w->buttons[k]->x(), lefts[k]) << width << " " << k;
        // The list fills what is left below a strip of 42 pixels that holds the buttons.
        EXPECT_EQ(w->Listbox1->geometry(), QRect(0, 42, w->centralWidget()->width(), w->centralWidget()->height() - 42));
    }
    EXPECT_EQ(w->buttons[6]->text(), "162.550");
    w->buttons[6]->click();
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().size() == 2; }));
    // The caption is in MHz and the message in hertz: 162.550 becomes 162550000. A mode message
    // follows each frequency, so one click makes two messages.
    EXPECT_EQ(rx.messages(), (QList<QByteArray>{z("ofreq:162550000"), z("mode:2")}));
    // Changing the text shows that the frequency is read from the caption at the click and not
    // from a fixed table. messages() keeps growing, so this click's frequency is at index 2.
    w->buttons[0]->setText(QStringLiteral("162.475"));
    w->buttons[0]->click();
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().size() == 4; }));
    EXPECT_EQ(rx.messages()[2], z("ofreq:162475000"));
}

// ---------------------------------------------------------------- CB scanner

// 1024 quiet bins (level 100) with row 0's centre bin at carrier, and bins
// of value 0 at the low edge where no channel looks.
QByteArray spectrumMessage(int carrier, int bins = 1024)
{
    // The message is the word, the count as four digits, a byte of value 7 and then one byte per
    // bin, so 100 bins are announced as 0100. The zero bytes in the low bins show that the data is
    // taken by its count and does not end at the first zero.
    QByteArray b(bins, char(100));
    // A spectrum of 30 bins or fewer has no bin 30, and writing there would go past the bytes it
    // was created with.
    if (bins > 30) b[30] = char(carrier);
    for (int i = 0; i < qMin(bins, 10); ++i) b[i] = '\0';
    return QByteArray("spectrum:") + QByteArray::number(bins).rightJustified(4, '0') + char(7) + b;
}

// The parameter is the receiver interface, 1 for TCP or 2 for UDP.
class CbScanner : public VolmetWindows, public ::testing::WithParamInterface<int> {};

TEST_P(CbScanner, AsksForSpectraAndTunesAnOpenChannel)
{
    Receiver rx(app, GetParam());
    ASSERT_TRUE(rx.ready());
    auto* w = open<CbScannerWindow>("CbScannerWindow");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "CB Scanner");
    EXPECT_EQ(w->LabelSquelch->text(), "Squelch 15");
    EXPECT_EQ(w->LabelSquelchDelay->text(), "2");
    ASSERT_EQ(w->Listbox1->topLevelItemCount(), 45);
    EXPECT_EQ(w->Listbox1->topLevelItem(23)->text(1), "RC 19A");
    EXPECT_EQ(w->Listbox1->topLevelItem(44)->checkState(0), Qt::Unchecked);
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().size() >= 3; }));
    const QList<QByteArray> first = rx.messages();
    // The receiver is centred on 27200 kHz, the middle of the 500 kHz from 26950 that the scanner
    // divides into bins. This has to go out before the first request, or the bins would not match
    // the channels.
    EXPECT_EQ(first[0], z("ofreq:27200000"));
    EXPECT_EQ(first[1], z("gimme:1"));
    EXPECT_EQ(first[2], z("gimme:1"));
    // One request every 250 ms: three more take at least two intervals (a
    // loaded machine may fire a tick late, never early).
    EXPECT_EQ(w->Timer1->interval(), 250);
    // Counting starts from what has already arrived, so the requests sent on opening do not
    // shorten the measured time.
    const qsizetype before = rx.messages().size();
    QElapsedTimer paced;
    paced.start();
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().size() >= before + 3; }));
    // Two intervals less 5 percent come to 475 ms, which leaves room for timer rounding.
    EXPECT_GE(paced.elapsed(), 2 * 250 * 95 / 100);
    for (const QByteArray& m : rx.messages().mid(before))
        EXPECT_EQ(m, z("gimme:1"));

    // Counts of 0, and by UDP a spectrum shorter than its count, are dropped.
    rx.send(z("spectrum:0000\x07"));
    // A datagram stands alone, so a short one can be recognised. TCP has no message limits, and
    // the bytes sent next would run on as the missing part, so this case is left out there.
    if (GetParam() == 2) rx.send(spectrumMessage(50).left(500));
    // Nothing can be waited for when a message is to be ignored, so this gives it time to arrive.
    // An unchanged title then shows that it had no effect.
    rigtest::spin(100);
    EXPECT_EQ(w->windowTitle(), "CB Scanner");

    rx.send(spectrumMessage(85));  // difference 15: closed
    ASSERT_TRUE(rigtest::waitUntil([&] { return w->windowTitle() == "Scanning"; }));
    EXPECT_EQ(w->scanner.rawSpectrumLength, 1024);
    rx.send(spectrumMessage(84));  // 16: open
    ASSERT_TRUE(rigtest::waitUntil([&] { return w->windowTitle() == "Tuning to 1   26965  Mode: 0"; }));
    // The frequency goes out before the mode, so once the mode has arrived both can be looked up.
    ASSERT_TRUE(rigtest::waitUntil([&] { return rx.messages().contains(z("mode:0")); }));
    const QList<QByteArray> all = rx.messages();
    const qsizetype at = all.indexOf(z("dfreq:26965000"));
    ASSERT_GE(at, 0);
    // The mode must follow the frequency directly, with no spectrum request in between.
    EXPECT_EQ(all.indexOf(z("mode:0")), at + 1);

    // A tiny spectrum: no side bins, every row opens; the held row stays.
    rx.send(spectrumMessage(0, 100));
    // Waits for the stored length to change, because the title may already be at its new text or
    // still at the old one and says nothing about which spectrum was handled.
    ASSERT_TRUE(rigtest::waitUntil([&] { return w->scanner.rawSpectrumLength == 100; }));
    // Every row is open now, but the scanner stays on an open channel it already holds and does
    // not choose again.
    EXPECT_EQ(w->windowTitle(), "Tuned to 1   26965  Mode: 0");
    w->grab();  // both drawings with what came in
}

// Runs the whole test once over TCP and once over UDP.
INSTANTIATE_TEST_SUITE_P(Links, CbScanner, ::testing::Values(1, 2));

TEST_F(VolmetWindows, CbScannerSlidersLabelsAndLockouts)
{
    auto* w = open<CbScannerWindow>("CbScannerWindow");
    ASSERT_TRUE(w);
    // The order matters: the last value for each slider, 320 and 7, is what the checks after the
    // loop expect to find in the scanner.
    const std::tuple<QSlider*, int, QLabel*, const char*> cases[] = {
        {w->SquelchSlider, 2000, w->LabelSquelch, "Squelch 100"},
        {w->SquelchSlider, 19, w->LabelSquelch, "Squelch 0"},
        {w->SquelchSlider, 320, w->LabelSquelch, "Squelch 16"},
        {w->SliderSquelchDelay, 40, w->LabelSquelchDelay, "10"},
        {w->SliderSquelchDelay, 1, w->LabelSquelchDelay, "0.25"},
        {w->SliderSquelchDelay, 7, w->LabelSquelchDelay, "1.75"},
    };
    for (const auto& [slider, value, label, text] : cases) {
        slider->setValue(value);
        EXPECT_EQ(label->text(), QLatin1String(text)) << value;
    }
    // Moving a slider must reach the scanner and not just its label: 320 / 20 is 16, and the delay
    // is stored as its count of quarter seconds.
    EXPECT_EQ(w->scanner.squelch, 16);
    EXPECT_EQ(w->scanner.squelchDelay, 7);
    // The check box in the first column is the lockout. List rows and scanner channels share one
    // index, so row 3 has to change channel 3, which is RC 3A.
    w->Listbox1->topLevelItem(3)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(w->scanner.channels[3].lockout);
    EXPECT_EQ(w->scanner.channels[3].name, "RC 3A");
    w->Listbox1->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w->scanner.channels[3].lockout);
    // No receiver answers: the drawings still paint.
    const QImage grid = w->Canvas2->grab().toImage();
    EXPECT_EQ(grid.pixelColor(10, 10), QColor(Qt::black));
}

} // namespace

#include "VolmetWindowsTest.moc"
