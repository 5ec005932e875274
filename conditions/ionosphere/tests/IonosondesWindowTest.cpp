/*
 * Drives the ionosonde window and checks what it requests, shows, stores and sounds. Plot files
 * are served and starting preferences set before open(), because opening the window already starts
 * a transfer. The tests then wait until the window is idle before they read the recorded requests,
 * the title or the backdrop. Station, chart, thresholds and the alarm flag live in the
 * application's preferences, so the tests both seed them and read them back.
 */
#include "IonosphereFixtures.h"

#include "conditions/graphs/ui/Canvas.h"
#include "conditions/ionosphere/ui/IonosondesWindow.h"
#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>

using namespace qm;
using qm::test::encodedPicture;
using qm::test::waitFor;

namespace {

const QString kRealtime = QStringLiteral("/stp/IONO/rt-iono/realtime/");
const QString kFinished = QStringLiteral("Ionosonde Plot - Status: Finished downloading");
const QString kDownloading = QStringLiteral("Ionosonde Plot - Status: Downloading image");
const QString kWrongSize = QStringLiteral("Ionosonde Plot - Wrong image size to check frequency");

// A white picture with single pixels in the trace colour. The default 800 x 600 is the size the
// alarm check accepts; other sizes are passed to provoke the wrong-size title.
QImage plot(std::initializer_list<QPoint> trace, QSize size = {800, 600})
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (const QPoint& p : trace)
        img.setPixel(p, qRgb(0, 128, 255));
    return img;
}

class IonosondesWindowTest : public qm::test::IonosphereSuite {
protected:
    // Returns null when the application gives no window of this type. Timer2 is shortened so that
    // the waits on idle() end quickly.
    IonosondesWindow* open()
    {
        auto* w = qobject_cast<IonosondesWindow*>(app->showWindow(QStringLiteral("IonosondesWindow")));
        if (w)
            w->Timer2.setInterval(20);
        return w;
    }
    // A transfer counts as over only when the thread pointer is cleared and Timer2 has stopped;
    // looking at one alone could end a wait too early.
    static bool idle(IonosondesWindow* w) { return !w->picThread && !w->Timer2.isActive(); }
    // Checks that the label, the unit label and the check box share the field's state, then
    // returns that state. isHidden reports an explicit hide, so the answer does not depend on
    // whether the parent window is on screen.
    static bool alarmShown(IonosondesWindow* w)
    {
        const bool shown = !w->TextFieldAlarmMhz->isHidden();
        EXPECT_EQ(!w->Label1->isHidden(), shown);
        EXPECT_EQ(!w->Label2->isHidden(), shown);
        EXPECT_EQ(!w->CheckBoxEnableAlarm->isHidden(), shown);
        return shown;
    }
};

