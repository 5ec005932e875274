// The DX cluster windows as a user drives them: a terminal against a node
// stand-in on 127.0.0.1 (what it shows, keys, failures, two at once) and
// the server chooser with a fixture list (rows, Add, OK, restore, restart).
#include "cluster/ui/ClusterWindows.h"
#include "cluster/ui/DXClusterSelectWindow.h"
#include "cluster/ui/DxClusterWindow.h"

#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/core/Paths.h"
#include "tests/kit/TcpPeer.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qm::test::TcpPeer;
using qm::test::waitFor;

namespace {

// Expected texts add this at the end because the area keeps it after the last appended text; an
// area that never got any text has none.
const QString M(QChar(0x0085));   // the terminal's end marker

// Each test runs against a reset application, two temporary folders of its own and a FakePlatform
// that collects message boxes. The helpers open windows through the application, by class name,
// and feed them bytes from a TcpPeer or key events sent straight to a widget.
class ClusterWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        // The folders are set before a window opens, because the chooser reads the server list and
        // the preferences while it opens.
        qm::Paths::setTestRoot(root.path());
        qm::Paths::setTestResources(resources.path());
        qm::cluster::forgetClusterListForTest();
        registerClusterWindows();
        // Another window stays open, so closing the dialog never quits.
        (new QmWindow(QStringLiteral("Backdrop"), -1, QString()))->show();
    }
    // Runs before the fixture's members are destroyed, so the paths are let go while the temporary
    // folders still exist.
    void TearDown() override
    {
        app->resetForTest();
        qm::cluster::forgetClusterListForTest();
        qm::Paths::setTestResources({});
        qm::Paths::setTestRoot({});
    }

    // Call this before chooser(): the rows are filled once, at opening. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    void useFixtureList()
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_CLUSTER_TEST_DATA "/cluster.txt"),
                                resources.filePath(QStringLiteral("cluster.txt"))));
    }

    // A terminal on the node, logged in once the node's greeting is shown.
    DxClusterWindow* terminal(TcpPeer& node, const QString& name = QStringLiteral("Test"))
    {
        auto* w = qobject_cast<DxClusterWindow*>(app->newWindow(QStringLiteral("DxClusterWindow")));
        // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void;
        // the null return lets the caller stop the test.
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        // Connected after the window's own slots, which its constructor set up, and Qt calls slots
        // in the order of connection. So when events goes up, the text area has already changed.
        // Both connections must stand before init, or the greeting could go uncounted.
        QObject::connect(&w->session(), &qm::cluster::ClusterSession::textArrived, w, [this] { ++events; });
        QObject::connect(&w->session(), &qm::cluster::ClusterSession::eraseLast, w, [this] { ++events; });
        w->init(QStringLiteral("127.0.0.1"), node.port(), QStringLiteral("K1ABC"), name);
        return w;
    }
    // Sends one chunk and waits until the terminal has handled it.
    void chunk(TcpPeer& node, const QByteArray& bytes)
    {
        // Taken before the send, so an event from this chunk cannot be missed. The bytes must
        // raise at least one event, or the wait fails; a chunk the terminal swallows in full is
        // expected to raise one too.
        const int before = events;
        node.send(bytes);
        ASSERT_TRUE(waitFor([&] { return events > before; })) << bytes.toStdString();
    }
    // sendEvent delivers at once and runs the event filters first, so the window's key handling is
    // reached without the widget having the real keyboard focus.
    static void key(QWidget* w, int k, const QString& text = QString())
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &e);
    }
    static void type(QWidget* w, const QString& text)
    {
        // The window looks at the key code only for Return, Enter, Backspace and Tab, and
        // otherwise takes the text. A letter gets its own code, 'd' being Key_A + 3; other
        // characters may share Key_Space, as their text still tells them apart.
        for (const QChar c : text)
            key(w, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, QString(c));
    }

    // Opening fills the rows and fields from the list and the preferences, so a test sets those up
    // before calling this.
    DXClusterSelectWindow* chooser()
    {
        return qobject_cast<DXClusterSelectWindow*>(app->showWindow(QStringLiteral("DXClusterSelectWindow")));
    }
    static QStringList rowTexts(DXClusterSelectWindow* w)
    {
        QStringList texts;
        for (int i = 0; i < w->ClusterPopupMenu->count(); ++i)
            texts << w->ClusterPopupMenu->itemText(i);
        return texts;
    }
    // Closed terminals that still exist are hidden and left out. Qt promises no order for
    // topLevelWidgets, so with two terminals a caller must not rely on positions.
    static QList<DxClusterWindow*> terminals()
    {
        QList<DxClusterWindow*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<DxClusterWindow*>(w); t && t->isVisible())
                list << t;
        return list;
    }

    QTemporaryDir root;
    QTemporaryDir resources;
    qm::FakePlatform platform;
    ::App* app = nullptr;
    // Counts texts and erases of all terminals in the test together, so a wait on it tells that
    // something was handled but not by which terminal.
    int events = 0;
};

