#include "radio/core/RigProtocol.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qm::rig;

namespace {
QByteArray nul() { return QByteArray(1, '\0'); }
QByteArray spectrum(int bins, char second, char fill)
{
    return "spectrum:" + QByteArray::number(bins).rightJustified(4, '0') + QByteArray(1, second) + QByteArray(bins, fill);
}
} // namespace

TEST(RigMessages, BuiltMessagesCarryTheirNul)
{
    EXPECT_EQ(ofreqMessage(1000), QStringLiteral("ofreq:1000000") + QChar(0));
    EXPECT_EQ(modeMessage(2), QStringLiteral("mode:2") + QChar(0));
    EXPECT_EQ(pollMessage(), QStringLiteral("poll:0") + QChar(0));
    EXPECT_EQ(gimmeMessage(), QStringLiteral("gimme:1") + QChar(0));
    EXPECT_EQ(dfreqMessage(27205), QStringLiteral("dfreq:27205000") + QChar(0));
    EXPECT_EQ(freqReport(7100000), QStringLiteral("freq:00007100000"));
}

TEST(RigMessages, TuningHertzIsWholeAndPlain)
{
    struct Case { double kHz; const char* text; };
    const Case cases[] = {
        {7100.0004, "ofreq:7100000"},       // a fraction of a hertz is rounded away
        {7100.0006, "ofreq:7100001"},
        {14230.1, "ofreq:14230100"},
        {98765432.1, "ofreq:98765432100"},  // no separators, no exponent
        {0, "ofreq:0"},
        {-5, "ofreq:0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofreqMessage(c.kHz), QString::fromLatin1(c.text) + QChar(0)) << c.kHz;
}

TEST(RigMessages, TruncatedHertzDropsFractions)
{
    EXPECT_EQ(truncatedHz(7150.0009), 7150000);
    EXPECT_EQ(truncatedHz(7100.1), 7100100);   // binary rounding does not lose a hertz
    EXPECT_EQ(truncatedHz(0.0019), 1);
    EXPECT_EQ(truncatedHz(std::nan("")), 0);
}

TEST(RigItems, KeysAndValuesAreReadAsTheProtocolSays)
{
    const QString msg = QStringLiteral("freq:7100000|openwindow:grid: extra|x|reqlb:7000 7300 \r\n")
                        + QChar(0);
    const QList<RigItem> items = splitItems(msg);
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].key, "freq");
    EXPECT_EQ(items[0].value, "7100000");
    EXPECT_EQ(items[1].key, "openwindow");
    EXPECT_EQ(items[1].value, "grid");           // text after a second ':' is ignored
    EXPECT_EQ(items[2].key, "x");
    EXPECT_EQ(items[2].value, "");
    EXPECT_EQ(items[3].value, "7000 7300");      // trailing blanks, CR, LF and NUL go
    EXPECT_EQ(splitItems(QStringLiteral(" openwindow: grid"))[0].key, " openwindow");
    EXPECT_EQ(splitItems(QStringLiteral(" openwindow: grid"))[0].value, " grid");  // leading blank stays
}

TEST(RigItems, SpectrumPrefixIgnoresCase)
{
    EXPECT_TRUE(isSpectrumMessage(QStringLiteral("SPECTRUM:0004")));
    EXPECT_TRUE(isSpectrumMessage(QStringLiteral("Spectrum:")));
    EXPECT_FALSE(isSpectrumMessage(QStringLiteral("spectrum")));
    EXPECT_FALSE(isSpectrumMessage(QStringLiteral("freq:spectrum:")));
}

