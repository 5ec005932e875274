#pragma once
// The log entry editors: LogDetailsWindow (shortwave), LogMediumwaveDetailsWindow
// and LogFmDetailsWindow. A new window per use, no window kind; the opener
// calls InitFromID or InitFromData right after creating it. Reading, saving
// and deleting go through the band's logbook list window, which is opened
// when it is closed.
#include "app/ui/QmWindow.h"
#include "logbook/core/LogEditor.h"

#include <QDateTime>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class LogBookListWindow;

class LogDetailsBase : public QmWindow {
    Q_OBJECT
public:
    LogDetailsBase(qm::logbook::Band band, const QString& className, const QString& layoutTitle);

    qm::logbook::Band band() const { return band_; }

    // 0 or below: a new entry; above 0: the ID of the stored entry shown.
    qint64 logID = 0;

    QLineEdit* TextFieldDate = nullptr;
    QLineEdit* TextFieldUTC = nullptr;
    QLineEdit* TextFieldUntil = nullptr;
    QLineEdit* TextFieldFrequency = nullptr;
    QLineEdit* TextFieldSIO = nullptr;
    QLineEdit* TextFieldStation = nullptr;
    QLineEdit* TextFieldCountry = nullptr;
    QLineEdit* TextFieldSent = nullptr;
    QLineEdit* TextFieldDateReceived = nullptr;
    // Shortwave only.
    QComboBox* ComboBoxMode = nullptr;
    QComboBox* ComboBoxType = nullptr;
    // Mediumwave and FM only.
    QLineEdit* TextFieldWatts = nullptr;
    QLineEdit* TextFieldCity = nullptr;
    QLineEdit* TextFieldState = nullptr;
    QLineEdit* TextFieldLatitude = nullptr;
    QLineEdit* TextFieldLongitude = nullptr;
    QPlainTextEdit* TextAreaDetails = nullptr;
    QPlainTextEdit* TextAreaNotes = nullptr;
    QLabel* Label3 = nullptr;   // the frequency unit
    QLabel* LabelDaysQsl = nullptr;
    QLabel* LabelID = nullptr;
    QPushButton* PushButtonDelete = nullptr;
    QPushButton* PushButtonCancel = nullptr;
    QPushButton* PushButtonOK = nullptr;
    QTimer* Timer1 = nullptr;

    // The form's texts, and setting all of the band's fields at once.
    qm::logbook::EditorFields fields() const;
    void setFields(const qm::logbook::EditorFields& f);

    bool ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture) const;

public slots:
    void TextFieldSent_TextChange();
    void TextFieldDateReceived_TextChange();
    void PushButtonOK_Action();
    void PushButtonCancel_Action();
    void PushButtonDelete_Action();
    void Timer1_Action();
    void InitFromID(qint64 ID);
    void UpdateDaysQsl();

protected:
    void Event_Open() override;
    void Event_Close() override;
    // The band's logbook list window, opened when closed (nullptr when its
    // class is not registered).
    LogBookListWindow* logbookWindow() const;
    // The steps after the texts of a new entry are in: date and UTC, ID 0,
    // no Delete, the day count.
    void finishNewEntry(const QDateTime& date);
    // Hands the entry to the logbook window; true when it was stored.
    bool store(qm::logbook::LogEntry& e);

private:
    void buildForm(const QString& layoutTitle);
    qm::logbook::Band band_;
};

class LogDetailsWindow : public LogDetailsBase {
    Q_OBJECT
public:
    LogDetailsWindow();
public slots:
    void InitFromData(QDateTime date, QString frequency, QString station, QString country);
};

// Mediumwave and FM: one form.
class LogStationDetailsWindow : public LogDetailsBase {
    Q_OBJECT
public:
    using LogDetailsBase::LogDetailsBase;
public slots:
    void InitFromData(QDateTime date, QString frequency, QString station, QString city, QString country,
                      QString state, QString watts, double latitude, double longitude);
};

class LogMediumwaveDetailsWindow : public LogStationDetailsWindow {
    Q_OBJECT
public:
    LogMediumwaveDetailsWindow();
};

class LogFmDetailsWindow : public LogStationDetailsWindow {
    Q_OBJECT
public:
    LogFmDetailsWindow();
};

// Registers the editors, the logbook search dialogs and the marking runs.
void registerLogEditorWindows();
