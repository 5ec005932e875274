// The Jupiter window, its map and the list of upcoming events, with a fake
// clock, the time zone set per test and grids in a test resource folder.
#include "jupiter/ui/JupiterPredictionsWindow.h"
#include "jupiter/ui/JupiterWindow.h"

#include "app/ui/App.h"
#include "base/ui/RowListModel.h"
#include "base/core/BackgroundLoad.h"
#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "jupiter/core/JupiterMap.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/HoldGate.h"
#include "tests/support/WaitFor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeView>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QToolButton>
#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include <ctime>

// Declared by hand at global scope, outside qm::jupiter; moved into a namespace it would name
// another function and fail to link.
void registerJupiterWindows();

using namespace qm::jupiter;

namespace {

// Gives each test its own folders, clock, time zone and message recorder around the App object.
// The tests call the window's slots directly, Timer1_Action above all, so a tick comes when the
// test asks for it and not after a second of waiting.
class JupiterWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old zone is kept for TearDown. tzset() is needed after each change because the C
        // library does not have to look at TZ again by itself.
        oldTz = qgetenv("TZ");
        qputenv("TZ", "America/New_York");
        tzset();
        app = qm::App();
        app->resetForTest();
        qm::Paths::setTestRoot(root.path());
        qm::Paths::setTestResources(res.path());
        // Local 21:15:07 on 10 March 2024 in New York: the 11th in UTC.
        now = QDateTime(QDate(2024, 3, 10), QTime(21, 15, 7), QTimeZone("America/New_York")).toUTC();
        // The lambda reads the member at each call, so a test moves time by assigning to now. It
        // holds this, which is why TearDown has to remove it before the fixture is destroyed.
        qm::Clock::setForTest([this] { return now; });
        registerJupiterWindows();
        app->myLat = 40;
        app->myLong = -75.5;
    }
    void TearDown() override
    {
        // The app is reset first, while the test's clock, folders and zone are still in force, so
        // whatever that sets off does not meet the real ones.
        app->resetForTest();
        qm::Clock::setForTest({});
        qm::Paths::setTestRoot({});
        qm::Paths::setTestResources({});
        // An unset and an empty TZ both read as empty here, and both are restored as unset.
        if (oldTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }

    void writeGrid(const char* name, const QByteArray& bytes)
    {
        QFile f(res.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Fills the nine files alike. A test that needs one grid to differ overwrites it afterwards,
    // and does so before open(), since gridResource keeps what it first read.
    void writeAllGrids(char value)
    {
        for (const char* name : kGridFiles)
            writeGrid(name, QByteArray(kGridBytes, value));
    }
    // Goes through the app by window name, as registered in SetUp. The result is null if no window
    // of this type came back.
    JupiterWindow* open()
    {
        return qobject_cast<JupiterWindow*>(app->showWindow(QStringLiteral("JupiterWindow")));
    }
    JupiterPredictionsWindow* predictions()
    {
        // existingWindow does not create the list, so null here means that no search has delivered
        // one yet.
        return qobject_cast<JupiterPredictionsWindow*>(app->existingWindow(QStringLiteral("JupiterPredictionsWindow")));
    }
    // Runs the event loop until the search ended or 20 s passed.
    bool waitForSearch(JupiterWindow* w)
    {
        qm::test::waitFor([w] { return !w->searchRunning(); });
        // One more round handles events that were still queued when the search ended.
        QCoreApplication::processEvents();
        return !w->searchRunning();
    }
    static void setDate(JupiterWindow* w, const char* m, const char* d, const char* y)
    {
        w->TextFieldMonth->setText(QString::fromLatin1(m));
        w->TextFieldDay->setText(QString::fromLatin1(d));
        w->TextFieldYear->setText(QString::fromLatin1(y));
    }
    static void selectRow(JupiterPredictionsWindow* list, int row)
    {
        // Listbox1_DoubleClick takes no row and works on the list's current one, so a row has to
        // be selected before it is called.
        list->Listbox1->setCurrentIndex(list->listModel->index(row, 0));
    }
    static QString dateText(JupiterWindow* w)
    {
        return w->TextFieldMonth->text() + "/" + w->TextFieldDay->text() + "/" + w->TextFieldYear->text();
    }

    // The members are destroyed after TearDown has run, so the temporary folders still exist while
    // the app is being reset.
    QByteArray oldTz;
    QTemporaryDir root, res;
    QDateTime now;
    // Records the messages that the window would show to the user, so tests can count them and
    // look for the field's name.
    qm::FakePlatform platform;
    ::App* app = nullptr;
};

} // namespace

TEST_F(JupiterWindowTest, OpensOnTheUtcDateAndShowsThePresentEverySecond)
{
    writeAllGrids(0);
    // The other grids hold 0, so the 55% expected below can come from the combined grid alone.
    writeGrid("combined.bin", QByteArray(kGridBytes, 55));
    JupiterWindow* w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Jupiter Decametric Emissions Prediction Calculator");
    EXPECT_EQ(dateText(w), "3/11/2024");
    // The date is filled in on opening, but the positions wait for the first tick: the label still
    // has its initial text.
    EXPECT_EQ(w->Label_J_RA->text(), "Untitled");
    EXPECT_TRUE(w->CheckBoxCurrentTime->isChecked());
    EXPECT_FALSE(w->TextFieldMonth->isEnabled());
    EXPECT_EQ(w->TypePopupMenu->currentText(), "All");

    w->Timer1_Action();
    // Daylight saving began that morning: 21:15 EDT is 01:15:07 UT, not the
    // 02:15 a fixed offset of -5 hours would give.
    JupiterCalculators calc;
    double ra = 0, dec = 0, alt = 0, az = 0;
    calc.sc.predict(2024, 3, 11, 1, 15, 7, ra, dec);
    calc.rac.ConvertRADECToAltAz(2024, 3, 11, 1, 15, 7, ra, dec, 40, -75.5, alt, az);
    // The expected texts come from the same calculators at 01:15:07 on the 11th, so this checks
    // the instant, the observer and the formatting, not the astronomy.
    EXPECT_EQ(w->Label_S_RA->text(), raText(ra));
    EXPECT_EQ(w->Label_S_DEC->text(), QString::number(dec, 'f', 2));
    EXPECT_EQ(w->Label_S_ALT->text(), QString::number(alt, 'f', 2) + QChar(0xB0));
    EXPECT_EQ(w->Label_S_AZ->text(), QString::number(az, 'f', 2) + QChar(0xB0));
    double cml = 0, phase = 0;
    calc.jc.ComputePositions(2024, 3, 11, 1, 15, 7, cml, phase);
    EXPECT_EQ(w->Label_J_CML->text(), QString::number(cml, 'f', 2));
    EXPECT_EQ(w->Label_J_PHASE->text(), QString::number(phase, 'f', 2));
    EXPECT_EQ(w->Label_J_PROB->text(), "55%");
    EXPECT_TRUE(w->Label_J_ALT->text().endsWith(QChar(0xB0)));
    EXPECT_TRUE(w->Label_J_RA->text().contains(':'));
    // Opening the window also stores the defaults it put in the fields.
    EXPECT_EQ(app->prefsJupiterDaysOut, 14);
    EXPECT_EQ(w->TextFieldMinProb->text(), "55");
}

TEST_F(JupiterWindowTest, WithoutTheCombinedGridTheProbabilityIsZero)
{
    writeGrid("IOA.bin", QByteArray(kGridBytes, 40));
    JupiterWindow* w = open();
    w->Timer1_Action();
    EXPECT_EQ(w->Label_J_PROB->text(), "0%");
    // An hour later Jupiter is in another cell, and the missing grid must give 0 there as well.
    now = now.addSecs(3600);
    w->Timer1_Action();
    EXPECT_EQ(w->Label_J_PROB->text(), "0%");
    // The map reads 0 there too, and "A" still shows its own grid.
    w->ProbabilityCanvas_MouseMove(100, 100);
    EXPECT_EQ(w->ProbabilityLabel->text(), "Probability: 0%");
    // The choice in the menu changes the picture and the pointer readout. The present probability
    // stays with the combined grid, hence 0% at the end.
    w->TypePopupMenu->setCurrentIndex(0);
    w->ProbabilityCanvas_MouseMove(100, 100);
    EXPECT_EQ(w->ProbabilityLabel->text(), "Probability: 40%");
    EXPECT_EQ(w->thePic.pixel(5, 5), ValueToColor(40).rgb());
    EXPECT_EQ(w->Label_J_PROB->text(), "0%");
}

TEST_F(JupiterWindowTest, SearchDefaultsReplaceValuesBelowOne)
{
    // Each value meets the limit of 1 on its own: 0 becomes 5 and -4 becomes 14, while 3 is low
    // but kept. The replacement goes into the settings as well as the fields.
    app->prefsJupiterMinAlt = 0;
    app->prefsJupiterMinProb = 3;
    app->prefsJupiterDaysOut = -4;
    JupiterWindow* w = open();
    EXPECT_EQ(w->TextFieldMinAlt->text(), "5");
    EXPECT_EQ(app->prefsJupiterMinAlt, 5);
    EXPECT_EQ(w->TextFieldMinProb->text(), "3");
    EXPECT_EQ(app->prefsJupiterDaysOut, 14);

    // A count above the bound, stored by an earlier run, gives the default too.
    w->close();
    // close() leaves the window to a deferred delete, and no event loop is running here that would
    // carry it out. Sent by hand, it removes the old window, so that open() builds a new one from
    // the changed setting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->prefsJupiterDaysOut = 999999999;
    w = open();
    EXPECT_EQ(w->TextFieldDaysOut->text(), "14");
    EXPECT_EQ(app->prefsJupiterDaysOut, 14);
}

TEST_F(JupiterWindowTest, DateStepsAndRollOver)
{
    writeAllGrids(0);
    JupiterWindow* w = open();
    // With the box ticked the fields are disabled and each tick writes the present date into them;
    // the cases below need them left alone.
    w->CheckBoxCurrentTime->setChecked(false);
    EXPECT_TRUE(w->TextFieldMonth->isEnabled());
    EXPECT_TRUE(w->UpDownArrowsDate->isEnabled());
    struct Case {
        const char *m, *d, *y;
        bool up;
        QString expected;
    } cases[] = {
        {"2", "28", "2023", true, "3/1/2023"},
        {"2", "28", "2024", true, "2/29/2024"},
        {"1", "1", "2024", false, "12/31/2023"},
        {"13", "5", "2024", true, "1/6/2025"},
        {"7x", "", "2024", true, "7/1/2024"},   // 7x reads 7; empty day is 0, the 30th of June
    };
    for (const auto& c : cases) {
        setDate(w, c.m, c.d, c.y);
        c.up ? w->UpArrow->click() : w->DownArrow->click();
        EXPECT_EQ(dateText(w), c.expected) << c.m << "/" << c.d << "/" << c.y;
    }

    // Month 13: the track of 5 January 2025, the field keeps "13".
    setDate(w, "13", "5", "2024");
    // A tick uses the rolled-over date for the track but leaves the typed text alone, unlike an
    // arrow, which rewrites the fields.
    w->Timer1_Action();
    EXPECT_EQ(w->displayDate.date(), QDate(2025, 1, 5));
    EXPECT_EQ(w->TextFieldMonth->text(), "13");
    // Both images have to be in the same format, as QImage's comparison takes that into account.
    const QImage shown = w->ProbabilityCanvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(720, 720, QImage::Format_RGB32);
    {
        QPainter g(&expected);
        JupiterCalculators calc;
        MapScene scene;
        scene.picture = &w->thePic;
        scene.hasGrid = true;
        // The scene gets no marker, because the marker stands for the present and "Use Current
        // Date" is off.
        scene.trackDate = QDate(2025, 1, 5);
        paintMap(g, calc, 40, -75.5, scene);
    }
    EXPECT_TRUE(shown == expected);

    // Ticking takes the present back at once on the next tick.
    w->CheckBoxCurrentTime->setChecked(true);
    EXPECT_FALSE(w->TextFieldDay->isEnabled());
    EXPECT_FALSE(w->UpDownArrowsDate->isEnabled());
    w->Timer1_Action();
    EXPECT_EQ(dateText(w), "3/11/2024");
}

// The map is drawn again when what it shows changes, not on every tick: the
// marker crosses a pixel in about a minute.
TEST_F(JupiterWindowTest, MapIsRepaintedOnlyWhenWhatItShowsChanges)
{
    // Counts the canvas's paint events and returns false, so that the canvas still gets them and
    // really paints.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    writeAllGrids(0);
    QImage marker(20, 20, QImage::Format_ARGB32);
    marker.fill(Qt::green);
    // Without this file the window would have no marker image, and the steps about a moving marker
    // would test nothing.
    ASSERT_TRUE(marker.save(res.filePath("jupiter19.png")));
    JupiterWindow* w = open();
    // A tick of the real timer during a wait could cause a repaint that the test did not ask for.
    w->Timer1->stop();
    w->ProbabilityCanvas->installEventFilter(&counter);
    w->Timer1_Action();
    // Lets the paints from opening and from the first tick pass before the counting starts.
    qm::test::runEventsFor(50);
    // A change and the tick after it: the repaint awaited comes, or none
    // would have come meanwhile.
    const auto repaints = [&](auto change) {
        counter.paints = 0;
        change();
        w->Timer1_Action();
        return qm::test::waitFor([&] { return counter.paints > 0; });
    };
    // The absence of a repaint cannot be awaited, so this waits a fixed 50 ms, while repaints()
    // returns as soon as one arrives.
    const auto staysStill = [&](auto change) {
        counter.paints = 0;
        change();
        w->Timer1_Action();
        qm::test::runEventsFor(50);
        return counter.paints == 0;
    };
    // Jupiter turns by about 0.6 degrees a minute. Five seconds move the marker by about 0.1 pixel
    // at two pixels per degree, and the 120 seconds after them by about 2.4.
    for (int second = 1; second <= 5; ++second)
        EXPECT_TRUE(staysStill([&] { now = now.addSecs(1); })) << second;
    EXPECT_TRUE(repaints([&] { now = now.addSecs(120); }));   // the marker moved on
    EXPECT_TRUE(repaints([&] { w->CheckBoxCurrentTime->setChecked(false); }));   // no marker
    // With the marker gone the track depends on the date in the fields, so ten minutes more change
    // nothing on the map.
    EXPECT_TRUE(staysStill([&] { now = now.addSecs(600); }));   // nothing shown moves
    EXPECT_TRUE(repaints([&] { w->UpArrow->click(); }));       // the next day's track
    // The hour labels carry Jupiter's altitude for the observer, so a new latitude changes the map
    // although the date stays.
    EXPECT_TRUE(repaints([&] { app->myLat = 10; }));           // the labels' altitudes
}

TEST_F(JupiterWindowTest, DateFieldWithoutANumberIsPutBack)
{
    JupiterWindow* w = open();
    w->CheckBoxCurrentTime->setChecked(false);
    setDate(w, "6", "15", "2024");
    w->TextFieldMonth->selectAll();
    // Inserting over the selection replaces the 6 as a paste would, and leaves the edit
    // unfinished.
    w->TextFieldMonth->insert("abc");   // typed
    w->Timer1_Action();
    // A tick in the middle of an edit goes on with the last good month and leaves the field to the
    // user.
    EXPECT_EQ(w->displayDate.date(), QDate(2024, 6, 15));   // the month from before the edit
    // Emitted by hand, since no focus change or Enter key ends the edit here. The field is
    // restored now, and the tick and this signal together give a single message.
    emit w->TextFieldMonth->editingFinished();
    EXPECT_EQ(w->TextFieldMonth->text(), "6");
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("month"));
}

