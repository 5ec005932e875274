/*
 * Fetches one plot at a time for the chosen station and chart, shows it and checks it against an
 * alarm threshold. A change in either popup or a tick of Timer1 leads to GetNewImage, which starts
 * a transfer and Timer2. Timer2_Action polls it and, once it is done, stores the picture in
 * backdrop, asks for a repaint and runs the alarm check. A non-null picThread blocks a second
 * transfer. The chosen rows and the thresholds live in the app's preferences.
 */
#include "IonosondesWindow.h"

#include "app/ui/App.h"
#include "base/core/LocaleNumber.h"
#include "base/platform/Platform.h"
#include "base/ui/TypedLineEdit.h"
#include "conditions/graphs/ui/Canvas.h"
#include "conditions/ionosphere/core/FrequencyAlarm.h"
#include "conditions/ionosphere/core/Ionosondes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QSignalBlocker>

using namespace qm::ionosphere;

namespace {
constexpr int kRefreshMs = 120000;
constexpr int kPollMs = 250;
const QString kTitle = QStringLiteral("Ionosonde Plot");
} // namespace

IonosondesWindow::IonosondesWindow()
    : QmWindow(QStringLiteral("IonosondesWindow"), 19, QStringLiteral("IonosondesWindow open"))
{
    setWindowTitle(kTitle);
    auto* body = new QWidget(this);
    setCentralWidget(body);
    PopupMenuLocation = new QComboBox(body);
    PopupMenuLocation->setGeometry(27, 16, 298, 22);
    PopupMenuType = new QComboBox(body);
    PopupMenuType->setGeometry(337, 16, 168, 22);
    Label1 = new QLabel(QStringLiteral("Alarm:"), body);
    Label1->setGeometry(525, 16, 48, 22);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TextFieldAlarmMhz = new QLineEdit(body);
    TextFieldAlarmMhz->setGeometry(579, 16, 64, 22);
    Label2 = new QLabel(QStringLiteral("MHz"), body);
    Label2->setGeometry(649, 16, 36, 22);
    CheckBoxEnableAlarm = new QCheckBox(QStringLiteral("Enable"), body);
    CheckBoxEnableAlarm->setGeometry(695, 16, 90, 22);
    Canvas1 = new qm::graphs::Canvas(body);
    Canvas1->setGeometry(27, 52, 800, 600);
    Canvas1->onPaint = [this](QPainter& p) { Canvas1_Paint(p); };
    const int bar = menuBar() ? menuBar()->sizeHint().height() : 0;
    // The canvas ends at 27 + 800 = 827 across and 52 + 600 = 652 down; 20 more pixels each way
    // give 847 x 672, and the menu bar's height comes on top.
    setFixedSize(847, 672 + bar);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    connect(PopupMenuLocation, &QComboBox::currentIndexChanged, this, [this] { PopupMenuLocation_Change(); });
    connect(PopupMenuType, &QComboBox::currentIndexChanged, this, [this] { PopupMenuType_Change(); });
    alarmTyped_ = new qm::TypedLineEdit(TextFieldAlarmMhz, [this](const QString& t) { return thresholdReads(t); });
    connect(TextFieldAlarmMhz, &QLineEdit::textChanged, this, [this] { TextFieldAlarmMhz_TextChange(); });
    connect(TextFieldAlarmMhz, &QLineEdit::editingFinished, this, [this] { thresholdEditingFinished(); });
    connect(CheckBoxEnableAlarm, &QCheckBox::toggled, this, [this] { CheckBoxEnableAlarm_Action(); });
    Timer1.setInterval(kRefreshMs);
    connect(&Timer1, &QTimer::timeout, this, &IonosondesWindow::Timer1_Action);
    Timer2.setInterval(kPollMs);
    connect(&Timer2, &QTimer::timeout, this, &IonosondesWindow::Timer2_Action);
    registerMenuHandler(QStringLiteral("EditCopyImage"), [this] { return _EditCopyImage_Action(); });
}

IonosondesWindow::~IonosondesWindow() { cancelTransfer(); }