TEST_F(IonosondesWindowTest, OpensWithoutPreferencesOnTheFirstStationAndChart)
{
    srv->serve(kRealtime + "09429_foF2.png", encodedPicture(plot({})));
    QStringList titles;
    IonosondesWindow* w = nullptr;
    w = open();
    ASSERT_TRUE(w);
    // The connection is made after opening, so the downloading title is already set and the list
    // collects only later changes. That is why a single finished title is expected below.
    QObject::connect(w, &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });
    ASSERT_EQ(w->PopupMenuLocation->count(), 70);
    EXPECT_EQ(w->PopupMenuLocation->itemText(0), "09429 Chongquing, China");
    EXPECT_EQ(w->PopupMenuLocation->itemText(4), "AT138 Athens, Greece");
    EXPECT_EQ(w->PopupMenuLocation->itemText(48), "NI63_ Norfolk Island");
    EXPECT_EQ(w->codes.size(), 70);
    EXPECT_EQ(w->PopupMenuLocation->currentIndex(), 0);
    ASSERT_EQ(w->PopupMenuType->count(), 3);
    EXPECT_EQ(w->PopupMenuType->itemText(0), "foF2");
    EXPECT_EQ(w->PopupMenuType->itemText(1), "foES");
    EXPECT_EQ(w->PopupMenuType->itemText(2), "hmF2");
    EXPECT_EQ(w->PopupMenuType->currentIndex(), 0);
    EXPECT_TRUE(alarmShown(w));
    EXPECT_EQ(w->TextFieldAlarmMhz->text(), "0");
    EXPECT_FALSE(w->CheckBoxEnableAlarm->isChecked());
    EXPECT_EQ(w->Label1->text(), "Alarm:");
    EXPECT_EQ(w->Timer1.interval(), 120000);
    EXPECT_TRUE(w->Timer1.isActive());
    EXPECT_EQ(w->windowTitle(), kDownloading);
    EXPECT_EQ(w->size().width(), 847);
    EXPECT_EQ(w->Canvas1->geometry(), QRect(27, 52, 800, 600));

    // Copy Image does nothing before the first plot.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The action reports itself handled although there is no plot yet; the text put on the
    // clipboard shows that nothing was copied over it.
    EXPECT_TRUE(w->_EditCopyImage_Action());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");

    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png"}));
    EXPECT_EQ(titles, (QStringList{kFinished}));
    EXPECT_EQ(w->backdrop.size(), QSize(800, 600));
    // With a plot loaded, the same command sent through the menu now replaces the clipboard text
    // with the picture.
    app->dispatchMenu(QStringLiteral("EditCopyImage"));
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(800, 600));
}

TEST_F(IonosondesWindowTest, StationAndChartChoicesRequestTheirPlotAndAreStored)
{
    for (const char* p : {"AT138_foF2.png", "AT138_foEs.png", "AT138_hmF2.png", "09429_foF2.png"})
        srv->serve(kRealtime + p, encodedPicture(plot({})));
    // Two different thresholds, so that the field's text tells which chart's value was loaded.
    app->prefsLastIonosondeMhzF = 7.5;
    app->prefsLastIonosondeMhzEs = 3;
    IonosondesWindow* w = open();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    // Drops the request made by opening, leaving only those caused by the choices below.
    srv->clearRequests();

    w->PopupMenuLocation->setCurrentIndex(4);
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    w->PopupMenuType->setCurrentIndex(1);
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "AT138_foF2.png", kRealtime + "AT138_foEs.png"}));
    EXPECT_EQ(app->prefsLastIonosondeLocation, 4);
    EXPECT_EQ(app->prefsLastIonosondeType, 1);
    EXPECT_EQ(w->TextFieldAlarmMhz->text(), "3");

    // hmF2 has no alarm, so the controls go at once, before the transfer ends; its plot is still
    // requested.
    w->PopupMenuType->setCurrentIndex(2);
    EXPECT_FALSE(alarmShown(w));
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "AT138_foF2.png", kRealtime + "AT138_foEs.png",
                                             kRealtime + "AT138_hmF2.png"}));
    w->PopupMenuType->setCurrentIndex(0);
    EXPECT_TRUE(alarmShown(w));
    EXPECT_EQ(w->TextFieldAlarmMhz->text(), "7.5");
    // Filling the field on a chart change must not store one chart's threshold under the other:
    // both seeded values have to survive three switches.
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzF, 7.5);
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzEs, 3);
}