TEST_F(JupiterWindowTest, SearchListsEventsAndDoubleClickShowsTheirDate)
{
    // Everything probable: the events are Jupiter's spells above 5 degrees.
    writeAllGrids(0);
    writeGrid("combined.bin", QByteArray(kGridBytes, 80));
    JupiterWindow* w = open();
    // Days are cut to whole ones, so 2.9 searches and stores 2.
    w->TextFieldDaysOut->setText("2.9");
    w->TextFieldMinAlt->setText("5");
    w->TextFieldMinProb->setText("60");
    w->PushButtonCalcUpcoming->click();
    EXPECT_FALSE(w->PushButtonCalcUpcoming->isEnabled());
    ASSERT_TRUE(waitForSearch(w));
    EXPECT_TRUE(w->PushButtonCalcUpcoming->isEnabled());
    EXPECT_EQ(app->prefsJupiterDaysOut, 2);
    JupiterPredictionsWindow* list = predictions();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->windowTitle(), "Upcoming Jupiter Emissions Events");
    // Two rows are needed below: row 1 for the open window and row 0 after it was closed.
    ASSERT_GE(list->listModel->rowCount(), 2);
    EXPECT_TRUE(list->rowText(0).startsWith("2024-03-11 "));

    // A double click shows the event's date and unticks "Use Current Date".
    selectRow(list, 1);
    // The row's tag is the middle of the event in seconds since 1970, so the date shown is that of
    // the middle, which may be a day after the start in the row's text.
    const double ts = list->rowTag(1);
    const QDate day = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(ts), Qt::UTC).date();
    list->Listbox1_DoubleClick();
    EXPECT_FALSE(w->CheckBoxCurrentTime->isChecked());
    EXPECT_TRUE(w->TextFieldMonth->isEnabled());
    EXPECT_EQ(dateText(w), QString("%1/%2/%3").arg(day.month()).arg(day.day()).arg(day.year()));

    // Also after the Jupiter window was closed: a new one opens on that date.
    QPointer<JupiterWindow> closed(w);
    w->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(app->existingWindow(QStringLiteral("JupiterWindow")));
    selectRow(list, 0);
    const double ts0 = list->rowTag(0);
    const QDate day0 = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(ts0), Qt::UTC).date();
    list->Listbox1_DoubleClick();
    auto* again = qobject_cast<JupiterWindow*>(app->existingWindow(QStringLiteral("JupiterWindow")));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->CheckBoxCurrentTime->isChecked());
    EXPECT_EQ(dateText(again), QString("%1/%2/%3").arg(day0.month()).arg(day0.day()).arg(day0.year()));
    // A tick must not bring the present date back into a window that was opened from the list.
    again->Timer1_Action();
    EXPECT_EQ(again->displayDate.date(), day0);
}

