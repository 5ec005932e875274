// The schedule window as the user and the SDR program meet it: opening with
// the stored preferences, filters, band buttons, search, row actions, the
// receiver link over a local TCP peer, and the update download from a local
// HTTP server. Stand-in windows take the grayline, log, reminder and lookup
// calls.
#include "ScheduleTestFiles.h"
#include "StandInWindow.h"
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "app/ui/QmWindow.h"
#include "base/ui/TimedNoticeWindow.h"
#include "peers/SdrProgramPeers.h"
#include "peers/TestRig.h"
#include "peers/TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/SdrDxLinks.h"
#include "schedule/ui/EIBIWIndow.h"
#include "schedule/ui/ScheduleListModel.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FailingAllocation.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QKeyEvent>
#include <QTest>
#include <QTreeView>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

using namespace qm;
using skedtest::StandIn;

namespace {

class ScheduleWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        root = std::make_unique<test::TestRoot>();
        root->writeServices({{"schedule-server", "http://127.0.0.1:9"}});
        installScheduleResources(res.path(), QStringLiteral("sample-sked.csv"));
        Clock::setForTest([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0, 30), Qt::UTC); });
        app->noUpdateCheck = true;
        registerScheduleWindows();
        for (const char* cls : {"GraylineWindow", "LogDetailsWindow", "RemindersWindow", "OtherBroadcastsWindow"})
            app->registerWindowClass(QString::fromLatin1(cls), [cls] { return new StandIn(QString::fromLatin1(cls)); });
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
    // Closes a window and lets it go at once, so no late event of it
    // reaches the next window.
    void closeWindow(QWidget* w)
    {
        w->close();
        flush();
    }
    static void flush()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the window and waits until it has read the schedule.
    EIBIWIndow* open()
    {
        auto* w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow")));
        if (w) {
            EXPECT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
        }
        return w;
    }
    QStringList column(EIBIWIndow* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->listModel->rowCount(); ++r)
            out << w->listModel->cell(r, c);
        return out;
    }
    int rowOf(EIBIWIndow* w, const QString& station)
    {
        return int(column(w, 0).indexOf(station));
    }

    ::App* app = nullptr;
    FakePlatform platform;
    QTemporaryDir res;
    std::unique_ptr<test::TestRoot> root;
};

} // namespace

