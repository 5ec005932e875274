#include "peers/ReceiverPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/ELadFdmSw2Class.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace rigtest;

namespace {

// A GS03 reply with the local oscillator and the two spectrum edges at
// positions 71 to 103.
QByteArray gs03(int64_t lo, int64_t minOff, int64_t maxOff)
{
    EladPeer p;
    p.lo = lo;
    p.minOffset = minOff;
    p.maxOffset = maxOff;
    return p.gs03Reply();
}

struct Reports {
    QStringList messages;
    explicit Reports(ELadFdmSw2Class& e)
    {
        QObject::connect(&e, &ELadFdmSw2Class::sdrDxMessage, [this](const QString& m) { messages << m; });
    }
};

} // namespace

TEST(Elad, TuningFollowsTheBandAroundTheLocalOscillator)
{
    ELadFdmSw2Class e;
    e.ReadDataStateMachine(gs03(7100000, -96000, 96000));
    EXPECT_EQ(e.minFreq, 7007000);
    EXPECT_EQ(e.maxFreq, 7193000);

    e.SendFreq(7150);  // inside: only the frequency
    EXPECT_EQ(e.sendBuf, QStringList{"FX0000007150000;"});
    e.SendFreq(7150);  // the same again: nothing
    EXPECT_EQ(e.sendBuf.size(), 1);

    e.sendBuf.clear();
    e.SendFreq(7200);  // outside: the local oscillator moves first
    EXPECT_EQ(e.sendBuf, (QStringList{"CF0000007200000;", "FX0000007200000;"}));
    EXPECT_EQ(e.minFreq, 7104000);
    EXPECT_EQ(e.maxFreq, 7296000);
    e.ReadDataStateMachine(gs03(7200000, -96000, 96000));
    EXPECT_EQ(e.minFreq, 7107000);
    EXPECT_EQ(e.maxFreq, 7293000);

    e.sendBuf.clear();
    e.SendFreq(7107);  // a limit counts as inside
    e.SendFreq(7293);
    EXPECT_EQ(e.sendBuf, (QStringList{"FX0000007107000;", "FX0000007293000;"}));
}

TEST(Elad, BeforeAnyBandReportEveryNewFrequencyMovesTheOscillator)
{
    ELadFdmSw2Class e;
    e.SendFreq(7100.0009);  // a fraction of a hertz is dropped
    e.SendFreq(7101);
    EXPECT_EQ(e.sendBuf, (QStringList{"CF0000007100000;", "FX0000007100000;",
                                      "CF0000007101000;", "FX0000007101000;"}));
}

TEST(Elad, ModeCodes)
{
    const int expected[] = {5, 9, 6, 4, 4, 1, 2, 8, 4, 3};
    for (int m = 0; m <= 9; ++m) EXPECT_EQ(ELadFdmSw2Class::modeCode(m), expected[m]) << m;
    EXPECT_EQ(ELadFdmSw2Class::modeCode(10), 0);
    EXPECT_EQ(ELadFdmSw2Class::modeCode(-1), 0);
    ELadFdmSw2Class e;
    e.SendMode(3);
    e.SendMode(42);
    EXPECT_EQ(e.sendBuf, (QStringList{"MD004;", "MD000;"}));
}

TEST(Elad, RepliesAreReadWholeAcrossReadsAndReportChangesOnly)
{
    ELadFdmSw2Class e;
    Reports r(e);
    e.currentFreq = 7100000;
    e.ReadDataStateMachine("FX0000007100000;FX00000071");  // equal: nothing; the next is unfinished
    EXPECT_TRUE(r.messages.isEmpty());
    e.ReadDataStateMachine("23456;\r\nJUNK;FX0000007123456;FX0000009000000;");
    EXPECT_EQ(r.messages, (QStringList{"freq:00007123456", "freq:00009000000"}));
    EXPECT_EQ(e.currentFreq, 9000000);
}

TEST(Elad, ShortAndEndlessRepliesAreHarmless)
{
    ELadFdmSw2Class e;
    e.ReadDataStateMachine("GS03;");
    EXPECT_EQ(e.minFreq, 3000);
    EXPECT_EQ(e.maxFreq, -3000);
    e.ReadDataStateMachine(QByteArray(ELadFdmSw2Class::kMaxReply + 5, 'x'));
    EXPECT_LE(e.recBuf.size(), ELadFdmSw2Class::kMaxReply);
    Reports r(e);
    e.ReadDataStateMachine(";FX0000001000000;");
    EXPECT_EQ(r.messages, QStringList{"freq:00001000000"});
}