TEST_F(JupiterWindowTest, SearchFieldsReadTheirLeadingNumber)
{
    writeAllGrids(0);
    JupiterWindow* w = open();
    w->TextFieldDaysOut->setText("1.9");
    // A search accepts an altitude below 1, though a window that opens with such a stored value
    // replaces it by the default.
    w->TextFieldMinAlt->setText("-3");
    w->TextFieldMinProb->setText("7.9");
    w->PushButtonCalcUpcoming->click();
    ASSERT_TRUE(waitForSearch(w));
    EXPECT_EQ(app->prefsJupiterMinProb, 7);
    EXPECT_EQ(app->prefsJupiterMinAlt, -3);
    EXPECT_EQ(app->prefsJupiterDaysOut, 1);
    ASSERT_TRUE(predictions());
    // The grids are all 0, below the minimum of 7, so nothing qualifies and the list holds a
    // single row of text.
    ASSERT_EQ(predictions()->listModel->rowCount(), 1);
    EXPECT_EQ(predictions()->listModel->text(0, 0), "No events in the time period");
    // Its row has no tag: a double click changes nothing.
    selectRow(predictions(), 0);
    predictions()->Listbox1_DoubleClick();
    EXPECT_TRUE(w->CheckBoxCurrentTime->isChecked());

    // "abc" is refused: a message names the field, which gets its value back.
    w->TextFieldMinProb->setText("abc");
    w->PushButtonCalcUpcoming->click();
    EXPECT_FALSE(w->searchRunning());
    ASSERT_EQ(platform.messages.size(), 1);
    EXPECT_TRUE(platform.messages[0].contains("Minimum probability"));
    // The field returns to 7, the value the last search stored, and not to the 7.9 that was typed
    // then.
    EXPECT_EQ(w->TextFieldMinProb->text(), "7");
    EXPECT_EQ(app->prefsJupiterMinProb, 7);
}

