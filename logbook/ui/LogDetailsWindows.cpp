#include "LogDetailsWindows.h"

#include "LogBookWindows.h"
#include "SpellingArea.h"
#include "base/core/Clock.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace qm::logbook;

namespace {


QLineEdit* field(QWidget* parent, const char* name, int width = 0)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        f->setFixedWidth(width);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QComboBox* combo(QWidget* parent, const char* name, const QStringList& rows)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(rows);
    c->setCurrentIndex(0);
    return c;
}

QPlainTextEdit* area(QWidget* parent, const char* name)
{
    auto* a = new QPlainTextEdit(parent);
    a->setObjectName(QString::fromLatin1(name));
    a->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a->setTabChangesFocus(true);
    return a;
}

// One row of label and field pairs, left to right.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretchAtEnd = true)
{
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets)
        h->addWidget(w);
    if (stretchAtEnd)
        h->addStretch(1);
    return h;
}

} // namespace

LogDetailsBase::LogDetailsBase(Band band, const QString& className, const QString& layoutTitle)
    : QmWindow(className, -1, className + QStringLiteral(" open")), band_(band)
{
    buildForm(layoutTitle);
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &LogDetailsBase::Timer1_Action);
    Timer1->start();
    setDialogKeys([this] { PushButtonOK_Action(); }, [this] { PushButtonCancel_Action(); });
}