// One session goes through the erase rules in turn, each step starting from the text the one
// before left. After a lone erase the session drops up to two characters from the front of the
// next chunk, since a node follows its BS with a blank and another BS.
TEST_F(ClusterWindows, TerminalShowsWhatTheNodeSendsWithItsErases)
{
    TcpPeer node;
    node.greeting = "Hello K1ABC";
    DxClusterWindow* w = terminal(node, QStringLiteral("GB7DJK"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("GB7DJK Cluster "));
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    QPlainTextEdit* area = w->TextAreaCluster;
    EXPECT_EQ(area->toPlainText(), "Hello K1ABC" + M);

    chunk(node, "\b");   // a lone BS takes the last character, appends nothing
    EXPECT_EQ(area->toPlainText(), "Hello K1AB" + M);
    // The first two characters go and XYZ stays, so "Hello K1AB" becomes "Hello K1ABXYZ".
    chunk(node, " \bXYZ");   // the node's blank and BS are swallowed
    EXPECT_EQ(area->toPlainText(), "Hello K1ABXYZ" + M);
    // Takes the Z, which leaves "Hello K1ABXY"; the "ok" that follows is exactly the two
    // characters dropped.
    chunk(node, "\x7f");   // a lone DEL likewise
    chunk(node, "ok");     // two characters after an erase show nothing
    EXPECT_EQ(area->toPlainText(), "Hello K1ABXY" + M);
    chunk(node, "\b");
    chunk(node, "!");      // nor does one
    EXPECT_EQ(area->toPlainText(), "Hello K1ABX" + M);
    // Shown whole, this also proves that the single "!" used up the pending swallow: had it still
    // been pending, the first two characters would be missing here.
    chunk(node, "\b \b");   // together: appended as they are
    EXPECT_EQ(area->toPlainText(), "Hello K1ABX\b \b" + M);
    // The first chunk ends with two of the three UTF-8 bytes of the euro sign and the next brings
    // the third. Decoding each read by itself would show replacement characters instead.
    chunk(node, "\r\nDX de W1AW: \xE2\x82");   // a character split over two reads
    chunk(node, "\xAC\r\n");
    EXPECT_EQ(area->toPlainText(), QStringLiteral("Hello K1ABX\b \b\nDX de W1AW: €\n") + M);
    // The text can be on screen before the login has reached the node, so wait for its line end
    // before comparing. The equality then shows that the login went out once, although many chunks
    // arrived.
    EXPECT_TRUE(waitFor([&] { return node.received().endsWith('\n'); }));
    EXPECT_EQ(node.received(), QByteArray("K1ABC\n"));
}

TEST_F(ClusterWindows, EraseAfterALineBreakTakesWhatTheNodeSent)
{
    // The area keeps CR LF as one break, also when the pair comes in two
    // chunks: erasing its LF leaves the CR, which still ends the line; a
    // lone LF or CR goes with its erase.
    struct Case {
        const char* name;
        std::vector<QByteArray> chunks;   // "\b" alone is an erase
        QString shown;
    };
    // In the second case the first "\b" takes the LF, "\b\b" is swallowed whole, the next "\b"
    // takes the CR and so the break, and of " \bok" only "ok" is left: "cqok". In the first case
    // the CR stays, and " ok" starts a new line.
    const Case cases[] = {
        {"LF of CR LF", {"DX de W1AW: cq\r\n", "\b", "\b\b ok"}, "DX de W1AW: cq\n ok"},
        {"LF then CR of CR LF", {"cq\r\n", "\b", "\b\b", "\b", " \bok"}, "cqok"},
        {"lone LF", {"cq\n", "\b", " \bok"}, "cqok"},
        {"lone CR", {"cq\r", "\b", " \bok"}, "cqok"},
        {"CR LF split between chunks", {"cq\r", "\nok"}, "cq\nok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpPeer node;
        // The first chunk travels as the greeting, and the loop below sends the rest from index 1.
        node.greeting = c.chunks.front();
        DxClusterWindow* w = terminal(node);
        ASSERT_TRUE(w);
        ASSERT_TRUE(waitFor([&] { return events > 0; }));
        for (size_t i = 1; i < c.chunks.size(); ++i) {
            // A lone erase is awaited by the session's swallow flag, not by the event counter. The
            // flag must be down before the send or the wait would pass at once, so the cases put a
            // swallowed chunk between two erases.
            if (c.chunks[i] == "\b") {
                node.send(c.chunks[i]);
                ASSERT_TRUE(waitFor([&] { return w->session().swallowNext(); }));
            } else {
                chunk(node, c.chunks[i]);
            }
        }
        EXPECT_EQ(w->TextAreaCluster->toPlainText(), c.shown + M);
        w->close();
        // The wait for the next case's greeting tests events > 0 and would pass too early on an
        // old count.
        events = 0;
    }
}

TEST_F(ClusterWindows, EraseOnAnEmptyAreaChangesNothing)
{
    TcpPeer node;
    node.greeting = "\b";
    DxClusterWindow* w = terminal(node);
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    // Not even the end marker is there, because nothing has been appended yet.
    EXPECT_EQ(w->TextAreaCluster->toPlainText(), QString());
    // The erase counts although it had nothing to take, so the node's blank and BS after it would
    // still be swallowed.
    EXPECT_TRUE(w->session().swallowNext());
    // the login goes out on the first data; it may still be on its way
    EXPECT_TRUE(waitFor([&] { return node.received().endsWith('\n'); }));
    EXPECT_EQ(node.received(), QByteArray("K1ABC\n"));
}

TEST_F(ClusterWindows, InputLineSendsLinesAndIsEditedOnlyAtItsEnd)
{
    TcpPeer node;
    node.greeting = "login: ";
    DxClusterWindow* w = terminal(node);
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    QLineEdit* input = w->EditFieldInput;

    // Runs first, while the line is still empty, to show that there is nothing to take off and
    // nothing goes wrong.
    key(input, Qt::Key_Backspace);   // on an empty line: nothing
    EXPECT_EQ(input->text(), QString());
    type(input, QStringLiteral("sh dx"));
    // A plain line edit would replace the selected "sh" and give "x dx". The window rebuilds the
    // line with the new character at its end instead, which gives "sh dxx".
    input->setCursorPosition(0);
    input->setSelection(0, 2);
    type(input, QStringLiteral("x"));   // lands at the end all the same
    EXPECT_EQ(input->text(), QStringLiteral("sh dxx"));
    EXPECT_FALSE(input->hasSelectedText());
    key(input, Qt::Key_Backspace);
    // The key has no text, so the line stays the same, but the cursor is put back to the end,
    // position 5 of "sh dx".
    key(input, Qt::Key_Left);   // types no character
    EXPECT_EQ(input->text(), QStringLiteral("sh dx"));
    EXPECT_EQ(input->cursorPosition(), 5);
    key(input, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(input->text(), QString());
    key(input, Qt::Key_Enter, QStringLiteral("\r"));   // empty: a lone LF

    type(w->TextAreaCluster, QStringLiteral("bye"));   // keys in the output area go to the input line
    EXPECT_EQ(input->text(), QStringLiteral("bye"));
    EXPECT_EQ(w->TextAreaCluster->toPlainText(), "login: " + M);
    w->PushButton1->click();
    EXPECT_EQ(input->text(), QString());
    ASSERT_TRUE(waitFor([&] { return node.received().endsWith("bye\n"); }));
    // In order: the login, the line sent with Return, the empty line sent with Enter, and the line
    // sent with the button.
    EXPECT_EQ(node.received(), QByteArray("K1ABC\nsh dx\n\nbye\n"));

    // Clicking into the output area hands the focus to the input line.
    w->activateWindow();
    // Focus starts on the button, so finding it on the input line afterwards can only come from
    // the event sent below. focusWidget answers for this window even when the system has not made
    // it the active one.
    w->PushButton1->setFocus();
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w->TextAreaCluster, &in);
    EXPECT_EQ(w->focusWidget(), input);
}

// Only the first node greets, so one terminal has data while the other is merely open. This shows
// that text, login and the swallow flag belong to each session.
TEST_F(ClusterWindows, TwoTerminalsKeepTheirOwnTextAndLogin)
{
    TcpPeer first;
    TcpPeer second;
    first.greeting = "one";
    DxClusterWindow* a = terminal(first, QStringLiteral("A"));
    DxClusterWindow* b = terminal(second, QStringLiteral("B"));
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    // The first session has moved on with its greeting, while the second has had no data and still
    // stands at 0.
    EXPECT_EQ(a->session().parseState(), 6);
    EXPECT_EQ(b->session().parseState(), 0);
    // The login waits for the node's first data, and this node has sent none until the chunk
    // below.
    EXPECT_TRUE(second.received().isEmpty());
    chunk(second, "two");
    chunk(first, "\b");
    EXPECT_EQ(a->TextAreaCluster->toPlainText(), "on" + M);
    EXPECT_EQ(b->TextAreaCluster->toPlainText(), "two" + M);
    // The erase came from the first node alone, so only that session is waiting to swallow.
    EXPECT_TRUE(a->session().swallowNext());
    EXPECT_FALSE(b->session().swallowNext());
    EXPECT_TRUE(waitFor([&] { return second.received().endsWith('\n'); }));
    EXPECT_EQ(second.received(), QByteArray("K1ABC\n"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("A Cluster "));
    EXPECT_EQ(b->windowTitle(), QStringLiteral("B Cluster "));
}

TEST_F(ClusterWindows, LostConnectionIsShownAndTypingStops)
{
    TcpPeer node;
    node.greeting = "Goodbye";
    DxClusterWindow* w = terminal(node);
    ASSERT_TRUE(waitFor([&] { return events == 1; }));
    // The login has to reach the node before the connection is closed, or the comparison at the
    // end could find it missing.
    ASSERT_TRUE(waitFor([&] { return node.received().endsWith('\n'); }));
    node.closeAfterSent();
    // The window writes its closing line and then disables the field and the button, all in one
    // call. Once the field is seen disabled, the text and the button can be checked without
    // another wait.
    ASSERT_TRUE(waitFor([&] { return !w->EditFieldInput->isEnabled(); }));
    EXPECT_FALSE(w->PushButton1->isEnabled());
    const QString shown = w->TextAreaCluster->toPlainText();
    // "Goodbye" came without a line end, so the notice has to bring its own break to start on a
    // new line.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Goodbye\n*** "))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("\n" + M));
    // Keys typed after the end land nowhere, wherever the focus is.
    type(w->EditFieldInput, QStringLiteral("late"));
    type(w->TextAreaCluster, QStringLiteral("late"));
    key(w->TextAreaCluster, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w->EditFieldInput->text(), QString());
    EXPECT_EQ(node.received(), QByteArray("K1ABC\n"));

    // Now a connection that never comes about. The area is still empty, so the notice starts at
    // once, without a break before it.
    qm::test::ClosedPort closed;
    auto* refused = qobject_cast<DxClusterWindow*>(app->newWindow(QStringLiteral("DxClusterWindow")));
    refused->init(QStringLiteral("127.0.0.1"), closed.port(), QStringLiteral("K1ABC"), QStringLiteral("X"));
    ASSERT_TRUE(waitFor([&] { return !refused->EditFieldInput->isEnabled(); }));
    EXPECT_TRUE(refused->TextAreaCluster->toPlainText().startsWith(QStringLiteral("*** ")));
    EXPECT_TRUE(refused->TextAreaCluster->toPlainText().contains(QStringLiteral("refused"), Qt::CaseInsensitive));
}

TEST_F(ClusterWindows, ChooserOffersTheListRows)
{
    useFixtureList();
    app->dispatchMenu(QStringLiteral("WindowsCluster"));
    auto* w = qobject_cast<DXClusterSelectWindow*>(app->existingWindow(QStringLiteral("DXClusterSelectWindow")));
    ASSERT_TRUE(w);
    app->dispatchMenu(QStringLiteral("WindowsCluster"));   // one instance
    EXPECT_EQ(app->existingWindow(QStringLiteral("DXClusterSelectWindow")), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Select DX Cluster"));
    EXPECT_EQ(rowTexts(w), QStringList({"A", "B", "CRLF", "Two", "Four", ""}));
    // Nothing was chosen before: the empty last server picks the empty row.
    EXPECT_EQ(w->ClusterPopupMenu->currentIndex(), 5);
    EXPECT_EQ(w->ClusterAddressEditField->text(), QString());
    // Opening fills the fields, but that does not count as typing, so there is nothing to add yet.
    EXPECT_FALSE(w->PushButtonAdd->isEnabled());

    struct Case {
        int row;
        const char* address;
        const char* port;
    };
    // Each row differs from the one selected before it, starting from row 5, because selecting the
    // current row again raises no change and "typed" would stay. Row 3 has no port, and the CR in
    // row 2 shows that the port is offered exactly as the list has it.
    const Case cases[] = {
        {1, "hostB", "8000"}, {3, "hostTwo", ""}, {4, "hostFour", "7400"}, {5, "", ""}, {2, "hostCR", "7350\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Typing turns Add on, so finding it off again below is the work of the row change.
        w->ClusterPortEditField->setText(QStringLiteral("typed"));
        EXPECT_TRUE(w->PushButtonAdd->isEnabled());
        w->ClusterPopupMenu->setCurrentIndex(c.row);
        EXPECT_EQ(w->ClusterAddressEditField->text(), QString::fromLatin1(c.address));
        EXPECT_EQ(w->ClusterPortEditField->text(), QString::fromLatin1(c.port));
        EXPECT_FALSE(w->PushButtonAdd->isEnabled());
    }
}

// The resources folder has no list here, so the rows are the user's servers alone, in the order
// they were added. The same address added twice gives two rows.
TEST_F(ClusterWindows, ChooserWithoutAListOffersTheUsersServersAndRestoresTheLast)
{
    qm::cluster::addUserServer(*app, QStringLiteral("dx.one"), QStringLiteral("23"));
    qm::cluster::addUserServer(*app, QStringLiteral("dx.two"), QStringLiteral("7300"));
    qm::cluster::addUserServer(*app, QStringLiteral("dx.one"), QStringLiteral("8000"));
    app->prefsLastClusterServer = QStringLiteral("dx.one");
    DXClusterSelectWindow* w = chooser();
    EXPECT_EQ(rowTexts(w), QStringList({"dx.one", "dx.two", "dx.one"}));
    EXPECT_EQ(w->ClusterPopupMenu->currentIndex(), 2);   // the later of the two
    EXPECT_EQ(w->ClusterPortEditField->text(), QStringLiteral("8000"));
    EXPECT_FALSE(w->PushButtonAdd->isEnabled());
}

TEST_F(ClusterWindows, AddKeepsTheServerAcrossOpeningsAndARestart)
{
    useFixtureList();
    DXClusterSelectWindow* w = chooser();
    w->ClusterAddressEditField->setText(QStringLiteral("hostC"));
    w->ClusterPortEditField->setText(QStringLiteral("7373"));
    ASSERT_TRUE(w->PushButtonAdd->isEnabled());
    w->PushButtonAdd->click();
    EXPECT_EQ(rowTexts(w).last(), QStringLiteral("hostC"));
    // The fixture list fills rows 0 to 5, the empty row included, so the added server lands on row
    // 6.
    EXPECT_EQ(w->ClusterPopupMenu->currentIndex(), 6);
    EXPECT_FALSE(w->PushButtonAdd->isEnabled());
    EXPECT_EQ(app->numExtraClusterServers, 1);
    w->CancelButton->click();   // added all the same

    w = chooser();
    EXPECT_EQ(rowTexts(w), QStringList({"A", "B", "CRLF", "Two", "Four", "", "hostC"}));
    // Row 6 stays selected while its address and port are typed over. What is remembered as the
    // last server is the text of the row, "hostC", not the address the terminal was sent to.
    w->ClusterPopupMenu->setCurrentIndex(6);
    qm::test::ClosedPort closed;
    w->ClusterAddressEditField->setText(QStringLiteral("127.0.0.1"));
    w->ClusterPortEditField->setText(QString::number(closed.port()));
    w->OKButon->click();
    EXPECT_EQ(app->prefsLastClusterServer, QStringLiteral("hostC"));

    // Writing, resetting and reading the preferences plays the restart. The reset also drops what
    // SetUp prepared, so the windows are registered and the backdrop opened again before the
    // chooser is used.
    ASSERT_TRUE(app->WritePrefs());
    app->resetForTest();
    registerClusterWindows();
    app->ReadPrefs();
    (new QmWindow(QStringLiteral("Backdrop"), -1, QString()))->show();
    EXPECT_EQ(app->numExtraClusterServers, 1);
    w = chooser();
    EXPECT_EQ(rowTexts(w).last(), QStringLiteral("hostC"));
    EXPECT_EQ(w->ClusterPopupMenu->currentIndex(), 6);
    EXPECT_EQ(w->ClusterAddressEditField->text(), QStringLiteral("hostC"));
    // The port is the one kept by Add, not the closed port typed over it later: OK does not change
    // a stored server.
    EXPECT_EQ(w->ClusterPortEditField->text(), QStringLiteral("7373"));
}

TEST_F(ClusterWindows, OkOpensATerminalWithWhatIsOnScreen)
{
    useFixtureList();
    app->callsign = QStringLiteral("K1ABC");
    app->prefsClusterInitialCommand = QStringLiteral("old command");
    DXClusterSelectWindow* w = chooser();
    EXPECT_EQ(w->CallsignEditField->text(), QStringLiteral("K1ABC"));
    EXPECT_EQ(w->TextFieldInitialCommand->text(), QStringLiteral("old command"));

    TcpPeer node;
    node.greeting = "Welcome\n";
    // Chosen before the address is typed over, because a row change refills both fields. The
    // terminal is later titled "B", after this row, though it connects to the address typed.
    w->ClusterPopupMenu->setCurrentIndex(1);
    w->ClusterAddressEditField->setText(QStringLiteral("127.0.0.1"));
    w->CallsignEditField->setText(QStringLiteral("N0CALL"));
    // Emptied so that "old command" must not reach the node; the exact comparison of the received
    // bytes below relies on it.
    w->TextFieldInitialCommand->setText(QString());

    // Letters are no port: refused, and the dialog stays.
    w->ClusterPortEditField->setText(QStringLiteral("abc"));
    w->OKButon->click();
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains(QStringLiteral("Port")));
    EXPECT_TRUE(terminals().isEmpty());
    EXPECT_TRUE(w->isVisible());

    // With port 7300 this would read "7300.9". The node gets the login only if the fraction is cut
    // off, since rounding would lead to port 7301.
    w->ClusterPortEditField->setText(QStringLiteral("%1.9").arg(node.port()));
    w->OKButon->click();
    ASSERT_EQ(terminals().size(), 1);
    DxClusterWindow* t = terminals()[0];
    EXPECT_EQ(t->windowTitle(), QStringLiteral("B Cluster "));
    ASSERT_TRUE(waitFor([&] { return !node.received().isEmpty(); }));
    EXPECT_EQ(node.received(), QByteArray("N0CALL\n"));
    // The callsign typed in the dialog serves this one terminal, and the application's own stays
    // as it was.
    EXPECT_EQ(app->callsign, QStringLiteral("K1ABC"));
    EXPECT_EQ(app->prefsLastClusterServer, QStringLiteral("B"));
    EXPECT_EQ(app->prefsClusterInitialCommand, QString());
    EXPECT_EQ(app->existingWindow(QStringLiteral("DXClusterSelectWindow")), nullptr);

    // With no row chosen: the terminal is named by the address as typed,
    // and the last server is empty.
    TcpPeer typed;
    w = chooser();
    // Set after opening, so it selects nothing. It only makes sure that the empty value found
    // later was written by OK.
    app->prefsLastClusterServer = QStringLiteral("gone");
    w->ClusterPopupMenu->setCurrentIndex(-1);
    w->ClusterAddressEditField->setText(QStringLiteral("127.0.0.1"));
    w->ClusterPortEditField->setText(QString::number(typed.port()));
    w->OKButon->click();
    EXPECT_EQ(app->prefsLastClusterServer, QString());
    const QList<DxClusterWindow*> both = terminals();
    ASSERT_EQ(both.size(), 2);
    // The list has no fixed order, so the new terminal is whichever of the two is not t.
    EXPECT_EQ((both[0] == t ? both[1] : both[0])->windowTitle(), QStringLiteral("127.0.0.1 Cluster "));
}

} // namespace
