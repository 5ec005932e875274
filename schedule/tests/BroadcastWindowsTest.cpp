// The lookup window, the reminders window and the reminder dialog as the
// user meets them, over a small schedule. Stand-ins take the grayline and
// log-editor calls; a UDP peer plays the SDR program.
#include "ScheduleTestFiles.h"
#include "StandInWindow.h"
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/ui/TimedNoticeWindow.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "schedule/ui/EIBIWIndow.h"
#include "schedule/ui/NewReminderWindow.h"
#include "schedule/ui/OtherBroadcastsWindow.h"
#include "schedule/ui/RemindersWindow.h"
#include "schedule/ui/ScheduleListModel.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qm;
using skedtest::StandIn;

namespace {

class BroadcastWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<test::TestRoot>();
        root->writeServices({{"schedule-server", "http://127.0.0.1:9"}});
        installScheduleResources(res.path(), QStringLiteral("lookup-sked.csv"));
        setUtc(10, 30, 30);
        app->noUpdateCheck = true;
        registerScheduleWindows();
        for (const char* cls : {"GraylineWindow", "LogDetailsWindow"})
            standIn(cls);
        StandIn::calls.clear();
    }
    void TearDown() override
    {
        app->resetForTest();
        flush();
        Clock::setForTest({});
        Paths::setTestResources({});
        sked::forgetShippedScheduleForTest();
        sked::forgetCodeFilesForTest();
        root.reset();
    }
    void standIn(const char* cls)
    {
        app->registerWindowClass(QString::fromLatin1(cls), [cls] {
            auto* w = new StandIn(QString::fromLatin1(cls));
            return w;
        });
    }
    static void setUtc(int h, int m, int s)
    {
        Clock::setForTest([=] { return QDateTime(QDate(2026, 3, 1), QTime(h, m, s), Qt::UTC); });
    }
    static void flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void closeWindow(QWidget* w)
    {
        w->close();
        flush();
    }
    // Turns the event loop until the schedule window, opened by another
    // window to read from, has read its schedule.
    static bool scheduleRead()
    {
        return test::waitFor([] {
            auto* w = dynamic_cast<EIBIWIndow*>(qm::App()->existingWindow(QStringLiteral("EIBIWIndow")));
            return w && !w->scheduleLoading();
        });
    }
    OtherBroadcastsWindow* lookup()
    {
        return dynamic_cast<OtherBroadcastsWindow*>(app->newWindow(QStringLiteral("OtherBroadcastsWindow")));
    }
    RemindersWindow* reminders()
    {
        return dynamic_cast<RemindersWindow*>(app->showWindow(QStringLiteral("RemindersWindow")));
    }
    static QStringList column(OtherBroadcastsWindow* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->listModel->rowCount(); ++r)
            out << (w->listModel->row(r).bold ? QStringLiteral("*") : QString()) + w->listModel->cell(r, c);
        return out;
    }
    static QStringList column(RemindersWindow* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r)
            out << (w->rowIsBold(r) ? QStringLiteral("*") : QString()) + w->cell(r, c);
        return out;
    }
    // The point of a row's first visible cell in the list's viewport.
    static QPoint pointOf(QTreeView* list, int row, int col = 2)
    {
        return list->visualRect(list->model()->index(row, col)).center();
    }

    ::App* app = nullptr;
    FakePlatform platform;
    QTemporaryDir res;
    std::unique_ptr<test::TestRoot> root;
};

} // namespace

