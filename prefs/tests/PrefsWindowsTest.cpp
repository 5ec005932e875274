#include "base/core/Clock.h"
#include "base/core/CrashFile.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestRig.h"
#include "prefs/core/PrefsFile.h"
#include "prefs/ui/EditLocationWindow.h"
#include "prefs/ui/LocationsEditWindow.h"
#include "prefs/ui/PrefWindow.h"
#include "prefs/ui/PrefsWindows.h"
#include "radio/core/RigDispatch.h"
#include "radio/core/SdrDxLinks.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

#include <linux/sock_diag.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

using namespace qm;

namespace {

// Something else stays open, so closing the window under test never quits.
class OtherWindow : public QmWindow {
public:
    OtherWindow() : QmWindow(QStringLiteral("CurrentWindow"), 6, QString()) {}
};

struct Saved {
    AppState s;
    RigPrefs rig;
};

Saved readBack()
{
    Saved out;
    prefs::ReadPrefs(out.s, out.rig);
    return out;
}

void press(QWidget* target, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
}

QStringList crashLines()
{
    QFile f(crash::filePath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class PrefsWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldLocale = QLocale();
        app = qm::App();
        app->resetForTest();
        Paths::setTestRoot(dir.path());
        registerPrefsWindows();
        app->registerWindowClass(QStringLiteral("CurrentWindow"), [] { return new OtherWindow(); });
        app->showWindow(QStringLiteral("CurrentWindow"));
        conns << QObject::connect(app, &App::receiverLinkRestarted, [this] { ++restarts; });
        conns << QObject::connect(app, &App::savedLocationsChanged, [this] { ++locationsChanged; });
    }
    void TearDown() override
    {
        for (const auto& c : conns)
            QObject::disconnect(c);
        app->resetForTest();
        Paths::setTestRoot({});
        QLocale::setDefault(oldLocale);
    }

    PrefWindow* openPrefs()
    {
        app->dispatchMenu(QStringLiteral("EditPreferences"));
        return qobject_cast<PrefWindow*>(app->existingWindow(QStringLiteral("PrefWindow")));
    }
    LocationsEditWindow* openLocations()
    {
        return qobject_cast<LocationsEditWindow*>(app->showWindow(QStringLiteral("LocationsEditWindow")));
    }
    EditLocationWindow* editor()
    {
        return qobject_cast<EditLocationWindow*>(app->existingWindow(QStringLiteral("EditLocationWindow")));
    }
    QStringList column(LocationsEditWindow* w, int col)
    {
        QStringList out;
        for (int i = 0; i < w->ListBox1->topLevelItemCount(); ++i)
            out << w->ListBox1->topLevelItem(i)->text(col);
        return out;
    }
    void name(int slot, const QString& n, double lat, double lon)
    {
        app->LocationNames[size_t(slot)] = n;
        app->LocationLats[size_t(slot)] = lat;
        app->LocationLons[size_t(slot)] = lon;
    }
    QString writeFile(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    bool prefsWritten() const { return QFile::exists(Paths::prefsFile(QStringLiteral("Quillmere Prefs"))); }

    QLocale oldLocale;
    QTemporaryDir dir;
    FakePlatform platform;
    ::App* app = nullptr;
    QList<QMetaObject::Connection> conns;
    int restarts = 0;
    int locationsChanged = 0;
};

} // namespace

TEST_F(PrefsWindowsTest, GermanLocaleOkStoresThePartsValuesAndRestartsTheLinkOnce)
{
    QLocale::setDefault(QLocale(QLocale::German));
    app->myLat = 51.5;
    app->myLong = -0.125;
    app->prefdBOffset = 2.5;
    app->prefsAlertRemindTime = -1;
    app->rigPrefs() = {2, 58083, 58084, 58085, QStringLiteral("127.0.0.1")};
    app->enablePass();
    ASSERT_TRUE(app->menuBar().item(QStringLiteral("EditPreferences"))->isEnabled());

    PrefWindow* w = openPrefs();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_EQ(w->latitudeField->text(), QStringLiteral("51,5"));
    EXPECT_EQ(w->longitudeField->text(), QStringLiteral("-0,125"));
    EXPECT_EQ(w->EditGainOffset->text(), QStringLiteral("2.5"));
    EXPECT_EQ(w->TextFieldSecsBeforeAlert->text(), QStringLiteral("-1"));
    EXPECT_EQ(w->PopupMenuSdrDxMode->currentText(), QStringLiteral("SdrDx UDP"));
    EXPECT_FALSE(w->UTCOffsetField->isVisibleTo(w));
    EXPECT_TRUE(crashLines().isEmpty());   // this window writes no crash line

    w->latitudeField->setText("45,5");
    w->longitudeField->setText("-200");
    w->UTCOffsetField->setText("7");
    w->EditFieldAlarmK->setText("4,7");
    w->EditFieldAlarmBz->setText("-1,5");
    w->EditFieldAlarmXray->setText("m");
    w->EditFieldCallsign->setText("DL1ABC");
    w->EditGainOffset->setText("2,5");
    w->TextFieldAltitude->setText("1200,5");
    w->CheckBoxUseProxy->setChecked(true);
    w->EditProxyAddress->setText("proxy.example");
    w->EditProxyPort->setText("80.9");
    w->CheckboxPrefix->setChecked(true);
    w->TextFieldSecsBeforeAlert->setText("30");
    w->PopupMenuSdrDxMode->setCurrentIndex(0);   // hidden fields are stored all the same
    w->EditSdrDxRcvPort->setText("7000");
    w->EditSdrDxTcpPort->setText("7002.9");
    w->CheckBoxLoopback->setChecked(true);
    w->TextFieldAddress->setText("10.0.0.2");
    w->CheckBoxUpdateCheck->setChecked(false);
    w->PushButton1->click();

    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('\n').toStdString();
    EXPECT_EQ(app->existingWindow(QStringLiteral("PrefWindow")), nullptr);
    const Saved f = readBack();
    EXPECT_DOUBLE_EQ(f.s.myLat, 45.5);
    EXPECT_DOUBLE_EQ(f.s.myLong, -180);
    EXPECT_EQ(f.s.UTCoffset, App::utcOffsetHours(Clock::nowLocal().offsetFromUtc()));
    EXPECT_EQ(f.s.alarmK, 4);
    EXPECT_EQ(f.s.alarmBz, -1);
    EXPECT_EQ(f.s.alarmXray, QStringLiteral("M"));
    EXPECT_EQ(f.s.callsign, QStringLiteral("DL1ABC"));
    EXPECT_DOUBLE_EQ(f.s.prefdBOffset, 2.5);   // the user's separator reads in every typed field
    EXPECT_DOUBLE_EQ(f.s.myAltitude, 1200.5);
    EXPECT_TRUE(f.s.useProxy);
    EXPECT_EQ(f.s.proxyAddress, QStringLiteral("proxy.example"));
    EXPECT_EQ(f.s.proxyPort, 80);
    EXPECT_TRUE(f.s.CountryMenuPrefix);
    EXPECT_EQ(f.s.prefsAlertRemindTime, 30);
    EXPECT_EQ(f.rig.prefSdrDxMode, 0);
    EXPECT_EQ(f.rig.prefSdrDxUdpRxPort, 7000);
    EXPECT_EQ(f.rig.prefSdrDxUdpTxPort, 58084);
    EXPECT_EQ(f.rig.prefsSdrDxTcpPort, 7002);
    EXPECT_EQ(f.s.prefsUseLoopback, 1);
    EXPECT_EQ(f.rig.prefsEladSw2Address, QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(f.s.noUpdateCheck);
    // The link restarts with the stored values.
    EXPECT_EQ(app->rigPrefs().prefsSdrDxTcpPort, 7002);
}

TEST_F(PrefsWindowsTest, ReceiverFieldsFollowTheInterface)
{
    auto shown = [](PrefWindow* w) {
        QStringList out;
        const std::pair<const char*, QWidget*> controls[] = {
            {"LabelRcvPort", w->LabelRcvPort},   {"EditSdrDxRcvPort", w->EditSdrDxRcvPort},
            {"LabelSendPort", w->LabelSendPort}, {"EditSdrDxSendPort", w->EditSdrDxSendPort},
            {"LabelTcpPort", w->LabelTcpPort},   {"EditSdrDxTcpPort", w->EditSdrDxTcpPort},
            {"CheckBoxLoopback", w->CheckBoxLoopback}, {"LabelAddress", w->LabelAddress},
            {"TextFieldAddress", w->TextFieldAddress},
        };
        for (const auto& [n, c] : controls)
            if (c->isVisibleTo(w))
                out << n;
        return out;
    };
    const QStringList rows[6] = {
        {},
        {"LabelTcpPort", "EditSdrDxTcpPort"},
        {"LabelRcvPort", "EditSdrDxRcvPort", "LabelSendPort", "EditSdrDxSendPort"},
        {"CheckBoxLoopback"},
        {"LabelAddress", "TextFieldAddress"},
        {"LabelAddress", "TextFieldAddress"},
    };

    app->rigPrefs().prefSdrDxMode = 4;
    PrefWindow* w = openPrefs();
    EXPECT_EQ(shown(w), rows[4]);
    w->close();
    app->rigPrefs().prefSdrDxMode = 0;
    w = openPrefs();
    EXPECT_EQ(shown(w), rows[0]);

    for (int row : {2, 1, 3, 0, 5, 4, 2}) {
        w->PopupMenuSdrDxMode->setCurrentIndex(row);
        EXPECT_EQ(shown(w), rows[row]) << row;
        if (row == 2)
            w->EditSdrDxRcvPort->setText("7100");
    }
    EXPECT_EQ(w->EditSdrDxRcvPort->text(), QStringLiteral("7100"));
    // The TCP pair stands where the receive pair stands.
    EXPECT_EQ(w->EditSdrDxTcpPort->geometry(), QRect(303, 279, 67, 22));
    EXPECT_EQ(w->LabelTcpPort->y(), w->LabelRcvPort->y());
}

TEST_F(PrefsWindowsTest, ProxyControlsFollowUseProxyWithoutStoringIt)
{
    app->proxyAddress = "proxy.example";
    app->proxyPort = 3128;
    PrefWindow* w = openPrefs();
    EXPECT_EQ(w->EditProxyAddress->text(), QStringLiteral("proxy.example"));
    EXPECT_EQ(w->EditProxyPort->text(), QStringLiteral("3128"));
    const QWidget* four[] = {w->StaticProxyAddress, w->StaticProxyPort, w->EditProxyAddress, w->EditProxyPort};
    for (const QWidget* c : four)
        EXPECT_FALSE(c->isEnabled());
    w->CheckBoxUseProxy->setChecked(true);
    for (const QWidget* c : four)
        EXPECT_TRUE(c->isEnabled());
    EXPECT_FALSE(app->useProxy);
    w->CheckBoxUseProxy->setChecked(false);
    EXPECT_FALSE(w->EditProxyPort->isEnabled());
}

TEST_F(PrefsWindowsTest, CancelCloseAndEscapeWriteNothing)
{
    app->myLat = 10;
    app->callsign = "OLD";
    for (int way = 0; way < 3; ++way) {
        PrefWindow* w = openPrefs();
        EXPECT_EQ(w->latitudeField->text(), QStringLiteral("10"));
        w->latitudeField->setText("20");
        w->EditFieldCallsign->setText("NEW");
        // The menu command again only brings the open window forward.
        EXPECT_EQ(openPrefs(), w);
        EXPECT_EQ(w->EditFieldCallsign->text(), QStringLiteral("NEW"));
        if (way == 0)
            w->PushButton2->click();
        else if (way == 1)
            w->close();
        else
            press(w->EditFieldCallsign, Qt::Key_Escape);
        EXPECT_EQ(app->existingWindow(QStringLiteral("PrefWindow")), nullptr) << way;
    }
    EXPECT_FALSE(prefsWritten());
    EXPECT_EQ(app->callsign, QStringLiteral("OLD"));
    EXPECT_EQ(restarts, 0);

    PrefWindow* w = openPrefs();
    w->EditFieldCallsign->setText("NEW");
    press(w->EditFieldCallsign, Qt::Key_Return);
    EXPECT_EQ(readBack().s.callsign, QStringLiteral("NEW"));
}

TEST_F(PrefsWindowsTest, RefusedFieldsAreNamedAndKeepTheirValues)
{
    app->myLat = 51.5;
    app->rigPrefs().prefsSdrDxTcpPort = 58085;
    PrefWindow* w = openPrefs();
    w->latitudeField->setText("abc");
    w->EditSdrDxTcpPort->setText("70000");
    w->EditFieldCallsign->setText("DL1ABC");
    w->PushButton1->click();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("Latitude: \"abc\""));
    EXPECT_TRUE(platform.messages[0].contains("TCP Port: \"70000\""));
    const Saved f = readBack();
    EXPECT_DOUBLE_EQ(f.s.myLat, 51.5);
    EXPECT_EQ(f.rig.prefsSdrDxTcpPort, 58085);
    EXPECT_EQ(f.s.callsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(restarts, 1);
}

TEST_F(PrefsWindowsTest, FailedWriteKeepsTheWindowOpenAndTheLinkAsItWas)
{
    QDir().mkpath(dir.filePath("config"));
    QFile blocker(Paths::prefsFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PrefWindow* w = openPrefs();
    w->EditFieldCallsign->setText("DL1ABC");
    w->PushButton1->click();
    EXPECT_EQ(app->callsign, QStringLiteral("DL1ABC"));
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(app->existingWindow(QStringLiteral("PrefWindow")), w);
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Your preferences could not be saved."));
}

namespace {

// A window that follows the receiver and answers every message it is handed.
class AnsweringFollower : public QmWindow, public rig::ReceiverFollower {
public:
    AnsweringFollower() : QmWindow(QStringLiteral("GraylineWindow"), -1, QString()) {}
    void SdrDxDataAvailable(const QString& message) override
    {
        QString m = message;
        if (m.endsWith(QChar(0)))   // a datagram keeps its NUL
            m.chop(1);
        heard << m;
        qm::App()->rigControl->SendStringToSdrDx(QStringLiteral("ack:") + m + QChar(0));
    }
    static inline QStringList heard;
};

enum class Link { Tcp, Udp };

class PrefsReceiverLink : public PrefsWindowsTest, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override
    {
        PrefsWindowsTest::SetUp();
        AnsweringFollower::heard.clear();
        app->registerWindowClass(QStringLiteral("GraylineWindow"), [] { return new AnsweringFollower(); });
        app->showWindow(QStringLiteral("GraylineWindow"));
        rig = rigtest::testRig();
        app->rigControl = rig;
        rig::connectRigToWindows(*rig, app->windowDirectory());
        if (tcp()) {
            rig->prefSdrDxMode = 1;
            rig->prefsSdrDxTcpPort = peer.port();
        } else {
            rig->prefSdrDxMode = 2;
            rig->prefSdrDxUdpRxPort = rigtest::freeUdpPort();
            rig->prefSdrDxUdpTxPort = answers.port();
        }
        rig->InitSdrDxInterface();
        if (tcp()) {
            ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
        }
    }
    void TearDown() override
    {
        app->rigControl.reset();
        PrefsWindowsTest::TearDown();
    }
    bool tcp() const { return GetParam() == Link::Tcp; }
    // Sends messages as the SDR program does (over TCP in one write, over
    // UDP a datagram each) and returns once they wait on the program's
    // socket, not yet read: the event loop does not run meanwhile.
    void send(std::initializer_list<const char*> messages, rigtest::SdrTcpPeer& to)
    {
        const int fd = int(tcp() ? rig->theSdrDxTCPSocket->socketDescriptor()
                                 : rig->theSdrDxUDPSocket->theSocket->socketDescriptor());
        // Polls (pacing itself) until arrived() holds, without the event loop.
        auto waitOnSocket = [](const std::function<bool()>& arrived) {
            QElapsedTimer t;
            t.start();
            while (!arrived() && t.elapsed() < qm::test::kWaitMs)
                QThread::msleep(1);
            return arrived();
        };
        if (!tcp()) {
            // The queue's count of bytes tells only its first datagram; the
            // memory it holds grows with each one that arrives.
            for (const char* m : messages) {
                const uint32_t before = receiveQueueMemory(fd);
                sdr.sendTo(quint16(rig->prefSdrDxUdpRxPort), QByteArray(m) + QByteArray(1, '\0'));
                ASSERT_TRUE(waitOnSocket([&] { return receiveQueueMemory(fd) > before; }))
                    << "the datagram " << m << " did not arrive";
            }
            return;
        }
        QByteArray stream;
        for (const char* m : messages)
            stream += QByteArray(m) + QByteArray(1, '\0');
        to.send(stream);
        ASSERT_TRUE(waitOnSocket([&] {
            int waiting = 0;
            return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= int(stream.size());
        })) << "the messages did not arrive";
    }
    // What the socket's receive queue holds, as the kernel counts its memory.
    static uint32_t receiveQueueMemory(int fd)
    {
        uint32_t info[SK_MEMINFO_VARS] = {};
        socklen_t size = sizeof info;
        return ::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &size) == 0 ? info[SK_MEMINFO_RMEM_ALLOC] : 0;
    }
    QStringList answered() const
    {
        QStringList out;
        for (const QByteArray& m : peer.messages() + newPeer.messages() + answers.datagrams)
            out << QString::fromLatin1(m).remove(QChar(0));
        return out;
    }
    bool heardAndAnswered(const QStringList& messages)
    {
        QStringList acks;
        for (const QString& m : messages)
            acks << QStringLiteral("ack:") + m;
        return rigtest::waitUntil([&] {
            const QStringList a = answered();
            return AnsweringFollower::heard.mid(AnsweringFollower::heard.size() - messages.size()) == messages &&
                   a.mid(a.size() - acks.size()) == acks;
        });
    }

    rigtest::SdrTcpPeer peer, newPeer;
    rigtest::UdpPeer sdr, answers;
    std::shared_ptr<RigControlClass> rig;
};

} // namespace

// OK with the receiver settings as they were keeps the link, and what the
// SDR program sent just before is carried out and answered. New settings
// open the link again, but what the old link had received is carried out
// first and answered on the new one.
TEST_P(PrefsReceiverLink, OkKeepsAnUnchangedLinkAndReopensAChangedOneLosingNothing)
{
    send({"freq:7100000", "freq:7105000"}, peer);
    openPrefs()->PushButton1->click();
    EXPECT_TRUE(heardAndAnswered({"freq:7100000", "freq:7105000"})) << AnsweringFollower::heard.join(' ').toStdString();
    if (tcp()) {
        EXPECT_EQ(peer.connections(), 1);
        EXPECT_TRUE(peer.connected());
    }

    PrefWindow* w = openPrefs();
    send({"freq:7110000", "freq:7115000"}, peer);
    if (tcp())
        w->EditSdrDxTcpPort->setText(QString::number(newPeer.port()));
    else
        w->EditSdrDxRcvPort->setText(QString::number(rigtest::freeUdpPort()));
    w->PushButton1->click();
    EXPECT_TRUE(heardAndAnswered({"freq:7110000", "freq:7115000"})) << AnsweringFollower::heard.join(' ').toStdString();
    if (tcp()) {
        EXPECT_EQ(newPeer.connections(), 1);
        EXPECT_EQ(newPeer.messages().size(), 2);   // the answers went out on the new link
        EXPECT_TRUE(rigtest::waitUntil([&] { return !peer.connected(); }));
    }
    send({"freq:7120000"}, newPeer);
    EXPECT_TRUE(heardAndAnswered({"freq:7120000"}));

    // A link that went down opens again, its settings unchanged.
    if (tcp()) {
        newPeer.dropClient();
        ASSERT_TRUE(rigtest::waitUntil([&] { return !rig->theSdrDxTCPSocket->IsConnected(); }));
        openPrefs()->PushButton1->click();
        EXPECT_TRUE(rigtest::waitUntil([&] { return newPeer.connections() == 2 && newPeer.connected(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, PrefsReceiverLink, ::testing::Values(Link::Tcp, Link::Udp),
                         [](const ::testing::TestParamInfo<Link>& info) {
                             return std::string(info.param == Link::Tcp ? "Tcp" : "Udp");
                         });

TEST_F(PrefsWindowsTest, OpenDataFolderCreatesAndRevealsIt)
{
    PrefWindow* w = openPrefs();
    const QString folder = Paths::appDataFolder();
    ASSERT_FALSE(QDir(folder).exists());
    w->PushButton3->click();
    EXPECT_TRUE(QDir(folder).exists());
    w->PushButton3->click();
    EXPECT_EQ(platform.revealed, (QStringList{folder, folder}));
    EXPECT_EQ(app->existingWindow(QStringLiteral("PrefWindow")), w);
    EXPECT_FALSE(prefsWritten());
}

TEST_F(PrefsWindowsTest, ImportSortsTheListAndClosingSavesItForTheNextStart)
{
    QLocale::setDefault(QLocale(QLocale::German));
    name(0, "Tokyo", 35.5, 139.75);
    LocationsEditWindow* w = openLocations();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Locations"));
    EXPECT_EQ(crashLines(), QStringList{"LocationsEditWindow open"});
    EXPECT_EQ(w->ListBox1->headerItem()->text(2), QStringLiteral("Longitude"));
    EXPECT_EQ(column(w, 1), QStringList{"35,5"});

    platform.fileAnswers.push_back(writeFile("Paris,48.85,2.35\nAmsterdam,52.37N,4.9E\n,1,2\nberlin,52.5,13.4\n"));
    w->ImportButton->click();
    EXPECT_EQ(column(w, 0), (QStringList{"Amsterdam", "berlin", "Paris", "Tokyo"}));
    EXPECT_EQ(column(w, 1), (QStringList{"52,37", "52,5", "48,85", "35,5"}));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("1 line was skipped")) << platform.messages[0].toStdString();
    EXPECT_TRUE(platform.messages[0].contains("line 3")) << platform.messages[0].toStdString();
    EXPECT_EQ(app->LocationNames[2], QStringLiteral("Paris"));
    EXPECT_DOUBLE_EQ(app->LocationLats[0], 52.37);
    EXPECT_FALSE(prefsWritten());

    w->ImportButton->click();   // cancelled dialog: nothing happens
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 4);

    w->close();
    EXPECT_EQ(locationsChanged, 1);
    ASSERT_TRUE(prefsWritten());

    // The next start reads them back.
    app->resetForTest();
    app->ReadPrefs();
    EXPECT_EQ(app->LocationNames[0], QStringLiteral("Amsterdam"));
    EXPECT_EQ(app->LocationNames[3], QStringLiteral("Tokyo"));
    EXPECT_DOUBLE_EQ(app->LocationLons[3], 139.75);
}

TEST_F(PrefsWindowsTest, AddStopsAtTheLimitAndTheEditorStoresItsRow)
{
    for (int i = 0; i < 997; ++i)
        name(i, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), i % 90, 0);
    LocationsEditWindow* w = openLocations();
    w->AddButton->click();
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 998);
    EditLocationWindow* ed = editor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("Edit Location"));
    EXPECT_EQ(ed->LocRow, 997);
    EXPECT_EQ(ed->EditLat->text(), QStringLiteral("0"));
    ed->EditName->setText("Zanzibar");
    ed->EditLat->setText("-6.16");
    ed->EditLon->setText("39.19");
    press(ed->EditLon, Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(app->LocationNames[997], QStringLiteral("Zanzibar"));
    EXPECT_DOUBLE_EQ(app->LocationLats[997], -6.16);
    EXPECT_EQ(w->ListBox1->topLevelItem(997)->text(1), QStringLiteral("-6.16"));

    w->AddButton->click();                     // the 999th row
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 999);
    editor()->PushButton2->click();            // Cancel leaves the blank row
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 999);
    w->AddButton->click();                     // the limit: nothing
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 999);
    EXPECT_EQ(editor(), nullptr);
    platform.fileAnswers.push_back(writeFile("More,1,2\n"));
    w->ImportButton->click();
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 999);
}