void LogDetailsBase::buildForm(const QString& layoutTitle)
{
    setWindowTitle(layoutTitle);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinMaxButtonsHint);
    resize(600, 626);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 14, 20, 14);
    const bool sw = band_ == Band::Shortwave;

    TextFieldDate = field(central, "TextFieldDate", 110);
    TextFieldUTC = field(central, "TextFieldUTC", 60);
    TextFieldUntil = field(central, "TextFieldUntil", 60);
    TextFieldFrequency = field(central, "TextFieldFrequency", 100);
    TextFieldSIO = field(central, "TextFieldSIO", 60);
    TextFieldStation = field(central, "TextFieldStation");
    TextFieldCountry = field(central, "TextFieldCountry", sw ? 260 : 150);
    TextFieldSent = field(central, "TextFieldSent", 110);
    TextFieldDateReceived = field(central, "TextFieldDateReceived", 110);
    Label3 = label(central, "Label3", band_ == Band::Fm ? "MHz" : "kHz");
    LabelDaysQsl = label(central, "LabelDaysQsl", "-");
    LabelID = label(central, "LabelID", "0");

    auto* top = new QVBoxLayout;
    top->addLayout(row({label(central, "Label1", "Date:"), TextFieldDate, label(central, "Label4", "UTC:"),
                        TextFieldUTC, label(central, "Label5", "Until:"), TextFieldUntil},
                       true));
    static_cast<QHBoxLayout*>(top->itemAt(0)->layout())->addWidget(LabelID);
    if (sw) {
        ComboBoxMode = combo(central, "ComboBoxMode", {"AM", "CW", "FM", "LSB", "USB", "MCW"});
        ComboBoxType = combo(central, "ComboBoxType",
                             {"SWBC", "MWBC", "LWBC", "Pirate", "NDB", "Ham", "Utility", "Beacon", "Marine", "Aero",
                              "Spy", "Military", "Clandestine"});
        top->addLayout(row({label(central, "Label2", "Frequency:"), TextFieldFrequency, Label3,
                            label(central, "Label7", "SIO:"), TextFieldSIO, label(central, "Label6", "Mode:"),
                            ComboBoxMode}));
        top->addLayout(row({label(central, "Label8", "Station:"), TextFieldStation}, false));
        top->addLayout(row({label(central, "Label9", "Country:"), TextFieldCountry, label(central, "Label14", "Type:"),
                            ComboBoxType}));
    } else {
        TextFieldWatts = field(central, "TextFieldWatts", 80);
        TextFieldCity = field(central, "TextFieldCity", 150);
        TextFieldState = field(central, "TextFieldState", 50);
        TextFieldLatitude = field(central, "TextFieldLatitude", 110);
        TextFieldLongitude = field(central, "TextFieldLongitude", 110);
        top->addLayout(row({label(central, "Label2", "Frequency:"), TextFieldFrequency, Label3,
                            label(central, "Label7", "SIO:"), TextFieldSIO, label(central, "Label15", "Watts:"),
                            TextFieldWatts}));
        top->addLayout(row({label(central, "Label8", "Station:"), TextFieldStation}, false));
        auto* places = row({label(central, "Label18", "City:"), TextFieldCity, label(central, "Label14", "State:"),
                            TextFieldState, label(central, "Label9", "Country:"), TextFieldCountry},
                           false);
        TextFieldCountry->setMinimumWidth(100);
        TextFieldCountry->setMaximumWidth(QWIDGETSIZE_MAX);
        top->addLayout(places);
        top->addLayout(row({label(central, "Label16", "Latitude:"), TextFieldLatitude,
                            label(central, "Label17", "Longitude:"), TextFieldLongitude}));
    }
    top->addLayout(row({label(central, "Label10", "Report Sent:"), TextFieldSent,
                        label(central, "Label11", "QSL Received:"), TextFieldDateReceived, LabelDaysQsl}));
    v->addLayout(top);

    TextAreaDetails = area(central, "TextAreaDetails");
    TextAreaDetails->setMinimumHeight(60);
    TextAreaNotes = area(central, "TextAreaNotes");
    TextAreaNotes->setFixedHeight(100);
    new qm::logbook::SpellingArea(TextAreaDetails);
    new qm::logbook::SpellingArea(TextAreaNotes);
    v->addWidget(label(central, "Label12", "Program Details:"));
    v->addWidget(TextAreaDetails, 1);
    v->addWidget(label(central, "Label13", "Notes:"));
    v->addWidget(TextAreaNotes);

    PushButtonDelete = new QPushButton(QStringLiteral("Delete"), central);
    PushButtonDelete->setObjectName(QStringLiteral("PushButtonDelete"));
    PushButtonCancel = new QPushButton(QStringLiteral("Cancel"), central);
    PushButtonCancel->setObjectName(QStringLiteral("PushButtonCancel"));
    PushButtonOK = new QPushButton(QStringLiteral("OK"), central);
    PushButtonOK->setObjectName(QStringLiteral("PushButtonOK"));
    PushButtonOK->setDefault(true);
    for (QPushButton* b : {PushButtonDelete, PushButtonCancel, PushButtonOK})
        b->setFixedWidth(80);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PushButtonDelete);
    buttons->addStretch(1);
    buttons->addWidget(PushButtonCancel);
    buttons->addSpacing(20);
    buttons->addWidget(PushButtonOK);
    buttons->addSpacing(60);
    v->addLayout(buttons);

    connect(TextFieldSent, &QLineEdit::textChanged, this, &LogDetailsBase::TextFieldSent_TextChange);
    connect(TextFieldDateReceived, &QLineEdit::textChanged, this, &LogDetailsBase::TextFieldDateReceived_TextChange);
    connect(PushButtonOK, &QPushButton::clicked, this, &LogDetailsBase::PushButtonOK_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &LogDetailsBase::PushButtonCancel_Action);
    connect(PushButtonDelete, &QPushButton::clicked, this, &LogDetailsBase::PushButtonDelete_Action);

    // Keyboard order: the shortwave form leaves its two combo boxes to the end.
    std::vector<QWidget*> order;
    if (sw)
        order = {TextFieldDate, TextFieldUTC, TextFieldUntil, TextFieldFrequency, TextFieldSIO, TextFieldStation,
                 TextFieldCountry, TextFieldSent, TextFieldDateReceived, PushButtonOK, PushButtonCancel,
                 TextAreaDetails, TextAreaNotes, PushButtonDelete, ComboBoxMode, ComboBoxType};
    else
        order = {TextFieldDate, TextFieldUTC, TextFieldUntil, TextFieldFrequency, TextFieldSIO, TextFieldWatts,
                 TextFieldStation, TextFieldCity, TextFieldState, TextFieldCountry, TextFieldLatitude,
                 TextFieldLongitude, TextFieldSent, TextFieldDateReceived, TextAreaDetails, TextAreaNotes,
                 PushButtonDelete, PushButtonCancel, PushButtonOK};
    for (size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void LogDetailsBase::Event_Open()
{
    LabelID->hide();
    logID = 0;
    LabelID->setText(QString::number(logID));
}

void LogDetailsBase::Event_Close() { Timer1->stop(); }

void LogDetailsBase::Timer1_Action() { setWindowTitle(editorClockTitle(qm::Clock::nowUtc())); }

void LogDetailsBase::PushButtonCancel_Action() { close(); }

bool LogDetailsBase::ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture) const
{
    return LogDateRule::system().ValidDate(text, date, pastOrFuture);
}

