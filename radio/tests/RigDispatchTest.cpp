/*
 * Feeds receiver messages to GotSdrDxString, PassToWindows and NewRigPacket, with a FakeDirectory
 * standing in for the program's windows, and compares what that directory logged. GotSdrDxString
 * is checked for carrying out window commands, PassToWindows for handing the message to the
 * windows that follow the receiver, and NewRigPacket for doing both in that order. The log holds
 * shows, closes and deliveries as text in call order, so an extra, lost or swapped call fails a
 * test. Each test or table row starts with a fresh directory.
 */
#include "peers/FakeWindows.h"
#include "radio/core/RigDispatch.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace qm::rig;
using rigtest::FakeDirectory;

namespace {

// The NUL is appended as a QChar because a QString made from a C string literal stops at the first
// NUL.
QString withNul(const QString& s) { return s + QChar(0); }

} // namespace

TEST(RemoteWindows, TableHoldsTwentyNamesAndNineteenCloseEntries)
{
    EXPECT_EQ(remoteWindows().size(), 20u);
    int closable = 0;
    for (const auto& w : remoteWindows()) closable += w.closable;
    EXPECT_EQ(closable, 19);  // every name but "current"
}

TEST(RemoteWindows, OpenWindowShowsAppliesKindAndBringsFront)
{
    struct Case { QString msg; std::vector<QString> log; };
    // An empty log means the message touched no window. Names are matched in any case, but the
    // class names in the log are compared letter for letter, EIBIWIndow included. In the last row
    // the count is 0000 and X is the byte after it; the command text behind them must not run.
    const std::vector<Case> cases = {
        {withNul("openwindow:grid"), {"show GridWindow kind 0", "front"}},
        {withNul("OPENWINDOW:GRID"), {"show GridWindow kind 0", "front"}},
        {"openwindow:grid \r\n", {"show GridWindow kind 0", "front"}},
        {"openwindow:grid:more text", {"show GridWindow kind 0", "front"}},
        {"openwindow:eibi", {"show EIBIWIndow kind 15", "front"}},
        {"openwindow:fmstations", {"show FMStationsWindow kind 33", "front"}},
        {"openwindow:current", {"show CurrentWindow kind 6", "front"}},
        {"openwindow: grid", {}},          // a leading blank stays part of the name
        {" openwindow:grid", {}},          // so does one before the key
        {"openwindow:nosuch", {}},
        {"openwindow:mufcalc", {}},        // a window class that cannot be made
        {"", {}},
        {"|", {}},
        {"openwindow:", {}},
        {"spectrum:0000Xopenwindow:grid", {}},
    };
    for (const Case& c : cases) {
        FakeDirectory d;
        GotSdrDxString(c.msg, d);
        EXPECT_EQ(d.log, c.log) << c.msg.toStdString();
    }
}

TEST(RemoteWindows, AnOpenWindowIsShownAgainNotDoubled)
{
    FakeDirectory d;
    d.add("GridWindow");
    GotSdrDxString("openwindow:grid", d);
    // The log reads the same for a new window and one shown again, so only the class list proves
    // that no second GridWindow was made.
    EXPECT_EQ(d.classes(), QStringList{"GridWindow"});
    EXPECT_EQ(d.log, (std::vector<QString>{"show GridWindow kind 0", "front"}));
}

TEST(RemoteWindows, CloseWindowClosesOnlyTheNamedWindow)
{
    FakeDirectory d;
    d.add("GridWindow");
    d.add("NDBWindow");
    d.add("GraylineWindow");
    GotSdrDxString("closewindow:grid", d);
    EXPECT_EQ(d.classes(), (QStringList{"NDBWindow", "GraylineWindow"}));
    GotSdrDxString("CloseWindow:NDB", d);
    EXPECT_EQ(d.classes(), QStringList{"GraylineWindow"});
    // No CurrentWindow is open here; this and the unknown name must leave the remaining window
    // alone.
    GotSdrDxString("closewindow:current", d);
    GotSdrDxString("closewindow:nosuch", d);
    EXPECT_EQ(d.classes(), QStringList{"GraylineWindow"});
}

TEST(RemoteWindows, ClosesEveryWindowOfTheClassEvenWhenNeighbours)
{
    FakeDirectory d;
    d.add("TextWindow");
    d.add("AlertWindow");
    d.add("GridWindow");
    d.add("TextWindow");
    // Closing grid leaves Text, Alert, Text. The text item must then take both the first and the
    // last of these, and alert the one left over.
    GotSdrDxString("closewindow:grid|closewindow:text|closewindow:alert", d);
    EXPECT_TRUE(d.windows.empty());
}

TEST(RemoteWindows, ItemsAreHandledOnceInOrder)
{
    FakeDirectory d;
    // The close item must find the window that the item before it opened. Handled in another
    // order, GridWindow could still be open at the end.
    GotSdrDxString("openwindow:grid|closewindow:grid|openwindow:text", d);
    EXPECT_EQ(d.log, (std::vector<QString>{"show GridWindow kind 0", "front", "close GridWindow",
                                           "show TextWindow kind 5", "front"}));
    EXPECT_EQ(d.classes(), QStringList{"TextWindow"});
}

