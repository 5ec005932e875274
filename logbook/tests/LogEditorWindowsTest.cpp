/*
 * Drives the logbook's editor and search windows through their fields, buttons and keys, with
 * messages caught by FakePlatform, the clock held still and the logbook files in a temporary
 * directory. A save or delete in an editor changes the band's file, refills its list window and,
 * for Mediumwave and FM, asks that window for a marking run, which compares the station lists with
 * the log. EditorWindowsTest swaps those runs for counting ones; SearchDialogsTest builds on it
 * and swaps the list windows for recorders, while MarkingRunsTest puts the real runs back. App,
 * clock, paths, run factories and g_searches are shared by the whole process, so SetUp must set
 * them afresh for each test.
 */
#include "LogFixtures.h"
#include "base/core/Clock.h"
#include "base/core/Moment.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "logbook/ui/LogBookWindows.h"
#include "logbook/ui/LogDetailsWindows.h"
#include "logbook/ui/LogMarkingThreads.h"
#include "logbook/ui/LogbookSearchWindows.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/WaitFor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <sqlite3.h>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

// Sets the process's time zone for one test.
class ZoneForTest {
public:
    explicit ZoneForTest(const char* tz) : old_(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        // The C library keeps the zone it has read, so a changed TZ has to be followed by tzset.
        tzset();
    }
    ~ZoneForTest()
    {
        // qgetenv gives an empty array when TZ was not set. Putting that back would leave TZ set
        // but empty, which is not the same as having no TZ and using the system's zone.
        if (old_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

// Counts its start and is done at once, so no thread works on the station lists. The list window
// still holds it until its next tick, and as long as it does, a further request starts nothing.
class CountedRun : public MarkingRun {
public:
    explicit CountedRun(int* started) : started_(started) {}
    void start() override { ++*started_; }
    bool done() const override { return true; }

private:
    // Points to the fixture's runsStarted, which must outlive the run.
    int* started_;
};

// Records the searches handed to a logbook list window.
QStringList g_searches;

// Stands in for the shortwave list. DoSearch doesn't call the base class, so a search changes no
// rows; it becomes one text with the arguments in their order, joined by '|', and the two check
// marks as 1 or 0 at the end.
class SwListStandIn : public LogBookWindow {
    Q_OBJECT
public:
    void DoSearch(const QString& station, const QString& country, const QString& date, const QString& time,
                  const QString& frequency, const QString& mode, const QString& type, const QString& details,
                  const QString& notes, bool sent, bool qsl) override
    {
        g_searches << QStringList{"sw",   station, country, date,  time, frequency, mode, type, details, notes,
                                  sent ? "1" : "0", qsl ? "1" : "0"}
                          .join('|');
    }
};

// One recorder for both station lists. It has city and state where the shortwave list has mode and
// type.
template <class Base>
class StationsListStandIn : public Base {
public:
    void DoSearch(const QString& station, const QString& country, const QString& date, const QString& time,
                  const QString& frequency, const QString& city, const QString& state, const QString& details,
                  const QString& notes, bool sent, bool qsl) override
    {
        // The window's class name comes first, so that Mediumwave and FM searches can be told
        // apart. It needs this-> because className comes from a base that depends on the template
        // parameter.
        g_searches << QStringList{this->className(), station, country, date,    time,           frequency, city,
                                  state,             details, notes,   sent ? "1" : "0", qsl ? "1" : "0"}
                          .join('|');
    }
};

// Gives each test a reset App, an empty documents folder, a clock standing at 14:05:09 UTC on 10
// March 2024, and marking runs that merely count. Tests for which local time matters set the clock
// or the zone again themselves.
class EditorWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qm::App();
        app->resetForTest();
        // The C locale's short date names the month ("31 Dec 2005"): the
        // editors must still write dates that read back.
        QLocale::setDefault(QLocale::c());
        qm::Paths::setTestRoot(dir.path());
        setClock(QDateTime(QDate(2024, 3, 10), QTime(14, 5, 9), Qt::UTC));
        registerLogbookWindows();
        registerLogEditorWindows();
        runsStarted = 0;
        // Must come after registerLogEditorWindows, which installs the real runs and would replace
        // these.
        for (Band b : {Band::Mediumwave, Band::Fm})
            setMarkingRunFactory(b, [this] { return std::make_unique<CountedRun>(&runsStarted); });
        // The list is global and would otherwise still hold the searches of an earlier test.
        g_searches.clear();
    }
    void TearDown() override
    {
        // Collected first and held by QPointer, because deleting one window may take another with
        // it. That one's pointer then turns null, and deleting null does nothing.
        std::vector<QPointer<QmWindow>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<QmWindow*>(w))
                windows.emplace_back(q);
        for (const QPointer<QmWindow>& w : windows)
            delete w.data();
        app->resetForTest();
        // The factories captured this fixture, so they are dropped before it goes away. The
        // windows that could call them were deleted above.
        for (Band b : {Band::Mediumwave, Band::Fm})
            setMarkingRunFactory(b, {});
        qm::Clock::setForTest({});
        qm::Paths::setTestRoot({});
    }
    void setClock(QDateTime t)
    {
        // The lambda returns its own copy of t, so time stands still until the next setClock.
        qm::Clock::setForTest([t] { return t; });
    }
    QString docs(Band band) { return qm::Paths::documentsFile(logbookFileName(band)); }
    void prepare(Band band, void (*fill)(LogStore&))
    {
        LogStore s(band);
        // Holds only while the band's file doesn't exist yet, so call prepare before a window
        // opens that logbook. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(s.open(docs(band)), LogStore::OpenResult::Created);
        fill(s);
    }
    // Makes a new window with each call, so a test can have several editors open together. The
    // cast gives null when the name is registered for a class that is no W.
    template <class W>
    W* editor(const char* cls)
    {
        return qobject_cast<W*>(app->newWindow(QString::fromLatin1(cls)));
    }
    LogDetailsWindow* sw() { return editor<LogDetailsWindow>("LogDetailsWindow"); }
    // Mediumwave and FM use the same C++ class; the registered name decides the band, and with it
    // the title, the unit and the logbook file.
    LogStationDetailsWindow* mw() { return editor<LogStationDetailsWindow>("LogMediumwaveDetailsWindow"); }
    LogStationDetailsWindow* fm() { return editor<LogStationDetailsWindow>("LogFmDetailsWindow"); }
    // Takes a QPointer because a closed editor may already be deleted: the pointer is then null
    // and the window counts as closed.
    template <class W>
    static bool isOpen(const QPointer<W>& w)
    {
        return w && w->isVisible();
    }
    // With a plain pointer the widget must still exist, or the pointer must be null.
    static bool isOpen(QWidget* w) { return w && w->isVisible(); }
    // A stored row, through the command-line tool.
    QString stored(Band band, const QString& columns, int id)
    {
        // The tool separates columns by '|' and ends with a newline, which trimmed removes, along
        // with any blanks at either end.
        return sqliteTool(docs(band), QStringLiteral("SELECT %1 FROM Loggings WHERE ID=%2;").arg(columns).arg(id))
            .trimmed();
    }
    // Follows Qt's focus chain from the named widget and returns the names of the Tab stops in the
    // order met, so a test can compare the whole order at once.
    static QStringList focusOrder(QWidget* window, const QString& first, int count)
    {
        QWidget* w = window->findChild<QWidget*>(first);
        QStringList names;
        // The focus chain is a ring and doesn't end by itself, so reaching count ends the walk. A
        // count above the number of stops would go round again.
        while (w && names.size() < count) {
            QWidget* named = w;
            if (qobject_cast<QComboBox*>(w->parentWidget()))   // an editable combo's own line edit
                named = w->parentWidget();
            // Widgets without Tab focus or without a name are passed over. An editable combo box
            // and its line edit both lead to the combo's name, and comparing with the last name
            // keeps it from being listed twice in a row.
            if ((w->focusPolicy() & Qt::TabFocus) && !named->objectName().isEmpty()
                && (names.isEmpty() || names.last() != named->objectName()))
                names << named->objectName();
            w = w->nextInFocusChain();
        }
        return names;
    }

