#pragma once
// The logbook search dialogs: LogbookSearchWindow (shortwave),
// LogbookMediumwaveSearchWindow and LogbookFmSearchWindow. One instance each,
// no window kind. They run no query: Search hands the texts as typed to the
// list window's DoSearch and brings it to the front; All lists every entry
// and leaves the window where it is.
#include "app/ui/QmWindow.h"
#include "logbook/core/LogBand.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class LogbookSearchBase : public QmWindow {
    Q_OBJECT
public:
    LogbookSearchBase(qm::logbook::Band band, const QString& className, const QString& crashLine,
                      const QString& title);

    QLineEdit* stationTextField = nullptr;
    QLineEdit* countryTextField = nullptr;
    QLineEdit* dateTextField = nullptr;
    QLineEdit* timeTextField = nullptr;
    QLineEdit* frequencyTextField = nullptr;
    QLineEdit* modeTextField = nullptr;   // shortwave
    QLineEdit* typeTextField = nullptr;   // shortwave
    QLineEdit* CityTextField = nullptr;   // mediumwave, FM
    QLineEdit* stateTextField = nullptr;  // mediumwave, FM
    QLineEdit* detailsTextField = nullptr;
    QLineEdit* notesTextField = nullptr;
    QCheckBox* reportSentNoQslCheckBox = nullptr;
    QCheckBox* QslReceivedCheckBox = nullptr;
    QPushButton* cancelPushButton = nullptr;
    QPushButton* AllPushButton = nullptr;
    QPushButton* OKPushButton = nullptr;

public slots:
    void OKPushButton_Action();
    void AllPushButton_Action();
    void cancelPushButton_Action();

private:
    qm::logbook::Band band_;
};

class LogbookSearchWindow : public LogbookSearchBase {
    Q_OBJECT
public:
    LogbookSearchWindow();
};

class LogbookMediumwaveSearchWindow : public LogbookSearchBase {
    Q_OBJECT
public:
    LogbookMediumwaveSearchWindow();
};

class LogbookFmSearchWindow : public LogbookSearchBase {
    Q_OBJECT
public:
    LogbookFmSearchWindow();
};
