#include "prefs/ui/PrefWindow.h"

#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

using qm::prefs::PrefsForm;

namespace {

template <class W>
W* place(W* w, int left, int top, int width, int height)
{
    w->setGeometry(left, top, width, height);
    return w;
}

} // namespace

PrefWindow::PrefWindow() : QmWindow(QStringLiteral("PrefWindow"), -1, QString())
{
    setWindowTitle(QStringLiteral("Preferences"));
    setDialogKeys([this] { PushButton1_Action(); }, [this] { PushButton2_Action(); });
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* c = new QWidget(this);
    c->setFixedSize(552, 414);
    setCentralWidget(c);

    auto label = [c](const char* text, int left, int top, int width) {
        return place(new QLabel(QString::fromUtf8(text), c), left, top, width, 20);
    };
    auto field = [c](int left, int top, int width) { return place(new QLineEdit(c), left, top, width, 22); };
    auto check = [c](const char* text, int left, int top, int width) {
        return place(new QCheckBox(QString::fromUtf8(text), c), left, top, width, 20);
    };
    auto button = [c](const char* text, int left, int top, int width) {
        return place(new QPushButton(QString::fromUtf8(text), c), left, top, width, 28);
    };

    StaticText1 = label("Latitude:", 20, 14, 80);
    latitudeField = field(105, 13, 120);
    StaticText4 = label("(north postive, south negative)", 235, 14, 300);
    StaticText2 = label("Longtitude:", 20, 48, 80);
    longitudeField = field(105, 47, 120);
    StaticText5 = label("(east positive, west negative)", 235, 48, 300);
    Label2 = label("Altitude:", 20, 82, 80);
    TextFieldAltitude = field(105, 81, 120);
    Label3 = label("meters", 235, 82, 80);

    StaticText3 = label("UTC Offset:", 20, 114, 80);
    UTCOffsetField = field(105, 113, 60);
    CheckAutoUTC = check("Auto-set UTC Offset", 180, 114, 200);
    // The offset comes from the system; the row stays hidden.
    StaticText3->hide();
    UTCOffsetField->hide();
    CheckAutoUTC->hide();

    StaticText6 = label("Alarm Settings:", 20, 147, 105);
    StaticText7 = label("K:", 130, 147, 18);
    EditFieldAlarmK = field(150, 146, 20);
    StaticText8 = label("X-Ray:", 178, 147, 45);
    EditFieldAlarmXray = field(225, 146, 20);
    StaticText9 = label("Bz:", 253, 147, 25);
    EditFieldAlarmBz = field(280, 146, 30);
    TextFieldSecsBeforeAlert = field(330, 146, 31);
    Label1 = label("Minutes before Alert", 368, 147, 170);

    StaticText10 = label("Callsign:", 20, 180, 80);
    EditFieldCallsign = field(105, 179, 120);
    StaticText11 = label("Gain Offfset:", 250, 180, 90);
    EditGainOffset = field(345, 179, 31);
    EditGainOffset->setText(QStringLiteral("0"));
    StaticText12 = label("dB", 382, 180, 30);

    CheckboxPrefix = check("Add callsign prefixes instead of countries to location menus", 20, 214, 510);

    CheckBoxUseProxy = check("Use Proxy", 20, 245, 100);
    StaticProxyAddress = label("Address:", 130, 245, 60);
    EditProxyAddress = field(195, 244, 180);
    StaticProxyPort = label("Port:", 385, 245, 40);
    EditProxyPort = field(430, 244, 100);

    PopupMenuSdrDxMode = place(new QComboBox(c), 20, 277, 189, 20);
    for (int row = 0; row < qm::prefs::kInterfaceRows; ++row)
        PopupMenuSdrDxMode->addItem(qm::prefs::interfaceRowText(row));
    PopupMenuSdrDxMode->setCurrentIndex(0);
    LabelRcvPort = label("Rcv Port:", 232, 280, 63);
    EditSdrDxRcvPort = field(303, 279, 68);
    LabelSendPort = label("Send Port:", 387, 280, 68);
    EditSdrDxSendPort = field(462, 278, 68);
    CheckBoxLoopback = check("Loopback", 20, 310, 100);
    LabelTcpPort = label("TCP Port:", 232, 309, 58);
    EditSdrDxTcpPort = place(new QLineEdit(c), 303, 309, 67, 22);
    LabelAddress = label("Adr:", 388, 310, 29);
    TextFieldAddress = place(new QLineEdit(c), 419, 309, 111, 22);

    CheckBoxUpdateCheck = check("Check For Updates", 20, 344, 200);
    PushButton3 = button("Open Data Folder", 380, 340, 150);
    PushButton2 = button("Cancel", 350, 376, 85);
    PushButton1 = button("OK", 445, 376, 85);
    PushButton1->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, &PrefWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &PrefWindow::PushButton2_Action);
    connect(PushButton3, &QPushButton::clicked, this, &PrefWindow::PushButton3_Action);
    connect(CheckBoxUseProxy, &QCheckBox::toggled, this, &PrefWindow::CheckBoxUseProxy_Action);
    connect(PopupMenuSdrDxMode, &QComboBox::currentIndexChanged, this, &PrefWindow::PopupMenuSdrDxMode_Change);

    adjustSize();
    setFixedSize(sizeHint());
}

void PrefWindow::Event_Open()
{
    ::App* app = qm::App();
    setForm(qm::prefs::fillPrefsForm(*app, app->rigPrefs()));
}

