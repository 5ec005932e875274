// The receiver-control object against stand-in receiver programs on
// 127.0.0.1: what each request puts on the wire in each interface, and how
// incoming messages come back.
#include "peers/FakeWindows.h"
#include "peers/ReceiverPeers.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/ELadFdmSw2Class.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "radio/core/RigProtocol.h"
#include "radio/core/SdrDxLinks.h"
#include "radio/core/SdrSharpNetRemoteClass.h"
#include "tests/support/QtPrinters.h"

#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace rigtest;

namespace {

QByteArray z(const char* s) { return QByteArray(s) + QByteArray(1, '\0'); }

const QByteArray kSat = z("satdistkm:01234 +12.3 +45.67 -122.50 00500 1700000000");

class RigLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ports.sdrunoReceive = freeUdpPort();
        ports.secondReceive = freeUdpPort();
        ports.sdrunoSend = unoSend.port();
        ports.elad = elad.port();
        ports.sdrSharp = sharp.port();
        rig.setFixedPortsForTest(ports);
        rig.init();
        rig.theEladSocket->setIntervalsForTest(60, 5);
        rig.theSdrSharpSocket->setIntervalsForTest(60, 5);
        QObject::connect(&rig, &RigControlClass::sdrDxStringReceived, [this](const QString& m) { fromSdr << m; });
        QObject::connect(&rig, &RigControlClass::passToWindows, [this](const QString& m) { toWindows << m; });
        rig.prefsEladSw2Address = QStringLiteral("127.0.0.1");
        rig.prefsSdrDxTcpPort = tcp.port();
        rig.prefSdrDxUdpTxPort = udpTx.port();
        rig.prefSdrDxUdpRxPort = freeUdpPort();
    }

    void open(int mode)
    {
        rig.prefSdrDxMode = mode;
        rig.InitSdrDxInterface();
        if (mode == 1) {
            ASSERT_TRUE(waitUntil([&] { return rig.theSdrDxTCPSocket->IsConnected(); }));
        }
        if (mode == 4) {
            ASSERT_TRUE(waitUntil([&] { return elad.connected(); }));
        }
        if (mode == 5) {
            ASSERT_TRUE(waitUntil([&] { return sharp.connected(); }));
        }
    }

    RigControlClass::FixedPorts ports;
    UdpPeer unoSend;
    UdpPeer udpTx;
    SdrTcpPeer tcp;
    EladPeer elad;
    SdrSharpPeer sharp;
    RigControlClass rig;
    QStringList fromSdr;    // messages of the SDR program (window commands, then windows)
    QStringList toWindows;  // ELAD and SDR# reports (windows only)
};

QStringList texts(const QList<QByteArray>& list)
{
    QStringList out;
    for (const QByteArray& b : list) out << QString::fromLatin1(b);
    return out;
}

class EveryInterface : public RigLinks, public ::testing::WithParamInterface<int> {};

