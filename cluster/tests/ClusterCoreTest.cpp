// The DX cluster core: the server list as the chooser reads it, the user's
// servers, the typed port, the node's erase rule, and a connection to a
// node stand-in on 127.0.0.1 (login, initial command, UTF-8, failures).
#include "cluster/core/ClusterServers.h"
#include "cluster/core/ClusterSession.h"

#include "base/core/Paths.h"
#include "tests/kit/TcpPeer.h"
#include "tests/kit/TestServers.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm::cluster;
using qm::test::TcpPeer;
using qm::test::waitFor;

namespace {

// EXPECT instead of ASSERT, because a fatal assertion needs a function returning void. An
// unreadable file is recorded as a failure and the caller goes on with an empty text.
QString fixtureList()
{
    QFile f(QStringLiteral(QM_CLUSTER_TEST_DATA "/cluster.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

TEST(ClusterList, ParsesCharacterByCharacter)
{
    const std::vector<ClusterServer> rows = parseClusterList(fixtureList());
    struct Want {
        const char* name;
        const char* address;
        const char* port;
    };
    const Want want[] = {
        {"A", "hostA", "7300"},
        {"B", "hostB", "8000"},
        {"CRLF", "hostCR", "7350\r"},    // the CR stays in the last field
        {"Two", "hostTwo", ""},          // two fields: no port
        {"Four", "hostFour", "7400"},    // a fourth field is dropped
        {"", "", ""},                    // an empty line is an empty row
    };                                   // the last line has no LF: no row
    // Fatal, because the loop below runs over rows.size() and indexes want with it; a surplus row
    // would read past the array.
    ASSERT_EQ(rows.size(), std::size(want));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].name, QString::fromLatin1(want[i].name));
        EXPECT_EQ(rows[i].address, QString::fromLatin1(want[i].address));
        EXPECT_EQ(rows[i].port, QString::fromLatin1(want[i].port));
    }
    EXPECT_TRUE(parseClusterList(QString()).empty());
    EXPECT_EQ(parseClusterList(QStringLiteral("Köln,dx.example,23\n"))[0].name, QStringLiteral("Köln"));
}

// The cached text belongs to the process, not to the test, so the order matters: the resource
// folder is switched first, then the cache is dropped so that the next call reads from the new
// folder. Each later reset marks a point where the file is meant to be read again; between resets,
// changes on disk must not show.
TEST(ClusterList, ReadOncePerRunFromTheResources)
{
    QTemporaryDir dir;
    qm::Paths::setTestResources(dir.path());
    forgetClusterListForTest();
    EXPECT_TRUE(clusterListText().isEmpty());   // missing: empty, and not tried again
    ASSERT_TRUE(QFile::copy(QStringLiteral(QM_CLUSTER_TEST_DATA "/cluster.txt"), dir.filePath("cluster.txt")));
    // The file exists now, but the empty text of the failed read is already cached.
    EXPECT_TRUE(clusterListText().isEmpty());
    forgetClusterListForTest();
    EXPECT_EQ(clusterListText(), fixtureList());
    QFile::remove(dir.filePath("cluster.txt"));
    EXPECT_EQ(clusterListText(), fixtureList());   // kept for the run
    // Without this reset a later test would get the fixture's text from the cache, whatever folder
    // is set by then.
    forgetClusterListForTest();
    qm::Paths::setTestResources({});
}

TEST(ClusterList, TheShippedListReads)
{
    forgetClusterListForTest();
    for (const ClusterServer& s : parseClusterList(clusterListText())) {
        SCOPED_TRACE(s.name.toStdString());
        EXPECT_FALSE(s.name.isEmpty());
        EXPECT_FALSE(s.address.isEmpty());
        // value_or(0) makes a refused port fail like an empty one, for which typedPort returns 0;
        // a node needs a real port number to pass.
        EXPECT_TRUE(typedPort(s.port).value_or(0) > 0);
    }
}

TEST(ClusterRows, ListRowsThenUserServersOldestFirst)
{
    AppState s;
    addUserServer(s, QStringLiteral("hostC"), QStringLiteral("7373"));
    addUserServer(s, QStringLiteral("hostA"), QStringLiteral("23"));
    EXPECT_EQ(s.numExtraClusterServers, 2);

    ClusterRows rows;
    rows.fill(fixtureList(), s);
    // The fixture gives six rows, 0 to 5, counting the one for its empty line, so the two user
    // servers follow at 6 and 7.
    ASSERT_EQ(rows.numClusters(), 8);
    EXPECT_EQ(rows.row(6).text, QStringLiteral("hostC"));
    EXPECT_EQ(rows.row(6).port, QStringLiteral("7373"));
    EXPECT_EQ(rows.row(7).address, QStringLiteral("hostA"));
    EXPECT_EQ(rows.lastRowWithText(QStringLiteral("B")), 1);
    EXPECT_EQ(rows.lastRowWithText(QString()), 5);          // the empty line's row
    EXPECT_EQ(rows.lastRowWithText(QStringLiteral("Last")), -1);

    // Two rows with one text: the later one.
    addUserServer(s, QStringLiteral("hostC"), QStringLiteral("7374"));
    // fill() clears the rows first, so the eight from before are gone and the three user servers
    // now start at index 0; "hostC" stands at 0 and 2.
    rows.fill(QString(), s);   // no list: only the user's servers
    ASSERT_EQ(rows.numClusters(), 3);
    EXPECT_EQ(rows.lastRowWithText(QStringLiteral("hostC")), 2);

    // A count beyond what the tables hold reads only what they hold.
    s.numExtraClusterServers = 99;
    // The clamp takes the smaller of the count and the table sizes, here min(99, 3) = 3, so no
    // index past the tables is read.
    rows.fill(QString(), s);
    EXPECT_EQ(rows.numClusters(), 3);
}

TEST(ClusterRows, TablesGrowPastAThousandRows)
{
    QString list;
    // The first arg() replaces both %1 markers and the second fills %2, so i = 0 gives
    // "N0,host0,7000".
    for (int i = 0; i < 1500; ++i)
        list += QStringLiteral("N%1,host%1,%2\n").arg(i).arg(7000 + i);
    AppState s;
    for (int i = 0; i < 600; ++i)
        addUserServer(s, QStringLiteral("user%1").arg(i), QStringLiteral("23"));
    ClusterRows rows;
    rows.fill(list, s);
    // 1500 nodes and 600 user servers. The last node is row 1499 with port 7000 + 1499 = 8499, and
    // the last user server, user599, is row 2099.
    ASSERT_EQ(rows.numClusters(), 2100);
    EXPECT_EQ(rows.row(1499).port, QStringLiteral("8499"));
    EXPECT_EQ(rows.row(2099).text, QStringLiteral("user599"));
    EXPECT_EQ(rows.append(QStringLiteral("hostC"), QStringLiteral("7373")), 2100);
    // ClusterRows::append() adds only a chooser row. The state's tables change through
    // addUserServer(), so they still hold 600.
    EXPECT_EQ(s.extraClusterServers.size(), 600u);
}

TEST(ClusterPort, TypedPortTakesTheWholeNumberInFront)
{
    struct Case {
        const char* text;
        int port;   // -1: refused
    };
    const Case cases[] = {
        {"7300", 7300}, {"7300.9", 7300}, {"7300\r", 7300}, {"8000abc", 8000}, {" 23", 23},
        {"", 0},   // an empty port still opens the terminal, which reports the failure
        {"abc", -1}, {"-", -1}, {"0", -1}, {"65536", -1}, {"-23", -1}, {"65535", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString refusal;
        const std::optional<int> p = typedPort(QString::fromLatin1(c.text), &refusal);
        // -1 stands for a refusal, which keeps it apart from the 0 that an empty text gives.
        EXPECT_EQ(p.value_or(-1), c.port);
        // A message must appear exactly when the port is refused. On success typedPort() leaves
        // the string alone, so it stays empty and the prefix test is false. The prefix is common
        // to both messages, so the check does not tell "not a number" from "out of range".
        EXPECT_EQ(refusal.startsWith(QStringLiteral("Port: ")), c.port < 0) << refusal.toStdString();
    }
}

TEST(EraseRule, LoneEraseTakesOneCharacterAndTheNextTwo)
{
    struct Step {
        const char* chunk;
        bool erase;
        const char* append;
        bool swallowAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The two characters are dropped before the chunk is tested for a lone erase. After an erase,
    // "ab\b" therefore shrinks to "\b" and counts as a new erase, while a "\b" by itself shrinks
    // to nothing and does not. The literal "ab\x7f" "c" is split because a hex escape takes in
    // every hex digit that follows, and c is one.
    const Case cases[] = {
        {"lone BS then blank BS text", {{"\b", true, "", true}, {" \bXYZ", false, "XYZ", false}}},
        {"lone DEL", {{"\x7f", true, "", true}, {"ab", false, "", false}, {"cd", false, "cd", false}}},
        {"one character after an erase", {{"\b", true, "", true}, {"x", false, "", false}}},
        {"BS blank BS together", {{"\b \b", false, "\b \b", false}}},
        {"a lone BS right after an erase is swallowed", {{"\b", true, "", true}, {"\b", false, "", false}}},
        {"a chunk swallowed down to a lone BS", {{"\b", true, "", true}, {"ab\b", true, "", true}}},
        {"text with an erase inside", {{"ab\x7f" "c", false, "ab\x7f" "c", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Carried through the steps of one case, as a session carries it from chunk to chunk; each
        // case starts with no erase pending.
        bool swallow = false;
        for (const Step& s : c.steps) {
            const ChunkEffect e = applyEraseRule(QString::fromLatin1(s.chunk), swallow);
            EXPECT_EQ(e.erase, s.erase);
            EXPECT_EQ(e.append, QString::fromLatin1(s.append));
            EXPECT_EQ(swallow, s.swallowAfter);
        }
    }
    // Two characters, not two UTF-16 units: a character outside the BMP
    // goes whole.
    bool swallow = true;
    // The four bytes are one character held as a surrogate pair. Dropping two characters removes
    // the pair and the x, three UTF-16 units, and leaves "yz"; dropping two units would leave
    // "xyz".
    EXPECT_EQ(applyEraseRule(QString::fromUtf8("\xF0\x9F\x93\xBBxyz"), swallow).append, QStringLiteral("yz"));
}

// A terminal connection without a window: what it shows, what it sends.
struct Terminal {
    // The lambda keeps the pointer and reads the string at each call, so a test can change the
    // command after the login; the string must outlive the terminal. With no pointer the command
    // is empty and the session starts no timer.
    explicit Terminal(const QString* command = nullptr)
        : session([command] { return command ? *command : QString(); })
    {
        QObject::connect(&session, &ClusterSession::textArrived, [this](const QString& t) {
            shown += t;
            ++events;
            // Records the login state at the first text only. ParseNewText() runs before
            // showText(), so this should be 6; a 0 would mean that text was shown before the call
            // sign was written.
            if (firstShownState < 0)
                firstShownState = session.parseState();
        });
        // Counts erases along with texts, so events tells how many changes the output area would
        // have seen; the end of the connection is not counted.
        QObject::connect(&session, &ClusterSession::eraseLast, [this] { ++events; });
        QObject::connect(&session, &ClusterSession::connectionEnded, [this](const QString& r) { ended << r; });
    }
    // Declared first and so destroyed last, after the fields its lambdas write to. That works
    // because the destructor's close() sets ended_ before it aborts the socket, and end() then
    // returns without emitting connectionEnded.
    ClusterSession session;
    QString shown;
    int events = 0;
    int firstShownState = -1;
    QStringList ended;
};

TEST(ClusterSession, FirstDataLogsInOnceBeforeItIsShown)
{
    TcpPeer node;
    node.greeting = "Welcome to the test node\r\n";
    Terminal t;
    // Shortens the wait so that an initial command, if one were wrongly sent, would go out well
    // within the 200 ms for which events run below.
    t.session.setCommandDelayMs(50);
    t.session.init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral(" k1abc "));
    // Both conditions are needed: the text can be shown here before the node has read the login
    // line.
    ASSERT_TRUE(waitFor([&] { return t.events == 1 && !node.received().isEmpty(); }));
    EXPECT_EQ(node.received(), QByteArray(" k1abc \n"));   // unchanged, one LF
    EXPECT_EQ(t.firstShownState, 6);                       // sent before the text was shown
    EXPECT_EQ(t.shown, QStringLiteral("Welcome to the test node\r\n"));

    node.send("login: ");
    node.send("Please enter your call: ");
    ASSERT_TRUE(waitFor([&] { return t.events == 3; }));
    qm::test::runEventsFor(200);   // no initial command set: nothing follows
    EXPECT_EQ(node.received(), QByteArray(" k1abc \n"));
}

TEST(ClusterSession, EmptyCallSignSendsALoneLineFeed)
{
    TcpPeer node;
    // No line end is needed: the login reacts to the first data of whatever content.
    node.greeting = "login:";
    Terminal t;
    t.session.init(QStringLiteral("127.0.0.1"), node.port(), QString());
    ASSERT_TRUE(waitFor([&] { return !node.received().isEmpty(); }));
    EXPECT_EQ(node.received(), QByteArray("\n"));
}

TEST(ClusterSession, InitialCommandFollowsThreeSecondsLaterReadWhenItGoesOut)
{
    TcpPeer node;
    node.greeting = "DX cluster\n";
    QString command = QStringLiteral("set/page 0");
    Terminal t(&command);
    t.session.init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral("K1ABC"));
    ASSERT_TRUE(waitFor([&] { return node.arrivals().size() == 1; }));
    // The session asks for the command twice: at the login, where a non-empty answer starts the
    // timer, and when the timer fires, where the answer is what gets sent. The second line must
    // therefore carry this text.
    command = QStringLiteral("sh/dx 5 ä");   // changed after the login
    ASSERT_TRUE(waitFor([&] { return node.arrivals().size() == 2; }));
    // Time for a repeat to show itself; the timer is single-shot, so none may come.
    qm::test::runEventsFor(500);
    ASSERT_EQ(node.arrivals().size(), 2);   // exactly one more line
    EXPECT_EQ(node.arrivals()[0].bytes, QByteArray("K1ABC\n"));
    EXPECT_EQ(node.arrivals()[1].bytes, QStringLiteral("sh/dx 5 ä\n").toUtf8());
    const qint64 gap = node.arrivals()[1].ms - node.arrivals()[0].ms;
    // The default delay is 3000 ms. QTimer's default coarse type may be off by 5 per cent, 150 ms
    // here, so the lower bound leaves room for that.
    EXPECT_GE(gap, 2700);
    EXPECT_LE(gap, 6000);   // a loaded machine may fire the timer late, never early
}

TEST(ClusterSession, LinesGoOutAsUtf8WithOneLineFeed)
{
    TcpPeer node;
    node.greeting = ">";
    Terminal t;
    t.session.init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral("K1ABC"));
    ASSERT_TRUE(waitFor([&] { return t.events == 1; }));
    t.session.sendLine(QStringLiteral("talk DL1ABC grüße"));
    // An empty text still sends its LF. Right after the LF of the line before, it makes the "\n\n"
    // that the wait looks for.
    t.session.sendLine(QString());
    ASSERT_TRUE(waitFor([&] { return node.received().endsWith("\n\n"); }));
    // Compares the joined stream, since TCP does not keep the bounds of separate writes.
    EXPECT_EQ(node.received(), QStringLiteral("K1ABC\ntalk DL1ABC grüße\n\n").toUtf8());
}

TEST(ClusterSession, CharacterSplitOverTwoReadsArrivesWhole)
{
    TcpPeer node;
    node.greeting = "\xE2\x82";   // the first two bytes of the euro sign
    Terminal t;
    t.session.init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral("K1ABC"));
    // The decoder holds back the two bytes and returns an empty chunk. ParseNewText() runs before
    // the check for an empty chunk, so the call sign goes out although no text is emitted.
    ASSERT_TRUE(waitFor([&] { return !node.received().isEmpty(); }));   // the partial read still logs in
    EXPECT_EQ(t.events, 0);
    // 0xAC completes the euro sign (E2 82 AC), so the shown text begins with the whole character.
    node.send("\xAC 5");
    ASSERT_TRUE(waitFor([&] { return t.events == 1; }));
    EXPECT_EQ(t.shown, QStringLiteral("€ 5"));
}

TEST(ClusterSession, ClosedOrRefusedConnectionIsReported)
{
    {
        TcpPeer node;
        node.greeting = "bye";
        Terminal t;
        t.session.init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral("K1ABC"));
        // Waits until "bye" is shown, so that " now" is a later chunk that may still be unread
        // when the close is noticed; end() reads what is left before it reports.
        ASSERT_TRUE(waitFor([&] { return t.events == 1; }));
        node.send(" now");
        node.closeAfterSent();
        ASSERT_TRUE(waitFor([&] { return !t.ended.isEmpty(); }));
        EXPECT_EQ(t.shown, QStringLiteral("bye now"));
        // A close by the node can raise both errorOccurred and disconnected, and each calls end();
        // ended_ lets only the first one report.
        EXPECT_EQ(t.ended.size(), 1);
        EXPECT_FALSE(t.ended[0].isEmpty());
        EXPECT_TRUE(t.session.ended());
        t.session.sendLine(QStringLiteral("lost"));   // goes nowhere, harms nothing
    }
    {
        qm::test::ClosedPort closed;
        Terminal t;
        t.session.init(QStringLiteral("127.0.0.1"), closed.port(), QStringLiteral("K1ABC"));
        ASSERT_TRUE(waitFor([&] { return !t.ended.isEmpty(); }));
        // The reason is the socket's own errorString(), so the test looks for one word in any case
        // instead of the full wording.
        EXPECT_TRUE(t.ended[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << t.ended[0].toStdString();
    }
}

} // namespace
