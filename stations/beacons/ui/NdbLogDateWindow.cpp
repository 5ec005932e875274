/*
 * Asks for a UTC date and time and logs a chosen beacon at that moment. Event_Open fills the
 * fields from the App's lastLogDate, and init, called by the list after the window is shown,
 * supplies the row and the beacon. OK checks the time, then the date, and passes the log to the
 * open beacon list, or straight to the log store when that window is gone.
 */
#include "NdbLogDateWindow.h"

#include "BeaconWindows.h"
#include "NDBWindow.h"

#include "app/ui/App.h"
#include "base/core/Clock.h"
#include "base/core/DateFields.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/platform/Platform.h"

#include <QLabel>
#include <QMenuBar>
#include <QLineEdit>
#include <QPushButton>

NdbLogDateWindow::NdbLogDateWindow()
    : QmWindow(QStringLiteral("NdbLogDateWindow"), -1, QStringLiteral("NdbLogDateWindow open"))
{
    setWindowTitle(QStringLiteral("Log Date and Time"));
    // CustomizeWindowHint turns off the default title bar buttons and leaves the title, so the
    // dialog is meant to be left by OK or Cancel.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* content = new QWidget(this);
    setCentralWidget(content);
    Label1 = new QLabel(QStringLiteral("Date:"), content);
    Label2 = new QLabel(QStringLiteral("UTC:"), content);
    TextFieldDate = new QLineEdit(content);
    TextFieldTime = new QLineEdit(content);
    PushButtonOK = new QPushButton(QStringLiteral("OK"), content);
    PushButtonCancel = new QPushButton(QStringLiteral("Cancel"), content);
    Label1->setGeometry(20, 17, 43, 20);
    Label2->setGeometry(20, 50, 43, 20);
    TextFieldDate->setGeometry(84, 16, 124, 22);
    TextFieldTime->setGeometry(84, 49, 124, 22);
    PushButtonOK->setGeometry(165, 108, 80, 20);
    PushButtonCancel->setGeometry(34, 108, 80, 20);
    PushButtonOK->setDefault(true);
    setTabOrder(TextFieldDate, TextFieldTime);
    setTabOrder(TextFieldTime, PushButtonOK);
    setTabOrder(PushButtonOK, PushButtonCancel);
    connect(PushButtonOK, &QPushButton::clicked, this, &NdbLogDateWindow::PushButtonOK_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &NdbLogDateWindow::PushButtonCancel_Action);
    setDialogKeys([this] { PushButtonOK_Action(); }, [this] { PushButtonCancel_Action(); });
    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    setFixedSize(292, 148 + menuHeight);
}

void NdbLogDateWindow::Event_Open()
{
    ::App* app = qm::App();
    // The clock is read only while no moment has been kept; later openings start from the kept
    // one.
    if (!app->lastLogDate.isValid())
        app->lastLogDate = qm::Clock::nowUtc();
    const QDateTime t = app->lastLogDate.toUTC();
    TextFieldDate->setText(qm::dateFieldText(t.date()));
    TextFieldTime->setText(t.time().toString(QStringLiteral("HHmm")));
}

// Copies the keys that identify the beacon instead of relying on the row, since the list can be
// refilled while the dialog is open. The timestamp is left for OK to supply.
void NdbLogDateWindow::init(int row, const NDBClass& beacon)
{
    theRow = row;
    NDBLogClass b;
    b.id = beacon.ID;
    b.khz = beacon.khz;
    b.state = beacon.state;
    b.itu = beacon.itu;
    theBeacon = b;
}

void NdbLogDateWindow::PushButtonOK_Action()
{
    const QString timeText = TextFieldTime->text();
    const std::optional<double> typed = qm::typedNumber(timeText);
    const int64_t t = typed ? qm::ndb::cutToInteger(*typed) : -1;
    // Text that is no number becomes -1 and fails here. The last two digits are tested apart
    // because 1275 is below 2359 but has 75 minutes.
    if (t < 0 || t > 2359 || t % 100 > 59) {
        qm::platform().messageBox(
            QStringLiteral("UTC: \"%1\" is not a time. Type the hour and minute as HHMM, 0000 to 2359.").arg(timeText),
            this);
        return;
    }
    const std::optional<QDate> date = qm::readDateField(TextFieldDate->text());
    if (!date) {
        qm::platform().messageBox(QStringLiteral("Date: \"%1\" is not a date. Type it as %2.")
                                      .arg(TextFieldDate->text(), qm::dateFieldText(QDate(2024, 1, 15))),
                                  this);
        return;
    }
    // The time is split by division: 1407 gives hour 14 and minute 7, and 0945, read as 945, gives
    // 9 and 45.
    const QDateTime when(*date, QTime(int(t / 100), int(t % 100)), Qt::UTC);
    ::App* app = qm::App();
    app->lastLogDate = when;
    if (theBeacon) {
        // existingWindow may give no list; qobject_cast then yields nullptr and the other branch
        // runs. Going through the list when it is there also updates its Y marks and notes.
        if (auto* list = qobject_cast<NDBWindow*>(app->existingWindow(QStringLiteral("NDBWindow")))) {
            list->AddLogForBeacon(when, int(theRow), *theBeacon);
        } else {
            // The list was closed meanwhile: the beacon is logged all the same.
            auto l = std::make_shared<NDBLogClass>(*theBeacon);
            l->timestamp = qm::momentOf(when);
            qm::beacons::addLog(std::move(l));
        }
    }
    close();
}

// Closes without logging and without changing lastLogDate.
void NdbLogDateWindow::PushButtonCancel_Action() { close(); }