TEST_F(ScheduleWindowTest, OpensWithTheStoredFilters)
{
    EIBIWIndow* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->listModel->rowCount(), 86);
    EXPECT_EQ(w->centralWidget()->size(), QSize(707, 430));
    EXPECT_EQ(w->centralWidget()->minimumSize(), QSize(707, 250));
    EXPECT_TRUE(w->windowTitle().startsWith("Shortwave Broadcast Schedule   Updated: "));
    EXPECT_TRUE(w->windowTitle().endsWith("  UTC: 1200"));
    EXPECT_EQ(w->PopupMenuSearch2->currentText(), "None");
    EXPECT_FALSE(w->CheckBoxShowTxSite->isChecked());
    EXPECT_TRUE(w->ListboxSWBC->isColumnHidden(7));
    EXPECT_EQ(w->ListboxSWBC->header()->sectionSize(2), 90);
    EXPECT_EQ(w->listModel->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(), "Transmitter Site");
    // Bold rows are those on the air at 1200.
    EXPECT_TRUE(w->listModel->row(rowOf(w, "Voice of Greece")).bold);
    EXPECT_FALSE(w->listModel->row(rowOf(w, "Radio Later")).bold);
    EXPECT_EQ(w->BandButton[11]->x(), 637);
    w->resize(1000, w->height());
    EXPECT_EQ(w->BandButton[0]->x(), 20);
    EXPECT_EQ(w->BandButton[11]->x(), 929);

    // Tx Site shows the column and changes nothing else.
    w->ListboxSWBC->selectionModel()->select(w->listModel->index(3, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->CheckBoxShowTxSite->click();
    EXPECT_TRUE(app->prefsShowSwbcTxSite);
    EXPECT_FALSE(w->ListboxSWBC->isColumnHidden(7));
    EXPECT_EQ(w->listModel->rowCount(), 86);
    EXPECT_EQ(w->ListboxSWBC->selectionModel()->selectedRows().first().row(), 3);
    closeWindow(w);

    // The stored preferences tick the boxes and filter the list.
    app->prefSWBConlyDisplayStationsOnNow = true;
    app->prefsNoUtes = true;
    w = open();
    EXPECT_TRUE(w->CheckBoxOnlyDisplayStationsOnNow->isChecked());
    EXPECT_TRUE(w->CheckBoxNoUTEs->isChecked());
    EXPECT_TRUE(w->CheckBoxShowTxSite->isChecked());
    EXPECT_FALSE(w->ListboxSWBC->isColumnHidden(7));
    const QStringList stations = column(w, 0);
    EXPECT_FALSE(stations.contains("Radio Low"));
    EXPECT_FALSE(stations.contains("US NAVY Relay"));
    EXPECT_FALSE(stations.contains("Radio Later"));
    EXPECT_TRUE(stations.contains("Radio Two Thousand"));
    for (int r = 0; r < w->listModel->rowCount(); ++r)
        EXPECT_TRUE(w->listModel->row(r).bold);
}

TEST_F(ScheduleWindowTest, ShowsAtOnceAndListsWhatIsFilteredWhenTheScheduleIsRead)
{
    // The window is up before the files are read, and says it is reading them.
    auto* w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow")));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->scheduleLoading());
    EXPECT_TRUE(w->LabelLoading->isVisible());
    EXPECT_EQ(w->listModel->rowCount(), 0);
    // A filter ticked meanwhile holds for the rows that come.
    w->CheckBoxNoUTEs->click();
    ASSERT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
    EXPECT_FALSE(w->LabelLoading->isVisible());
    ASSERT_EQ(w->entries.size(), 86u);
    const QStringList stations = column(w, 0);
    EXPECT_EQ(stations.size(), int(sked::allRows(w->entries, w->tables, w->currentUTC, {false, true}).size()));
    EXPECT_FALSE(stations.contains("Radio Low"));
    EXPECT_TRUE(stations.contains("Radio Two Thousand"));
    EXPECT_EQ(w->GetCountry("GRC"), "Greece");

    // A reload shows the same, and the list it replaces stays until then.
    w->OpenDefaultSchedule();
    EXPECT_TRUE(w->LabelLoading->isVisible());
    EXPECT_EQ(column(w, 0), stations);
    ASSERT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
    EXPECT_EQ(column(w, 0), stations);

    // A reload on a machine out of memory says so, and the list stays.
    EXPECT_TRUE(platform.messages.isEmpty());
    {
        test::FailBigAllocations outOfMemory(512);
        w->OpenDefaultSchedule();
        ASSERT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
    }
    ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
    EXPECT_EQ(platform.messages, QStringList{"The schedule could not be read: there is not enough memory."});
    EXPECT_FALSE(w->LabelLoading->isVisible());
    EXPECT_EQ(column(w, 0), stations);
}

// No working copy and no room for the fallback copy: the shipped schedule
// is in memory and shown all the same, and the user learns why no copy was
// kept. Folder, which writes the working copy, says why it could not, also
// when its folder cannot be made.
TEST_F(ScheduleWindowTest, AScheduleCopyThatCannotBeWrittenStillShowsTheShippedScheduleAndSaysWhy)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* why;
    } cases[] = {
        {"a folder in the copy's place", [] { QDir().mkpath(sked::fallbackCopyPath()); },
         "Is a directory"},
        {"a file in the data folder's place",
         [] {
             QDir(Paths::appSupportFolder()).removeRecursively();
             QFile f(Paths::appSupportFolder());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "Not a directory"},
        {"a full disk",
         [] { test::shim::failWritesFrom(Paths::appSupportFolder().toStdString(), 0, ENOSPC); },
         "No space left on device"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        test::shim::ResetAtEnd reset;
        QFile::remove(Paths::appSupportFolder());
        QDir(Paths::appSupportFolder()).removeRecursively();
        QDir().mkpath(Paths::appSupportFolder());
        k.arrange();
        platform.messages.clear();
        EIBIWIndow* w = open();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->listModel->rowCount(), 86);
        EXPECT_TRUE(w->windowTitle().startsWith("Shortwave Broadcast Schedule   Updated: "))
            << w->windowTitle().toStdString();
        ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); }));
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_TRUE(platform.messages[0].contains(sked::fallbackCopyPath())) << platform.messages[0].toStdString();
        EXPECT_TRUE(platform.messages[0].contains(k.why)) << platform.messages[0].toStdString();
        if (QLatin1String(k.name) == QLatin1String("a full disk")) {
            platform.messages.clear();
            w->PushButton1->click();
            ASSERT_EQ(platform.messages.size(), 1);
            EXPECT_TRUE(platform.messages[0].contains(sked::workingCopyPath())) << platform.messages[0].toStdString();
            EXPECT_TRUE(platform.messages[0].contains(k.why)) << platform.messages[0].toStdString();
            EXPECT_TRUE(platform.revealed.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(sked::workingCopyPath()));
        }
        if (QLatin1String(k.name) == QLatin1String("a file in the data folder's place")) {
            platform.messages.clear();
            w->PushButton1->click();
            ASSERT_EQ(platform.messages.size(), 1);
            EXPECT_TRUE(platform.messages[0].startsWith("Error setting location for application data: the folder \""
                                                        + Paths::appDataFolder()))
                << platform.messages[0].toStdString();
            EXPECT_TRUE(platform.messages[0].contains(k.why)) << platform.messages[0].toStdString();
        }
        closeWindow(w);
    }
}