// Tune to 1000 kHz, mode 2, poll, and the satellite report: exactly the
// protocol's bytes on each interface's wire, and nothing where the
// interface sends nothing.
TEST_P(EveryInterface, RequestsPutTheProtocolBytesOnTheWire)
{
    const int mode = GetParam();
    // In interfaces 4 and 5 nobody of ours listens on the SDRuno receive
    // ports, so stand-ins can record the satellite report there.
    std::unique_ptr<UdpPeer> unoRecv, secondRecv;
    if (mode == 4 || mode == 5) {
        unoRecv = std::make_unique<UdpPeer>(ports.sdrunoReceive);
        secondRecv = std::make_unique<UdpPeer>(ports.secondReceive);
        ASSERT_TRUE(unoRecv->bound() && secondRecv->bound());
    }
    open(mode);

    rig.SetFreqKHz(1000);
    rig.SetMode(2);
    rig.PollFreqMode();
    rig.SendStringToTheSdrDxRecPort(QString::fromLatin1(kSat));

    const QList<QByteArray> sdrMessages{z("ofreq:1000000"), z("mode:2"), z("poll:0")};
    const QString sat = QString::fromLatin1(kSat);
    switch (mode) {
    case 1:
        ASSERT_TRUE(waitUntil([&] { return tcp.messages().size() == 4; }));
        EXPECT_EQ(tcp.received, sdrMessages[0] + sdrMessages[1] + sdrMessages[2] + kSat);
        break;
    case 2:
        ASSERT_TRUE(waitUntil([&] { return udpTx.datagrams.size() == 3 && fromSdr.size() == 1; }));
        EXPECT_EQ(udpTx.datagrams, sdrMessages);
        EXPECT_EQ(fromSdr, QStringList{sat});  // the report went to our own receive port
        break;
    case 3:
        ASSERT_TRUE(waitUntil([&] { return unoSend.datagrams.size() == 3 && fromSdr.size() == 2; }));
        EXPECT_EQ(unoSend.datagrams, sdrMessages);
        EXPECT_EQ(fromSdr, (QStringList{sat, sat}));  // both SDRuno receive ports
        break;
    case 4:
        ASSERT_TRUE(waitUntil([&] { return elad.mode >= 0 && unoRecv->datagrams.size() == 1 && secondRecv->datagrams.size() == 1; }));
        EXPECT_EQ(elad.commandsStartingWith("CF"), QStringList{"CF0000001000000"});
        EXPECT_TRUE(elad.commands.contains("FX0000001000000"));
        EXPECT_EQ(elad.commandsStartingWith("MD"), QStringList{"MD006"});
        EXPECT_EQ(unoRecv->datagrams.first(), kSat);
        EXPECT_EQ(secondRecv->datagrams.first(), kSat);
        break;
    case 5:
        ASSERT_TRUE(waitUntil([&] { return !sharp.detector.isEmpty() && unoRecv->datagrams.size() == 1 && secondRecv->datagrams.size() == 1; }));
        EXPECT_EQ(sharp.count(R"({"Command": "Set", "Method": "Frequency", "Value": 00001000000})"), 1);
        EXPECT_EQ(sharp.count(R"({"Command": "Set", "Method": "DetectorType", "Value":"NFM"})"), 1);
        EXPECT_EQ(unoRecv->datagrams.first(), kSat);
        EXPECT_EQ(secondRecv->datagrams.first(), kSat);
        break;
    default:
        break;
    }

    spin(200);  // anything sent where it must not be has arrived by now
    if (mode != 1) {
        EXPECT_TRUE(tcp.received.isEmpty());
    }
    if (mode != 2) {
        EXPECT_TRUE(udpTx.datagrams.isEmpty());
    }
    if (mode != 3) {
        EXPECT_TRUE(unoSend.datagrams.isEmpty());
    }
    if (mode != 2 && mode != 3) {
        EXPECT_TRUE(fromSdr.isEmpty());
    }
    if (mode != 4) {
        EXPECT_TRUE(elad.commands.isEmpty());
    }
    if (mode != 5) {
        EXPECT_TRUE(sharp.commands.isEmpty());
    }
    if (mode == 4) {
        EXPECT_EQ(elad.commandsStartingWith("CF").size() + elad.commandsStartingWith("MD").size(), 2);
    }
    if (mode == 5) {
        EXPECT_EQ(sharp.countStartingWith(R"({"Command": "Set")"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryInterface, ::testing::Values(0, 1, 2, 3, 4, 5, 7));

// A window that shows a box for the first message it gets; while the box is
// up the receiver sends a second one, which reaches our socket before the box
// is answered. Nothing more arrives: the second message is still carried
// out, and only after the first is done (the UDP poll timer reads the
// socket under the box too).
enum class Link { Tcp, Udp, Elad, SdrSharp };
struct UnderBoxCase {
    const char* name;
    Link link;
};
void PrintTo(const UnderBoxCase& c, std::ostream* os) { *os << c.name; }

class MessageUnderBox : public RigLinks, public ::testing::WithParamInterface<UnderBoxCase> {
protected:
    // Sends message n (0 or 1) over the link; returns the text the windows get.
    QString send(int n)
    {
        const QByteArray sdr[] = {z("openwindow:ndb"), z("openwindow:grid")};
        const int64_t hz[] = {7100001, 7200002};
        switch (GetParam().link) {
        case Link::Tcp:
            tcp.send(sdr[n]);
            return QString::fromLatin1(sdr[n].chopped(1));
        case Link::Udp:
            udpSender.sendTo(quint16(rig.prefSdrDxUdpRxPort), sdr[n]);
            return QString::fromLatin1(sdr[n]);  // a datagram is handed on whole
        case Link::Elad:
            elad.freq = hz[n];
            elad.send(elad.fxReply());
            break;
        case Link::SdrSharp:
            sharp.frequencyValue = QString::number(hz[n]);
            sharp.send(sharp.frequencyReply());
            break;
        }
        return qm::rig::freqReport(hz[n]);
    }
    UdpPeer udpSender;
};

TEST_P(MessageUnderBox, ArrivingWhileTheBoxIsUpIsCarriedOutWhenItIsAnswered)
{
    const Link link = GetParam().link;
    // No polls: the receivers speak only when the test says.
    rig.theEladSocket->setIntervalsForTest(600000, 5);
    rig.theSdrSharpSocket->setIntervalsForTest(600000, 5);
    const int modes[] = {1, 2, 4, 5};
    open(modes[int(link)]);
    if (link == Link::Tcp) {
        ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));
    }

    QStringList seen;
    QString second;
    bool boxShown = false;
    const auto window = [&](const QString& m) {
        seen << m;
        if (std::exchange(boxShown, true))
            return;
        second = send(1);
        spin(300);  // the box's own event loop; the message arrives meanwhile
        seen << QStringLiteral("answered");
    };
    QObject::connect(&rig, &RigControlClass::sdrDxStringReceived, &rig, window);
    QObject::connect(&rig, &RigControlClass::passToWindows, &rig, window);
    const QString first = send(0);

    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 3; }));
    EXPECT_EQ(seen, (QStringList{first, QStringLiteral("answered"), second}));
}

