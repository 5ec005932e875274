#pragma once
// What the AM and the FM/TV window tests share: stand-ins for the windows the
// station windows open (log editor, logbook, update window), a following
// window that counts the receiver messages, a test root with home at 40 N
// 75 W, the receiver over a local TCP peer, and opening a station window
// with its station file read.
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "radio/core/RigControlClass.h"
#include "stations/map/ui/StationBandWindow.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/StandInWindow.h"

#include <QApplication>
#include <QDateTime>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <type_traits>

namespace stationtest {

class StandIn : public qm::test::StandInWindow {
    Q_OBJECT
public:
    using StandInWindow::StandInWindow;

public slots:
    void SetLoggedStations() { calls << QStringLiteral("mark ") + className(); }
    void InitFromData(const QDateTime& when, const QString& freq, const QString& station, const QString& city,
                      const QString& country, const QString& state, const QString& watts, double lat, double lon)
    {
        calls << QStringLiteral("log %1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(when.isValid())
                     .arg(freq, station, city, country, state, watts)
                     .arg(lat)
                     .arg(lon);
    }
};

// A following window that counts the receiver messages the dispatch hands
// out, so a test knows when a message has reached every window.
class CountingFollower : public QmWindow, public qm::rig::ReceiverFollower {
public:
    CountingFollower() : QmWindow(QStringLiteral("NDBWindow"), -1, QString()) { resize(100, 50); }
    void SdrDxDataAvailable(const QString&) override { ++count; }
    static inline int count = 0;
};

inline QByteArray z(const char* s)
{
    return QByteArray(s) + QByteArray(1, '\0');
}

class StationWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<qm::test::TestRoot>();
        qm::Paths::ensureFolder(qm::Paths::appDataFolder());
        app->myLat = 40;
        app->myLong = -75;
        StandIn::calls.clear();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        flush();
        app->rigControl.reset();
        app->resetForTest();
        flush();
        qm::Paths::setTestResources({});
        root.reset();
    }
    // Stand-ins for these window classes (each opening is recorded), and the
    // counting follower.
    void standIns(std::initializer_list<const char*> classes)
    {
        for (const char* cls : classes)
            app->registerWindowClass(QString::fromLatin1(cls), [cls] {
                StandIn::calls << QStringLiteral("open ") + QString::fromLatin1(cls);
                return new StandIn(QString::fromLatin1(cls));
            });
        app->registerWindowClass(QStringLiteral("NDBWindow"), [] { return new CountingFollower; });
    }
    static void flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The receiver link over TCP to a local stand-in for the SDR program.
    void connectReceiver()
    {
        app->rigControl = rigtest::tcpTestRig(peer, app->windowDirectory());
        ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
        app->showWindow(QStringLiteral("NDBWindow"));
    }
    // What reached the receiver, polls left out.
    QList<QByteArray> sent()
    {
        QCoreApplication::processEvents();
        QList<QByteArray> m = peer.messages();
        m.removeAll("poll:0");
        return m;
    }
    // Hands a message to the windows and waits until every window has had
    // it, and a little longer: before a check that they sent nothing back.
    void receive(const char* message)
    {
        const int before = CountingFollower::count;
        peer.send(z(message));
        ASSERT_TRUE(rigtest::waitUntil([&] { return CountingFollower::count > before; }));
        rigtest::spin(100);
    }
    // A station window is opened with its station file read.
    template <class W>
    W* open(const char* cls)
    {
        auto* w = dynamic_cast<W*>(app->showWindow(QString::fromLatin1(cls)));
        if constexpr (std::is_base_of_v<StationBandWindow, W>)
            loaded(w);
        return w;
    }
    static void loaded(StationBandWindow* w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(qm::test::waitFor([&] { return !w->loading(); }));
    }
    void closeWindow(QWidget* w)
    {
        w->close();
        flush();
    }

    ::App* app = nullptr;
    std::unique_ptr<qm::test::TestRoot> root;
    qm::FakePlatform platform;
    rigtest::SdrTcpPeer peer;
};

} // namespace stationtest