    QTemporaryDir dir;
    qm::FakePlatform platform;
    ::App* app = nullptr;
    int runsStarted = 0;
};

TEST_F(EditorWindowsTest, OpeningTitlesAndTheClock)
{
    // A POSIX zone text counts hours west of Greenwich, so EST5 is five hours behind UTC. It names
    // no summer time, so the offset stays the same on 10 March 2024, when clocks in the United
    // States changed.
    ZoneForTest zone("EST5");   // UTC-5
    setClock(QDateTime(QDate(2024, 3, 11), QTime(2, 7), Qt::UTC));   // 21:07 local
    struct {
        const char* cls;
        const char* title;
        const char* unit;
    } cases[] = {{"LogDetailsWindow", "Logging Details", "kHz"},
                 {"LogMediumwaveDetailsWindow", "Mediumwave Logging Details", "kHz"},
                 {"LogFmDetailsWindow", "FM Logging Details", "MHz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        auto* w = editor<LogDetailsBase>(c.cls);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), c.title);
        // 0 marks an entry that isn't stored yet; a stored one has its row's ID here.
        EXPECT_EQ(w->logID, 0);
        EXPECT_FALSE(w->LabelID->isVisible());
        EXPECT_EQ(w->LabelID->text(), "0");
        EXPECT_EQ(w->Label3->text(), c.unit);
        EXPECT_EQ(w->LabelDaysQsl->text(), "-");
        EXPECT_EQ(w->windowKind(), -1);
        EXPECT_EQ(w->size(), QSize(600, 626));
        EXPECT_TRUE(w->Timer1->isActive());
        // The tick is called directly, so the test needn't wait for the timer. It replaces the
        // window's name in the title by the UTC clock, with the same words in all three editors.
        w->Timer1_Action();
        EXPECT_EQ(w->windowTitle(), "Logging Details UTC: 0207");
    }
    auto* s = sw();
    EXPECT_EQ(s->ComboBoxMode->currentText(), "AM");
    EXPECT_EQ(s->ComboBoxType->currentText(), "SWBC");
    EXPECT_EQ(s->ComboBoxType->count(), 13);
    // Tab moves on to the next field instead of typing a tab character into the text.
    EXPECT_TRUE(s->TextAreaDetails->tabChangesFocus());
    const QString crash = readText(qm::Paths::prefsFile(QStringLiteral("Quillmere crash info.txt")));
    // One text for all three lines, so they must follow each other directly and in the order in
    // which the loop opened the windows.
    EXPECT_TRUE(crash.contains("LogDetailsWindow open\nLogMediumwaveDetailsWindow open\nLogFmDetailsWindow open\n"));
}

TEST_F(EditorWindowsTest, OnlyTheDetailsAreaGrowsWithTheWindow)
{
    for (LogDetailsBase* w : std::initializer_list<LogDetailsBase*>{sw(), mw()}) {
        // Makes the layout place its widgets now. Without it the positions noted here, or read
        // after the resize, could be out of date, as Qt otherwise does this when events are
        // handled.
        w->centralWidget()->layout()->activate();
        const QRect details = w->TextAreaDetails->geometry(), notes = w->TextAreaNotes->geometry();
        const QRect ok = w->PushButtonOK->geometry(), date = w->TextFieldDate->geometry();
        // The editors open at 600 by 626, so this adds 100 to the width and 200 to the height. The
        // details area takes all 200, and whatever lies below it moves down by the same amount.
        w->resize(700, 826);
        w->centralWidget()->layout()->activate();
        EXPECT_EQ(w->TextAreaDetails->height(), details.height() + 200);
        EXPECT_EQ(w->TextAreaDetails->width(), details.width() + 100);
        EXPECT_EQ(w->TextAreaNotes->height(), notes.height());
        EXPECT_EQ(w->TextAreaNotes->y(), notes.y() + 200);
        EXPECT_EQ(w->PushButtonOK->y(), ok.y() + 200);
        EXPECT_EQ(w->TextFieldDate->geometry(), date);
        EXPECT_EQ(w->PushButtonDelete->x(), 20);
    }
}

TEST_F(EditorWindowsTest, FocusOrders)
{
    EXPECT_EQ(focusOrder(sw(), "TextFieldDate", 16),
              (QStringList{"TextFieldDate", "TextFieldUTC", "TextFieldUntil", "TextFieldFrequency", "TextFieldSIO",
                           "TextFieldStation", "TextFieldCountry", "TextFieldSent", "TextFieldDateReceived",
                           "PushButtonOK", "PushButtonCancel", "TextAreaDetails", "TextAreaNotes",
                           "PushButtonDelete", "ComboBoxMode", "ComboBoxType"}));
    // OK and Cancel come last here and Cancel comes first of the two, whereas the shortwave editor
    // has OK and then Cancel ahead of the text areas.
    EXPECT_EQ(focusOrder(fm(), "TextFieldDate", 19),
              (QStringList{"TextFieldDate", "TextFieldUTC", "TextFieldUntil", "TextFieldFrequency", "TextFieldSIO",
                           "TextFieldWatts", "TextFieldStation", "TextFieldCity", "TextFieldState", "TextFieldCountry",
                           "TextFieldLatitude", "TextFieldLongitude", "TextFieldSent", "TextFieldDateReceived",
                           "TextAreaDetails", "TextAreaNotes", "PushButtonDelete", "PushButtonCancel",
                           "PushButtonOK"}));
}

TEST_F(EditorWindowsTest, InitFromDataMovesTheLocalTimeToUtc)
{
    // Etc zone names count hours west of Greenwich, so the plus sign means behind UTC.
    ZoneForTest zone("Etc/GMT+2");   // UTC-2
    auto* s = sw();
    s->InitFromData(QDateTime(QDate(2024, 12, 31), QTime(23, 30), Qt::LocalTime), "9580", "Radio A", "Peru");
    // 23:30 plus two hours is 01:30 on the next day, which here is also the next year. The text
    // has digits because the C locale's own short date names the month.
    EXPECT_EQ(s->TextFieldDate->text(), "01/01/2025");
    EXPECT_EQ(s->TextFieldUTC->text(), "0130");
    EXPECT_EQ(s->TextFieldFrequency->text(), "9580");
    EXPECT_EQ(s->TextFieldStation->text(), "Radio A");
    EXPECT_EQ(s->TextFieldCountry->text(), "Peru");
    EXPECT_EQ(s->TextFieldUntil->text(), "");
    EXPECT_EQ(s->ComboBoxMode->currentText(), "AM");
    // There is no stored row to delete yet.
    EXPECT_FALSE(s->PushButtonDelete->isEnabled());
    EXPECT_EQ(s->LabelID->text(), "0");
    EXPECT_EQ(s->logID, 0);
    EXPECT_FALSE(s->LabelDaysQsl->isVisible());

    auto* m = mw();
    m->InitFromData(QDateTime(QDate(2024, 3, 10), QTime(23, 30), Qt::LocalTime), "", "", "", "", "", "", 0, 0);
    // Day first, as in the C locale: this is 11 March, one day after the local date.
    EXPECT_EQ(m->TextFieldDate->text(), "11/03/2024");
    EXPECT_EQ(m->TextFieldUTC->text(), "0130");
    // Coordinates of 0 are written out as "0" and not left empty, while an empty power stays
    // empty.
    EXPECT_EQ(m->TextFieldLatitude->text(), "0");
    EXPECT_EQ(m->TextFieldLongitude->text(), "0");
    EXPECT_EQ(m->TextFieldWatts->text(), "");
    auto* f = fm();
    f->InitFromData(QDateTime(QDate(2024, 3, 10), QTime(8, 0), Qt::LocalTime), "98.5", "WFMT", "Chicago", "USA", "IL",
                    "50000", 41.88, -87.5);
    EXPECT_EQ(f->TextFieldCity->text(), "Chicago");
    EXPECT_EQ(f->TextFieldState->text(), "IL");
    EXPECT_EQ(f->TextFieldWatts->text(), "50000");
    EXPECT_EQ(f->TextFieldLatitude->text(), "41.88");
    EXPECT_EQ(f->TextFieldLongitude->text(), "-87.5");
}

TEST_F(EditorWindowsTest, InitFromDataInAHalfHourZone)
{
    ZoneForTest zone("Asia/Kolkata");
    auto* s = sw();
    s->InitFromData(QDateTime(QDate(2024, 3, 10), QTime(5, 15), Qt::LocalTime), "", "", "");
    // 05:15 less five and a half hours is 23:45 the day before. An offset cut to whole hours would
    // give 0015 on the 10th instead.
    EXPECT_EQ(s->TextFieldDate->text(), "09/03/2024");
    EXPECT_EQ(s->TextFieldUTC->text(), "2345");
}

TEST_F(EditorWindowsTest, InitFromIdShowsTheStoredEntry)
{
    prepare(Band::Shortwave, fillShortwave);
    auto* one = sw();
    one->InitFromID(1);
    EXPECT_EQ(one->logID, 1);
    EXPECT_EQ(one->LabelID->text(), "1");
    EXPECT_EQ(one->TextFieldDate->text(), "05/03/2024");
    EXPECT_EQ(one->TextFieldUTC->text(), "2300");
    EXPECT_EQ(one->TextFieldUntil->text(), "0100");
    EXPECT_EQ(one->TextFieldFrequency->text(), "5900");
    EXPECT_EQ(one->TextFieldSent->text(), "");
    EXPECT_EQ(one->TextFieldDateReceived->text(), "");
    // The stored line break is \r\n; QPlainTextEdit gives its text back with \n alone.
    EXPECT_EQ(one->TextAreaDetails->toPlainText(), "Café news\nthen\tmusic");
    EXPECT_EQ(one->TextAreaNotes->toPlainText(), "100% clear");
    EXPECT_TRUE(one->PushButtonDelete->isEnabled());
    EXPECT_FALSE(one->LabelDaysQsl->isVisible());
    auto* two = sw();
    two->InitFromID(2);
    EXPECT_EQ(two->TextFieldSent->text(), "01/01/1911");
    auto* three = sw();
    three->InitFromID(3);
    EXPECT_EQ(three->TextFieldUTC->text(), "0005");
    EXPECT_EQ(three->TextFieldUntil->text(), "2359");
    EXPECT_EQ(three->ComboBoxMode->currentText(), "USB-LONG");
    EXPECT_EQ(three->ComboBoxType->currentText(), "UTILITY");
    auto* five = sw();
    five->InitFromID(5);
    EXPECT_EQ(five->LabelDaysQsl->text(), "31 days");
    EXPECT_TRUE(five->LabelDaysQsl->isVisible());
    EXPECT_TRUE(platform.messages.isEmpty());

    // A logbook whose query fails: the message, an empty form, Delete left enabled.
    sqliteTool(docs(Band::Fm), "CREATE TABLE Other (x);");
    // The file has a table but no Loggings. It therefore doesn't count as a new logbook to be set
    // up, and the query for the entry fails.
    auto* f = fm();
    f->InitFromID(7);
    EXPECT_EQ(platform.messages, QStringList{"Could not find record to update"});
    EXPECT_EQ(f->logID, 7);
    EXPECT_EQ(f->TextFieldStation->text(), "");
    EXPECT_TRUE(f->PushButtonDelete->isEnabled());
}

TEST_F(EditorWindowsTest, OkStoresANewEntryAndCloses)
{
    // Local 14:05:09 turned into UTC, so that the 1910 times expected below come out the same in
    // whatever zone the test runs.
    setClock(QDateTime(QDate(2024, 3, 10), QTime(14, 5, 9), Qt::LocalTime).toUTC());
    // Held by QPointer, since a successful OK closes the editor and may delete it.
    QPointer<LogDetailsWindow> s = sw();
    s->InitFromData(qm::Clock::nowLocal(), "", "Radio A", "Peru");
    s->TextFieldUTC->setText("0930");
    s->TextFieldUntil->setText("12.9");
    s->ComboBoxMode->setCurrentText("DRM");
    s->TextAreaDetails->setPlainText("Météo");
    s->PushButtonOK_Action();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_FALSE(isOpen(s));
    auto* list = LogBookWindow::instance();
    ASSERT_EQ(list->rowCount(), 1);
    // The empty frequency is stored as 0.0, "0930" as 930 and "12.9" as 12. Sent and QSL were left
    // empty and hold the moment of saving with its year moved to 1910.
    EXPECT_EQ(stored(Band::Shortwave, "Date, UTC, End, Freq, Mode, Type, Station, Sent, QSL, Details", 1),
              "2024-03-10 00:00:00|930|12|0.0|DRM|SWBC|Radio A|1910-03-10 14:05:09|1910-03-10 14:05:09|Météo");

    // Only the first failing date is named; the editor keeps everything.
    QPointer<LogDetailsWindow> bad = sw();
    bad->InitFromData(qm::Clock::nowLocal(), "", "", "");
    // Both Date and Sent are bad for the first press, and the message names Date. Each later step
    // mends the field just named and leaves or makes the next one bad, so four presses give four
    // different messages.
    bad->TextFieldDate->setText("");
    bad->TextFieldSent->setText("31/02/2024");
    bad->PushButtonOK_Action();
    bad->TextFieldDate->setText("01/03/2024");
    bad->PushButtonOK_Action();
    bad->TextFieldSent->setText("");
    bad->TextFieldDateReceived->setText("31/02/2024");
    bad->PushButtonOK_Action();
    bad->TextFieldDateReceived->setText("");
    bad->TextFieldUTC->setText("noon");
    bad->PushButtonOK_Action();
    EXPECT_EQ(platform.messages, (QStringList{"Invalid date", "Invalid date report sent", "Invalid date QSL received",
                                              "UTC: \"noon\" is not a number."}));
    EXPECT_TRUE(isOpen(bad));
    EXPECT_EQ(list->rowCount(), 1);
    // Return presses OK.
    bad->TextFieldUTC->setText("1200");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to a text field and not to the button, so the window has to turn Return into OK
    // by itself. sendEvent delivers it before returning, and the result can be checked straight
    // away.
    QCoreApplication::sendEvent(bad->TextFieldStation, &enter);
    EXPECT_FALSE(isOpen(bad));
    EXPECT_EQ(list->rowCount(), 2);
}

// Another program holds the logbook's lock: a save fails fast and says so,
// the editor keeps what was typed and the list stays as it was.
TEST_F(EditorWindowsTest, ASaveUnderAnotherProgramsLockSaysBusy)
{
    prepare(Band::Shortwave, fillShortwave);
    auto* list = qobject_cast<LogBookWindow*>(app->showWindow("LogBookWindow"));
    ASSERT_TRUE(list);
    const int rows = list->rowCount();
    ASSERT_GT(rows, 0);

    // Both editors are filled before the lock is taken, because an exclusive lock can keep other
    // connections from reading as well. One of them will insert a row and the other will update
    // one.
    QPointer<LogDetailsWindow> added = sw();
    added->InitFromData(qm::Clock::nowLocal(), "", "Radio Busy", "Peru");
    QPointer<LogDetailsWindow> changed = sw();
    changed->InitFromID(1);
    changed->TextFieldStation->setText("Changed");

    sqlite3* other = nullptr;
    // SQLite locks between connections, so a second one in this process gets in the way just as
    // another program would.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(docs(Band::Shortwave)).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Fails fast instead of freezing the windows: the windows' connection
    // waits for a lock a quarter of a second, not the store's 5 s.
    ASSERT_TRUE(list->dbSQL && list->dbSQL->handle());
    sqlite3_stmt* busyTimeout = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(list->dbSQL->handle(), "PRAGMA busy_timeout", -1, &busyTimeout, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(busyTimeout), SQLITE_ROW);
    // Above 0, so that a short lock is waited out; at most 250, so that a long one doesn't hold up
    // the window.
    EXPECT_GT(sqlite3_column_int(busyTimeout, 0), 0);
    EXPECT_LE(sqlite3_column_int(busyTimeout, 0), 250);
    // A statement left open could keep the list window's connection from closing.
    sqlite3_finalize(busyTimeout);
    added->PushButtonOK_Action();
    changed->PushButtonOK_Action();
    const QString busy = "The logbook is busy (another program is using it); nothing was saved.";
    // The same text for the insert and the update, one message for each OK.
    EXPECT_EQ(platform.messages, (QStringList{busy, busy}));
    EXPECT_TRUE(isOpen(added));
    EXPECT_TRUE(isOpen(changed));
    EXPECT_EQ(added->TextFieldStation->text(), "Radio Busy");
    // Neither save went through, so the list must keep the rows it had, without an error cell in
    // the first place.
    EXPECT_EQ(list->rowCount(), rows);
    EXPECT_NE(list->cellText(0, 0), "ERR");

    // Once the other program lets go, the same editors save.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Emptied so that the check below sees just the second attempt.
    platform.messages.clear();
    added->PushButtonOK_Action();
    changed->PushButtonOK_Action();
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
    EXPECT_FALSE(isOpen(added));
    // One row more and not two: the changed entry was updated in place.
    EXPECT_EQ(list->rowCount(), rows + 1);
    EXPECT_EQ(stored(Band::Shortwave, "Station", 1), "Changed");
}

TEST_F(EditorWindowsTest, AnEntryOpenedAndSavedUnchangedSaves)
{
    prepare(Band::Mediumwave, fillMediumwave);
    // Entry 2 is neither opened nor compared. Sent and QSL are left out of the columns because
    // saving gives an unset date a new 1910 moment; they are checked separately below.
    const QString columns = "SELECT ID, Date, UTC, End, Freq, SIO, Station, City, State, Country, Watts, Latitude, "
                            "Longitude, Notes FROM Loggings WHERE ID<>2;";
    const QString before = sqliteTool(docs(Band::Mediumwave), columns);
    for (int id : {1, 3, 4}) {
        QPointer<LogStationDetailsWindow> m = mw();
        m->InitFromID(id);
        // An empty date would make OK fail with "Invalid date", so this shows first that the entry
        // was loaded.
        EXPECT_NE(m->TextFieldDate->text(), "");
        m->PushButtonOK_Action();
        EXPECT_FALSE(isOpen(m)) << id;
    }
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(sqliteTool(docs(Band::Mediumwave), columns), before);
    // Real Sent and QSL dates stay; unset ones are unset again.
    EXPECT_EQ(stored(Band::Mediumwave, "Sent, QSL", 1), "2021-05-01 00:00:00|1910-03-10 14:05:09");
    EXPECT_EQ(stored(Band::Mediumwave, "Sent, QSL", 3), "1910-03-10 14:05:09|2022-01-02 00:00:00");
    // The saves ask for runs as well, but the window is still holding the first one.
    EXPECT_EQ(runsStarted, 1);   // the opening's run is held until the window's tick
}

TEST_F(EditorWindowsTest, AFailedSaveKeepsTheEditorOpen)
{
    sqliteTool(docs(Band::Fm), "CREATE TABLE Other (x);");
    QPointer<LogStationDetailsWindow> f = fm();
    f->InitFromData(qm::Clock::nowLocal(), "98.5", "WFMT", "", "", "", "", 0, 0);
    f->TextAreaNotes->setPlainText("keep me");
    f->PushButtonOK_Action();
    // The text after the prefix is SQLite's own error message.
    EXPECT_EQ(platform.messages, QStringList{"DB Error: no such table: Loggings"});
    ASSERT_TRUE(isOpen(f));
    EXPECT_EQ(f->TextAreaNotes->toPlainText(), "keep me");
    EXPECT_EQ(f->TextFieldStation->text(), "WFMT");
}

TEST_F(EditorWindowsTest, DeleteAsksNothingRefillsAndMarks)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* list = LogBookMediumwaveWindow::instance();
    ASSERT_EQ(list->rowCount(), 4);
    // Opening the window starts a run of its own, so the runs are counted from here.
    const int runsAfterOpening = runsStarted;
    // Without this tick the window would still hold the run from its opening, and the one asked
    // for by the delete would not start.
    list->Timer1_Action();   // lets go of the finished run
    QPointer<LogStationDetailsWindow> m = mw();
    m->InitFromID(3);
    m->PushButtonDelete_Action();
    EXPECT_FALSE(isOpen(m));
    // Delete acts at once: no dialog was shown to confirm it.
    EXPECT_TRUE(platform.dialogs.empty());
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(stored(Band::Mediumwave, "count(*)", 3), "0");
    EXPECT_EQ(runsStarted, runsAfterOpening + 1);
    list->Timer1_Action();

    // A new entry deletes nothing but still refills and marks.
    list->DoSearch("WOR", "", "", "", "", "", "", "", "", false, false);
    // The search leaves one row in the list, so the three rows expected below prove that the list
    // was refilled and the search dropped.
    ASSERT_EQ(list->rowCount(), 1);
    QPointer<LogStationDetailsWindow> fresh = mw();
    fresh->InitFromData(qm::Clock::nowLocal(), "", "", "", "", "", "", 0, 0);
    fresh->PushButtonDelete_Action();
    EXPECT_FALSE(isOpen(fresh));
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(runsStarted, runsAfterOpening + 2);

    // The FM editor's Delete asks the FM window for a run too.
    prepare(Band::Fm, fillMediumwave);
    auto* fmList = LogBookFmWindow::instance();
    // As above, lets go of the opening's run, so that the delete can start another.
    fmList->Timer1_Action();
    const int runsBeforeFmDelete = runsStarted;
    QPointer<LogStationDetailsWindow> fd = fm();
    fd->InitFromID(4);
    fd->PushButtonDelete_Action();
    EXPECT_EQ(runsStarted, runsBeforeFmDelete + 1);
    EXPECT_EQ(fmList->rowCount(), 3);
    // Closed before its table is dropped below.
    fmList->close();

    // A failed delete says so and closes all the same.
    // (A file without any table would open as a new logbook: another table stays.)
    sqliteTool(docs(Band::Fm), "CREATE TABLE Other (x); DROP TABLE Loggings;");
    QPointer<LogStationDetailsWindow> f = fm();
    // Set directly, because InitFromID would fail on the missing table too and add a message of
    // its own to the one expected here.
    f->logID = 2;
    f->PushButtonDelete_Action();
    EXPECT_EQ(platform.messages, QStringList{"Error deleting log: no such table: Loggings"});
    EXPECT_FALSE(isOpen(f));

    // Escape cancels; Cancel stores nothing.
    QPointer<LogStationDetailsWindow> c = mw();
    c->InitFromID(1);
    c->TextFieldStation->setText("CHANGED");
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to a text field, so the window itself has to treat Escape as Cancel, even with a
    // changed text.
    QCoreApplication::sendEvent(c->TextFieldStation, &escape);
    EXPECT_FALSE(isOpen(c));
    EXPECT_EQ(stored(Band::Mediumwave, "Station", 1), "WXYZ");
}