INSTANTIATE_TEST_SUITE_P(EveryLink, MessageUnderBox,
                         ::testing::Values(UnderBoxCase{"tcp", Link::Tcp}, UnderBoxCase{"udp", Link::Udp},
                                           UnderBoxCase{"elad", Link::Elad}, UnderBoxCase{"sdrsharp", Link::SdrSharp}),
                         [](const ::testing::TestParamInfo<UnderBoxCase>& info) { return std::string(info.param.name); });

TEST_F(RigLinks, SpectrumRequestAndDemodulatorTuningGoToTheSdrProgram)
{
    open(1);
    rig.RequestSdrDxSpectrum();
    rig.SetFreqDemod(27205);
    ASSERT_TRUE(waitUntil([&] { return tcp.messages().size() == 2; }));
    EXPECT_EQ(tcp.received, z("gimme:1") + z("dfreq:27205000"));
}

TEST_F(RigLinks, TcpMessagesArriveOnceWholeAndInOrder)
{
    open(1);
    ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));
    const QByteArray spectrum = "spectrum:0004" + QByteArray("\x05\x00\x00\x7f\x00", 5);
    tcp.send(z("freq:7100000") + z("freq:7200000"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 2; }));
    tcp.send("openwindow:gr");
    spin(50);
    EXPECT_EQ(fromSdr.size(), 2);  // half a message is not handed on
    tcp.send(z("id|freq:1") + spectrum.left(7));
    spin(50);
    tcp.send(spectrum.mid(7) + QByteArray(1, '\0') + z("reloadsked:1"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 5; }));
    EXPECT_EQ(fromSdr, (QStringList{"freq:7100000", "freq:7200000", "openwindow:grid|freq:1",
                                    QString::fromLatin1(spectrum), "reloadsked:1"}));
}

// A message that starts like a spectrum but has no bin count is text up to
// its NUL: over TCP, as in a datagram, no window command inside it runs, and
// the next message's window opens. Once in one write, once cut inside the
// count.
TEST_F(RigLinks, SpectrumWithoutACountOpensNoWindowOverTcp)
{
    FakeDirectory windows;
    qm::rig::connectRigToWindows(rig, windows);
    open(1);
    ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));
    const QByteArray text = "spectrum:abcd|openwindow:text|" + QByteArray(32, 'x');
    const QByteArray stream = z("freq:1") + z(text.constData()) + z("openwindow:grid");
    for (qsizetype cut : {qsizetype(0), qsizetype(z("freq:1").size() + 11)}) {
        SCOPED_TRACE(cut);
        windows.log.clear();
        fromSdr.clear();
        if (cut > 0) {
            tcp.send(stream.left(cut));
            ASSERT_TRUE(waitUntil([&] { return fromSdr.contains("freq:1"); }));
        }
        tcp.send(stream.mid(cut));
        ASSERT_TRUE(waitUntil([&] { return fromSdr.contains("openwindow:grid"); }));
        EXPECT_EQ(fromSdr, (QStringList{"freq:1", QString::fromLatin1(text), "openwindow:grid"}));
        EXPECT_EQ(windows.log, (std::vector<QString>{"show GridWindow kind 0", "front"}));
    }
}