TEST_F(JupiterWindowTest, DaysOutAboveTheBoundIsRefused)
{
    writeAllGrids(0);
    JupiterWindow* w = open();
    // 36501 is the first count refused. In the last one the exponent has to be read: 36500.5e3 is
    // 36,500,500, whereas its digits before the e would be cut to 36500 and pass.
    for (const char* typed : {"999999999", "36501", "36500.5e3"}) {
        SCOPED_TRACE(typed);
        platform.messages.clear();
        w->TextFieldDaysOut->setText(QString::fromLatin1(typed));
        w->PushButtonCalcUpcoming->click();
        EXPECT_FALSE(w->searchRunning());
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_TRUE(platform.messages[0].contains("Days out to calculate"));
        EXPECT_TRUE(platform.messages[0].contains("36,500 days"));
        // A refused count leaves the setting as it was, and the field shows that value again.
        EXPECT_EQ(w->TextFieldDaysOut->text(), "14");
        EXPECT_EQ(app->prefsJupiterDaysOut, 14);
    }
    // The bound itself is taken.
    platform.messages.clear();
    // The test ends with this search still running. The destruction of its UpcomingSearch tells it
    // to stop, so the century is not worked through.
    w->TextFieldDaysOut->setText("36500");
    w->PushButtonCalcUpcoming->click();
    EXPECT_TRUE(platform.messages.isEmpty());
    EXPECT_TRUE(w->searchRunning());
    EXPECT_EQ(app->prefsJupiterDaysOut, 36500);
}