TEST_F(EditorWindowsTest, SavingOpensAClosedLogbookWindow)
{
    auto* s = sw();
    s->InitFromData(qm::Clock::nowLocal(), "6070", "CFRX", "Canada");
    // Shows that the list window found after OK was opened by the save.
    EXPECT_FALSE(app->existingWindow("LogBookWindow"));
    s->PushButtonOK_Action();
    auto* list = qobject_cast<LogBookWindow*>(app->existingWindow("LogBookWindow"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->rowCount(), 1);
}

TEST_F(EditorWindowsTest, QslDayCountFollowsEveryKeystroke)
{
    auto* s = sw();
    s->InitFromData(qm::Clock::nowLocal(), "", "", "");
    s->TextFieldSent->setText("01/01/2024");
    EXPECT_FALSE(s->LabelDaysQsl->isVisible());
    // The QSL texts run through what a field holds while it is typed in and corrected. Dates are
    // day first: 15 February is 31 + 14 = 45 days after 1 January, and 02/01/2024 is 2 January. A
    // year of three digits is no date yet, and the same or an earlier day gives no count.
    struct {
        const char* qsl;
        const char* label;   // nullptr: hidden
    } steps[] = {{"1", nullptr},           {"15/02/2024", "45 days"}, {"15/02/202", nullptr},
                 {"02/01/2024", "1 days"}, {"01/01/2024", nullptr},   {"31/12/2023", nullptr}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.qsl);
        // setText emits textChanged just as typing does, so the label is updated without any key
        // events.
        s->TextFieldDateReceived->setText(QString::fromLatin1(st.qsl));
        EXPECT_EQ(s->LabelDaysQsl->isVisible(), st.label != nullptr);
        // The text is compared only while the label is visible; what a hidden label holds doesn't
        // matter.
        if (st.label) {
            EXPECT_EQ(s->LabelDaysQsl->text(), st.label);
        }
    }
}

