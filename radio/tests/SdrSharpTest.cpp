#include "peers/ReceiverPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/SdrSharpNetRemoteClass.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace rigtest;

namespace {
const QString kGet = QStringLiteral(R"({"Command": "Get", "Method": "Frequency"})");

QByteArray reply(const char* value)
{
    return QByteArray(R"({"Result":"OK","Method":"Frequency","Value":)") + value + "}";
}

struct Reports {
    QStringList messages;
    explicit Reports(SdrSharpNetRemoteClass& s)
    {
        QObject::connect(&s, &SdrSharpNetRemoteClass::sdrDxMessage, [this](const QString& m) { messages << m; });
    }
};
} // namespace

TEST(SdrSharp, CommandsAreTheExactJsonTexts)
{
    SdrSharpNetRemoteClass s;
    s.SendFreq(7150.0009);
    s.SendFreq(7150);  // every request is sent, the same one too
    s.TimerRun();
    EXPECT_EQ(s.sendBuf, (QStringList{R"({"Command": "Set", "Method": "Frequency", "Value": 00007150000})",
                                      R"({"Command": "Set", "Method": "Frequency", "Value": 00007150000})",
                                      kGet}));
    EXPECT_EQ(s.currentFreq, 7150000);
}

TEST(SdrSharp, DetectorNames)
{
    const char* expected[] = {"AM", "AM", "NFM", "USB", "LSB", "CW", "CW", "WFM", "LSB", "USB"};
    SdrSharpNetRemoteClass s;
    for (int m = 0; m <= 9; ++m) {
        s.sendBuf.clear();
        s.SendMode(m);
        EXPECT_EQ(s.sendBuf, QStringList{QStringLiteral(R"({"Command": "Set", "Method": "DetectorType", "Value":"%1"})")
                                             .arg(QLatin1String(expected[m]))}) << m;
    }
    s.sendBuf.clear();
    s.SendMode(10);
    s.SendMode(-1);
    EXPECT_TRUE(s.sendBuf.isEmpty());
}

TEST(SdrSharp, RepliesAreReadWholeAndReportChangesOnly)
{
    SdrSharpNetRemoteClass s;
    Reports r(s);
    s.currentFreq = 7100000;
    s.ReadData(reply("7100000"));             // equal: nothing
    s.ReadData(reply("7123456.9").left(30));   // a reply in pieces is read once it is whole
    EXPECT_TRUE(r.messages.isEmpty());
    s.ReadData(reply("7123456.9").mid(30) + "\r\n" + R"({"Result":"OK"})" + reply("9000000"));
    EXPECT_EQ(r.messages, (QStringList{"freq:00007123456", "freq:00009000000"}));
    s.ReadData(R"({"Note":"a } in a string","x":{"y":1}})" + reply("9000000"));
    EXPECT_EQ(r.messages.size(), 2);
    s.ReadData(reply("\"oops\""));             // no number reads as 0
    EXPECT_EQ(r.messages.last(), "freq:00000000000");
}

TEST(SdrSharp, GarbageIsDroppedAndTheStreamRecovers)
{
    SdrSharpNetRemoteClass s;
    Reports r(s);
    s.ReadData("{" + QByteArray(SdrSharpNetRemoteClass::kMaxReply + 10, 'x'));
    EXPECT_TRUE(s.recBuf.isEmpty());
    s.ReadData("}}}garbage" + reply("1000"));
    EXPECT_EQ(r.messages, QStringList{"freq:00000001000"});
}

// A reply that wraps a frequency reply after a long note: over the limit
// nothing in it is read, wherever the stream is cut; at the limit it reads.
TEST(SdrSharp, OverLongReplyIsDroppedWholeWhereverTheStreamIsCut)
{
    const qsizetype limit = SdrSharpNetRemoteClass::kMaxReply;
    const auto wrapped = [](qsizetype length) {
        const QByteArray head = R"({"Note":")";
        const QByteArray tail = R"(","Inner":)" + reply("1234567") + "}";
        return head + QByteArray(length - head.size() - tail.size(), 'x') + tail;
    };
    struct Case {
        const char* name;
        qsizetype length;
        bool read;
    };
    const Case cases[] = {
        {"twice the limit", 2 * limit, false},
        {"one byte over the limit", limit + 1, false},
        {"at the limit", limit, true},
    };
    for (const Case& c : cases) {
        const QByteArray stream = wrapped(c.length) + reply("1000");
        for (qsizetype at : {qsizetype(0), qsizetype(20), limit - 1, limit, c.length - 60, c.length - 1, c.length}) {
            SdrSharpNetRemoteClass s;
            Reports r(s);
            s.ReadData(stream.left(at));
            s.ReadData(stream.mid(at));
            const QStringList expected = c.read ? QStringList{"freq:00001234567", "freq:00000001000"}
                                                : QStringList{"freq:00000001000"};
            EXPECT_EQ(r.messages, expected) << c.name << ", cut at " << at;
            EXPECT_TRUE(s.recBuf.isEmpty()) << c.name << ", cut at " << at;
        }
    }
}

TEST(SdrSharp, PollAndDrainAgainstThePlugin)
{
    SdrSharpPeer peer;
    peer.splitReplies = true;
    SdrSharpNetRemoteClass s;
    Reports r(s);
    s.setIntervalsForTest(80, 5);
    s.connectToHost(QHostAddress(QHostAddress::LocalHost), peer.port());
    s.init();

    ASSERT_TRUE(waitUntil([&] { return r.messages.size() == 1; }));
    EXPECT_EQ(r.messages, QStringList{"freq:00007100000"});
    EXPECT_EQ(peer.commands.first(), kGet);

    s.theTimer->stop();  // no answer to an earlier poll may cross the new frequency
    ASSERT_TRUE(waitUntil([&] {
        return s.sendBuf.isEmpty() && qm::test::allSent(s) && peer.quiet() && qm::test::allRead(s)
               && s.recBuf.isEmpty();
    }));
    s.SendFreq(14230);
    s.SendMode(3);
    ASSERT_TRUE(waitUntil([&] { return peer.detector == "USB"; }));
    EXPECT_EQ(peer.frequencyValue, "14230000");
    s.theTimer->start();
    spin(250);
    EXPECT_EQ(r.messages.size(), 1);  // our own frequency is not reported back

    peer.frequencyValue = "14250500";  // turned at the receiver
    ASSERT_TRUE(waitUntil([&] { return r.messages.size() == 2; }));
    EXPECT_EQ(r.messages.last(), "freq:00014250500");
}