TEST_F(JupiterWindowTest, RunningSearchShowsItsProgress)
{
    writeAllGrids(0);
    JupiterWindow* w = open();
    EXPECT_TRUE(w->ProgressBarSearch->isHidden());
    // A short search: the bar shows while it runs and goes when its list comes.
    w->TextFieldDaysOut->setText("1");
    w->PushButtonCalcUpcoming->click();
    // The bar is there as soon as the click returns, before any progress has been reported.
    EXPECT_FALSE(w->ProgressBarSearch->isHidden());
    ASSERT_TRUE(waitForSearch(w));
    EXPECT_TRUE(w->ProgressBarSearch->isHidden());
    ASSERT_TRUE(predictions());

    // A long one moves the bar on while it runs.
    w->TextFieldDaysOut->setText("3650");
    w->PushButtonCalcUpcoming->click();
    ASSERT_TRUE(w->searchRunning());
    EXPECT_FALSE(w->ProgressBarSearch->isHidden());
    // Ten years are 3650 x 1440 + 1 = 5,256,001 minutes, enough for the bar to be seen part of the
    // way along. One day could be over before the first look at it.
    EXPECT_TRUE(qm::test::waitFor([&] { return w->ProgressBarSearch->value() > 0; }));
    EXPECT_LT(w->ProgressBarSearch->value(), w->ProgressBarSearch->maximum());
}