// A heading clicked while the schedule is read sorts the rows that come, and
// its arrow stays; rows made later (a reload, "All", a filter, a search)
// keep the order the arrow shows, and the next click reverses it.
TEST_F(ScheduleWindowTest, AHeadingClickedWhileTheScheduleLoadsSortsTheRowsThatCome)
{
    auto* w = dynamic_cast<EIBIWIndow*>(app->showWindow(QStringLiteral("EIBIWIndow")));
    ASSERT_TRUE(w);
    QHeaderView* h = w->ListboxSWBC->header();
    const auto clickFrequency = [h] {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    };
    const auto arrow = [h] { return h->isSortIndicatorShown() ? h->sortIndicatorSection() : -1; };
    ASSERT_TRUE(w->scheduleLoading());
    clickFrequency();
    ASSERT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
    ASSERT_EQ(w->listModel->rowCount(), 86);
    EXPECT_EQ(w->listModel->cell(0, 1), "1999");
    EXPECT_EQ(w->listModel->cell(85, 1), "28536");
    EXPECT_EQ(arrow(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);

    // The second click comes during a reload.
    w->OpenDefaultSchedule();
    clickFrequency();
    ASSERT_TRUE(test::waitFor([w] { return !w->scheduleLoading(); }));
    const auto sorted = [&](Qt::SortOrder order) {
        const QStringList f = column(w, 1);
        for (int r = 1; r < f.size(); ++r)
            if (order == Qt::AscendingOrder ? f[r].toDouble() < f[r - 1].toDouble()
                                            : f[r].toDouble() > f[r - 1].toDouble())
                return false;
        return !f.isEmpty();
    };
    EXPECT_EQ(w->listModel->cell(0, 1), "28536");
    EXPECT_TRUE(sorted(Qt::DescendingOrder));
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    for (const char* rebuild : {"All", "SWBC Only", "search"}) {
        SCOPED_TRACE(rebuild);
        if (rebuild == std::string("All"))
            w->PushButtonAll->click();
        else if (rebuild == std::string("SWBC Only"))
            w->CheckBoxNoUTEs->click();
        else {
            w->TextFieldSearch1->setText("Radio");
            w->PushButtonSearch->click();
        }
        EXPECT_GT(w->listModel->rowCount(), 1);
        EXPECT_TRUE(sorted(Qt::DescendingOrder));
        EXPECT_EQ(arrow(), 1);
        EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    }
    clickFrequency();
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(sorted(Qt::AscendingOrder));
}

TEST_F(ScheduleWindowTest, FiltersBandsSortAndSearch)
{
    EIBIWIndow* w = open();
    w->CheckBoxOnlyDisplayStationsOnNow->click();
    EXPECT_TRUE(app->prefSWBConlyDisplayStationsOnNow);
    const int onNow = w->listModel->rowCount();
    EXPECT_LT(onNow, 86);
    EXPECT_FALSE(column(w, 0).contains("Radio Later"));

    // A search result stands while the minute lasts; the next minute brings
    // the on-now list back at the same scroll position.
    w->TextFieldSearch1->setText("voice");
    w->PushButtonSearch->click();
    EXPECT_EQ(w->listModel->rowCount(), 1);
    Clock::setForTest([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0, 59), Qt::UTC); });
    w->SetCurrentUTC();
    EXPECT_EQ(w->listModel->rowCount(), 1);
    w->PushButtonAll->click();
    w->ListboxSWBC->verticalScrollBar()->setValue(3);
    Clock::setForTest([] { return QDateTime(QDate(2026, 3, 1), QTime(1, 30), Qt::UTC); });
    w->SetCurrentUTC();
    EXPECT_TRUE(column(w, 0).contains("Radio Later"));
    EXPECT_EQ(w->firstVisibleRow(), 3);
    EXPECT_TRUE(w->windowTitle().endsWith("UTC: 0130"));
    w->TextFieldSearch1->clear();
    Clock::setForTest([] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC); });
    w->CheckBoxOnlyDisplayStationsOnNow->click();
    EXPECT_EQ(w->listModel->rowCount(), 86);

    // Band buttons scroll to the first row of the band in the list's order.
    w->BandButton[4]->click();   // 49 m: 5600 kHz
    EXPECT_EQ(w->firstVisibleRow(), 3);
    w->BandButton[0]->click();
    EXPECT_EQ(w->firstVisibleRow(), 0);
    // A heading click sorts the Frequency column as numbers.
    w->ListboxSWBC->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(w->listModel->cell(0, 1), "28536");
    w->ListboxSWBC->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(w->listModel->cell(0, 1), "1999");
    EXPECT_EQ(w->listModel->cell(85, 1), "28536");

    // Search by frequency with Return: rows, and the on-air sites to the maps.
    app->showWindow(QStringLiteral("GraylineWindow"));
    w->PopupMenuSearch1->setCurrentIndex(1);
    w->TextFieldSearch1->setText("9420");
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(w->TextFieldSearch1, &press);
    }
    EXPECT_EQ(column(w, 0), (QStringList{QString::fromUtf8("Radio Café"), "Voice of Greece", "Radio Later"}));
    EXPECT_EQ(w->TextFieldSearch1->text(), "9420");
    EXPECT_EQ(StandIn::calls, (QStringList{QStringLiteral("all [%1 23.6]").arg(38 + 23 / 60.0)}));
    // "All" brings every entry back.
    w->PushButtonAll->click();
    EXPECT_EQ(w->listModel->rowCount(), 86);
    // Country in the lower row alone; a search that is not by frequency clears the paths.
    w->TextFieldSearch1->clear();
    w->PopupMenuSearch1->setCurrentIndex(0);
    w->PopupMenuSearch2->setCurrentIndex(3);
    w->TextFieldSearch2->setText("GREE");
    w->PushButtonSearch->click();
    EXPECT_EQ(w->listModel->rowCount(), 5);
    EXPECT_EQ(StandIn::calls.last(), "all []");

    // A frequency or time that is no number is refused by name; the list stays.
    EXPECT_TRUE(platform.messages.isEmpty());
    for (int field : {1, 2}) {
        w->PopupMenuSearch1->setCurrentIndex(field);
        w->TextFieldSearch1->setText("abc");
        w->PushButtonSearch->click();
        EXPECT_EQ(w->listModel->rowCount(), 5);
    }
    EXPECT_EQ(platform.messages, (QStringList{"Freq: \"abc\" is not a number.", "Time: \"abc\" is not a number."}));
}

