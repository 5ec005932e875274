/*
 * Shows a filtered list of TIS stations, keeps it in step with the receiver and replaces its
 * downloaded part on request. tis holds the whole list, built-in stations first; DisplayRecords
 * works out the visible rows from it, the frequency popup and the seven call sign boxes, and has
 * to run after a change to one of them. lastSetFreq is the frequency last exchanged with the
 * receiver or another window, and comparing against it stops a change from being echoed to its
 * sender.
 */
#include "WindowFccTis.h"

#include "AmListItem.h"
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "base/ui/ListColumns.h"
#include "radio/core/RigControlClass.h"

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace qm::tis;

namespace {

// The built-in list, read once per run.
const QByteArray& builtInText()
{
    // The lambda runs on the first call only, and its result is kept even if the read fails, so
    // later calls do not try the file again.
    static const QByteArray text = [] {
        QByteArray bytes;
        qm::readWholeFile(qm::Paths::resourceFile(QString::fromLatin1(kBuiltInFile)), bytes);
        return bytes;
    }();
    return text;
}

} // namespace

WindowFccTis::WindowFccTis() : QmWindow(QStringLiteral("WindowFccTis"), 29, QString())
{
    setWindowTitle(QStringLiteral("TIS Stations"));
    setMinimumSize(64, 64);
    resize(800, 436);
    auto* central = new QWidget(this);
    auto* top = new QHBoxLayout;
    QFont big = font();
    big.setPointSize(20);
    for (int k = 0; k < 7; ++k) {
        auto* box = new QLineEdit(central);
        box->setObjectName(QStringLiteral("TextFieldCallsign%1").arg(k + 1));
        box->setFixedSize(36, 36);
        box->setFont(big);
        box->setAlignment(Qt::AlignCenter);
        TextFieldCallsign[static_cast<size_t>(k)] = box;
        top->addWidget(box);
        connect(box, &QLineEdit::textChanged, this, [this, k] { TextFieldCallsign_TextChange(k); });
    }
    PushButtonClearCall = new QPushButton(QStringLiteral("Clear"), central);
    top->addWidget(PushButtonClearCall);
    top->addStretch(1);
    PopupMenuFreq = new QComboBox(central);
    PopupMenuFreq->setObjectName(QStringLiteral("PopupMenuFreq"));
    PopupMenuFreq->setMinimumWidth(80);
    top->addWidget(PopupMenuFreq);
    Label1 = new QLabel(QStringLiteral("kHz"), central);
    top->addWidget(Label1);
    PushButtonLog = new QPushButton(QStringLiteral("Log"), central);
    top->addWidget(PushButtonLog);
    PushButtonUpdate = new QPushButton(QStringLiteral("Update Database"), central);
    top->addWidget(PushButtonUpdate);

    Listbox1 = new QTreeWidget(central);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setColumnCount(9);
    Listbox1->setHeaderLabels({QStringLiteral("Callsign"), QStringLiteral("kHz"), QStringLiteral("City"),
                               QStringLiteral("County"), QStringLiteral("State"), QStringLiteral("Latitude"),
                               QStringLiteral("Longitude"), QStringLiteral("km"), QStringLiteral("Deg")});
    qm::setColumnWidths(Listbox1, QStringLiteral("100,70,2*,1*,70,100,100,70,70"));
    sortOnHeadingClicks(Listbox1);

    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 20, 20, 20);
    v->addLayout(top);
    v->addWidget(Listbox1, 1);
    setCentralWidget(central);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    tisDownloadUrlSocketClass = new DownloadUrlSocketClass(this);

    connect(PushButtonClearCall, &QPushButton::clicked, this, &WindowFccTis::PushButtonClearCall_Action);
    connect(PushButtonLog, &QPushButton::clicked, this, &WindowFccTis::PushButtonLog_Action);
    connect(PushButtonUpdate, &QPushButton::clicked, this, &WindowFccTis::PushButtonUpdate_Action);
    connect(Timer1, &QTimer::timeout, this, &WindowFccTis::Timer1_Action);
    connect(tisDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &WindowFccTis::tisDownloadUrlSocketClass_DataReady);
    connect(Listbox1, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { Listbox1_CellClick(Listbox1->indexOfTopLevelItem(item)); });

    // Filled before the signal is connected; otherwise choosing the first row here would already
    // run PopupMenuFreq_Change, with a redraw and perhaps a tuning command.
    PopupMenuFreq->addItems(frequencyRows());
    PopupMenuFreq->setCurrentIndex(0);
    connect(PopupMenuFreq, &QComboBox::currentIndexChanged, this, &WindowFccTis::PopupMenuFreq_Change);
    Timer1->start();
}

