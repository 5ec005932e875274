// A receiver command opens a window whose opening needs a box; while the box
// is up the SDR program asks for the Grid window and then says nothing more.
// The box comes once the opening has returned, outside the first command, so
// the Grid window opens while it is still up.
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "conditions/images/core/ExtraImages.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "peers/TestRig.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"
#include "tests/kit/AppWindowFixture.h"

#include <QApplication>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>


using namespace qm;

namespace {

struct OpeningBox {
    const char* name;  // the receiver's name of the window
    const char* box;   // how the box's text begins
    std::function<void()> prepare;
};

const OpeningBox kOpeningBoxes[] = {
    {"ndb", "The NDB data files", {}},  // no beacon list loaded
    {"amstations", "There was a problem reading AM-stations.dat", {}},
    {"fmstations", "There was a problem reading FM-stations.dat", {}},
    {"picture", "ExtraImages.txt holds more images than the viewer can list",
     [] {
         std::vector<images::ExtraImage> many;
         for (int i = 0; i < 1100; ++i)
             many.push_back({QStringLiteral("Image %1").arg(i), QStringLiteral("http://127.0.0.1:9/%1.png").arg(i)});
         ASSERT_TRUE(images::writeExtraImages(many));
     }},
};

enum class Link { Tcp, Udp };

struct Case {
    const OpeningBox* box;
    Link link;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.box->name << (c.link == Link::Tcp ? " over TCP" : " over UDP"); }

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const OpeningBox& b : kOpeningBoxes)
        for (Link l : {Link::Tcp, Link::Udp})
            out.push_back({&b, l});
    return out;
}

QByteArray z(const char* s) { return QByteArray(s) + QByteArray(1, '\0'); }

class ReceiverCommandUnderBox : public test::AppWindowFixture<::testing::TestWithParam<Case>> {
protected:
    // Sends one message as the SDR program does on the link under test.
    void send(const QByteArray& message)
    {
        if (GetParam().link == Link::Tcp)
            tcp.send(message);
        else
            udp.sendTo(quint16(app->rigControl->prefSdrDxUdpRxPort), message);
    }
    bool gridOpen() const
    {
        QmWindow* grid = app->existingWindow(QStringLiteral("GridWindow"));
        return grid && grid->isVisible();
    }

    rigtest::SdrTcpPeer tcp;
    rigtest::UdpPeer udp;
};

TEST_P(ReceiverCommandUnderBox, TheCommandSentWhileTheBoxIsUpRunsWhileItIsUp)
{
    const Case& c = GetParam();
    if (c.box->prepare)
        c.box->prepare();
    if (c.link == Link::Tcp) {
        app->rigControl = rigtest::tcpTestRig(tcp, app->windowDirectory());
        ASSERT_TRUE(rigtest::waitUntil([&] { return tcp.connected(); }));
    } else {
        app->rigControl = rigtest::udpTestRig(app->windowDirectory());
    }

    QString boxText;
    bool gridUnderBox = false;
    platform.whileBoxUp = [&] {
        boxText = platform.messages.last();
        send(z("openwindow:grid"));
        gridUnderBox = rigtest::waitUntil([&] { return gridOpen(); });
    };
    send(z(QStringLiteral("openwindow:%1").arg(QLatin1String(c.box->name)).toLatin1().constData()));
    ASSERT_TRUE(test::waitFor([&] { return !platform.whileBoxUp; })) << "no box came up";
    EXPECT_TRUE(boxText.startsWith(QLatin1String(c.box->box))) << boxText.toStdString();
    EXPECT_TRUE(gridUnderBox) << "the box held the receiver's messages";
}

INSTANTIATE_TEST_SUITE_P(EveryOpeningBox, ReceiverCommandUnderBox, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.box->name) + (info.param.link == Link::Tcp ? "_tcp" : "_udp");
                         });

} // namespace