void IonosondesWindow::Event_Open()
{
    // The type comes first: with the location popup still at -1, the GetNewImage its change
    // handler calls returns at once, so the first transfer waits for the saved station below.
    // Without a successful lookup the popup stays empty and refresh ticks fetch nothing.
    PopupMenuType_Open();
    ::App* app = qm::App();
    if (app->testDnsLookupThread && app->testDnsLookupThread->lookupOK) {
        AddLocations();
        PopupMenuLocation->setCurrentIndex(rowOrZero(app->prefsLastIonosondeLocation, int(codes.size())));
    }
    CheckBoxEnableAlarm->setChecked(app->prefsLastIonosondeMhzAlarmEnable);
    Timer1.start();
}

void IonosondesWindow::Event_Close()
{
    // Closing ends an edit as leaving the field does: a refused threshold
    // is not saved.
    if (thresholdPref())
        alarmTyped_->finish();
    Timer1.stop();
    Timer2.stop();
    cancelTransfer();
}

void IonosondesWindow::cancelTransfer()
{
    if (picThread && !picThread->done())
        picThread->Cancel();
    picThread.reset();
}

void IonosondesWindow::PopupMenuType_Open()
{
    {
        // Adding the first item to an empty combo box selects row 0; unblocked, that would
        // overwrite the saved chart before it is read below.
        const QSignalBlocker block(PopupMenuType);
        PopupMenuType->clear();
        for (const Chart& c : ionosondeCharts())
            PopupMenuType->addItem(QLatin1String(c.text));
        // From -1, choosing the saved row is a change even when it is row 0, so the handler is
        // sure to run.
        PopupMenuType->setCurrentIndex(-1);
    }
    // The change this fires stores the row and applies it to the alarm controls.
    PopupMenuType->setCurrentIndex(rowOrZero(qm::App()->prefsLastIonosondeType, kChartCount));
}

void IonosondesWindow::AddLocations()
{
    // Blocked for the same reason as in PopupMenuType_Open: Event_Open reads the saved station
    // only after this returns.
    const QSignalBlocker block(PopupMenuLocation);
    PopupMenuLocation->clear();
    codes.clear();
    for (const Station& s : ionosondeStations())
        AddLocation(QLatin1String(s.code), QLatin1String(s.place));
    PopupMenuLocation->setCurrentIndex(-1);
}

void IonosondesWindow::AddLocation(const QString& code, const QString& place)
{
    codes << code;
    PopupMenuLocation->addItem(code + QLatin1Char(' ') + place);
}

void IonosondesWindow::PopupMenuLocation_Change()
{
    // Row -1 means nothing is chosen: the saved station is kept and GetNewImage does nothing.
    const int row = PopupMenuLocation->currentIndex();
    if (row >= 0)
        qm::App()->prefsLastIonosondeLocation = row;
    GetNewImage();
}

void IonosondesWindow::PopupMenuType_Change()
{
    const int row = PopupMenuType->currentIndex();
    if (row < 0)
        return;
    ::App* app = qm::App();
    app->prefsLastIonosondeType = row;
    GetNewImage();
    const bool alarm = ionosondeCharts()[size_t(row)].alarm;
    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(TextFieldAlarmMhz),
                       static_cast<QWidget*>(Label2), static_cast<QWidget*>(CheckBoxEnableAlarm)})
        w->setVisible(alarm);
    // Setting the text fires TextFieldAlarmMhz_TextChange. The popup already stands on the new
    // row, so that handler works on the new chart's threshold and leaves the other chart's alone.
    if (double* pref = thresholdPref())
        TextFieldAlarmMhz->setText(qm::localeNumberText(*pref));
}

// Gives the address of the preference itself, so a caller can write the threshold through it. Null
// for a chart without a threshold or with no chart chosen; callers must test for that.
double* IonosondesWindow::thresholdPref() const
{
    ::App* app = qm::App();
    switch (PopupMenuType->currentIndex()) {
    case kChartFoF2:
        return &app->prefsLastIonosondeMhzF;
    case kChartFoEs:
        return &app->prefsLastIonosondeMhzEs;
    default:
        return nullptr;
    }
}