void WindowFccTis::Event_Open()
{
    // LoadRecords appends to tis, so without this a second opening would list the file's stations
    // twice.
    tis.clear();
    ParseNTIATis();
    LoadRecords();
    DisplayRecords();
}

void WindowFccTis::ParseNTIATis()
{
    // The qualified name is needed despite the using directive, because the member of the same
    // name hides the parser.
    qm::tis::ParseNTIATis(builtInText(), tis);
}

void WindowFccTis::LoadRecords()
{
    Load load = loadStations(qm::Paths::appDataFile(QString::fromLatin1(kStationsFile)));
    if (load.status == LoadStatus::Missing) {
        qm::platform().messageBox(missingFileMessage(), this);
        return;
    }
    if (load.status == LoadStatus::Unreadable) {
        qm::platform().messageBox(unreadableFileMessage(), this);
        return;
    }
    for (FccTisClass& s : load.stations)
        tis.push_back(std::move(s));
    updateDate = load.modified;
}

// Takes just the downloaded stations: built-in ones saved here would show twice after the next
// LoadRecords. A false return means the user has already been told.
bool WindowFccTis::SaveRecords(const TisList& stations)
{
    QString error;
    if (saveStations(qm::Paths::appDataFile(QString::fromLatin1(kStationsFile)), stations, &error))
        return true;
    qm::platform().messageBox(error, this);
    return false;
}

void WindowFccTis::DisplayRecords()
{
    CallBoxes boxes;
    for (size_t k = 0; k < 7; ++k)
        boxes[k] = TextFieldCallsign[k]->text();
    ::App* app = qm::App();
    const auto rows = DisplayRows(tis, PopupMenuFreq->currentText(), boxes, app->myLat, app->myLong);
    Listbox1->setUpdatesEnabled(false);
    Listbox1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& r : rows) {
        // kHz, the coordinates, km and Deg compare as numbers, so 95 km sorts before 120 km.
        auto* item = new AmListItem({1, 5, 6, 7, 8});
        for (int c = 0; c < 9; ++c)
            item->setText(c, r[static_cast<size_t>(c)]);
        items << item;
    }
    Listbox1->addTopLevelItems(items);
    Listbox1->setUpdatesEnabled(true);
    setWindowTitle(title(tis.size(), updateDate));
}

// Keeps one capital in the box: typing w after K gives "Kw", of which the last character stays and
// becomes "W". The focus then moves to the next box, except from the seventh.
void WindowFccTis::TextFieldCallsign_TextChange(int box)
{
    if (settingBox_)
        return;
    QLineEdit* field = TextFieldCallsign[static_cast<size_t>(box)];
    const QString text = field->text();
    const QString wanted = text.isEmpty() ? QString() : text.right(1).toUpper();
    if (wanted != text) {
        // setText emits textChanged again; the flag makes that nested call return at once, so one
        // change rebuilds the list once.
        settingBox_ = true;
        field->setText(wanted);
        settingBox_ = false;
    }
    DisplayRecords();
    if (box < 6)
        TextFieldCallsign[static_cast<size_t>(box + 1)]->setFocus();
}

void WindowFccTis::PushButtonClearCall_Action()
{
    // No redraw is needed here: each box that held text emits textChanged and so calls
    // DisplayRecords, three times if three boxes were filled.
    for (QLineEdit* box : TextFieldCallsign)
        box->setText(QString());
}

void WindowFccTis::PopupMenuFreq_Change()
{
    DisplayRecords();
    // A row whose text gives no positive number filters the list without tuning.
    const double f = qm::leadingNumber(PopupMenuFreq->currentText());
    if (f > 0)
        SetSdrDxFreq(f);
}

void WindowFccTis::Listbox1_CellClick(int row)
{
    if (row < 0 || row >= Listbox1->topLevelItemCount())
        return;
    // Bypasses the lastSetFreq check of SetSdrDxFreq, so clicking the same row again sends the
    // frequency again.
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(qm::leadingNumber(Listbox1->topLevelItem(row)->text(1)));
}

void WindowFccTis::Timer1_Action()
{
    // Polled once a second, so the button can lag behind the selection; PushButtonLog_Action has
    // to test the selection itself.
    PushButtonLog->setEnabled(!Listbox1->selectedItems().isEmpty());
}

void WindowFccTis::PushButtonLog_Action()
{
    const QList<QTreeWidgetItem*> selected = Listbox1->selectedItems();
    if (selected.isEmpty())
        return;
    const QTreeWidgetItem* r = selected.first();
    QmWindow* editor = qm::App()->newWindow(QStringLiteral("LogMediumwaveDetailsWindow"));
    if (!editor)
        return;
    // Called by name, so the compiler cannot check it: the order and types must match
    // InitFromData, or the call fails at run time and the editor gets nothing from the row.
    QMetaObject::invokeMethod(editor, "InitFromData", Q_ARG(QDateTime, QDateTime::currentDateTime()),
                              Q_ARG(QString, r->text(1)), Q_ARG(QString, r->text(0)), Q_ARG(QString, r->text(2)),
                              Q_ARG(QString, QStringLiteral("USA")), Q_ARG(QString, r->text(4)), Q_ARG(QString, QString()),
                              Q_ARG(double, qm::leadingNumber(r->text(5))), Q_ARG(double, qm::leadingNumber(r->text(6))));
}