// Every window name of the remote commands, sent by the SDR program in one
// burst: each window is shown before the message reaches the windows, and
// the windows that follow the receiver get each message once, in list order.
TEST_F(RigLinks, RemoteWindowCommandsReachTheWindowsInOrder)
{
    FakeDirectory windows;
    windows.buildable.clear();
    for (const auto& w : qm::rig::remoteWindows()) windows.buildable << QLatin1String(w.windowClass);
    windows.add("GraylineWindow");
    qm::rig::connectRigToWindows(rig, windows);
    open(1);
    ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));

    std::vector<QString> expected;
    QStringList followers{"GraylineWindow"};
    QByteArray burst;
    QStringList closeItems;
    for (const auto& w : qm::rig::remoteWindows()) {
        const QString msg = QStringLiteral("openwindow:%1|freq:7100000").arg(QLatin1String(w.name).toString().toUpper());
        burst += z(msg.toLatin1().constData());
        const QString cls = QLatin1String(w.windowClass);
        expected.push_back(QStringLiteral("show %1 kind %2").arg(cls).arg(w.windowKind));
        expected.push_back("front");
        for (const char* f : qm::rig::followerClasses())
            if (cls == QLatin1String(f) && !followers.contains(cls)) followers << cls;
        for (const QString& f : followers) expected.push_back(f + " <- " + msg);
        closeItems << QStringLiteral("closewindow:%1").arg(QLatin1String(w.name));
    }
    tcp.send(burst.left(burst.size() / 2));  // the burst arrives in two pieces
    spin(30);
    tcp.send(burst.mid(burst.size() / 2));
    ASSERT_TRUE(waitUntil([&] { return windows.log.size() >= expected.size(); }));
    EXPECT_EQ(windows.log, expected);
    EXPECT_EQ(windows.windows.size(), 20u);

    windows.log.clear();
    UdpPeer sdr;
    open(2);
    sdr.sendTo(static_cast<quint16>(rig.prefSdrDxUdpRxPort), z(closeItems.join('|').toLatin1().constData()));
    ASSERT_TRUE(waitUntil([&] { return windows.windows.size() == 1; }));
    EXPECT_EQ(windows.classes(), QStringList{"CurrentWindow"});  // the main window is never closed remotely
    EXPECT_EQ(windows.log.size(), 19u);                          // nineteen closes, no follower left to tell
}

TEST_F(RigLinks, DatagramsArriveWholeOnBothReceivePorts)
{
    open(2);
    UdpPeer sdr;
    sdr.sendTo(static_cast<quint16>(rig.prefSdrDxUdpRxPort), z("freq:7100000|openwindow:grid"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 1; }));
    sdr.sendTo(ports.secondReceive, z("freq:7200000"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 2; }));
    EXPECT_EQ(fromSdr, texts({z("freq:7100000|openwindow:grid"), z("freq:7200000")}));

    open(3);
    sdr.sendTo(ports.sdrunoReceive, z("freq:1"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 3; }));
    EXPECT_EQ(fromSdr.last(), QString::fromLatin1(z("freq:1")));
}