TEST_F(BroadcastWindowsTest, LookupListsTheScheduleAndOpensIt)
{
    ASSERT_FALSE(app->existingWindow("EIBIWIndow"));
    OtherBroadcastsWindow* w = lookup();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Other Transmissions");
    w->showForFrequency("9420.5");
    // The schedule window was opened to read from; the rows come once it has read its files.
    EXPECT_TRUE(app->existingWindow("EIBIWIndow"));
    EXPECT_EQ(w->windowTitle(), "Other Broadcasts on 9420.5 kHz");
    EXPECT_EQ(w->listModel->rowCount(), 0);
    ASSERT_TRUE(scheduleRead());
    EXPECT_EQ(w->columnWidths, "2*,0,90,2*,100,80,100,3*");
    EXPECT_TRUE(w->Listbox1->isColumnHidden(1));
    EXPECT_FALSE(w->Listbox1->isColumnHidden(0));
    EXPECT_EQ(w->Listbox1->header()->sectionSize(2), 90);
    EXPECT_EQ(w->listModel->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "Transmitter Site");
    EXPECT_EQ(column(w, 1), (QStringList{"9420", "9420", "9420"}));   // hidden, filled all the same

    OtherBroadcastsWindow* radio = lookup();
    radio->showForStation("radio");
    EXPECT_EQ(radio->windowTitle(), "Other Broadcasts by radio");
    EXPECT_EQ(column(radio, 1), (QStringList{"9420", "*11700", "*9500", "6005", "6005", "*7300", "*7310", "*3330",
                                             "*15000", "*9580"}));
    // Ctrl+T is this window's: the bold rows go to the top by exchange.
    EXPECT_TRUE(radio->menuHandlers().count("EditMoveOnNowToTop"));
    EXPECT_TRUE(radio->_EditMoveOnNowToTop_Action());
    EXPECT_EQ(column(radio, 1), (QStringList{"*11700", "*9500", "*7300", "*7310", "*3330", "*15000", "*9580", "6005",
                                             "9420", "6005"}));
    // Frequencies sort as numbers; the marks move with their rows.
    radio->Listbox1->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(column(radio, 1), (QStringList{"*3330", "6005", "6005", "*7300", "*7310", "9420", "*9500", "*9580",
                                             "*11700", "*15000"}));
    closeWindow(radio);
    closeWindow(w);
}

TEST_F(BroadcastWindowsTest, LookupMenuPassesTheRightCells)
{
    OtherBroadcastsWindow* w = lookup();
    w->showForFrequency("9420");
    ASSERT_TRUE(scheduleRead());
    standIn("OtherBroadcastsWindow");
    standIn("RemindersWindow");
    QMenu menu;
    EXPECT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, pointOf(w->Listbox1, 0).x(), pointOf(w->Listbox1, 0).y()));
    ASSERT_EQ(menu.actions().size(), 8);
    EXPECT_EQ(menu.actions()[5]->text(), "Other transmissions in this language");
    EXPECT_EQ(w->contextualRow, 0);
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(w->Listbox1_ContextualMenuAction(n));
    EXPECT_EQ(StandIn::calls,
              (QStringList{"log 1|9420|Voice of Greece|Greece",
                           "reminder Voice of Greece|9420|0600-0800||Greece|Eu|Greek|Avlis 38N23-23E36",
                           "station Voice of Greece", "frequency 9420", "country Greece",
                           "language Greek", "target Eu", "onnow Voice of Greece"}));
    // Below the last row the menu shows and nothing happens; a negative point shows none.
    StandIn::calls.clear();
    QMenu below;
    EXPECT_TRUE(w->Listbox1_ConstructContextualMenu(&below, 5, 5000));
    EXPECT_EQ(w->contextualRow, -1);
    for (int n = 1; n <= 8; ++n)
        w->Listbox1_ContextualMenuAction(n);
    EXPECT_TRUE(StandIn::calls.isEmpty());
    QMenu none;
    EXPECT_FALSE(w->Listbox1_ConstructContextualMenu(&none, -1, 5));
    closeWindow(w);
}