void WindowFccTis::PushButtonUpdate_Action()
{
    tisDownloadUrlSocketClass->get(searchUrl());
    // tis is left alone, so DisplayRecords can bring the old rows back if the update fails.
    Listbox1->clear();
    for (const char* line : {"Downloading...", "Please wait..."}) {
        auto* item = new QTreeWidgetItem(Listbox1);
        item->setText(0, QString::fromLatin1(line));
    }
}

void WindowFccTis::tisDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    // This copy of the shared pointer keeps the finished transfer alive while message boxes are
    // open below.
    const std::shared_ptr<DownloadUrlClass> t = sender ? sender->theThread : nullptr;
    if (!t)
        return;
    const QByteArray body = t->str();
    auto* processing = new QTreeWidgetItem(Listbox1);
    processing->setText(0, QStringLiteral("Processing... %1 bytes").arg(body.size()));

    // Only a whole answer of the search replaces what we have.
    auto refuse = [&](const QString& why) {
        if (qm::platform().messageBox(why, this))
            DisplayRecords();
    };
    const long status = t->status();
    // A transfer error is reported ahead of the status. Statuses 200 to 299 pass, so a 302 is
    // refused.
    if (t->e() != 0 || status < 200 || status >= 300) {
        refuse(t->e() != 0 ? QStringLiteral("The TIS update failed: %1. Nothing was changed.").arg(t->GetLastErrorText())
                           : QStringLiteral("The TIS update failed: the server answered %1. Nothing was changed.")
                                 .arg(status));
        return;
    }
    TisList found;
    if (ParseFccTisText(body, found) == 0) {
        refuse(QStringLiteral("The TIS update failed: the answer holds no station list. Nothing was changed."));
        return;
    }
    QString why;
    // The raw answer is saved first; if that fails, the station file is not touched.
    if (!qm::writeFileAtomically(qm::Paths::appDataFile(QString::fromLatin1(kSearchFile)), body, nullptr, &why)) {
        refuse(QStringLiteral("Error accessing fcc_tis.txt file. It could not be written (%1); nothing was changed.")
                   .arg(why));
        return;
    }
    RemoveBadEntries(found);
    if (!SaveRecords(found)) {
        DisplayRecords();
        return;
    }
    // Reads the list back from disk instead of using found, so it matches what the next opening
    // loads and updateDate is renewed too.
    tis.clear();
    ParseNTIATis();
    LoadRecords();
    DisplayRecords();
    qm::App()->ShowTimedNotice(QStringLiteral("FCC Database updated"), QStringLiteral("FCC Database updated"), 5);
}

void WindowFccTis::DoFrequency(qint64 kHz)
{
    // Set before the popup moves: choosing the row runs PopupMenuFreq_Change, and SetSdrDxFreq
    // then finds the frequency unchanged and sends nothing.
    lastSetFreq = static_cast<double>(kHz);
    const int row = PopupMenuFreq->findText(QString::number(kHz));
    if (row >= 0)
        PopupMenuFreq->setCurrentIndex(row);
}

void WindowFccTis::SdrDxDataAvailable(const QString& message)
{
    // Items are name:value pairs separated by bars; "freq:1610000" is in Hz and gives 1610 kHz.
    // split returns at least one part, so parts[0] exists even for an empty item.
    for (const QString& item : message.split(QLatin1Char('|'))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts[0].compare(QLatin1String("freq"), Qt::CaseInsensitive) == 0)
            NewFreqFromSdr(qm::leadingNumber(parts.size() > 1 ? parts[1] : QString()) / 1000);
    }
}

void WindowFccTis::NewFreqFromSdr(double kHz)
{
    if (kHz == lastSetFreq)
        return;
    // Recorded even when no popup row has this frequency; the popup and the list then stay as they
    // are.
    lastSetFreq = kHz;
    for (int r = 0; r < PopupMenuFreq->count(); ++r)
        if (qm::leadingNumber(PopupMenuFreq->itemText(r)) == kHz) {
            PopupMenuFreq->setCurrentIndex(r);
            return;
        }
}

void WindowFccTis::SetSdrDxFreq(double kHz)
{
    if (kHz == lastSetFreq)
        return;
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(kHz);
    lastSetFreq = kHz;
}
