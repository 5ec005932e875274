#include "NewReminderWindow.h"

#include "RemindersWindow.h"
#include "base/core/TextUtil.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace qm::sked;

NewReminderWindow::NewReminderWindow()
    : QmWindow(QStringLiteral("NewReminderWindow"), -1, QStringLiteral("NewReminderWindow open"))
{
    setWindowTitle(QStringLiteral("New Reminder"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->setFixedSize(494, 327);

    auto label = [&](const char* text, int left, int top, int width) {
        auto* l = new QLabel(QString::fromLatin1(text), content);
        l->setGeometry(left, top, width, 20);
        return l;
    };
    auto field = [&](const char* name, int left, int top, int width) {
        auto* f = new QLineEdit(content);
        f->setObjectName(QString::fromLatin1(name));
        f->setGeometry(left, top, width, 22);
        return f;
    };
    label("Station:", 20, 13, 100);
    label("Frequency:", 20, 45, 100);
    label("Start Time:", 20, 77, 100);
    label("kHz", 259, 45, 100);
    label("End Time:", 259, 77, 63);
    label("UTC", 437, 77, 100);
    label("Days:", 20, 109, 100);
    label("Country:", 20, 139, 100);
    label("Target:", 20, 171, 100);
    label("Language:", 20, 203, 100);
    label("Transmitter Site:", 20, 235, 122);   // wide enough for the caption in the desktop font
    TextFieldStation = field("TextFieldStation", 144, 12, 199);
    TextFieldFrequency = field("TextFieldFrequency", 144, 44, 80);
    TextFieldStart = field("TextFieldStart", 144, 76, 80);
    TextFieldEnd = field("TextFieldEnd", 345, 76, 80);
    TextFieldDays = field("TextFieldDays", 144, 108, 80);
    TextFieldCountry = field("TextFieldCountry", 144, 138, 199);
    TextFieldTarget = field("TextFieldTarget", 144, 171, 199);
    TextFieldLanguage = field("TextFieldLanguage", 144, 202, 199);
    TextFieldTransmitter = field("TextFieldTransmitter", 144, 234, 199);
    PushButtonOK = new QPushButton(QStringLiteral("OK"), content);
    PushButtonOK->setGeometry(290, 287, 80, 20);
    PushButtonOK->setDefault(true);
    PushButtonCancel = new QPushButton(QStringLiteral("Cancel"), content);
    PushButtonCancel->setGeometry(103, 287, 80, 20);
    LabelID = label("-", 371, 13, 100);

    QWidget* order[] = {TextFieldStation, TextFieldFrequency, TextFieldStart,       TextFieldEnd,
                        TextFieldDays,    TextFieldCountry,   TextFieldTarget,      TextFieldLanguage,
                        TextFieldTransmitter, PushButtonOK,   PushButtonCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(PushButtonOK, &QPushButton::clicked, this, &NewReminderWindow::PushButtonOK_Action);
    connect(PushButtonCancel, &QPushButton::clicked, this, &NewReminderWindow::PushButtonCancel_Action);
    setDialogKeys([this] { PushButtonOK_Action(); }, [this] { PushButtonCancel_Action(); });
    adjustSize();
    setFixedSize(sizeHint());
}

void NewReminderWindow::Event_Open()
{
    theID = -1;
    LabelID->setText(QString::number(theID));
    LabelID->hide();
}

QString NewReminderWindow::timeFieldText(const QString& field)
{
    return QStringLiteral("%1").arg(qm::leadingInteger(field), 4, 10, QLatin1Char('0'));
}

void NewReminderWindow::initWithData(int64_t id, const QString& station, const QString& start, const QString& end,
                                     const QString& frequency, const QString& days, const QString& target,
                                     const QString& language, const QString& site, const QString& country)
{
    theID = id;
    LabelID->setText(QString::number(id));
    TextFieldStation->setText(station);
    TextFieldStart->setText(start);
    TextFieldEnd->setText(end);
    TextFieldFrequency->setText(frequency);
    TextFieldDays->setText(days);
    TextFieldTarget->setText(target);
    TextFieldLanguage->setText(language);
    TextFieldTransmitter->setText(site);
    TextFieldCountry->setText(country);
    setWindowTitle(QStringLiteral("Edit Reminder"));
}

void NewReminderWindow::PushButtonOK_Action()
{
    // A time that is no time of day would make a reminder that never fires: say so and stay open.
    for (const auto& [field, label] : {std::pair{TextFieldStart, QStringLiteral("Start Time:")},
                                       std::pair{TextFieldEnd, QStringLiteral("End Time:")}}) {
        if (const QString problem = reminderTimeProblem(label, field->text()); !problem.isEmpty()) {
            qm::platform().messageBox(problem, this);
            field->setFocus();
            return;
        }
    }
    const QString time = timeFieldText(TextFieldStart->text()) + QLatin1Char('-') + timeFieldText(TextFieldEnd->text());
    const BroadcastEntry e{TextFieldStation->text(),   TextFieldFrequency->text(), time,
                           TextFieldDays->text(),      TextFieldCountry->text(),   TextFieldTarget->text(),
                           TextFieldLanguage->text(),  TextFieldTransmitter->text()};
    // Kept open so the user can mend what the reminders file would lose.
    if (const auto field = shortField(e)) {
        qm::platform().messageBox(
            QStringLiteral("The reminder was not stored: its %1 needs at least two characters.").arg(*field), this);
        return;
    }
    if (theID > -1 && origin_) {
        origin_->updateReminder(theID, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7]);
    } else if (QmWindow* w = qm::App()->sharedWindow(QStringLiteral("RemindersWindow"))) {
        QMetaObject::invokeMethod(w, "addReminder", Qt::DirectConnection, Q_ARG(QString, e[0]), Q_ARG(QString, e[1]),
                                  Q_ARG(QString, e[2]), Q_ARG(QString, e[3]), Q_ARG(QString, e[4]),
                                  Q_ARG(QString, e[5]), Q_ARG(QString, e[6]), Q_ARG(QString, e[7]));
    }
    close();
}

void NewReminderWindow::PushButtonCancel_Action() { close(); }