// ---------------------------------------------------------------- search dialogs

class SearchDialogsTest : public EditorWindowsTest {
protected:
    void SetUp() override
    {
        // Runs first because it registers the real list windows; the registrations below then
        // replace them under the same names. Code that opens a list by name gets the recorder
        // without knowing it.
        EditorWindowsTest::SetUp();
        app->registerWindowClass("LogBookWindow", [] { return new SwListStandIn; });
        app->registerWindowClass("LogBookMediumwaveWindow",
                                 [] { return new StationsListStandIn<LogBookMediumwaveWindow>; });
        app->registerWindowClass("LogBookFmWindow", [] { return new StationsListStandIn<LogBookFmWindow>; });
    }
    // Opens a search dialog through App by its registered name. The result is null if that name
    // belongs to some other kind of window.
    LogbookSearchBase* dialog(const char* cls)
    {
        return qobject_cast<LogbookSearchBase*>(app->showWindow(QString::fromLatin1(cls)));
    }
};

TEST_F(SearchDialogsTest, SearchHandsTheTextsOnInTheirOrder)
{
    auto* d = dialog("LogbookSearchWindow");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Search Logbook");
    EXPECT_EQ(d->centralWidget()->size(), QSize(600, 416));
    const char* names[] = {"stationTextField", "countryTextField",  "dateTextField",
                           "timeTextField",    "frequencyTextField", "modeTextField",
                           "typeTextField",    "detailsTextField",   "notesTextField"};
    // Each field gets the first four letters of its own name between blanks, as " stat " for
    // stationTextField. An argument passed in the wrong place, or one that was trimmed, then shows
    // in the recorded text.
    for (const char* n : names)
        d->findChild<QLineEdit*>(n)->setText(QStringLiteral(" %1 ").arg(QLatin1String(n).left(4)));
    // Time, frequency and date must read as such: the search is refused and says which.
    d->OKPushButton_Action();
    EXPECT_TRUE(g_searches.isEmpty());
    // Date and frequency are no good either, but the time is the one reported, so a single message
    // appears.
    EXPECT_EQ(platform.messages, QStringList{"Time: \" time \" is not a number."});
    platform.messages.clear();
    const QString day = QStringLiteral("5 3 2024");   // the C locale orders day, month, year
    d->dateTextField->setText(day);
    // The blanks don't stop the time from being read, and they are handed on as typed.
    d->timeTextField->setText(" 0930 ");
    d->frequencyTextField->setText("5000-6000");
    d->QslReceivedCheckBox->setChecked(true);
    d->OKPushButton_Action();
    // The last two parts are the check marks, here no report sent and QSL received. The second
    // dialog loop below sets the other one, so exchanged flags would be noticed.
    EXPECT_EQ(g_searches,
              QStringList{"sw| stat | coun |" + day + "| 0930 |5000-6000| mode | type | deta | note |0|1"});
    // The search brings the list window to the front, while the dialog stays open behind it.
    EXPECT_EQ(app->windowList().front(), app->existingWindow("LogBookWindow"));
    EXPECT_TRUE(isOpen(d));

    for (const char* cls : {"LogbookMediumwaveSearchWindow", "LogbookFmSearchWindow"}) {
        auto* s = dialog(cls);
        const char* fields[] = {"stationTextField", "frequencyTextField", "dateTextField",
                                "timeTextField",    "CityTextField",      "stateTextField",
                                "countryTextField", "detailsTextField",   "notesTextField"};
        for (const char* n : fields)
            s->findChild<QLineEdit*>(n)->setText(QLatin1String(n).left(4));
        s->dateTextField->setText(day);
        s->timeTextField->setText("12");
        s->frequencyTextField->setText("1000");
        s->reportSentNoQslCheckBox->setChecked(true);
        s->OKPushButton_Action();
    }
    // The first record is the shortwave search above. In these texts the "stat" after the window's
    // name is the station and the one after City is the state.
    EXPECT_EQ(g_searches.mid(1),
              (QStringList{"LogBookMediumwaveWindow|stat|coun|" + day + "|12|1000|City|stat|deta|note|1|0",
                           "LogBookFmWindow|stat|coun|" + day + "|12|1000|City|stat|deta|note|1|0"}));
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_EQ(app->existingWindow("LogbookMediumwaveSearchWindow")->windowTitle(), "Search Mediumwave Logbook");
    EXPECT_EQ(app->existingWindow("LogbookFmSearchWindow")->windowTitle(), "Search FM Logbook");
    const QString crash = readText(qm::Paths::prefsFile(QStringLiteral("Quillmere crash info.txt")));
    EXPECT_TRUE(crash.contains("LogbookSearchWindow open\n"));
    // These lines begin with "Log" where the registered window names begin with "Logbook".
    EXPECT_TRUE(crash.contains("LogMediumwaveSearchWindow open\n"));
    EXPECT_TRUE(crash.contains("LogFmSearchWindow open\n"));
}

