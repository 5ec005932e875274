#pragma once
// "AM Broadcast Station Information": the stations on one frequency as the
// AM station search service lists them. The AM station window keeps it on
// its own frequency; a double-click searches the row's call sign there.
#include "app/ui/QmWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class HTTPSocket;

class WindowAMBC : public QmWindow {
    Q_OBJECT
public:
    WindowAMBC();

    QLabel* Label1 = nullptr;
    QLineEdit* TextEditSearchFrequency = nullptr;
    QPushButton* PushButtonSearch = nullptr;
    QTreeWidget* Listbox1 = nullptr;
    QLabel* LabelStatus = nullptr;   // says why nothing was searched or shown
    HTTPSocket* mwSearchSocket = nullptr;

    Q_INVOKABLE void DoFrequency(qint64 kHz);
    void SearchFrequency(qint64 kHz);
    void ParseContents(const QString& page);

public slots:
    void PushButtonSearch_Action();
    void mwSearchSocket_PageReceived(QString url, int httpStatus, QByteArray headers, QByteArray content);
    void Listbox1_DoubleClick();

protected:
    void Event_Open() override;

private:
    qint64 lastFrequency_ = 1280;   // what the field goes back to when it holds no number
};