PrefsForm PrefWindow::form() const
{
    PrefsForm f;
    f.latitude = latitudeField->text();
    f.longitude = longitudeField->text();
    f.utcOffset = UTCOffsetField->text();
    f.autoUtc = CheckAutoUTC->isChecked();
    f.alarmK = EditFieldAlarmK->text();
    f.alarmXray = EditFieldAlarmXray->text();
    f.alarmBz = EditFieldAlarmBz->text();
    f.remindMinutes = TextFieldSecsBeforeAlert->text();
    f.callsign = EditFieldCallsign->text();
    f.gainOffset = EditGainOffset->text();
    f.countryPrefix = CheckboxPrefix->isChecked();
    f.useProxy = CheckBoxUseProxy->isChecked();
    f.proxyAddress = EditProxyAddress->text();
    f.proxyPort = EditProxyPort->text();
    f.interfaceRow = PopupMenuSdrDxMode->currentIndex();
    f.rcvPort = EditSdrDxRcvPort->text();
    f.sendPort = EditSdrDxSendPort->text();
    f.tcpPort = EditSdrDxTcpPort->text();
    f.loopback = CheckBoxLoopback->isChecked();
    f.address = TextFieldAddress->text();
    f.updateCheck = CheckBoxUpdateCheck->isChecked();
    f.altitude = TextFieldAltitude->text();
    return f;
}

void PrefWindow::setForm(const PrefsForm& f)
{
    longitudeField->setText(f.longitude);
    latitudeField->setText(f.latitude);
    UTCOffsetField->setText(f.utcOffset);
    EditFieldAlarmK->setText(f.alarmK);
    EditFieldAlarmBz->setText(f.alarmBz);
    EditFieldAlarmXray->setText(f.alarmXray);
    EditFieldCallsign->setText(f.callsign);
    CheckboxPrefix->setChecked(f.countryPrefix);
    {
        const QSignalBlocker block(CheckBoxUseProxy);
        CheckBoxUseProxy->setChecked(f.useProxy);
    }
    EditProxyAddress->setText(f.proxyAddress);
    EditProxyPort->setText(f.proxyPort);
    CheckAutoUTC->setChecked(f.autoUtc);
    EditGainOffset->setText(f.gainOffset);
    SetProxyUI();
    EditSdrDxRcvPort->setText(f.rcvPort);
    EditSdrDxSendPort->setText(f.sendPort);
    EditSdrDxTcpPort->setText(f.tcpPort);
    {
        const QSignalBlocker block(PopupMenuSdrDxMode);
        PopupMenuSdrDxMode->setCurrentIndex(f.interfaceRow);   // -1 shows no row
    }
    // Also for row 0, so the window never shows controls its interface does not use.
    PopupMenuSdrDxMode_Change();
    TextFieldSecsBeforeAlert->setText(f.remindMinutes);
    TextFieldAltitude->setText(f.altitude);
    CheckBoxUpdateCheck->setChecked(f.updateCheck);
    CheckBoxLoopback->setChecked(f.loopback);
    TextFieldAddress->setText(f.address);
}

void PrefWindow::SetProxyUI()
{
    const bool on = CheckBoxUseProxy->isChecked();
    StaticProxyAddress->setEnabled(on);
    StaticProxyPort->setEnabled(on);
    EditProxyAddress->setEnabled(on);
    EditProxyPort->setEnabled(on);
}

void PrefWindow::CheckBoxUseProxy_Action() { SetProxyUI(); }

void PrefWindow::PopupMenuSdrDxMode_Change()
{
    // The TCP pair moves up to the place of the receive-port pair.
    EditSdrDxTcpPort->move(EditSdrDxTcpPort->x(), EditSdrDxRcvPort->y());
    LabelTcpPort->move(LabelTcpPort->x(), LabelRcvPort->y());

    const qm::prefs::InterfaceControls shown = qm::prefs::interfaceControls(PopupMenuSdrDxMode->currentIndex());
    LabelRcvPort->setVisible(shown.rcvPort);
    EditSdrDxRcvPort->setVisible(shown.rcvPort);
    LabelSendPort->setVisible(shown.sendPort);
    EditSdrDxSendPort->setVisible(shown.sendPort);
    LabelTcpPort->setVisible(shown.tcpPort);
    EditSdrDxTcpPort->setVisible(shown.tcpPort);
    CheckBoxLoopback->setVisible(shown.loopback);
    LabelAddress->setVisible(shown.address);
    TextFieldAddress->setVisible(shown.address);
}

void PrefWindow::PushButton1_Action()
{
    ::App* app = qm::App();
    const QStringList refused = qm::prefs::applyPrefsForm(form(), *app, app->rigPrefs());
    app->applyNetworkSettings();
    // Closed (Quit) while the refusal was up: Quit has written the preferences.
    if (!refused.isEmpty() && !qm::platform().messageBox(refused.join(QLatin1Char('\n')), this))
        return;
    app->SetUTCOffset();
    // A file that could not be written leaves the window open; App has said why.
    if (!app->WritePrefs())
        return;
    app->restartReceiverLink();
    close();
}

void PrefWindow::PushButton2_Action() { close(); }

void PrefWindow::PushButton3_Action()
{
    const QString folder = qm::Paths::appDataFolder();
    if (folder.isEmpty()) {
        qm::platform().messageBox(QStringLiteral("Error setting location for application data"), this);
        return;
    }
    qm::Paths::ensureFolder(folder);
    qm::App()->mShowFile(folder);
}