TEST_F(IonosondesWindowTest, SavedRowsAreRestoredAndRowsOutsideTheTablesCountAsRowZero)
{
    for (const char* p : {"AT138_hmF2.png", "09429_foF2.png"})
        srv->serve(kRealtime + p, encodedPicture(plot({})));
    // Row 4 is AT138 and chart 2 is hmF2, so the single expected request proves that both saved
    // rows took effect before the first transfer began.
    app->prefsLastIonosondeLocation = 4;
    app->prefsLastIonosondeType = 2;
    IonosondesWindow* w = open();
    EXPECT_FALSE(alarmShown(w));
    EXPECT_EQ(w->TextFieldAlarmMhz->text(), "");
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "AT138_hmF2.png"}));
    // QPointer turns null when the window is destroyed. Waiting for that makes the next open()
    // build a new window that reads the changed preferences.
    QPointer<IonosondesWindow> closed(w);
    w->close();
    ASSERT_TRUE(waitFor([&] { return closed.isNull(); }));

    // 70 is one past the last station and -1 one before the first chart, the nearest values
    // outside each table.
    app->prefsLastIonosondeLocation = 70;
    app->prefsLastIonosondeType = -1;
    srv->clearRequests();
    w = open();
    EXPECT_EQ(w->PopupMenuLocation->currentIndex(), 0);
    EXPECT_EQ(w->PopupMenuType->currentIndex(), 0);
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png"}));
    // The corrected row is also written back, so the bad value does not stay in the preferences.
    EXPECT_EQ(app->prefsLastIonosondeType, 0);
}

TEST_F(IonosondesWindowTest, WithoutTheLookupFlagNothingIsListedOrRequested)
{
    // The flag is cleared before opening, since the station list is filled while the window opens.
    app->testDnsLookupThread->lookupOK = false;
    IonosondesWindow* w = open();
    EXPECT_EQ(w->PopupMenuLocation->count(), 0);
    // The refresh is called directly instead of waiting for its 120000 ms interval; it must not
    // start a transfer either.
    w->Timer1_Action();
    ASSERT_TRUE(qm::test::waitForWorkers());   // a transfer it started would have asked by now
    EXPECT_TRUE(srv->requests().empty());
    EXPECT_EQ(w->windowTitle(), "Ionosonde Plot");
}

TEST_F(IonosondesWindowTest, ThresholdIsKeptPerChartAndTextWithoutANumberIsRefused)
{
    srv->serve(kRealtime + "09429_foF2.png", encodedPicture(plot({})));
    srv->serve(kRealtime + "09429_foEs.png", encodedPicture(plot({})));
    IonosondesWindow* w = open();
    QLineEdit* f = w->TextFieldAlarmMhz;
    f->setText("7.5");
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzF, 7.5);
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzEs, 0);
    w->PopupMenuType->setCurrentIndex(1);
    EXPECT_EQ(f->text(), "0");
    // The leading number is used and the letters after it are ignored, so this stores 12 for foES.
    // The foF2 value is untouched, as the switch back to chart 0 shows.
    f->setText("12abc");
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzEs, 12);
    w->PopupMenuType->setCurrentIndex(0);
    EXPECT_EQ(f->text(), "7.5");

    // Letters alone or a negative number, typed: the threshold stays, and
    // leaving the field says so and puts it back.
    for (const char* refused : {"abc", "-5", "-0.1"}) {
        SCOPED_TRACE(refused);
        platform.messages.clear();
        // Replaces the whole text as an edit rather than with setText. The message must wait until
        // the field is left, so none may appear after the insertion alone.
        f->selectAll();
        f->insert(QString::fromLatin1(refused));
        EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzF, 7.5);
        EXPECT_TRUE(platform.messages.isEmpty());
        // Emitted by hand because the test gives the field no focus that it could lose.
        emit f->editingFinished();
        ASSERT_EQ(platform.messages.size(), 1);
        EXPECT_TRUE(platform.messages[0].contains("alarm")) << platform.messages[0].toStdString();
        EXPECT_EQ(f->text(), "7.5");
    }
    // An empty field is threshold 0: the check is off.
    f->setText("");
    EXPECT_DOUBLE_EQ(app->prefsLastIonosondeMhzF, 0);
    emit f->editingFinished();
    // The count is still 1 from the last refused text, as the list was not cleared after the loop;
    // the empty field added no message.
    EXPECT_EQ(platform.messages.size(), 1);

    w->CheckBoxEnableAlarm->click();
    EXPECT_TRUE(app->prefsLastIonosondeMhzAlarmEnable);
    w->CheckBoxEnableAlarm->click();
    EXPECT_FALSE(app->prefsLastIonosondeMhzAlarmEnable);
}