EditorFields LogDetailsBase::fields() const
{
    EditorFields f;
    f.date = TextFieldDate->text();
    f.utc = TextFieldUTC->text();
    f.until = TextFieldUntil->text();
    f.frequency = TextFieldFrequency->text();
    f.sio = TextFieldSIO->text();
    f.station = TextFieldStation->text();
    f.country = TextFieldCountry->text();
    f.sent = TextFieldSent->text();
    f.qsl = TextFieldDateReceived->text();
    f.details = TextAreaDetails->toPlainText();
    f.notes = TextAreaNotes->toPlainText();
    if (ComboBoxMode) {
        f.mode = ComboBoxMode->currentText();
        f.type = ComboBoxType->currentText();
    } else {
        f.city = TextFieldCity->text();
        f.state = TextFieldState->text();
        f.watts = TextFieldWatts->text();
        f.latitude = TextFieldLatitude->text();
        f.longitude = TextFieldLongitude->text();
    }
    return f;
}

void LogDetailsBase::setFields(const EditorFields& f)
{
    TextFieldSIO->setText(f.sio);
    TextFieldStation->setText(f.station);
    TextFieldCountry->setText(f.country);
    if (ComboBoxMode) {
        ComboBoxType->setCurrentText(f.type);
        ComboBoxMode->setCurrentText(f.mode);
    } else {
        TextFieldCity->setText(f.city);
        TextFieldState->setText(f.state);
        TextFieldWatts->setText(f.watts);
        TextFieldLongitude->setText(f.longitude);
        TextFieldLatitude->setText(f.latitude);
    }
    TextFieldFrequency->setText(f.frequency);
    TextFieldUTC->setText(f.utc);
    TextFieldUntil->setText(f.until);
    TextAreaDetails->setPlainText(f.details);
    TextAreaNotes->setPlainText(f.notes);
    TextFieldDate->setText(f.date);
    TextFieldSent->setText(f.sent);
    TextFieldDateReceived->setText(f.qsl);
}

LogBookListWindow* LogDetailsBase::logbookWindow() const
{
    return qobject_cast<LogBookListWindow*>(qm::App()->sharedWindow(logBookWindowClass(band_)));
}

void LogDetailsBase::InitFromID(qint64 ID)
{
    logID = ID;
    LabelID->setText(QString::number(ID));
    LogBookListWindow* w = logbookWindow();
    std::optional<LogRecord> record;
    if (w && w->dbSQL)
        record = w->dbSQL->record(ID);
    if (!record) {
        qm::platform().messageBox(QStringLiteral("Could not find record to update"), this);
        return;
    }
    setFields(fieldsFromRecord(band_, *record, LogDateRule::system()));
    PushButtonDelete->setEnabled(true);
    UpdateDaysQsl();
}

void LogDetailsBase::finishNewEntry(const QDateTime& date)
{
    EditorFields f;
    setNewEntryTime(f, date, LogDateRule::system());
    TextFieldDate->setText(f.date);
    TextFieldUTC->setText(f.utc);
    logID = 0;
    LabelID->setText(QStringLiteral("0"));
    PushButtonDelete->setEnabled(false);
    UpdateDaysQsl();
}

void LogDetailsWindow::InitFromData(QDateTime date, QString frequency, QString station, QString country)
{
    TextFieldStation->setText(station);
    TextFieldFrequency->setText(frequency);
    TextFieldCountry->setText(country);
    finishNewEntry(date);
}