bool IonosondesWindow::thresholdReads(const QString& text) const
{
    // Empty and 0 switch the alarm check off. Below 0.1 MHz the check does
    // not run and above the top of the plot it never sounds: the alarm would
    // seem set and never go off.
    if (text.trimmed().isEmpty())
        return true;
    // Text that is not a number gives an empty optional and is refused. So is 0.05, which lies
    // between 0 and the smallest threshold; the upper bound depends on the chosen chart.
    const std::optional<double> v = qm::typedNumber(text);
    return v && (*v == 0 || (*v >= kSmallestAlarmMhz && *v <= highestAlarmMhz(PopupMenuType->currentIndex())));
}

void IonosondesWindow::TextFieldAlarmMhz_TextChange()
{
    double* pref = thresholdPref();
    if (!pref)
        return;
    // A typed text that does not read keeps the threshold, and leaving the
    // field puts back the one from before the edit. What the window writes
    // is taken as it is (a kept value from before the bounds stays).
    if (alarmTyped_->refused())
        return;
    // An empty field is stored as 0, the off value; text that gives no number leaves the
    // preference as it was.
    const QString text = TextFieldAlarmMhz->text();
    *pref = text.trimmed().isEmpty() ? 0 : qm::typedNumber(text).value_or(*pref);
}

void IonosondesWindow::thresholdEditingFinished()
{
    // The chart test must come first, since the code below dereferences thresholdPref(). A
    // finish() that returns false ends the edit without a message.
    if (!thresholdPref() || !alarmTyped_->finish())
        return;
    // The field's change handler has put the threshold back with its text.
    const QString kept = qm::localeNumberText(*thresholdPref());
    qm::platform().messageBox(QStringLiteral("The alarm field needs a number of MHz from %1 to %2 (0 switches the "
                                             "alarm off); it stays at %3 MHz.")
                                  .arg(qm::localeNumberText(kSmallestAlarmMhz),
                                       qm::localeNumberText(highestAlarmMhz(PopupMenuType->currentIndex())), kept),
                              this);
}

void IonosondesWindow::CheckBoxEnableAlarm_Action()
{
    // Takes effect with the next finished transfer, when CheckFrequencyAlarm reads it; the plot on
    // show is not checked again.
    qm::App()->prefsLastIonosondeMhzAlarmEnable = CheckBoxEnableAlarm->isChecked();
}

void IonosondesWindow::GetNewImage()
{
    const int station = PopupMenuLocation->currentIndex();
    if (station < 0 || station >= int(codes.size()))
        return;
    setWindowTitle(QStringLiteral("Ionosonde Plot - Status: Downloading image"));
    const QString url = plotUrl(station, PopupMenuType->currentIndex());
    // One transfer at a time: the running one's plot is shown next.
    if (picThread)
        return;
    picThread = std::make_shared<DownloadUrlClass>();
    picThread->init(url);
    Timer2.start();
}

void IonosondesWindow::Timer2_Action()
{
    if (!picThread || !picThread->done())
        return;
    const QImage pic = picThread->ReturnPic();
    // The new picture replaces the old one whatever it holds; a null one would leave the canvas
    // empty, as Canvas1_Paint skips it.
    backdrop = pic;
    // Set before the alarm check, which may put its own title over this one.
    setWindowTitle(QStringLiteral("Ionosonde Plot - Status: Finished downloading"));
    Canvas1->update();
    CheckFrequencyAlarm(pic);
    Timer2.stop();
    picThread.reset();
}

void IonosondesWindow::CheckFrequencyAlarm(const QImage& picture)
{
    const double* pref = thresholdPref();
    const AlarmReading r = checkFrequencyAlarm(picture, qm::App()->prefsLastIonosondeMhzAlarmEnable,
                                               pref ? *pref : 0.0, PopupMenuType->currentIndex());
    if (const QString title = alarmTitle(r.outcome); !title.isEmpty())
        setWindowTitle(title);
    // No mark is kept that the alarm has sounded, so it plays again for each new plot with this
    // outcome, such as at the two-minute refresh.
    if (r.outcome == AlarmOutcome::Sound)
        qm::platform().playSound(QStringLiteral("redalert.wav"));
}

void IonosondesWindow::Canvas1_Paint(QPainter& p)
{
    if (!backdrop.isNull())
        p.drawImage(0, 0, backdrop);
}

bool IonosondesWindow::_EditCopyImage_Action()
{
    // Copies the picture as it was received, not a shot of the canvas.
    qm::graphs::copyImage(backdrop);
    return true;
}