TEST_F(PrefsWindowsTest, EditorKeepsItsLocationThroughSortingAndDeletion)
{
    name(0, "Lima", -12, -77);
    name(1, "Madrid", 40.4, -3.7);
    name(2, "Oslo", 59.9, 10.7);
    LocationsEditWindow* w = openLocations();

    // Open on Oslo, then re-sort the list by its latitude text (descending).
    w->selectRow(2);
    w->ListBox1_DoubleClick();
    EditLocationWindow* ed = editor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->EditName->text(), QStringLiteral("Oslo"));
    EXPECT_EQ(ed->LocRow, 2);
    w->ListBox1_SortColumn(1);
    w->ListBox1_SortColumn(1);
    EXPECT_EQ(column(w, 0), (QStringList{"Oslo", "Madrid", "Lima"}));
    ed->EditName->setText("Oslo S");
    ed->PushButton1->click();
    EXPECT_EQ(column(w, 0), (QStringList{"Lima", "Madrid", "Oslo S"}));
    EXPECT_EQ(app->LocationNames[2], QStringLiteral("Oslo S"));

    // Open on Lima, delete Lima: OK says so and changes nothing.
    w->selectRow(0);
    w->ListBox1_DoubleClick();
    ed = editor();
    ed->EditName->setText("Lima 2");
    w->selectRow(0);
    w->DeleteButton->click();
    EXPECT_EQ(column(w, 0), (QStringList{"Madrid", "Oslo S"}));
    ed->PushButton1->click();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("no longer in the list"));
    EXPECT_EQ(column(w, 0), (QStringList{"Madrid", "Oslo S"}));
    EXPECT_EQ(app->LocationNames[0], QStringLiteral("Madrid"));
    EXPECT_TRUE(app->LocationNames[2].isEmpty());
    ed->PushButton2->click();

    // A latitude that is not a number is refused; the row stays.
    w->selectRow(0);
    w->ListBox1_DoubleClick();
    ed = editor();
    ed->EditLat->setText("north");
    ed->PushButton1->click();
    EXPECT_TRUE(platform.messages.last().startsWith("Latitude: \"north\""));
    EXPECT_EQ(editor(), ed);
    EXPECT_DOUBLE_EQ(app->LocationLats[0], 40.4);

    // With the Locations window closed, OK opens it again and edits the same entry.
    ed->EditLat->setText("40.5");
    w->close();
    EXPECT_EQ(locationsChanged, 1);
    ed->PushButton1->click();
    auto* again = qobject_cast<LocationsEditWindow*>(app->existingWindow(QStringLiteral("LocationsEditWindow")));
    ASSERT_TRUE(again);
    EXPECT_EQ(column(again, 0), (QStringList{"Madrid", "Oslo S"}));
    EXPECT_DOUBLE_EQ(app->LocationLats[0], 40.5);
}