void LogStationDetailsWindow::InitFromData(QDateTime date, QString frequency, QString station, QString city,
                                           QString country, QString state, QString watts, double latitude,
                                           double longitude)
{
    TextFieldStation->setText(station);
    TextFieldFrequency->setText(frequency);
    TextFieldCountry->setText(country);
    TextFieldCity->setText(city);
    TextFieldState->setText(state);
    TextFieldWatts->setText(watts);
    TextFieldLatitude->setText(qm::numText(latitude));
    TextFieldLongitude->setText(qm::numText(longitude));
    finishNewEntry(date);
}

void LogDetailsBase::TextFieldSent_TextChange() { UpdateDaysQsl(); }

void LogDetailsBase::TextFieldDateReceived_TextChange() { UpdateDaysQsl(); }

void LogDetailsBase::UpdateDaysQsl()
{
    const std::optional<int64_t> days =
        qslDayCount(TextFieldSent->text(), TextFieldDateReceived->text(), LogDateRule::system());
    if (!days) {
        LabelDaysQsl->hide();
        return;
    }
    LabelDaysQsl->setText(QString::number(*days) + QStringLiteral(" days"));
    LabelDaysQsl->show();
}

bool LogDetailsBase::store(LogEntry& e)
{
    LogBookListWindow* list = logbookWindow();
    if (auto* sw = qobject_cast<LogBookWindow*>(list)) {
        if (logID < 1)
            return sw->AddLogToDatabase(e.date, e.utc, e.end, e.freq, e.mode, e.sio, e.station, e.country, e.type,
                                        e.sent, e.qsl, e.details, e.notes);
        return sw->UpdateLogInDatabase(logID, e.date, e.utc, e.end, e.freq, e.mode, e.sio, e.station, e.country,
                                       e.type, e.sent, e.qsl, e.details, e.notes);
    }
    if (auto* st = qobject_cast<LogBookStationsWindow*>(list)) {
        if (logID < 1)
            return st->AddLogToDatabase(e.date, e.utc, e.end, e.freq, e.sio, e.station, e.city, e.state, e.country,
                                        e.watts, e.latitude, e.longitude, e.sent, e.qsl, e.details, e.notes);
        return st->UpdateLogInDatabase(logID, e.date, e.utc, e.end, e.freq, e.sio, e.station, e.city, e.state,
                                       e.country, e.watts, e.latitude, e.longitude, e.sent, e.qsl, e.details,
                                       e.notes);
    }
    return false;
}

void LogDetailsBase::PushButtonOK_Action()
{
    SaveCheck check = entryFromFields(band_, fields(), qm::Clock::nowLocal(), LogDateRule::system());
    if (!check.message.isEmpty()) {
        qm::platform().messageBox(check.message, this);
        return;
    }
    // A save the logbook reports as failed keeps the editor and what was typed.
    if (store(check.entry))
        close();
}

void LogDetailsBase::PushButtonDelete_Action()
{
    LogBookListWindow* list = logbookWindow();
    if (!list) {
        close();
        return;
    }
    if (logID > 0) {
        QString error;
        if ((!list->dbSQL || !list->dbSQL->remove(logID, &error))
            && !qm::platform().messageBox(QStringLiteral("Error deleting log: ") + error, this))
            return;
    }
    if (auto* st = qobject_cast<LogBookStationsWindow*>(list))
        st->SetLoggedStations();
    list->PopulateListFromDatabase(-1);
    close();
}

LogDetailsWindow::LogDetailsWindow()
    : LogDetailsBase(Band::Shortwave, QStringLiteral("LogDetailsWindow"), QStringLiteral("Logging Details"))
{
}

LogMediumwaveDetailsWindow::LogMediumwaveDetailsWindow()
    : LogStationDetailsWindow(Band::Mediumwave, QStringLiteral("LogMediumwaveDetailsWindow"),
                              QStringLiteral("Mediumwave Logging Details"))
{
}

LogFmDetailsWindow::LogFmDetailsWindow()
    : LogStationDetailsWindow(Band::Fm, QStringLiteral("LogFmDetailsWindow"), QStringLiteral("FM Logging Details"))
{
}
