#include "LogFixtures.h"
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "logbook/core/LogExport.h"
#include "logbook/ui/LogBookWindows.h"
#include "tests/kit/TestServers.h"
#include "tests/support/FakePlatform.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <cstdlib>
#include <ctime>
#include <functional>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

// Stand-ins for the windows of other subsystems, recording what they were asked.
QStringList g_calls;

class EditorStandIn : public QmWindow {
    Q_OBJECT
public:
    explicit EditorStandIn(const QString& cls) : QmWindow(cls, -1, QString()) {}
    Q_INVOKABLE void InitFromID(qint64 ID) { g_calls << QStringLiteral("%1.InitFromID %2").arg(className()).arg(ID); }
    Q_INVOKABLE void InitFromData(QDateTime d, QString freq, QString station, QString country)
    {
        g_calls << QStringLiteral("%1.InitFromData %2|%3|%4|%5")
                       .arg(className(), d.toString(Qt::ISODate), freq, station, country);
    }
    Q_INVOKABLE void InitFromData(QDateTime d, QString freq, QString station, QString city, QString country,
                                  QString state, QString watts, double lat, double lon)
    {
        g_calls << QStringLiteral("%1.InitFromData %2|%3|%4|%5|%6|%7|%8|%9|%10")
                       .arg(className(), d.toString(Qt::ISODate), freq, station, city, country, state, watts)
                       .arg(lat)
                       .arg(lon);
    }
};

class LookupStandIn : public QmWindow {
    Q_OBJECT
public:
    LookupStandIn() : QmWindow(QStringLiteral("OtherBroadcastsWindow"), -1, QString()) {}
    Q_INVOKABLE void showForStation(QString s) { g_calls << "showForStation " + s; }
    Q_INVOKABLE void showForFrequency(QString s) { g_calls << "showForFrequency " + s; }
    Q_INVOKABLE void showForCountry(QString s) { g_calls << "showForCountry " + s; }
    Q_INVOKABLE void showForStationOnNow(QString s) { g_calls << "showForStationOnNow " + s; }
};

class StationsStandIn : public QmWindow {
    Q_OBJECT
public:
    explicit StationsStandIn(const QString& cls) : QmWindow(cls, -1, QString())
    {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("TextFieldSearch"));
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("PushButtonSearchCall"));
        connect(button, &QPushButton::clicked, this,
                [this, field] { g_calls << className() + ".search " + field->text(); });
    }
};

class FakeRun : public MarkingRun {
public:
    explicit FakeRun(int* started) : started_(started) {}
    void start() override { ++*started_; }
    bool done() const override { return finished; }
    bool finished = false;

private:
    int* started_;
};

class LogWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        // Dates typed in the tests are month/day/year.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qm::Paths::setTestRoot(dir.path());
        qm::Clock::setForTest([] { return QDateTime(QDate(2024, 3, 10), QTime(14, 5), Qt::UTC); });
        registerLogbookWindows();
        for (const char* cls : {"LogDetailsWindow", "LogMediumwaveDetailsWindow", "LogFmDetailsWindow"}) {
            const QString c = QString::fromLatin1(cls);
            app->registerWindowClass(c, [c] { return track(new EditorStandIn(c)); });
        }
        app->registerWindowClass("OtherBroadcastsWindow", [] { return track(new LookupStandIn); });
        for (const char* cls : {"AMStationsWindow", "FMStationsWindow", "LogbookSearchWindow",
                                "LogbookMediumwaveSearchWindow", "LogbookFmSearchWindow"}) {
            const QString c = QString::fromLatin1(cls);
            app->registerWindowClass(c, [c] { return track(new StationsStandIn(c)); });
        }
        g_calls.clear();
        runsStarted = 0;
        setMarkingRunFactory(Band::Mediumwave, [this] {
            auto run = std::make_unique<FakeRun>(&runsStarted);
            lastRun = run.get();
            return run;
        });
        setMarkingRunFactory(Band::Fm, {});
    }
    void TearDown() override
    {
        for (const QPointer<QmWindow>& w : tracked())
            delete w.data();
        tracked().clear();
        app->resetForTest();
        setMarkingRunFactory(Band::Mediumwave, {});
        qm::Clock::setForTest({});
        qm::Paths::setTestRoot({});
    }
    static QmWindow* track(QmWindow* w)
    {
        tracked().push_back(w);
        return w;
    }
    static std::vector<QPointer<QmWindow>>& tracked()
    {
        static std::vector<QPointer<QmWindow>> list;
        return list;
    }
    QString docs(Band band) { return qm::Paths::documentsFile(logbookFileName(band)); }
    void prepare(Band band, void (*fill)(LogStore&))
    {
        LogStore s(band);
        ASSERT_EQ(s.open(docs(band)), LogStore::OpenResult::Created);
        fill(s);
    }
    QStringList column(LogBookListWindow* w, int c)
    {
        QStringList out;
        for (int r = 0; r < w->rowCount(); ++r)
            out << w->cellText(r, c);
        return out;
    }
    void select(LogBookListWindow* w, int row)
    {
        w->Listbox1->selectionModel()->select(w->sortModel->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QTemporaryDir dir;
    qm::FakePlatform platform;
    ::App* app = nullptr;
    int runsStarted = 0;
    FakeRun* lastRun = nullptr;
};

TEST_F(LogWindowsTest, EachWindowCreatesItsFileOnceWithTheExactTable)
{
    struct {
        const char* cls;
        Band band;
        const char* title;
        int columns;
    } cases[] = {{"LogBookWindow", Band::Shortwave, "Logbook", 11},
                 {"LogBookMediumwaveWindow", Band::Mediumwave, "Mediumwave Logbook", 13},
                 {"LogBookFmWindow", Band::Fm, "FM Logbook", 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        auto* w = qobject_cast<LogBookListWindow*>(app->showWindow(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ(w->rowCount(), 0);
        EXPECT_EQ(w->sortModel->columnCount(), c.columns);
        EXPECT_TRUE(w->Listbox1->isColumnHidden(0));
        EXPECT_EQ(w->size(), QSize(800, 410));
        EXPECT_EQ(sqliteTool(docs(c.band), ".schema"), createTableSql(c.band) + "\n");
        w->close();
        // Opening again connects to the file: the entry written meanwhile is listed.
        sqliteTool(docs(c.band), "INSERT INTO Loggings (Date, UTC, End, Freq) VALUES ('2024-01-01 00:00:00', 5, 10, 9580);");
        w = qobject_cast<LogBookListWindow*>(app->showWindow(QString::fromLatin1(c.cls)));
        ASSERT_TRUE(w);
        EXPECT_EQ(column(w, 2), QStringList{"0005"});
        EXPECT_EQ(column(w, 4), QStringList{"9580.0"});
        EXPECT_FALSE(w->gDBError);
    }
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(LogWindowsTest, AFileThatIsNoDatabaseGivesTheMessageAndTheErrorRow)
{
    const QByteArray junk(2048, 'j');
    {
        QFile f(docs(Band::Mediumwave));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    auto* w = LogBookMediumwaveWindow::instance();
    ASSERT_TRUE(w);
    // Told once the window is open.
    EXPECT_TRUE(qm::test::waitFor([&] { return !platform.messages.isEmpty(); }));
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].startsWith("Database Connection Error\n")) << platform.messages[0].toStdString();
    EXPECT_TRUE(w->gDBError);
    ASSERT_EQ(w->rowCount(), 1);
    EXPECT_EQ(w->cellText(0, 0), "ERR");
    EXPECT_EQ(w->cellText(0, 7), "No results");
    select(w, 0);
    w->Listbox1_DoubleClick();
    EXPECT_TRUE(g_calls.isEmpty());
    // A save fails with the database's words; nothing touches the file.
    QDateTime day(QDate(2024, 3, 1), QTime(21, 47));
    EXPECT_FALSE(w->AddLogToDatabase(day, 1, 2, 3, "", "", "", "", "", "", "", "", at(1910, 1, 1), at(1910, 1, 1),
                                     "", ""));
    EXPECT_EQ(platform.messages.last(), "DB Error: no database is open");
    QFile f(docs(Band::Mediumwave));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

// A logbook that cannot be opened or made: the box names the file and what
// SQLite said of it.
TEST_F(LogWindowsTest, OpenFailuresNameTheFileAndTheReason)
{
    const QString mw = QDir::toNativeSeparators(docs(Band::Mediumwave));
    const QString fm = QDir::toNativeSeparators(docs(Band::Fm));
    {
        QFile f(docs(Band::Mediumwave));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'j'));
    }
    // A folder where the new FM logbook is built first.
    ASSERT_TRUE(QDir().mkpath(docs(Band::Fm) + "-new/x"));
    const struct {
        std::function<QmWindow*()> open;
        QString message;
    } cases[] = {
        {[] { return LogBookMediumwaveWindow::instance(); },
         "Database Connection Error\n\nThe logbook " + mw + " could not be opened: file is not a database."},
        {[] { return LogBookFmWindow::instance(); },
         "Database error: unable to open database file.\n\nThe logbook " + fm + " could not be made."},
    };
    for (const auto& c : cases) {
        platform.messages.clear();
        ASSERT_TRUE(c.open());
        EXPECT_TRUE(qm::test::waitFor([&] { return !platform.messages.isEmpty(); }));
        EXPECT_EQ(platform.messages, QStringList{c.message});
    }
}

TEST_F(LogWindowsTest, TitleClockShowsUtcFromTheSystemClock)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Etc/GMT-2");
    tzset();
    const QDateTime local(QDate(2024, 3, 10), QTime(1, 30), Qt::LocalTime);
    qm::Clock::setForTest([local] { return local.toUTC(); });
    auto* sw = LogBookWindow::instance();
    auto* fm = LogBookFmWindow::instance();
    sw->Timer1_Action();
    fm->Timer1_Action();
    EXPECT_EQ(sw->windowTitle(), "Shortwave Logbook UTC: 2330");
    EXPECT_EQ(fm->windowTitle(), "FM Logbook UTC: 2330");
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(LogWindowsTest, SavingRefillsAndScrolls)
{
    {
        LogStore s(Band::Shortwave);
        ASSERT_EQ(s.open(docs(Band::Shortwave)), LogStore::OpenResult::Created);
        for (int i = 0; i < 80; ++i)
            ASSERT_TRUE(s.add(swEntry(at(2024, 1, 1).addDays(i), 100, 200, 6000 + i, "S", "C", at(1910, 1, 1),
                                      at(1910, 1, 1))));
    }
    auto* w = LogBookWindow::instance();
    ASSERT_EQ(w->rowCount(), 80);
    EXPECT_EQ(w->topRow(), 0);
    w->PopulateListFromDatabase(30);
    EXPECT_EQ(w->topRow(), 29);
    EXPECT_TRUE(w->Listbox1->selectionModel()->selectedRows().isEmpty());

    QDateTime day(QDate(2024, 1, 5), QTime(21, 47));
    EXPECT_TRUE(w->AddLogToDatabase(day, 5, 2359, 9580, "AM", "555", "New", "Peru", "BC", at(2024, 2, 1),
                                    at(1910, 2, 1), "d", "n"));
    EXPECT_EQ(day, at(2024, 1, 5));   // the caller's date at midnight
    EXPECT_EQ(w->rowCount(), 81);
    EXPECT_EQ(w->cellText(4, 0), "81");   // by date, then UTC
    EXPECT_EQ(w->cellText(4, 10), "S  ");
    EXPECT_GT(w->topRow(), 50);            // scrolled to the end

    EXPECT_TRUE(w->UpdateLogInDatabase(81, day, 5, 2359, 9580, "AM", "555", "Changed", "Peru", "BC", at(2024, 2, 1),
                                       at(2024, 2, 9), "d", "n"));
    EXPECT_EQ(w->topRow(), 4);
    EXPECT_EQ(w->cellText(4, 7), "Changed");
    EXPECT_EQ(w->cellText(4, 10), "S R");

    // Updating an entry deleted meanwhile changes nothing and refills nothing.
    ASSERT_TRUE(w->dbSQL->remove(81));
    EXPECT_FALSE(w->UpdateLogInDatabase(81, day, 5, 2359, 9580, "AM", "", "Again", "", "", at(2024, 2, 1),
                                        at(2024, 2, 9), "", ""));
    EXPECT_EQ(platform.messages, QStringList{"Could not find record to update"});
    EXPECT_EQ(w->rowCount(), 81);

    // An absent date stores nothing and says nothing.
    QDateTime none;
    EXPECT_FALSE(w->AddLogToDatabase(none, 5, 5, 1, "", "", "", "", "", at(2024, 1, 1), at(2024, 1, 1), "", ""));
    EXPECT_EQ(platform.messages.size(), 1);
}

TEST_F(LogWindowsTest, AFailedInsertSaysSoAndStillRefills)
{
    sqliteTool(docs(Band::Fm), "CREATE TABLE Other (x);");
    auto* w = LogBookFmWindow::instance();
    EXPECT_TRUE(platform.messages.isEmpty());
    ASSERT_EQ(w->rowCount(), 1);
    EXPECT_EQ(w->cellText(0, 0), "ERR");
    QDateTime day = at(2024, 3, 1, 9);
    EXPECT_FALSE(w->AddLogToDatabase(day, 1, 2, 88.1, "", "WABC", "", "", "", "", "", "", at(1910, 1, 1),
                                     at(1910, 1, 1), "", ""));
    EXPECT_EQ(platform.messages, QStringList{"DB Error: no such table: Loggings"});
    EXPECT_EQ(w->cellText(0, 7), "No results");
}

TEST_F(LogWindowsTest, HeadingsSortAndARefillRestoresTheQueryOrder)
{
    prepare(Band::Shortwave, fillShortwave);
    auto* w = LogBookWindow::instance();
    EXPECT_EQ(column(w, 0), (QStringList{"6", "4", "2", "1", "3", "5", "7"}));
    w->Listbox1->header()->setSortIndicator(4, Qt::AscendingOrder);
    EXPECT_EQ(column(w, 4), (QStringList{"5900.0", "6070.0", "6200.0", "9420.0", "9420.5", "9580.0", "15400.0"}));
    w->Listbox1->header()->setSortIndicator(7, Qt::AscendingOrder);
    EXPECT_EQ(column(w, 0).first(), "3");   // "ABC..." sorts first as text
    w->DoSearch("havana", "", "", "", "", "", "", "", "", false, false);
    EXPECT_EQ(column(w, 0), (QStringList{"4", "2"}));
    EXPECT_TRUE(platform.messages.isEmpty());
    ASSERT_TRUE(w->menuHandlers().at("EditShowAllLogs")());
    EXPECT_EQ(column(w, 0), (QStringList{"6", "4", "2", "1", "3", "5", "7"}));
    EXPECT_EQ(w->topRow(), 0);
}

TEST_F(LogWindowsTest, FrequencyAndPowerShowWholeInTheListFont)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* w = LogBookMediumwaveWindow::instance();
    w->resize(800, 410);
    const QFontMetrics fm(w->Listbox1->font());
    const int margins = 2 * (w->Listbox1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w->Listbox1) + 1);
    const QHeaderView* h = w->Listbox1->header();
    EXPECT_GE(h->sectionSize(4), fm.horizontalAdvance("1000.0") + margins);
    EXPECT_GE(h->sectionSize(10), fm.horizontalAdvance("50000.0") + margins);
    // The other fixed columns keep their pixels, and the shared ones still fill the list.
    EXPECT_EQ(h->sectionSize(1), 90);
    EXPECT_EQ(h->sectionSize(12), 40);
    int total = 0;
    for (int c = 0; c < h->count(); ++c)
        total += w->Listbox1->isColumnHidden(c) ? 0 : h->sectionSize(c);
    EXPECT_EQ(total, w->Listbox1->viewport()->width());
    auto* fmList = LogBookFmWindow::instance()->Listbox1;
    EXPECT_GE(fmList->header()->sectionSize(6), QFontMetrics(fmList->font()).horizontalAdvance("KXYZ-FM") + margins);
}

TEST_F(LogWindowsTest, MediumwaveSearchPassesItsTextsInTheirPlaces)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* w = LogBookMediumwaveWindow::instance();
    w->DoSearch("", "", "", "", "", "new", "", "", "", false, false);
    EXPECT_EQ(column(w, 0), QStringList{"4"});
    w->DoSearch("", "", "", "", "", "", "ontario", "", "", false, false);
    EXPECT_EQ(column(w, 0), QStringList{"3"});
    w->DoSearch("", "canada", "3/6/2024", "0005", "9000-10000", "", "", "", "", false, true);
    EXPECT_EQ(column(w, 0), QStringList{"3"});
    w->sortModel->sort(10);
    EXPECT_EQ(column(w, 10), QStringList{".5"});
    w->PopulateListFromDatabase(-1);
    w->Listbox1->header()->setSortIndicator(10, Qt::AscendingOrder);
    EXPECT_EQ(column(w, 10), (QStringList{".0", ".5", "250.0", "50000.0"}));
}