TEST_F(RigLinks, DatagramsFromOtherSendersAreDropped)
{
    // The accepted list holds the configured receiver and this machine's
    // own addresses (here 10.1.2.3 stands for one of them).
    struct Case { const char* configured; const char* sender; bool taken; };
    const Case cases[] = {
        {"127.0.0.1", "10.1.2.3", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.5", true},
        {"127.0.0.1", "::1", true},
        {"127.0.0.1", "::ffff:127.0.0.1", true},
        {"127.0.0.1", "192.0.2.7", false},
        {"192.0.2.7", "192.0.2.7", true},
        {"192.0.2.7", "::ffff:192.0.2.7", true},
        {"192.0.2.7", "192.0.2.8", false},
        {"not an address", "198.51.100.1", false},
    };
    for (const Case& c : cases) {
        SdrDxUDPSocketDataClass socket;
        socket.setAcceptedSenders({QHostAddress(QStringLiteral("10.1.2.3")), QHostAddress(QString::fromLatin1(c.configured))});
        QStringList got;
        QObject::connect(&socket, &SdrDxUDPSocketDataClass::packetReceived, [&](const QString& m) { got << m; });
        QNetworkDatagram d(z("openwindow:grid"));
        d.setSender(QHostAddress(QString::fromLatin1(c.sender)), 5000);
        socket.handleDatagram(d);
        EXPECT_EQ(got.size(), c.taken ? 1 : 0) << c.configured << " / " << c.sender;
    }
}

TEST_F(RigLinks, UdpPortsAreCheckedBeforeUse)
{
    rig.prefSdrDxUdpRxPort = 1023;  // too low: no receive socket at all
    open(2);
    EXPECT_TRUE(!rig.theSdrDxUDPSocket->theSocket ||
                rig.theSdrDxUDPSocket->theSocket->state() != QAbstractSocket::BoundState);
    UdpPeer probe(ports.secondReceive);  // the second port stays free too
    EXPECT_TRUE(probe.bound());
    rig.PollFreqMode();  // sending still works
    ASSERT_TRUE(waitUntil([&] { return udpTx.datagrams.size() == 1; }));

    for (int64_t bad : {int64_t(0), int64_t(-1), int64_t(65536), int64_t(70000)}) {
        rig.prefSdrDxUdpTxPort = bad;
        rig.PollFreqMode();
    }
    rig.prefSdrDxUdpRxPort = 70000;
    open(2);
    rig.SendStringToTheSdrDxRecPort(QString::fromLatin1(kSat));
    spin(100);
    EXPECT_EQ(udpTx.datagrams.size(), 1);
    EXPECT_TRUE(fromSdr.isEmpty());
}

// The 100 ms poll of the UDP receive socket runs only while a UDP link is
// open: an idle program with another interface or none wakes for nothing.
TEST_F(RigLinks, UdpPollRunsOnlyWhileAUdpLinkIsOpen)
{
    EXPECT_FALSE(rig.udpPollTimer->isActive());
    for (int mode : {0, 2, 1, 3, 4, 2, 5, 7, 3, 0}) {
        open(mode);
        EXPECT_EQ(rig.udpPollTimer->isActive(), mode == 2 || mode == 3) << mode;
    }
    rig.prefSdrDxUdpRxPort = 1023;  // refused: no receive socket to poll
    open(2);
    EXPECT_FALSE(rig.udpPollTimer->isActive());
}

TEST_F(RigLinks, TcpPortOutsideRangeOpensNothing)
{
    for (int64_t bad : {int64_t(0), int64_t(65536), int64_t(-3)}) {
        rig.prefsSdrDxTcpPort = bad;
        rig.prefSdrDxMode = 1;
        rig.InitSdrDxInterface();
        EXPECT_EQ(rig.theSdrDxTCPSocket->state(), QAbstractSocket::UnconnectedState) << bad;
    }
}

TEST_F(RigLinks, AbsentSdrProgramDropsCommandsAndIsNotRetried)
{
    quint16 deadPort;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        deadPort = s.serverPort();
    }
    rig.prefsSdrDxTcpPort = deadPort;
    rig.prefSdrDxMode = 1;
    rig.InitSdrDxInterface();
    ASSERT_TRUE(waitUntil([&] { return rig.theSdrDxTCPSocket->state() == QAbstractSocket::UnconnectedState; }));
    rig.SetFreqKHz(7100);  // dropped, no error

    QTcpServer late;
    ASSERT_TRUE(late.listen(QHostAddress::LocalHost, deadPort));
    spin(300);
    EXPECT_FALSE(late.hasPendingConnections());  // nothing reconnects by itself
    rig.InitSdrDxInterface();
    EXPECT_TRUE(waitUntil([&] { return late.hasPendingConnections(); }));
}

TEST_F(RigLinks, PeerThatClosesLeavesTheLinkDown)
{
    open(1);
    ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));
    tcp.send("freq:71");  // half a message, then the peer goes away
    spin(30);
    tcp.dropClient();
    ASSERT_TRUE(waitUntil([&] { return !rig.theSdrDxTCPSocket->IsConnected(); }));
    rig.SetFreqKHz(7100);
    spin(50);
    EXPECT_TRUE(tcp.received.isEmpty());
    EXPECT_TRUE(fromSdr.isEmpty());  // the half message is not handed on

    open(1);  // the user confirms the preferences again
    tcp.send(z("freq:1"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.size() == 1; }));
    EXPECT_EQ(fromSdr, QStringList{"freq:1"});
}

