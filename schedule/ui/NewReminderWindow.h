#pragma once
// The reminder dialog: a new reminder, or an edit of one the reminders
// window listed. OK joins start and end into HHMM-HHMM and hands the entry
// to the reminders window; Cancel and the close box discard it.
#include "app/ui/QmWindow.h"

#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class RemindersWindow;

class NewReminderWindow : public QmWindow {
    Q_OBJECT
public:
    NewReminderWindow();

    int64_t theID = -1;
    QLineEdit* TextFieldStation = nullptr;
    QLineEdit* TextFieldFrequency = nullptr;
    QLineEdit* TextFieldStart = nullptr;
    QLineEdit* TextFieldEnd = nullptr;
    QLineEdit* TextFieldDays = nullptr;
    QLineEdit* TextFieldCountry = nullptr;
    QLineEdit* TextFieldTarget = nullptr;
    QLineEdit* TextFieldLanguage = nullptr;
    QLineEdit* TextFieldTransmitter = nullptr;
    QPushButton* PushButtonOK = nullptr;
    QPushButton* PushButtonCancel = nullptr;
    QLabel* LabelID = nullptr;

    // The HHMM text of a time field: its leading whole number, at least
    // four digits ("9" -> "0009", "12:30" -> "0012", "abc" -> "0000").
    static QString timeFieldText(const QString& field);

    void initWithData(int64_t id, const QString& station, const QString& start, const QString& end,
                      const QString& frequency, const QString& days, const QString& target, const QString& language,
                      const QString& site, const QString& country);
    // The reminders window whose id the dialog edits. Once that window has
    // closed the id names nothing any more, and OK adds a new reminder.
    void setOrigin(RemindersWindow* w) { origin_ = w; }

public slots:
    void PushButtonOK_Action();
    void PushButtonCancel_Action();

protected:
    void Event_Open() override;

private:
    QPointer<RemindersWindow> origin_;
};