TEST_F(SearchDialogsTest, AllStaysBehindAndAClosedListWindowOpens)
{
    prepare(Band::Mediumwave, fillMediumwave);
    auto* list = qobject_cast<LogBookListWindow*>(app->showWindow("LogBookMediumwaveWindow"));
    // The rows are narrowed through populate, because DoSearch merely records in this fixture and
    // would leave all four in place.
    list->populate(-1, [] {
        SearchCriteria c;
        c.station = "WOR";
        return c;
    }());
    ASSERT_EQ(list->rowCount(), 1);
    auto* d = dialog("LogbookMediumwaveSearchWindow");
    d->stationTextField->setText("kept");
    // All shows every entry again but, unlike a search, leaves the dialog in front and its fields
    // filled.
    d->AllPushButton_Action();
    EXPECT_EQ(list->rowCount(), 4);
    EXPECT_EQ(app->windowList().front(), d);
    EXPECT_EQ(d->stationTextField->text(), "kept");

    // Search after the list window was closed opens a new one in front.
    list->close();
    EXPECT_FALSE(app->existingWindow("LogBookMediumwaveWindow"));
    // From here on just the searches made after the list was closed are counted: one by OK and one
    // by Return.
    g_searches.clear();
    d->OKPushButton_Action();
    EXPECT_EQ(g_searches.size(), 1);
    QmWindow* reopened = app->existingWindow("LogBookMediumwaveWindow");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(app->windowList().front(), reopened);

    // Escape closes the dialog; opening it again gives empty fields.
    d->reportSentNoQslCheckBox->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(d->stationTextField, &escape);
    EXPECT_FALSE(app->existingWindow("LogbookMediumwaveSearchWindow"));
    auto* again = dialog("LogbookMediumwaveSearchWindow");
    EXPECT_NE(again, d);
    EXPECT_EQ(again->stationTextField->text(), "");
    EXPECT_FALSE(again->reportSentNoQslCheckBox->isChecked());
    // Return searches.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(again->notesTextField, &enter);
    EXPECT_EQ(g_searches.size(), 2);
}