TEST_F(BroadcastWindowsTest, ClickTunesAndDrawsThePath)
{
    rigtest::UdpPeer sdr;
    auto rig = std::make_shared<RigControlClass>();
    RigControlClass::FixedPorts ports;
    ports.sdrunoReceive = rigtest::freeUdpPort();
    ports.secondReceive = rigtest::freeUdpPort();
    ports.sdrunoSend = rigtest::freeUdpPort();
    rig->setFixedPortsForTest(ports);
    rig->init();
    rig->prefSdrDxUdpTxPort = sdr.port();
    rig->prefSdrDxUdpRxPort = rigtest::freeUdpPort();
    rig->prefSdrDxMode = 2;
    rig->InitSdrDxInterface();
    app->rigControl = rig;
    app->showWindow("GraylineWindow");

    // A one-character site tunes and touches neither the map nor the schedule window.
    RemindersWindow* r = reminders();
    r->addReminder("Radio A", "9580", "1200-1300", "", "Australia", "SEAs", "English", "x");
    r->Listbox1_CellClick(0);
    ASSERT_TRUE(rigtest::waitUntil([&] { return !sdr.datagrams.isEmpty(); }));
    EXPECT_EQ(sdr.datagrams.first(), QByteArray("ofreq:9580000") + QByteArray(1, '\0'));
    EXPECT_FALSE(app->existingWindow("EIBIWIndow"));
    EXPECT_TRUE(StandIn::calls.isEmpty());

    // A site named in another letter case is found; the schedule window opens to find it.
    r->updateReminder(r->store.reminders()[0].idNumber, "Radio A", "9.580 MHz", "1200-1300", "", "Australia", "SEAs",
                      "English", "AVLIS 38n23-23e36");
    r->Listbox1_CellClick(0);
    EXPECT_TRUE(app->existingWindow("EIBIWIndow"));
    ASSERT_TRUE(scheduleRead());
    EXPECT_EQ(StandIn::calls, (QStringList{QStringLiteral("one %1 %2").arg(38 + 23 / 60.0).arg(23.6)}));
    ASSERT_TRUE(rigtest::waitUntil([&] { return sdr.datagrams.size() >= 2; }));
    EXPECT_EQ(sdr.datagrams[1], QByteArray("ofreq:9580") + QByteArray(1, '\0'));   // 9.58 kHz: no unit read

    // A known site without coordinates draws nothing (no path to 0 N 0 E).
    StandIn::calls.clear();
    OtherBroadcastsWindow* w = lookup();
    w->showForStation("Radio Cafe");
    ASSERT_EQ(w->listModel->rowCount(), 1);
    EXPECT_EQ(w->listModel->cell(0, 7), "Nowhere Town");
    w->Listbox1_CellClick(0);
    EXPECT_TRUE(StandIn::calls.isEmpty());
    ASSERT_TRUE(rigtest::waitUntil([&] { return sdr.datagrams.size() >= 3; }));
    EXPECT_EQ(sdr.datagrams[2], QByteArray("ofreq:9420000") + QByteArray(1, '\0'));
    closeWindow(w);
    closeWindow(r);
    app->rigControl.reset();
}

TEST_F(BroadcastWindowsTest, RemindersFileLoadsAndSaves)
{
    const QString path = Paths::documentsFile("SWBC-Reminders.bin");
    // No file: empty, the plain title until the next minute; closing writes count 0.
    RemindersWindow* r = reminders();
    EXPECT_EQ(r->windowTitle(), "Shortwave Broadcast Reminders");
    EXPECT_EQ(r->windowKind(), 23);
    EXPECT_TRUE(r->Listbox1->isColumnHidden(0));
    EXPECT_EQ(r->listModel->headerData(8, Qt::Horizontal).toString(), "Transmitter Site");
    r->Timer1_Action();
    EXPECT_EQ(r->windowTitle(), "Shortwave Broadcast Reminders");
    closeWindow(r);
    EXPECT_EQ(readFile(path), QByteArray(4, '\0'));

    // A file loads with ids 1 to n; the first tick refreshes at once, in UTC
    // (the whole-hour offset of a +5:30 zone plays no part).
    writeFile(path, readData("reminders/normal.bin"));
    app->UTCoffset = 5;
    r = reminders();
    EXPECT_EQ(r->ticker.lastSecond, 9999);
    // At 1030 the ones still to start come first, then the one that has passed.
    EXPECT_EQ(column(r, 1), (QStringList{"Radio A", "Radio C", "Radio B"}));
    EXPECT_EQ(column(r, 0), (QStringList{"1", "3", "2"}));
    r->Timer1_Action();
    EXPECT_EQ(r->windowTitle(), "Shortwave Broadcast Reminders: 1030 UTC");
    closeWindow(r);
    // Rewritten in start-time order.
    const QByteArray saved = readFile(path);
    EXPECT_EQ(saved.size(), readData("reminders/normal.bin").size());
    EXPECT_EQ(saved.mid(5, 7), "Radio B");

    // A damaged file is copied aside and the user told once.
    writeFile(path, readData("reminders/count5-two-records.bin"));
    r = reminders();
    EXPECT_EQ(r->rowCount(), 2);
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("SWBC-Reminders.bin.damaged"));
    EXPECT_EQ(readFile(path + ".damaged"), readData("reminders/count5-two-records.bin"));
    closeWindow(r);
    r = reminders();
    EXPECT_EQ(r->rowCount(), 2);
    ASSERT_TRUE(test::waitForWorkers());   // its reading has ended and been taken
    EXPECT_EQ(platform.messages.size(), 1);
    closeWindow(r);

    // A save that fails says so.
    QFile::remove(path);
    QDir().mkpath(path);   // a folder where the file should go
    r = reminders();
    closeWindow(r);
    ASSERT_EQ(platform.messages.size(), 2);
    EXPECT_TRUE(platform.messages[1].startsWith("The reminders could not be saved."));
}