TEST(WindowFanOut, ReachesTheSixFollowerClassesInListOrder)
{
    FakeDirectory d;
    d.add("EIBIWIndow");
    d.add("GridWindow");           // not a follower
    d.add("TVStationsWindow");     // has a handler of the same name, but does not follow
    d.add("GraylineWindow");
    d.add("WindowFccTis");
    d.add("AMStationsWindow");
    d.add("FMStationsWindow");
    d.add("NDBWindow");
    // Followers get the message unsplit, with its '|' and both items, and pick out what concerns
    // them.
    PassToWindows("freq:7100000|reloadsked:1", d);
    EXPECT_EQ(d.log, (std::vector<QString>{
                         "EIBIWIndow <- freq:7100000|reloadsked:1", "GraylineWindow <- freq:7100000|reloadsked:1",
                         "WindowFccTis <- freq:7100000|reloadsked:1", "AMStationsWindow <- freq:7100000|reloadsked:1",
                         "FMStationsWindow <- freq:7100000|reloadsked:1", "NDBWindow <- freq:7100000|reloadsked:1"}));

    FakeDirectory empty;
    PassToWindows("freq:1", empty);
    EXPECT_TRUE(empty.log.empty());
}

TEST(WindowFanOut, WindowCommandsComeFirstAndTheShownWindowGetsTheMessage)
{
    FakeDirectory d;
    d.add("GridWindow");
    d.add("NDBWindow");
    // The close item stands after freq, yet NDBWindow gets no message, because every command runs
    // before the fan-out. EIBIWIndow, opened by the same message, does get it, trailing NUL
    // included.
    const QString msg = withNul("openwindow:eibi|freq:7100000|closewindow:ndb");
    NewRigPacket(msg, d);
    EXPECT_EQ(d.log, (std::vector<QString>{"show EIBIWIndow kind 15", "front", "close NDBWindow",
                                           "EIBIWIndow <- " + msg}));
}

TEST(WindowFanOut, SpectrumSkipsWindowCommandsButStillReachesTheWindows)
{
    FakeDirectory d;
    d.add("GraylineWindow");
    d.add("CbScannerWindow");
    // Count 0003, one byte of value 7, then the three bins 00 ff 10. The NUL among the bins must
    // not end the message.
    const QString msg = QStringLiteral("spectrum:0003") + QChar(7) + QChar(0) + QChar(0xff) + QChar(0x10)
                        + QStringLiteral("|openwindow:grid");
    NewRigPacket(msg, d);
    // Stops the test on a wrong size, since the next lines index the log.
    ASSERT_EQ(d.log.size(), 2u);
    // The data begins with the three bins and runs on to the end of the message: 7c6f70 is "|op",
    // the start of the trailing text. CbScannerWindow was added second but is logged first, so
    // spectrum windows are served before followers.
    EXPECT_EQ(d.log[0], "CbScannerWindow spectrum 3 7 00ff107c6f70656e77696e646f773a67726964");
    EXPECT_EQ(d.log[1], "GraylineWindow <- " + msg);
}

// A message that starts like a spectrum but has no four digits of count is
// text: no spectrum for the spectrum windows, no window command, and the
// followers still get it.
TEST(WindowFanOut, SpectrumWithoutACountIsNoSpectrum)
{
    // Each count is four characters long, so length alone cannot rule it out. QString's number
    // conversion would take " 12 " and "+012" as 12, so the digits themselves have to be checked.
    for (const char* count : {" 12 ", "+012", "12ab", "abcd", "1.5e"}) {
        FakeDirectory d;
        d.add("CbScannerWindow");
        d.add("GraylineWindow");
        // After the X come 16 + 20 = 36 characters, enough for 12 bins, so the message cannot be
        // turned down merely for being too short.
        const QString msg = QStringLiteral("spectrum:") + QLatin1String(count) + QStringLiteral("X|openwindow:grid")
                            + QString(20, QLatin1Char('b'));
        NewRigPacket(msg, d);
        EXPECT_EQ(d.log, std::vector<QString>{"GraylineWindow <- " + msg}) << count;
    }
}

// What the first follower's code does while it takes the message: the
// followers open when the message came each get it once, in the order they
// stood, whatever that code does to the list.
TEST(WindowFanOut, EachFollowerGetsTheMessageOnceWhateverTheWalkDoesToTheList)
{
    struct Case {
        const char* what;
        std::function<void(FakeDirectory&)> act;
        std::vector<QString> log;
    };
    const std::vector<QString> eachOnce{"GraylineWindow <- freq:1", "AMStationsWindow <- freq:1",
                                        "NDBWindow <- freq:1"};
    // In the last row the closed AMStationsWindow gets nothing, and neither does EIBIWIndow: it is
    // a follower class but was not open when the message came.
    const std::vector<Case> cases = {
        {"a box comes up in front", [](FakeDirectory& d) { d.addInFront("QMessageBox"); }, eachOnce},
        {"a later follower is activated", [](FakeDirectory& d) { d.bringToFrontOf("NDBWindow"); }, eachOnce},
        {"it closes the next follower and opens another",
         [](FakeDirectory& d) {
             d.closeWindowAt(d.find("AMStationsWindow"));
             d.add("EIBIWIndow");
         },
         {"GraylineWindow <- freq:1", "close AMStationsWindow", "NDBWindow <- freq:1"}},
    };
    for (const Case& c : cases) {
        FakeDirectory d;
        auto* first = d.add("GraylineWindow");
        d.add("AMStationsWindow");
        d.add("GridWindow");   // not a follower
        d.add("NDBWindow");
        bool acted = false;
        first->onMessage = [&](const QString&) {
            // Acts on the first delivery only. If the walk came back to this window, the log would
            // show a second line for it instead of the list being changed again.
            if (!std::exchange(acted, true))
                c.act(d);
        };
        PassToWindows("freq:1", d);
        EXPECT_EQ(d.log, c.log) << c.what;
    }
}