TEST_F(SearchDialogsTest, EditMenuShowsOneDialog)
{
    auto* list = qobject_cast<LogBookListWindow*>(app->showWindow("LogBookFmWindow"));
    // A handler returns whether it did its work. Calling it twice must lead to the same dialog,
    // which the pointer comparison below checks.
    ASSERT_TRUE(list->menuHandlers().at("EditSearchLogbook")());
    QmWindow* first = app->existingWindow("LogbookFmSearchWindow");
    ASSERT_TRUE(first);
    ASSERT_TRUE(list->menuHandlers().at("EditSearchLogbook")());
    EXPECT_EQ(app->existingWindow("LogbookFmSearchWindow"), first);
    EXPECT_EQ(focusOrder(first, "stationTextField", 9),
              (QStringList{"stationTextField", "frequencyTextField", "dateTextField", "timeTextField", "CityTextField",
                           "stateTextField", "countryTextField", "detailsTextField", "notesTextField"}));
    auto* sw = dialog("LogbookSearchWindow");
    // In the shortwave dialog the buttons come before the details and notes fields, and the check
    // marks come last.
    EXPECT_EQ(focusOrder(sw, "stationTextField", 14),
              (QStringList{"stationTextField", "countryTextField", "dateTextField", "timeTextField",
                           "frequencyTextField", "modeTextField", "typeTextField", "OKPushButton", "cancelPushButton",
                           "AllPushButton", "detailsTextField", "notesTextField", "reportSentNoQslCheckBox",
                           "QslReceivedCheckBox"}));
}