TEST_F(ScheduleWindowTest, RowActionsReachTheOtherWindows)
{
    EIBIWIndow* w = open();
    app->showWindow(QStringLiteral("GraylineWindow"));
    app->rigControl = std::make_shared<RigControlClass>();
    const int greece = rowOf(w, "Voice of Greece");
    w->ListboxSWBC_CellClick(greece);
    EXPECT_EQ(StandIn::calls, (QStringList{QStringLiteral("one %1 23.6").arg(38 + 23 / 60.0)}));
    // No coordinates, no site: nothing drawn.
    w->ListboxSWBC_CellClick(rowOf(w, "US NAVY Relay"));
    w->ListboxSWBC_CellClick(rowOf(w, "China Radio International"));
    EXPECT_EQ(StandIn::calls.size(), 1);

    QMenu menu;
    const QRect rect = w->ListboxSWBC->visualRect(w->listModel->index(greece, 0));
    w->ListboxSWBC->scrollTo(w->listModel->index(greece, 0));
    const QRect shown = w->ListboxSWBC->visualRect(w->listModel->index(greece, 0));
    ASSERT_TRUE(rect.isValid());
    EXPECT_TRUE(w->ListboxSWBC_ConstructContextualMenu(&menu, shown.center().x(), shown.center().y()));
    EXPECT_EQ(menu.actions().size(), 8);
    EXPECT_EQ(menu.actions()[7]->text(), "Other transmissions by this station on now");
    EXPECT_EQ(w->contextualRow, greece);
    StandIn::calls.clear();
    for (int n = 1; n <= 8; ++n)
        w->ListboxSWBC_ContextualMenuAction(n);
    EXPECT_EQ(StandIn::calls,
              (QStringList{"log 1|9420|Voice of Greece|Greece",
                           "reminder Voice of Greece|9420|0000-2400||Greece|Eu|Greek|Avlis 38N23-23E36",
                           "station Voice of Greece", "frequency 9420", "country Greece", "language Greek",
                           "target Eu", "onnow Voice of Greece"}));
    // Below the last row: the menu shows, every item does nothing.
    QMenu below;
    EXPECT_TRUE(w->ListboxSWBC_ConstructContextualMenu(&below, 5, 5000));
    EXPECT_EQ(w->contextualRow, -1);
    w->ListboxSWBC_ContextualMenuAction(1);
    EXPECT_EQ(StandIn::calls.size(), 8);
}