// The window goes while its search's thread is held at its start: nothing
// waits for the search, and nothing of it comes after the window.
TEST_F(JupiterWindowTest, ClosingMidSearchIsSafe)
{
    writeAllGrids(0);
    JupiterWindow* w = open();
    // Takes the hold on thread starts away when the test ends, also when an ASSERT leaves it
    // early.
    qm::test::shim::ResetAtEnd resetShim;
    qm::runInBackground([] {});   // whatever the first work starts once is started by now
    ASSERT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    // Shared with the lambda below, which runs on the search's thread and may still need the gate
    // after the test has returned.
    auto hold = std::make_shared<qm::test::HoldGate>();
    qm::test::shim::holdThreadStarts([hold] { hold->hold(); });
    w->ComputeUpcoming(55, 5, 3650);
    ASSERT_TRUE(w->searchRunning());
    // From here on the search's thread is known to have reached its start and to be stuck there,
    // so the close below surely comes in the middle of a search.
    ASSERT_TRUE(hold->waitHeld());
    w->close();
    // Carries out the deferred delete that close() asked for, so the window is really gone while
    // the thread is still held.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hold->stillHeld()) << "the close waited for the search";
    hold->release();
    EXPECT_TRUE(qm::waitForBackgroundWork(qm::test::kWaitMs));
    EXPECT_FALSE(hold->timedOut());
    // A result still queued for the dead window would be handled here, and the checks below would
    // then find a list.
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->existingWindow(QStringLiteral("JupiterWindow")));
    EXPECT_FALSE(predictions());
    // Its bounds are kept under window kind 26.
    EXPECT_GE(app->windowDisplayPositionWidth[26], 1024);
    EXPECT_GE(app->windowDisplayPositionHeight[26], 795);
}

TEST_F(JupiterWindowTest, MapReadoutFollowsThePointer)
{
    QByteArray g(kGridBytes, 0);
    // Just the nonIOB grid has cells that name their own offset; the others are 0. A readout of
    // 108 therefore proves that the menu's choice was followed.
    for (int k = 0; k < kGridBytes; ++k)
        g[k] = static_cast<char>(k % 251);
    writeAllGrids(0);
    writeGrid("nonIOB.bin", g);
    JupiterWindow* w = open();
    w->ProbabilityCanvas_MouseEnter();
    EXPECT_FALSE(w->CMLLabel->isHidden());
    EXPECT_EQ(w->cursor().shape(), Qt::CrossCursor);
    w->TypePopupMenu->setCurrentIndex(5);   // "nonB"
    // The lower right corner is cml 359 and phase 359, which is offset 359 and so the value 359 %
    // 251 = 108.
    w->ProbabilityCanvas_MouseMove(719, 719);
    EXPECT_EQ(w->CMLLabel->text(), "CMI: 359");
    EXPECT_EQ(w->PhaseLabel->text(), "Io Phase: 359");
    EXPECT_EQ(w->ProbabilityLabel->text(), QString("Probability: %1%").arg(359 % 251));
    w->Timer1_Action();
    EXPECT_EQ(w->Label_J_PROB->text(), "0%");   // still the combined grid
    // Leaving the map undoes both effects of entering it: the readout labels and the cross cursor.
    w->ProbabilityCanvas_MouseExit();
    EXPECT_TRUE(w->CMLLabel->isHidden());
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}