// ---------------------------------------------------------------- marking runs

class MarkingRunsTest : public EditorWindowsTest {
protected:
    void SetUp() override
    {
        // The base class puts in the counting runs, so it has to go first; registering the editors
        // again then replaces them.
        EditorWindowsTest::SetUp();
        registerLogEditorWindows();   // the real runs
    }
    // Waits for the window's run to finish, with its one-second tick held.
    bool finish(LogBookStationsWindow* w)
    {
        // The tick lets go of a finished run, after which setLoggedThread() gives null and the
        // test could no longer see that it was done. Tests that need this step call Timer1_Action
        // themselves.
        w->Timer1->stop();
        // The wait also ends when there is no run at all, so that it isn't waited for in vain.
        qm::test::waitFor([&] { return !w->setLoggedThread() || w->setLoggedThread()->done(); });
        // False when no run is held or when it still isn't done after the wait, so callers assert
        // on the result.
        return w->setLoggedThread() && w->setLoggedThread()->done();
    }
    // The logged mark can be set beforehand, to see whether a run clears it.
    static std::shared_ptr<AMStationClass> am(const char* call, double khz, bool logged = false)
    {
        auto s = std::make_shared<AMStationClass>();
        s->callsign = call;
        s->frequency = khz;
        s->logged = logged;
        return s;
    }
};