// Over the limit no part of a reply is read, its tail included, wherever
// the stream is cut; at the limit it reads.
TEST(Elad, OverLongReplyIsDroppedWholeWhereverTheStreamIsCut)
{
    const qsizetype limit = ELadFdmSw2Class::kMaxReply;
    const QByteArray fx = "FX0000001234567";
    struct Case {
        const char* name;
        QByteArray reply;  // without its ";"
        bool read;
    };
    const Case cases[] = {
        {"filler over the limit, then a frequency", QByteArray(limit + 1, 'x') + fx, false},
        {"a frequency padded past the limit", fx + QByteArray(limit + 1 - fx.size(), ' '), false},
        {"a frequency padded to the limit", fx + QByteArray(limit - fx.size(), ' '), true},
    };
    for (const Case& c : cases) {
        const QByteArray stream = c.reply + ";FX0000001000000;";
        for (qsizetype at : {qsizetype(0), qsizetype(1), limit, limit + 1, c.reply.size() - 1, c.reply.size()}) {
            ELadFdmSw2Class e;
            Reports r(e);
            e.ReadDataStateMachine(stream.left(at));
            e.ReadDataStateMachine(stream.mid(at));
            const QStringList expected = c.read ? QStringList{"freq:00001234567", "freq:00001000000"}
                                                : QStringList{"freq:00001000000"};
            EXPECT_EQ(r.messages, expected) << c.name << ", cut at " << at;
        }
    }
}

TEST(Elad, PollAndDrainAgainstTheProgram)
{
    EladPeer peer;
    peer.splitReplies = true;  // every reply reaches the link in two reads
    ELadFdmSw2Class e;
    Reports r(e);
    e.setIntervalsForTest(80, 5);
    e.connectToHost(QHostAddress(QHostAddress::LocalHost), peer.port());
    e.init();

    // The first poll learns the band and the frequency.
    ASSERT_TRUE(waitUntil([&] { return r.messages.size() == 1 && e.maxFreq != 0; }));
    EXPECT_EQ(r.messages, QStringList{"freq:00007100000"});
    EXPECT_EQ(e.minFreq, 7007000);
    EXPECT_EQ(peer.commands.mid(0, 2), (QStringList{"GS03", "FX00"}));

    // Commands queued together reach the program in order; its own
    // confirmation of our frequency is not reported back. (The poll rests
    // meanwhile, so no answer to an earlier poll crosses the new frequency.)
    e.theTimer->stop();
    ASSERT_TRUE(waitUntil([&] {
        return e.sendBuf.isEmpty() && qm::test::allSent(e) && peer.quiet() && qm::test::allRead(e)
               && e.recBuf.isEmpty();
    }));
    e.SendFreq(7150);
    e.SendMode(0);
    e.SendFreq(7300);
    ASSERT_TRUE(waitUntil([&] { return peer.freq == 7300000 && peer.mode == 5; }));
    QStringList sets;
    for (const QString& c : peer.commands)
        if (c.size() > 4) sets << c;
    EXPECT_EQ(sets, (QStringList{"FX0000007150000", "MD005", "CF0000007300000", "FX0000007300000"}));
    e.theTimer->start();
    spin(250);
    EXPECT_EQ(r.messages.size(), 1);

    // The user turns the dial at the receiver: one eleven-digit report.
    peer.freq = 7012345;
    ASSERT_TRUE(waitUntil([&] { return r.messages.size() == 2; }));
    EXPECT_EQ(r.messages.last(), "freq:00007012345");
    spin(250);
    EXPECT_EQ(r.messages.size(), 2);
}

TEST(Elad, AbsentOrVanishingProgramLosesCommandsButKeepsRunning)
{
    ELadFdmSw2Class e;
    e.setIntervalsForTest(20, 2);
    quint16 deadPort;
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        deadPort = s.serverPort();
    }
    e.connectToHost(QHostAddress(QHostAddress::LocalHost), deadPort);
    e.init();
    e.SendFreq(7100);
    spin(150);
    EXPECT_LE(e.sendBuf.size(), 2);  // the drain keeps up with the poll and empties the queue
    EXPECT_TRUE(e.theTimer->isActive());

    EladPeer peer;
    e.closeLink();
    e.connectToHost(QHostAddress(QHostAddress::LocalHost), peer.port());
    e.init();
    ASSERT_TRUE(waitUntil([&] { return peer.connected(); }));
    peer.dropClient();
    EXPECT_TRUE(waitUntil([&] { return e.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(e.theTimer->isActive());
}