TEST_F(BroadcastWindowsTest, AddingRemovingAndTheDuplicateQuestion)
{
    writeFile(Paths::documentsFile("SWBC-Reminders.bin"), readData("reminders/normal.bin"));
    RemindersWindow* r = reminders();
    r->addReminder("RADIO A", "9580", "1200-1300", "Mo", "Australia", "SEAs", "English", "Shepparton");
    ASSERT_EQ(platform.dialogs.size(), 1u);
    EXPECT_EQ(platform.dialogs[0].icon, DialogIcon::Question);
    EXPECT_EQ(platform.dialogs[0].message, "This reminder already exists");
    EXPECT_EQ(platform.dialogs[0].explanation, "Do you want to add it again? ");
    EXPECT_EQ(platform.dialogs[0].defaultButton, "Yes");
    EXPECT_TRUE(platform.dialogs[0].alternateButton.isEmpty());
    EXPECT_EQ(column(r, 0), (QStringList{"1", "4", "3", "2"}));   // Yes
    platform.dialogAnswers.push_back(DialogResult::Cancel);
    r->addReminder("Radio A", "9580", "1200-1300", "Mo", "Australia", "SEAs", "English", "Shepparton");
    EXPECT_EQ(r->rowCount(), 4);
    // A trailing blank makes it another entry: no question.
    r->addReminder("Radio A ", "9580", "1200-1300", "Mo", "Australia", "SEAs", "English", "Shepparton");
    EXPECT_EQ(platform.dialogs.size(), 2u);
    EXPECT_EQ(r->rowCount(), 5);
    // What the next load would drop is refused, naming the field.
    r->addReminder("X", "9580", "1200-1300", "", "", "", "", "");
    EXPECT_EQ(r->rowCount(), 5);
    EXPECT_EQ(platform.messages.last(), "The reminder was not stored: its Station needs at least two characters.");

    // The menu removes by the id under the pointer, then all; ids go on.
    QMenu menu;
    const QPoint p = pointOf(r->Listbox1, 0);
    EXPECT_TRUE(r->Listbox1_ConstructContextualMenu(&menu, p.x(), p.y()));
    ASSERT_EQ(menu.actions().size(), 9);
    EXPECT_EQ(menu.actions()[8]->text(), "Remove all reminders");
    EXPECT_EQ(r->contextualID, 1);
    r->Listbox1_ContextualMenuAction(2);
    EXPECT_FALSE(column(r, 0).contains("1"));
    EXPECT_EQ(r->rowCount(), 4);
    EXPECT_TRUE(r->Listbox1_ConstructContextualMenu(&menu, p.x(), p.y()));
    r->Listbox1_ContextualMenuAction(9);
    EXPECT_EQ(r->rowCount(), 0);
    r->addReminder("Radio Z", "6000", "0100-0200", "", "", "", "", "");
    EXPECT_EQ(column(r, 0), QStringList{"6"});
    closeWindow(r);
}

TEST_F(BroadcastWindowsTest, ReminderMenuPassesTheRightCells)
{
    writeFile(Paths::documentsFile("SWBC-Reminders.bin"), readData("reminders/normal.bin"));
    RemindersWindow* r = reminders();
    standIn("OtherBroadcastsWindow");
    QMenu menu;
    const QPoint p = pointOf(r->Listbox1, 0);   // Radio A
    EXPECT_TRUE(r->Listbox1_ConstructContextualMenu(&menu, p.x(), p.y()));
    for (int n : {1, 3, 4, 5, 6, 7, 8})
        EXPECT_TRUE(r->Listbox1_ContextualMenuAction(n));
    EXPECT_EQ(StandIn::calls, (QStringList{"log 1|9580|Radio A|Australia", "station Radio A", "frequency 9580",
                                           "country Australia", "language English", "target SEAs", "onnow Radio A"}));
    StandIn::calls.clear();
    QMenu below;
    EXPECT_TRUE(r->Listbox1_ConstructContextualMenu(&below, 5, 5000));
    r->Listbox1_ContextualMenuAction(9);
    EXPECT_EQ(r->rowCount(), 3);
    EXPECT_FALSE(r->Listbox1_ConstructContextualMenu(&below, 5, -1));
    EXPECT_FALSE(app->existingWindow("EIBIWIndow"));
    closeWindow(r);
}