TEST_F(MarkingRunsTest, MediumwaveRunMarksAndAppendsOnTheGuiThread)
{
    prepare(Band::Mediumwave, fillMediumwave);
    app->amStations = {am("WXYZ", 1000.5), am("WOR", 531, true), am("KABC", 1000.2), am("CFRB", 9579.5)};
    // Opening the window starts the run, so the stations had to be in place before this line.
    auto* w = LogBookMediumwaveWindow::instance();
    MarkingRun* run = w->setLoggedThread();
    ASSERT_TRUE(run);
    w->SetLoggedStations();   // a second request starts nothing
    EXPECT_EQ(w->setLoggedThread(), run);
    ASSERT_TRUE(finish(w));
    // The WOR entry matched none of the four stations, so the run added a fifth one for it.
    ASSERT_EQ(app->amStations.size(), 5u);
    EXPECT_TRUE(app->amStations[0]->logged);
    EXPECT_FALSE(app->amStations[1]->logged);   // 1 kHz away
    EXPECT_TRUE(app->amStations[2]->logged);
    EXPECT_TRUE(app->amStations[3]->logged);
    const AMStationClass& added = *app->amStations[4];
    EXPECT_EQ(added.callsign, "WOR");
    EXPECT_EQ(added.powerDay, 50);
    EXPECT_TRUE(added.addedFromLogs);
    w->Timer1_Action();
    EXPECT_EQ(w->setLoggedThread(), nullptr);
}

TEST_F(MarkingRunsTest, FmRunAndAFailedQuery)
{
    prepare(Band::Fm, fillMediumwave);   // the FM table has the same columns
    auto fmStation = std::make_shared<FMStationClass>();
    fmStation->callsign = "wor";
    // The entry is at 530: a station 0.5 away is still taken as the same, while the one at 531 in
    // the test above was not. The call sign matches although it is in small letters here.
    fmStation->frequency = 530.5;
    app->fmStations = {fmStation};
    // Noon local time, because the timestamp of an added station is compared below with the moment
    // made from that same date and hour.
    setClock(QDateTime(QDate(2024, 3, 10), QTime(12, 0), Qt::LocalTime).toUTC());
    auto* fmw = LogBookFmWindow::instance();
    ASSERT_TRUE(finish(fmw));
    EXPECT_TRUE(fmStation->logged);
    // The one given above and three added from the log.
    ASSERT_EQ(app->fmStations.size(), 4u);
    EXPECT_EQ(app->fmStations[1]->lastChangeTimestamp, qm::momentOf(QDate(2024, 3, 10), QTime(12, 0)));
    EXPECT_EQ(app->fmStations[1]->latitude, 41.5);

    // No table: the run ends, done set, nothing cleared or appended.
    sqliteTool(docs(Band::Mediumwave), "CREATE TABLE Other (x);");
    // Marked from the start, so that a run which cleared the marks before its query failed would
    // be noticed.
    app->amStations = {am("WXYZ", 1000, true)};
    auto* mww = LogBookMediumwaveWindow::instance();
    ASSERT_TRUE(finish(mww));
    EXPECT_TRUE(app->amStations[0]->logged);
    EXPECT_EQ(app->amStations.size(), 1u);
}

TEST_F(MarkingRunsTest, ANewUserLogsEditsAndDeletes)
{
    app->amStations = {am("WXYZ", 1000)};
    // There is no logbook file yet; opening the window makes one, and its first run finds no
    // entries.
    auto* list = LogBookMediumwaveWindow::instance();
    ASSERT_TRUE(finish(list));
    // Each step of this test ends with a tick, since the run for the next save or delete can't
    // start while the window holds the last one.
    list->Timer1_Action();
    ASSERT_TRUE(list->menuHandlers().at("EditNewLogging")());
    LogStationDetailsWindow* m = nullptr;
    // The menu handler returns no window, so the editor it opened is looked up among the top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<LogStationDetailsWindow*>(w))
            m = e;
    ASSERT_TRUE(m);
    m->TextFieldStation->setText("wxyz");
    m->TextFieldFrequency->setText("1000");
    m->PushButtonOK_Action();
    EXPECT_TRUE(platform.messages.isEmpty());
    ASSERT_EQ(list->rowCount(), 1);
    ASSERT_TRUE(finish(list));
    // "wxyz" as typed marks the station WXYZ, so letter case makes no difference.
    EXPECT_TRUE(app->amStations[0]->logged);
    list->Timer1_Action();

    QPointer<LogStationDetailsWindow> edit = mw();
    // The first column of the list holds the entry's ID; the station is in column 6.
    edit->InitFromID(list->cellText(0, 0).toLongLong());
    edit->TextFieldStation->setText("KNEW");
    edit->PushButtonOK_Action();
    EXPECT_FALSE(isOpen(edit));
    EXPECT_EQ(list->cellText(0, 6), "KNEW");
    ASSERT_TRUE(finish(list));
    // The run works from the log as it now is: WXYZ loses its mark since no entry names it any
    // more, and KNEW is added as a second station.
    EXPECT_FALSE(app->amStations[0]->logged);
    EXPECT_EQ(app->amStations.size(), 2u);
    list->Timer1_Action();

    QPointer<LogStationDetailsWindow> del = mw();
    del->InitFromID(list->cellText(0, 0).toLongLong());
    del->PushButtonDelete_Action();
    EXPECT_EQ(list->rowCount(), 0);
    ASSERT_TRUE(finish(list));
    // A station added from the log stays in the list when its entry is deleted and loses just its
    // mark.
    EXPECT_FALSE(app->amStations[1]->logged);
}

} // namespace

#include "LogEditorWindowsTest.moc"