TEST_F(IonosondesWindowTest, AChangeWhileATransferRunsStartsNothing)
{
    const QByteArray body = encodedPicture(plot({}));
    // The slow reply keeps the first transfer running while the station is changed. The piece is a
    // fifth of the body, and max keeps it at 1 or more for a tiny body.
    srv->serveSlow(kRealtime + "09429_foF2.png", body, std::max<int>(1, int(body.size()) / 5), 100);
    // One row shorter than the first station's plot, so the backdrop's height tells which of the
    // two arrived.
    srv->serve(kRealtime + "AL945_foF2.png", encodedPicture(plot({}, {800, 599})));
    IonosondesWindow* w = open();
    ASSERT_TRUE(srv->waitForRequests(1));
    ASSERT_TRUE(waitFor([&] { return w->windowTitle() == kDownloading; }));
    // The marker makes the next title change visible: the choice sets the downloading title again
    // and stores the station, although it sends no request of its own.
    w->setWindowTitle(QStringLiteral("marker"));
    w->PopupMenuLocation->setCurrentIndex(1);
    EXPECT_EQ(w->windowTitle(), kDownloading);
    EXPECT_EQ(app->prefsLastIonosondeLocation, 1);
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png"}));
    EXPECT_EQ(w->backdrop.size(), QSize(800, 600));
    // The refresh tick then fetches the new station's plot.
    w->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png", kRealtime + "AL945_foF2.png"}));
}

TEST_F(IonosondesWindowTest, AHungServerEndsByTheTimeOutsAndTheNextRequestGoesOut)
{
    srv->serveHang(kRealtime + "09429_foF2.png");
    // Set before opening so that it is already in force when the first request goes out and hangs.
    net::setStallTimeoutForTest(srv->url(kRealtime + "09429_foF2.png"), 1);
    srv->serve(kRealtime + "09429_foEs.png", encodedPicture(plot({})));
    // The size is looked at only when the alarm check runs, so the wrong-size title expected below
    // needs the alarm on and a threshold of at least 0.1.
    app->prefsLastIonosondeMhzAlarmEnable = true;
    app->prefsLastIonosondeMhzF = 5;
    IonosondesWindow* w = open();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png"}));
    // The failed transfer's "No valid image" picture is shown and is the wrong size to check.
    EXPECT_EQ(w->backdrop, DownloadUrlClass::fallbackPicture());
    EXPECT_EQ(w->windowTitle(), kWrongSize);
    w->PopupMenuType->setCurrentIndex(1);
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(paths(), (std::vector<QString>{kRealtime + "09429_foF2.png", kRealtime + "09429_foEs.png"}));
    EXPECT_EQ(w->backdrop.size(), QSize(800, 600));
}