TEST_F(PrefsWindowsTest, DoubleClickRetargetsTheOpenEditor)
{
    name(0, "Lima", -12, -77);
    name(1, "Madrid", 40.4, -3.7);
    LocationsEditWindow* w = openLocations();
    w->ListBox1_DoubleClick();                 // no row selected: nothing
    EXPECT_EQ(editor(), nullptr);
    w->selectRow(0);
    w->ListBox1_DoubleClick();
    EditLocationWindow* ed = editor();
    ed->EditName->setText("typed");
    w->selectRow(1);
    w->ListBox1_DoubleClick();
    EXPECT_EQ(editor(), ed);
    EXPECT_EQ(ed->EditName->text(), QStringLiteral("Madrid"));
    EXPECT_EQ(ed->EditLat->text(), QStringLiteral("40.4"));
    EXPECT_TRUE(crashLines().contains("EditLocationWindow open"));
}

TEST_F(PrefsWindowsTest, ClearAsksAndDeleteFollowsTheSelection)
{
    name(0, "Lima", -12, -77);
    name(1, "Madrid", 40.4, -3.7);
    LocationsEditWindow* w = openLocations();

    w->Timer1_Action();
    EXPECT_FALSE(w->DeleteButton->isEnabled());
    w->selectRow(1);
    w->Timer1_Action();
    EXPECT_TRUE(w->DeleteButton->isEnabled());
    w->DeleteButton->click();
    EXPECT_EQ(column(w, 0), QStringList{"Lima"});
    EXPECT_TRUE(app->LocationNames[1].isEmpty());
    w->Timer1_Action();
    EXPECT_FALSE(w->DeleteButton->isEnabled());

    platform.dialogAnswers.push_back(DialogResult::Cancel);
    w->PushButton1->click();
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].icon, DialogIcon::Caution);
    EXPECT_EQ(platform.dialogs[0].message, QStringLiteral("Do you want to clear all entries?"));
    EXPECT_EQ(platform.dialogs[0].explanation, QStringLiteral("If you do this, you won't be able to recover them."));
    EXPECT_EQ(platform.dialogs[0].defaultButton, QStringLiteral("Clear"));
    EXPECT_EQ(column(w, 0), QStringList{"Lima"});

    w->PushButton1->click();
    EXPECT_EQ(w->ListBox1->topLevelItemCount(), 0);
    EXPECT_TRUE(app->LocationNames[0].isEmpty());
    EXPECT_EQ(app->LocationLats[0], 0);
    EXPECT_FALSE(prefsWritten());
    w->close();
    EXPECT_TRUE(readBack().s.LocationNames[0].isEmpty());
}