TEST_F(LogWindowsTest, DoubleClickAndNewLoggingOpenEditors)
{
    prepare(Band::Shortwave, fillShortwave);
    auto* w = LogBookWindow::instance();
    w->Listbox1_DoubleClick();   // nothing selected
    EXPECT_TRUE(g_calls.isEmpty());
    select(w, 1);
    w->Listbox1_DoubleClick();
    w->Listbox1_DoubleClick();
    EXPECT_EQ(g_calls, (QStringList{"LogDetailsWindow.InitFromID 4", "LogDetailsWindow.InitFromID 4"}));
    g_calls.clear();
    ASSERT_TRUE(w->menuHandlers().at("EditNewLogging")());
    const QString now = qm::Clock::nowLocal().toString(Qt::ISODate);
    EXPECT_EQ(g_calls, QStringList{"LogDetailsWindow.InitFromData " + now + "|||"});

    g_calls.clear();
    auto* fm = LogBookFmWindow::instance();
    ASSERT_TRUE(fm->menuHandlers().at("EditNewLogging")());
    EXPECT_EQ(g_calls, QStringList{"LogFmDetailsWindow.InitFromData " + now + "|||||||0|0"});
    ASSERT_TRUE(fm->menuHandlers().at("EditSearchLogbook")());
    EXPECT_TRUE(app->existingWindow("LogbookFmSearchWindow"));
}