TEST_F(IonosondesWindowTest, TheAlarmSoundsAndTitlesAsThePlotReads)
{
    srv->serve(kRealtime + "09429_foF2.png", encodedPicture(plot({{400, 341}})));
    // Not used until the last step, where the refresh fetches a body that cannot be decoded.
    srv->serve(kRealtime + "09429_foEs.png", QByteArray("no picture"));
    app->prefsLastIonosondeMhzAlarmEnable = true;
    app->prefsLastIonosondeMhzF = 5;
    IonosondesWindow* w = open();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(platform.sounds, QStringList{"redalert.wav"});
    EXPECT_EQ(w->windowTitle(), kFinished);
    w->Timer1_Action();   // every refresh checks again
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(platform.sounds.size(), 2);

    struct Case {
        const char* what;
        QImage picture;
        int chart;
        QString threshold;
        bool enabled;
        int sounds;
        QString title;
    };
    // The rows come in pairs around each limit. On foF2, row 341 reads about 5.017 MHz and sounds
    // at threshold 5, while row 342 reads about 4.994 and stays silent. The corner from column 738
    // and up to row 81 is skipped, but one column left or one row down is read. Pictures of a
    // wrong size keep the finished title when the threshold is below 0.1 or the chart is hmF2,
    // because the check ends before it looks at the size.
    const Case cases[] = {
        {"foF2 341", plot({{400, 341}}), 0, "5", true, 1, kFinished},
        {"foF2 342", plot({{400, 342}}), 0, "5", true, 0, kFinished},
        {"foES 428", plot({{400, 428}}), 1, "5", true, 1, kFinished},
        {"foES 429", plot({{400, 429}}), 1, "5", true, 0, kFinished},
        {"12 MHz", plot({{737, 39}}), 0, "12", true, 1, kFinished},
        {"corner 738,81", plot({{738, 81}}), 0, "0.1", true, 0, kFinished},
        {"corner 781,39", plot({{781, 39}}), 0, "0.1", true, 0, kFinished},
        {"737,81", plot({{737, 81}}), 0, "0.1", true, 1, kFinished},
        {"738,82", plot({{738, 82}}), 0, "0.1", true, 1, kFinished},
        {"right column first", plot({{781, 400}, {700, 100}}), 0, "5", true, 0, kFinished},
        {"alarm off", plot({{400, 100}}), 0, "5", false, 0, kFinished},
        {"threshold 0.09", plot({}, {10, 10}), 0, "0.09", true, 0, kFinished},
        {"threshold letters", plot({{400, 100}}), 0, "abc", true, 0, kFinished},
        {"hmF2", plot({}, {799, 600}), 2, "5", true, 0, kFinished},
        {"800 x 599", plot({}, {800, 599}), 0, "5", true, 0, kWrongSize},
        {"799 x 600", plot({}, {799, 600}), 1, "5", true, 0, kWrongSize},
        {"no valid image", DownloadUrlClass::fallbackPicture(), 0, "0.1", true, 0, kWrongSize},
    };
    // Stops the periodic refresh, which could otherwise start a transfer and change the title or
    // the sounds between cases.
    w->Timer1.stop();
    for (const Case& c : cases) {
        {
            const QSignalBlocker block(w->PopupMenuType);   // no transfers: the check alone
            w->PopupMenuType->setCurrentIndex(c.chart);
        }
        // Emptying the field first makes the next setText a real change. Neighbouring cases share
        // the text 5 on different charts, and setting an equal text emits no change signal, so the
        // second chart would keep its old threshold. It also resets the threshold to 0, which the
        // refused letters then leave in place.
        w->TextFieldAlarmMhz->setText(QString());
        w->TextFieldAlarmMhz->setText(c.threshold);
        app->prefsLastIonosondeMhzAlarmEnable = c.enabled;
        platform.sounds.clear();
        // Starting from the finished title shows whether the check changed it; only the wrong-size
        // cases should.
        w->setWindowTitle(kFinished);
        w->CheckFrequencyAlarm(c.picture);
        EXPECT_EQ(platform.sounds.size(), c.sounds) << c.what;
        EXPECT_EQ(w->windowTitle(), c.title) << c.what;
    }

    // A body that is no picture: the "No valid image" picture, too small to check.
    {
        // Selects foES without the transfer a chart change starts, so the explicit refresh below
        // makes the only request.
        const QSignalBlocker block(w->PopupMenuType);
        w->PopupMenuType->setCurrentIndex(1);
    }
    app->prefsLastIonosondeMhzAlarmEnable = true;
    w->TextFieldAlarmMhz->setText("1");
    w->Timer1_Action();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    EXPECT_EQ(w->backdrop, DownloadUrlClass::fallbackPicture());
    EXPECT_EQ(w->windowTitle(), kWrongSize);
}

} // namespace