TEST_F(BroadcastWindowsTest, ReminderDialogNewAndEdit)
{
    struct Case { const char* typed; const char* text; };
    for (const Case& c : {Case{"9", "0009"}, Case{"930", "0930"}, Case{"12.7", "0012"}, Case{"12:30", "0012"},
                          Case{"abc", "0000"}, Case{"", "0000"}, Case{"12345", "12345"}})
        EXPECT_EQ(NewReminderWindow::timeFieldText(c.typed), c.text) << c.typed;

    // A new reminder with the reminders window closed opens it and adds there.
    writeFile(Paths::documentsFile("SWBC-Reminders.bin"), readData("reminders/normal.bin"));
    auto* d = dynamic_cast<NewReminderWindow*>(app->newWindow("NewReminderWindow"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "New Reminder");
    EXPECT_EQ(d->theID, -1);
    EXPECT_TRUE(d->LabelID->isHidden());
    d->TextFieldStation->setText("Radio New");
    d->TextFieldFrequency->setText("7.3 MHz");
    // A time that is no time of day is refused and the dialog stays open.
    d->TextFieldStart->setText("9");
    d->TextFieldEnd->setText("abc");
    d->PushButtonOK->click();
    EXPECT_EQ(platform.messages, QStringList{"End Time: \"abc\" is not a number."});
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(app->existingWindow("RemindersWindow"));
    platform.messages.clear();
    d->TextFieldEnd->setText("10");
    d->PushButtonOK->click();
    flush();
    auto* r = dynamic_cast<RemindersWindow*>(app->existingWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    EXPECT_EQ(column(r, 1), (QStringList{"Radio A", "Radio C", "Radio New", "Radio B"}));
    EXPECT_EQ(r->cell(2, 2), "7.3 MHz");
    EXPECT_EQ(r->cell(2, 3), "0009-0010");

    // A double click edits the selected reminder, which keeps its id.
    r->Listbox1->selectionModel()->select(r->listModel->index(3, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    r->Listbox1_DoubleClick();
    auto* edit = qobject_cast<NewReminderWindow*>(QApplication::activeWindow());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<NewReminderWindow*>(w); n && n->isVisible() && n->theID >= 0)
            edit = n;
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->windowTitle(), "Edit Reminder");
    EXPECT_EQ(edit->theID, 2);
    EXPECT_EQ(edit->LabelID->text(), "2");
    EXPECT_EQ(edit->TextFieldStart->text(), "0930");
    EXPECT_EQ(edit->TextFieldEnd->text(), "1000");
    EXPECT_EQ(edit->TextFieldCountry->text(), "Germany");
    EXPECT_EQ(edit->TextFieldTransmitter->text(), "Kall");
    edit->TextFieldStart->setText("1300");
    edit->TextFieldEnd->setText("1400");
    // A field the load would drop keeps the dialog open.
    edit->TextFieldStation->setText("B");
    edit->PushButtonOK->click();
    EXPECT_TRUE(edit->isVisible());
    edit->TextFieldStation->setText("Radio B2");
    edit->PushButtonOK->click();
    flush();
    EXPECT_EQ(column(r, 1), (QStringList{"Radio A", "Radio B2", "Radio C", "Radio New"}));
    EXPECT_EQ(r->cell(1, 0), "2");
    EXPECT_EQ(r->cell(1, 3), "1300-1400");

    // An edit dialog outliving its reminders window adds, never overwrites id 2 of the next one.
    r->Listbox1->selectionModel()->select(r->listModel->index(0, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    r->Listbox1_DoubleClick();
    NewReminderWindow* stale = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<NewReminderWindow*>(w); n && n->isVisible())
            stale = n;
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->theID, 1);
    closeWindow(r);
    stale->TextFieldStation->setText("Radio Stale");
    stale->PushButtonOK->click();
    flush();
    r = dynamic_cast<RemindersWindow*>(app->existingWindow("RemindersWindow"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rowCount(), 5);
    // Reloaded in start order, "Radio New" now has id 1: it stays.
    EXPECT_EQ(column(r, 1), (QStringList{"Radio A", "Radio Stale", "Radio B2", "Radio C", "Radio New"}));
    EXPECT_EQ(column(r, 0), (QStringList{"2", "5", "3", "4", "1"}));

    // Edit > New Reminder is the reminders window's; Escape cancels the dialog.
    ASSERT_TRUE(r->menuHandlers().count("EditNewReminder"));
    const QWidgetList before = QApplication::topLevelWidgets();
    EXPECT_TRUE(r->menuHandlers().at("EditNewReminder")());
    NewReminderWindow* cancel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* n = qobject_cast<NewReminderWindow*>(w); n && !before.contains(w))
            cancel = n;
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->windowTitle(), "New Reminder");
    cancel->TextFieldStation->setText("Radio Never");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(cancel, &esc);
    flush();
    EXPECT_EQ(r->rowCount(), 5);
    closeWindow(r);
}

TEST_F(BroadcastWindowsTest, MinuteCheckNotifies)
{
    writeFile(Paths::documentsFile("SWBC-Reminders.bin"), QByteArray());
    RemindersWindow* r = reminders();
    r->addReminder("Radio A", "9580", "0930-1000", "", "", "", "", "");
    r->addReminder("Radio B", "6005", "0930-1100", "", "", "", "", "");
    r->addReminder("Radio C", "7300", "0940-1000", "", "", "", "", "");
    app->prefsAlertRemindTime = 10;
    setUtc(9, 19, 59);
    r->Timer1_Action();
    EXPECT_TRUE(platform.notifications.empty());
    setUtc(9, 20, 0);
    r->Timer1_Action();   // a new minute
    ASSERT_EQ(platform.notifications.size(), 1u);
    EXPECT_EQ(platform.notifications[0].first, "Reminded Transmissions");
    EXPECT_EQ(platform.notifications[0].second, "These transmissions are starting at 0930 UTC\nRadio A, Radio B, ");
    EXPECT_EQ(r->windowTitle(), "Shortwave Broadcast Reminders: 0920 UTC");
    setUtc(9, 20, 1);
    r->Timer1_Action();
    EXPECT_EQ(platform.notifications.size(), 1u);
    // Lead -1 switches the check off.
    app->prefsAlertRemindTime = -1;
    setUtc(9, 30, 0);
    r->Timer1_Action();
    EXPECT_EQ(platform.notifications.size(), 1u);
    // The bold rows are those on now.
    EXPECT_EQ(column(r, 1), (QStringList{"*Radio A", "*Radio B", "Radio C"}));
    closeWindow(r);
}

// The notice window the notification falls back to.
TEST_F(BroadcastWindowsTest, TimedNoticeClosesAfterItsTimeOrOnOk)
{
    QPointer<TimedNoticeWindow> a = new TimedNoticeWindow;
    EXPECT_EQ(a->windowTitle(), "Untitled");
    EXPECT_FALSE(a->Timer1->isActive());
    a->init("Same", "Same", 5);
    EXPECT_EQ(a->windowTitle(), "Same");
    EXPECT_EQ(a->Label1->text(), "Same");
    EXPECT_EQ(a->Timer1->interval(), 5000);
    EXPECT_TRUE(a->Timer1->isSingleShot());
    EXPECT_TRUE(a->Timer1->isActive());
    EXPECT_TRUE(a->Label1->wordWrap());
    EXPECT_EQ(a->size(), QSize(500, 200));

    QPointer<TimedNoticeWindow> b = new TimedNoticeWindow;
    b->init("Second", QString(400, QLatin1Char('x')), 2.5);
    EXPECT_EQ(b->Timer1->interval(), 2500);
    EXPECT_EQ(b->size(), QSize(500, 200));   // a long text wraps; the window keeps its size
    // OK closes one at once; the other keeps counting.
    a->PushButton1->click();
    flush();
    EXPECT_TRUE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_TRUE(b->isVisible());
    EXPECT_TRUE(b->Timer1->isActive());
    // Return presses OK.
    b->PushButton1->setFocus();
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b->PushButton1, &ret);
    flush();
    EXPECT_TRUE(b.isNull());
}