TEST_F(LogWindowsTest, ShortwaveLookupsActOnTheRowUnderThePointer)
{
    prepare(Band::Shortwave, fillShortwave);
    auto* w = LogBookWindow::instance();
    select(w, 0);
    const QRect row5 = w->Listbox1->visualRect(w->sortModel->index(5, 4));
    QMenu menu;
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, row5.center().x(), row5.center().y()));
    ASSERT_EQ(menu.actions().size(), 4);
    EXPECT_EQ(menu.actions()[1]->text(), "Other transmissions on this frequency");
    EXPECT_EQ(w->contextualRow, 5);
    for (QAction* a : menu.actions())
        w->Listbox1_ContextualMenuAction(a);
    EXPECT_EQ(g_calls, (QStringList{"showForStation Station 100_ percent", "showForFrequency 9580.0",
                                    "showForCountry United Kingdom of Great Br",
                                    "showForStationOnNow Station 100_ percent"}));
    // Below the last row: the menu shows, its items open nothing.
    g_calls.clear();
    QMenu below;
    EXPECT_TRUE(w->Listbox1_ConstructContextualMenu(&below, 5, w->Listbox1->viewport()->height() - 2));
    EXPECT_EQ(w->contextualRow, -1);
    w->Listbox1_ContextualMenuAction(below.actions()[0]);
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(LogWindowsTest, FindOnMapActsOnTheSelectedRow)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* w = LogBookMediumwaveWindow::instance();
    QMenu none;
    EXPECT_FALSE(w->Listbox1_ConstructContextualMenu(&none, 5, 5));
    select(w, 2);
    QMenu menu;
    const QRect other = w->Listbox1->visualRect(w->sortModel->index(0, 4));
    ASSERT_TRUE(w->Listbox1_ConstructContextualMenu(&menu, other.center().x(), other.center().y()));
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "Find on map");
    w->Listbox1_ContextualMenuAction(menu.actions()[0]);
    EXPECT_EQ(g_calls, QStringList{"AMStationsWindow.search CFRB"});

    g_calls.clear();
    {
        LogStore s(Band::Fm);
        ASSERT_EQ(s.open(docs(Band::Fm)), LogStore::OpenResult::Created);
        fillMediumwave(s);
    }
    auto* fm = LogBookFmWindow::instance();
    select(fm, 0);
    QMenu fmMenu;
    ASSERT_TRUE(fm->Listbox1_ConstructContextualMenu(&fmMenu, 1, 1));
    fm->Listbox1_ContextualMenuAction(fmMenu.actions()[0]);
    EXPECT_EQ(g_calls, QStringList{"FMStationsWindow.search KABC"});
}

