#include "satellites/ui/SatelliteSettingsWindow.h"

#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/ui/SatelliteWindows.h"

#include "base/core/DateFields.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qm::sat {

namespace {

QLabel* label(const QString& text, QWidget* parent, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, h);
    return l;
}

// The settings file stores each address behind a one-byte length.
constexpr int kMaxAddressBytes = 255;

} // namespace

SatelliteSettingsWindow::SatelliteSettingsWindow()
    : QmWindow(QStringLiteral("SatelliteSettingsWindow"), -1, QStringLiteral("Satellite setting window open"))
{
    setWindowTitle(QStringLiteral("Satellite Settings"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    auto* c = new QWidget(this);
    c->setFixedSize(790, 416);
    setCentralWidget(c);
    Label1 = label(QStringLiteral("URL for satellite information file:"), c, 20, 20, 210, 20);
    TextFieldInfoUrl = new QLineEdit(c);
    TextFieldInfoUrl->setGeometry(20, 52, 450, 22);
    Label2 = label(QStringLiteral("URLs of keplerian elements:"), c, 20, 96, 191, 20);
    PushButtonDataFolder = new QPushButton(QStringLiteral("Data Folder..."), c);
    PushButtonDataFolder->setGeometry(20, 337, 138, 20);
    Listbox1 = new QTreeWidget(c);
    Listbox1->setGeometry(20, 128, 450, 200);
    Listbox1->setColumnCount(1);
    Listbox1->setHeaderHidden(true);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listbox1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                              | QAbstractItemView::EditKeyPressed);
    PushButton1 = new QPushButton(QStringLiteral("Download All Files"), c);
    PushButton1->setGeometry(332, 337, 138, 20);
    PushButton2 = new QPushButton(QStringLiteral("Satellites To Track..."), c);
    PushButton2->setGeometry(20, 369, 138, 20);
    CheckBoxAutoDownload = new QCheckBox(QStringLiteral("Auto download"), c);
    CheckBoxAutoDownload->setGeometry(332, 369, 116, 20);
    Label3 = label(QStringLiteral("Tune offset:"), c, 538, 20, 84, 20);
    TextFieldTuneOffset = new QLineEdit(c);
    TextFieldTuneOffset->setGeometry(619, 19, 92, 22);
    Label4 = label(QStringLiteral("MHz"), c, 723, 20, 40, 20);
    CheckBoxInvertTuning = new QCheckBox(QStringLiteral("Invert tuning"), c);
    CheckBoxInvertTuning->setGeometry(538, 79, 122, 20);
    Label5 = label(QStringLiteral("IF:"), c, 538, 53, 69, 20);
    TextFieldTuneIF = new QLineEdit(c);
    TextFieldTuneIF->setGeometry(619, 52, 92, 22);
    Label6 = label(QStringLiteral("MHz"), c, 723, 53, 40, 20);

    QWidget* order[] = {TextFieldInfoUrl, PushButtonDataFolder, Listbox1, PushButton1, PushButton2,
                        CheckBoxAutoDownload, TextFieldTuneOffset, CheckBoxInvertTuning, TextFieldTuneIF};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(PushButtonDataFolder, &QPushButton::clicked, this, &SatelliteSettingsWindow::PushButtonDataFolder_Action);
    connect(PushButton1, &QPushButton::clicked, this, &SatelliteSettingsWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &SatelliteSettingsWindow::PushButton2_Action);
    // Not resizable: the content keeps 790 x 416 below the menu bar.
    adjustSize();
    setFixedSize(sizeHint());
}

void SatelliteSettingsWindow::Event_Open()
{
    SatelliteTrackingData* data = trackingData();
    if (!data)
        return;
    TextFieldInfoUrl->setText(data->prefsSatListUrl);
    Listbox1->clear();
    auto addRow = [this](const QString& text) {
        auto* item = new QTreeWidgetItem(Listbox1, QStringList{text});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    };
    for (const QString& url : data->prefsKeplerUrls)
        addRow(url);
    for (int i = 0; i < 4; ++i)
        addRow(QString());
    CheckBoxAutoDownload->setChecked(data->prefsAutoDownload);
    CheckBoxInvertTuning->setChecked(data->prefsInvertTuning);
    TextFieldTuneOffset->setText(qm::localeNumberText(data->prefsTuneOffsetMHz));
    TextFieldTuneIF->setText(qm::localeNumberText(data->prefsTuneIFMHz));
    const double last = qm::App()->prefsLastSatKeplerUpdate;
    if (last > 0)
        setWindowTitle(QStringLiteral("Satellite Settings - Last kepler update: ")
                       + qm::dateFieldText(qm::momentDateTime(last).date()));
    else
        setWindowTitle(QStringLiteral("Satellite Settings"));
}

void SatelliteSettingsWindow::PushButtonDataFolder_Action()
{
    if (SatelliteTrackingData* data = trackingData())
        qm::App()->mShowFile(data->keplersFolder);
}

void SatelliteSettingsWindow::PushButton1_Action()
{
    if (SatelliteTrackingData* data = trackingData())
        data->DownloadFiles();
}

void SatelliteSettingsWindow::PushButton2_Action()
{
    qm::App()->showWindow(QStringLiteral("SatellitesToTrackWindow"));
}

void SatelliteSettingsWindow::closeEvent(QCloseEvent* e)
{
    Event_CancelClose();
    QmWindow::closeEvent(e);
}

void SatelliteSettingsWindow::Event_CancelClose()
{
    SatelliteTrackingData* data = trackingData();
    if (!data)
        return;
    QStringList refused;
    auto fits = [&](const QString& url) {
        if (url.toUtf8().size() <= kMaxAddressBytes)
            return true;
        refused << QStringLiteral("An address longer than %1 bytes cannot be stored: %2")
                       .arg(kMaxAddressBytes)
                       .arg(url.left(60) + QStringLiteral("..."));
        return false;
    };
    if (fits(TextFieldInfoUrl->text()))
        data->prefsSatListUrl = TextFieldInfoUrl->text();
    QStringList urls;
    for (int i = 0; i < Listbox1->topLevelItemCount(); ++i) {
        const QString text = Listbox1->topLevelItem(i)->text(0);
        if (text.size() > 5 && fits(text))
            urls << text;
    }
    data->prefsKeplerUrls = urls;
    data->prefsAutoDownload = CheckBoxAutoDownload->isChecked();
    data->prefsInvertTuning = CheckBoxInvertTuning->isChecked();
    const std::pair<QLineEdit*, double*> numbers[] = {{TextFieldTuneOffset, &data->prefsTuneOffsetMHz},
                                                      {TextFieldTuneIF, &data->prefsTuneIFMHz}};
    for (const auto& [field, target] : numbers) {
        if (field->text().trimmed().isEmpty()) {
            *target = 0;
            continue;
        }
        if (std::optional<double> v = qm::typedNumber(field->text()))
            *target = *v;
        else
            refused << QStringLiteral("%1 \"%2\" is not a number; the value stays %3.")
                           .arg(field == TextFieldTuneOffset ? QStringLiteral("Tune offset:") : QStringLiteral("IF:"),
                                field->text(), qm::localeNumberText(*target));
    }
    if (!refused.isEmpty())
        qm::platform().messageBox(refused.join(QLatin1Char('\n')), this);
}

} // namespace qm::sat