TEST_F(ScheduleWindowTest, ReceiverLinkOverTcp)
{
    rigtest::SdrTcpPeer peer;
    app->rigControl = rigtest::tcpTestRig(peer, app->windowDirectory());
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));

    EIBIWIndow* w = open();
    EXPECT_EQ(w->TimerRequestSdrDxFreq->interval(), 2000);   // a receiver interface is chosen
    app->showWindow(QStringLiteral("GraylineWindow"));
    auto z = [](const char* s) { return QByteArray(s) + QByteArray(1, '\0'); };
    // What the window sent, less the one frequency poll 2 s after opening.
    auto sent = [&] {
        QList<QByteArray> m = peer.messages();
        m.removeAll("poll:0");
        return m;
    };
    auto waitMessages = [&](int n) { return rigtest::waitUntil([&] { return sent().size() >= n; }); };

    peer.send(z("freq:9420000"));
    ASSERT_TRUE(waitMessages(1));
    EXPECT_EQ(sent()[0], "label:9420\tRadio Below\tRadio Cafe\tVoice of Greece\tUS NAVY Relay");
    EXPECT_EQ(column(w, 1), (QStringList{"9419", "9420", "9420", "9420", "9421"}));
    EXPECT_EQ(StandIn::calls.last(), QStringLiteral("all [%1 23.6]").arg(38 + 23 / 60.0));

    // A double click tunes; the echo of that frequency is ignored.
    w->ListboxSWBC->selectionModel()->select(w->listModel->index(4, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->ListboxSWBC_DoubleClick();
    ASSERT_TRUE(waitMessages(2));
    EXPECT_EQ(sent()[1], "ofreq:9421000");
    peer.send(z("freq:9421000"));
    rigtest::spin(150);
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(w->listModel->rowCount(), 5);

    peer.send(z("querydb:9420000"));
    ASSERT_TRUE(waitMessages(3));
    EXPECT_EQ(sent()[2], "queryanswer:009420000,1");
    peer.send(z("querydb:6000000"));
    ASSERT_TRUE(waitMessages(4));
    EXPECT_EQ(sent()[3], "queryanswer:006000000,1");   // 1200-1200 at 1200
    peer.send(z("querydb:4000000"));
    ASSERT_TRUE(waitMessages(5));
    EXPECT_EQ(sent()[4], "queryanswer:004000000,0");

    // Two equal range requests: one batch a second later.
    peer.send(z("reqlb:7200 7450"));
    peer.send(z("reqlb:7200 7450"));
    rigtest::spin(600);
    EXPECT_EQ(sent().size(), 5);
    ASSERT_TRUE(waitMessages(5 + 66));
    rigtest::spin(1300);
    const auto m = sent();
    ASSERT_EQ(m.size(), 5 + 66);
    EXPECT_EQ(m[5], "clrlb:1");
    EXPECT_EQ(m[6], "mrker:7200\tRadio Band 00");
    EXPECT_EQ(m.last(), "mdone:1");

    // One message, several items, in order; RELOADSKED reads the new working copy.
    writeFile(sked::workingCopyPath(), "kHz\r\n9420;0000-2400;;GRC;New Greece;G;Eu;a;1;;\r\n");
    peer.send(z("RELOADSKED|freq:9420000"));
    ASSERT_TRUE(waitMessages(5 + 66 + 1));
    EXPECT_EQ(sent().last(), "label:9420\tNew Greece");
    EXPECT_EQ(w->entries.size(), 1u);
    EXPECT_TRUE(rigtest::waitUntil([&] { return peer.messages().contains("poll:0"); }));
}

// Questions that come while the schedule is read, some of them reading it
// anew, are answered in the order they came: sent in one burst, and about
// 150 ms apart over a working copy that takes a while to read. The label of
// the frequency report at the end comes last.
TEST_F(ScheduleWindowTest, ReceiverAnswersKeepTheOrderOfTheQuestionsAcrossReloads)
{
    rigtest::SdrTcpPeer peer;
    app->rigControl = rigtest::tcpTestRig(peer, app->windowDirectory());
    ASSERT_TRUE(rigtest::waitUntil([&] { return peer.connected(); }));
    QByteArray copy = "kHz\r\n";
    for (int i = 0; i < 60000; ++i)
        copy += QByteArray::number(2000 + i % 2500) + ";0000-2400;;GRC;Station " + QByteArray::number(i) +
                ";G;Eu;a;1;;\r\n";
    writeFile(sked::workingCopyPath(), copy);
    EIBIWIndow* w = open();
    ASSERT_EQ(w->entries.size(), 60000u);

    const QByteArray questions[] = {"reloadsked|querydb:5000000", "reloadsked|querydb:6000000", "querydb:7000000",
                                    "freq:11700000"};
    const QStringList answers{"queryanswer:005000000,0", "queryanswer:006000000,0", "queryanswer:007000000,0",
                              "label:11700"};
    for (int gapMs : {0, 150}) {
        peer.received.clear();
        QByteArray burst;
        for (const QByteArray& q : questions) {
            if (gapMs == 0) {
                burst += q + '\0';
                continue;
            }
            peer.send(q + '\0');
            rigtest::spin(gapMs);
        }
        if (!burst.isEmpty())
            peer.send(burst);
        const auto sent = [&] {
            QStringList m;
            for (const QByteArray& b : peer.messages())
                if (b != "poll:0")
                    m << QString::fromLatin1(b);
            return m;
        };
        ASSERT_TRUE(rigtest::waitUntil([&] { return sent().size() >= 4 && !w->scheduleLoading(); }));
        EXPECT_EQ(sent(), answers) << gapMs << " ms apart";
    }
}

TEST_F(ScheduleWindowTest, UpdateDownload)
{
    test::HttpServer srv;
    root->writeServices({{"schedule-server", srv.url("")}});
    const QByteArray sked = readData(QStringLiteral("sample-sked.csv"));
    srv.serve("/sked/sked_ver.txt", "0123");
    srv.serve("/sked/sked.csv", sked);
    app->noUpdateCheck = false;
    app->testDnsLookupThread = std::make_shared<DNSLookupThread>();
    app->testDnsLookupThread->lookupOK = true;
    auto notices = [] {
        QStringList out;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* n = qobject_cast<TimedNoticeWindow*>(t); n && n->isVisible())
                out << n->Label1->text();
        return out;
    };

    // The stored version equals the server's: nothing is downloaded.
    app->prefsLastSWBCSkedVersion = 123;
    EIBIWIndow* w = open();
    ASSERT_TRUE(srv.waitForRequests(1));
    rigtest::spin(300);
    ASSERT_EQ(srv.requests().size(), 1u);
    EXPECT_EQ(srv.requests()[0].path, "/sked/sked_ver.txt");
    EXPECT_FALSE(QFileInfo::exists(sked::workingCopyPath()));
    closeWindow(w);

    // A reply without a "0" names no version: nothing is downloaded.
    srv.serve("/sked/sked_ver.txt", "12");
    srv.clearRequests();
    w = open();
    ASSERT_TRUE(srv.waitForRequests(1));
    rigtest::spin(300);
    EXPECT_EQ(srv.requests().size(), 1u);
    EXPECT_TRUE(w->downloadedVersion.isEmpty());
    closeWindow(w);
    srv.serve("/sked/sked_ver.txt", "0123");

    // Another version: the working copy byte for byte, the notice, the version, a reload.
    app->prefsLastSWBCSkedVersion = 7;
    srv.clearRequests();
    w = open();
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo::exists(sked::workingCopyPath()) && w->PushButtonDownloadSked->isEnabled() && !notices().isEmpty(); }));
    EXPECT_EQ(readFile(sked::workingCopyPath()), sked);
    EXPECT_TRUE(notices().contains("Schedule version 123 downloaded"));
    EXPECT_EQ(app->prefsLastSWBCSkedVersion, 123);
    EXPECT_EQ(w->entries.size(), 86u);
    EXPECT_FALSE(QFileInfo::exists(sked::workingCopyPath() + ".part"));
    closeWindow(w);

    // Failures leave the working copy and the version as they were, with a message.
    struct Bad {
        const char* what;
        int status;
        QByteArray body;
    } bad[] = {
        {"404", 404, "<html>gone</html>"},
        {"html", 200, "<html>\n<body>Under maintenance</body>\n</html>\n"},
        {"cut", 200, sked.left(60)},
        {"cut inside the last broadcast", 200, sked.chopped(20)},
    };
    app->noUpdateCheck = true;
    w = open();
    for (const Bad& b : bad) {
        srv.serve("/sked/sked_ver.txt", "0456");
        if (b.status == 404)
            srv.serveStatus("/sked/sked.csv", 404);
        else
            srv.serve("/sked/sked.csv", b.body, b.status);
        platform.messages.clear();
        w->PushButtonDownloadSked->click();
        EXPECT_FALSE(w->PushButtonDownloadSked->isEnabled());
        ASSERT_TRUE(test::waitFor([&] { return !platform.messages.isEmpty(); })) << b.what;
        EXPECT_TRUE(platform.messages[0].startsWith("The schedule could not be downloaded")) << b.what;
        EXPECT_EQ(readFile(sked::workingCopyPath()), sked) << b.what;
        EXPECT_EQ(app->prefsLastSWBCSkedVersion, 123) << b.what;
        EXPECT_TRUE(w->PushButtonDownloadSked->isEnabled());
    }
    // A one-digit version gives the plain notice.
    srv.serve("/sked/sked_ver.txt", "07");
    srv.serve("/sked/sked.csv", sked);
    w->PushButtonDownloadSked->click();
    ASSERT_TRUE(test::waitFor([&] { return app->prefsLastSWBCSkedVersion == 7; }));
    EXPECT_TRUE(notices().contains("Schedule downloaded"));
}

TEST_F(ScheduleWindowTest, NoUpdateCheckSendsNothingAndFolderWritesOnlyAMissingCopy)
{
    test::HttpServer srv;
    root->writeServices({{"schedule-server", srv.url("")}});
    app->noUpdateCheck = true;
    app->testDnsLookupThread = std::make_shared<DNSLookupThread>();
    app->testDnsLookupThread->lookupOK = true;
    EIBIWIndow* w = open();
    rigtest::spin(300);
    EXPECT_TRUE(srv.requests().empty());

    w->PushButton1->click();
    EXPECT_EQ(readFile(sked::workingCopyPath()), readData(QStringLiteral("sample-sked.csv")));
    EXPECT_EQ(platform.revealed, (QStringList{sked::workingCopyPath()}));
    writeFile(sked::workingCopyPath(), "kHz\r\n1;0000-2400;;X;Mine\r\n");
    w->PushButton1->click();
    EXPECT_EQ(readFile(sked::workingCopyPath()), "kHz\r\n1;0000-2400;;X;Mine\r\n");
}