TEST_F(LogWindowsTest, OneMarkingRunIsHeldAtATime)
{
    auto* w = LogBookMediumwaveWindow::instance();
    EXPECT_EQ(runsStarted, 1);   // the opening asks for one
    FakeRun* first = lastRun;
    QDateTime day = at(2024, 3, 1);
    EXPECT_TRUE(w->AddLogToDatabase(day, 1, 2, 1000, "", "WXYZ", "", "", "", "", "", "", at(1910, 1, 1),
                                    at(1910, 1, 1), "", ""));
    EXPECT_EQ(runsStarted, 1);   // dropped, not queued
    w->Timer1_Action();
    EXPECT_EQ(w->setLoggedThread(), first);
    first->finished = true;
    w->Timer1_Action();
    EXPECT_EQ(w->setLoggedThread(), nullptr);
    EXPECT_TRUE(w->UpdateLogInDatabase(1, day, 1, 2, 1000, "", "WXYZ", "", "", "", "", "", "", at(1910, 1, 1),
                                       at(1910, 1, 1), "", ""));
    EXPECT_EQ(runsStarted, 2);
    EXPECT_NE(w->setLoggedThread(), nullptr);
}

TEST_F(LogWindowsTest, ExportCommand)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* w = LogBookMediumwaveWindow::instance();
    const QString out = dir.filePath("mw.txt");
    ASSERT_TRUE(w->menuHandlers().at("FileExportLogbook")());   // cancelled
    EXPECT_FALSE(QFile::exists(out));
    // The dialog starts in the Documents folder, at the suggested name.
    ASSERT_EQ(platform.savePaths.size(), 1);
    EXPECT_EQ(platform.savePaths[0], qm::Paths::documentsFile("exported-mw-logbook.txt"));
    platform.fileAnswers.push_back(out);
    ASSERT_TRUE(w->menuHandlers().at("FileExportLogbook")());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(readText(out).count('\n'), 5);
    EXPECT_TRUE(readText(out).startsWith("ID\tSTATION\tDATE\t"));

    sqliteTool(docs(Band::Shortwave), "CREATE TABLE Other (x);");
    auto* sw = LogBookWindow::instance();
    platform.fileAnswers.push_back(out);
    ASSERT_TRUE(sw->menuHandlers().at("FileExportLogbook")());
    EXPECT_EQ(platform.messages, QStringList{"Could not export loggings, no files/database?"});
    EXPECT_TRUE(readText(out).startsWith("ID\tSTATION\tDATE\t"));   // left as it was
}

} // namespace

#include "LogWindowsTest.moc"