// The editor refuses coordinates beyond the poles or the date line, as it
// refuses text without a number; a leading number followed by text reads.
TEST_F(PrefsWindowsTest, EditorRefusesCoordinatesOutOfRange)
{
    name(0, "Oslo", 59.9, 10.7);
    LocationsEditWindow* w = openLocations();
    w->selectRow(0);
    w->ListBox1_DoubleClick();
    EditLocationWindow* ed = editor();
    ASSERT_TRUE(ed);
    ed->EditLon->setText("999");
    ed->EditLat->setText("-91");
    ed->PushButton1->click();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Latitude: -91 is outside -90 to 90")) << platform.messages[0].toStdString();
    EXPECT_TRUE(platform.messages[0].contains("Longitude: 999 is outside -180 to 180"));
    EXPECT_EQ(editor(), ed);
    EXPECT_DOUBLE_EQ(app->LocationLons[0], 10.7);

    ed->EditLat->setText("60.5N");
    ed->EditLon->setText("180");
    ed->PushButton1->click();
    EXPECT_EQ(editor(), nullptr);
    EXPECT_DOUBLE_EQ(app->LocationLats[0], 60.5);
    EXPECT_DOUBLE_EQ(app->LocationLons[0], 180);
    EXPECT_EQ(column(w, 1), QStringList{"60.5"});
}