TEST_F(RigLinks, GarbageFromThePeerNeverStopsTheProgram)
{
    // Random bytes go through the whole dispatch; a run without an end is
    // dropped; the link still reads the next good message.
    struct NoWindows : qm::rig::WindowDirectory {
        int windowCount() override { return 0; }
        QString windowClassAt(int) override { return {}; }
        uint64_t windowKeyAt(int) override { return 0; }
        qm::rig::ReceiverFollower* receiverFollowerAt(int) override { return nullptr; }
        qm::rig::SpectrumFollower* spectrumFollowerAt(int) override { return nullptr; }
        void closeWindowAt(int) override {}
        bool showWindow(const QString&, int) override { return false; }
        void bringToFront() override {}
    } none;
    qm::rig::connectRigToWindows(rig, none);
    open(1);
    ASSERT_TRUE(waitUntil([&] { return tcp.connected(); }));
    QByteArray junk(200000, '\0');
    for (char& c : junk) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    tcp.send(junk);
    tcp.send(QByteArray(qm::rig::RigMessageFramer::kMaxPending + 1000, 'z'));
    tcp.send(z("") + z("freq:42"));
    ASSERT_TRUE(waitUntil([&] { return fromSdr.contains("freq:42"); }));

    UdpPeer sdr;
    open(3);
    sdr.sendTo(ports.sdrunoReceive, junk.left(9000));
    sdr.sendTo(ports.sdrunoReceive, QByteArray());
    sdr.sendTo(ports.sdrunoReceive, z("freq:43"));
    EXPECT_TRUE(waitUntil([&] { return fromSdr.contains(QString::fromLatin1(z("freq:43"))); }));
}

TEST_F(RigLinks, ChoosingAnotherInterfaceClosesTheOldLink)
{
    open(4);
    rig.SetFreqKHz(7150);
    ASSERT_TRUE(waitUntil([&] { return elad.commands.contains("FX0000007150000"); }));

    open(1);
    ASSERT_TRUE(waitUntil([&] { return !elad.connected(); }));
    const qsizetype eladCount = elad.commands.size();
    spin(200);
    EXPECT_EQ(elad.commands.size(), eladCount);  // the ELAD link no longer polls

    open(5);
    ASSERT_TRUE(waitUntil([&] { return !tcp.connected() && sharp.connected(); }));
    open(3);
    ASSERT_TRUE(waitUntil([&] { return !sharp.connected(); }));
    const qsizetype sharpCount = sharp.commands.size();
    spin(200);
    EXPECT_EQ(sharp.commands.size(), sharpCount);

    open(0);  // the UDP ports are free again
    UdpPeer a(ports.sdrunoReceive), b(ports.secondReceive);
    EXPECT_TRUE(a.bound());
    EXPECT_TRUE(b.bound());
}

// A frequency report that is on this machine when the user chooses another
// interface still reaches the windows.
TEST_F(RigLinks, ClosingTheEladOrSdrSharpLinkFirstReadsWhatHasArrived)
{
    struct Case {
        int mode;
        QByteArray report;
    };
    const Case cases[] = {
        {4, "FX0000009000000;"},
        {5, R"({"Result":"OK","Method":"Frequency","Value":9000000})"},
    };
    for (const Case& c : cases) {
        QTcpServer program;
        ASSERT_TRUE(program.listen(QHostAddress::LocalHost, 0));
        (c.mode == 4 ? ports.elad : ports.sdrSharp) = program.serverPort();
        rig.setFixedPortsForTest(ports);
        rig.prefSdrDxMode = c.mode;
        rig.InitSdrDxInterface();
        ASSERT_TRUE(waitUntil([&] { return program.hasPendingConnections(); })) << c.mode;
        QTcpSocket* link = program.nextPendingConnection();
        QTcpSocket* ours = c.mode == 4 ? static_cast<QTcpSocket*>(rig.theEladSocket) : rig.theSdrSharpSocket;
        ASSERT_TRUE(waitUntil([&] { return ours->state() == QAbstractSocket::ConnectedState; })) << c.mode;
        toWindows.clear();
        link->write(c.report);
        link->flush();
        rig.prefSdrDxMode = 0;
        rig.InitSdrDxInterface();
        EXPECT_TRUE(waitUntil([&] { return toWindows == QStringList{"freq:00009000000"}; }))
            << c.mode << ": " << toWindows.join(' ').toStdString();
    }
}

} // namespace