// The stream framer: the table lists the chunks as they arrive and the
// messages that must come out, each once and whole.
TEST(RigFramer, CutsTheStreamIntoWholeMessages)
{
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> expected;
    };
    const QByteArray spec = spectrum(6, 'B', '\0');  // bins all NUL
    const Case cases[] = {
        {"two in one read", {"freq:1" + nul() + "freq:2" + nul()}, {"freq:1", "freq:2"}},
        {"one cut in two", {"freq:71", "00000" + nul()}, {"freq:7100000"}},
        {"cut right before its NUL", {"freq:1", nul()}, {"freq:1"}},
        {"empty pieces skipped", {nul() + nul() + "a:1" + nul() + nul()}, {"a:1"}},
        {"no NUL yet", {"freq:1"}, {}},
        {"spectrum holding NULs", {spec + nul() + "freq:3" + nul()}, {spec, "freq:3"}},
        {"spectrum byte by byte", {}, {spec}},
        {"spectrum prefix in any case", {"SPECTRUM:0002X" + QByteArray(2, '\0') + nul()},
         {"SPECTRUM:0002X" + QByteArray(2, '\0')}},
        {"short text that starts like a spectrum", {"spectrum:" + nul() + "a:1" + nul()}, {"spectrum:", "a:1"}},
        {"spec as a key", {"spec:1" + nul()}, {"spec:1"}},
    };
    for (const Case& c : cases) {
        RigMessageFramer f;
        QList<QByteArray> got;
        QList<QByteArray> chunks = c.chunks;
        if (QByteArray(c.name) == "spectrum byte by byte")
            for (char b : spec + nul()) chunks.append(QByteArray(1, b));
        for (const QByteArray& chunk : chunks) got += f.feed(chunk);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// A message that starts with "spectrum:" is binary only when four digits of
// bin count follow; otherwise it is text up to its NUL. Either way it comes
// out whole, and nothing inside it comes out as a message of its own,
// wherever the stream is cut; the next message always comes out.
TEST(RigFramer, SpectrumIsFramedByItsCountOnlyWhenTheCountIsFourDigits)
{
    const QByteArray inside = "|openwindow:text|" + QByteArray(32, 'x');
    const QByteArray next = "openwindow:grid";
    QByteArray bins = nul() + "|openwindow:text|" + nul();
    bins += QByteArray(40 - bins.size(), 'b');
    struct Case {
        const char* name;
        QByteArray message;  // as it comes out of the framer
        QByteArray onWire;   // what follows it before the next message
    };
    const Case cases[] = {
        {"letters as count", "spectrum:abcd" + inside, nul()},
        {"digits then letters", "spectrum:12ab" + inside, nul()},
        {"blanks around digits", "spectrum: 12 " + inside, nul()},
        {"a sign", "spectrum:-001" + inside, nul()},
        {"digits then NUL", "spectrum:12", nul()},
        {"a count the rest of the bins follows in a later write", spectrum(40, 'S', 'b'), nul()},
        {"a count whose bins hold a NUL and a command", "spectrum:0040S" + bins, nul()},
        {"a count without its NUL", "SPECTRUM:0040S" + bins, {}},
    };
    for (const Case& c : cases) {
        const QByteArray stream = c.message + c.onWire + next + nul();
        const QList<QByteArray> expected{c.message, next};
        for (qsizetype at = 0; at <= stream.size(); ++at) {
            RigMessageFramer f;
            QList<QByteArray> got = f.feed(stream.left(at));
            got += f.feed(stream.mid(at));
            EXPECT_EQ(got, expected) << c.name << ", cut at " << at;
            EXPECT_EQ(f.pending(), 0) << c.name << ", cut at " << at;
        }
        RigMessageFramer f;
        QList<QByteArray> got;
        for (char b : stream) got += f.feed(QByteArray(1, b));
        EXPECT_EQ(got, expected) << c.name << ", byte by byte";
    }
}

TEST(RigFramer, GarbageWithoutEndIsDroppedAndTheStreamRecovers)
{
    RigMessageFramer f;
    const QByteArray junk(RigMessageFramer::kMaxPending + 10, 'z');
    EXPECT_TRUE(f.feed(junk).isEmpty());
    EXPECT_EQ(f.pending(), 0);
    EXPECT_EQ(f.feed(nul() + "freq:1" + nul()), QList<QByteArray>{"freq:1"});
}

// A message of two window commands around a run of filler: over the limit it
// is dropped whole, its tail included, wherever the stream is cut; at the
// limit it comes out whole. The next message always comes out.
TEST(RigFramer, OverLongMessageIsDroppedWholeWhereverTheStreamIsCut)
{
    // Also one that starts like a spectrum but has no bin count.
    for (const QByteArray& head : {QByteArray("openwindow:grid|"), QByteArray("spectrum:abcd|")}) {
        SCOPED_TRACE(head.toStdString());
        const QByteArray tail = "|openwindow:text";
        const auto message = [&](qsizetype length) {
            return head + QByteArray(length - head.size() - tail.size(), 'x') + tail;
        };
        const qsizetype limit = RigMessageFramer::kMaxPending;
        const QByteArray next = "freq:1" + nul();

        struct Case {
            const char* name;
            qsizetype length;  // of the message without its NUL
            bool taken;
        };
        const Case cases[] = {
            {"300,000 bytes", 300000, false},
            {"one byte over the limit", limit + 1, false},
            {"at the limit", limit, true},
            {"well under the limit", 1000, true},
        };
        for (const Case& c : cases) {
            const QByteArray m = message(c.length);
            const QByteArray stream = m + nul() + next;
            // Where the stream is cut: at each point it arrives in two reads.
            QList<qsizetype> cuts = {0, 1, 11, head.size(), c.length - tail.size(),
                                     c.length - 1, c.length, c.length + 1};
            for (qsizetype at : {limit - 1, limit, limit + 1, limit + 2})
                if (at < stream.size()) cuts.append(at);
            for (qsizetype at : cuts) {
                RigMessageFramer f;
                QList<QByteArray> got = f.feed(stream.left(at));
                got += f.feed(stream.mid(at));
                const QList<QByteArray> expected =
                    c.taken ? QList<QByteArray>{m, "freq:1"} : QList<QByteArray>{"freq:1"};
                EXPECT_EQ(got, expected) << c.name << ", cut at " << at;
                EXPECT_EQ(f.pending(), 0) << c.name << ", cut at " << at;
            }
            // In pieces of 4 KiB.
            RigMessageFramer f;
            QList<QByteArray> got;
            for (qsizetype at = 0; at < stream.size(); at += 4096) got += f.feed(stream.mid(at, 4096));
            EXPECT_EQ(got.size(), c.taken ? 2 : 1) << c.name << ", in pieces";
            EXPECT_EQ(got.last(), "freq:1") << c.name << ", in pieces";
        }
    }
}
