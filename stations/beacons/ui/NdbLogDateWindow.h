#pragma once
// The log date dialog: the UTC date and time of a beacon heard earlier. OK
// logs the beacon chosen in the beacon list and keeps the moment as the next
// default; a time that is no HHMM time or a date that does not read keeps the
// dialog open with a message.
#include "app/ui/QmWindow.h"
#include "stations/beacons/core/Beacons.h"

#include <QDateTime>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class NdbLogDateWindow : public QmWindow {
    Q_OBJECT
public:
    NdbLogDateWindow();

    int64_t theRow = 0;
    // The beacon of theRow when it was chosen.
    std::optional<NDBLogClass> theBeacon;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFieldDate = nullptr;
    QLineEdit* TextFieldTime = nullptr;
    QPushButton* PushButtonOK = nullptr;
    QPushButton* PushButtonCancel = nullptr;

    void init(int row, const NDBClass& beacon);

public slots:
    void PushButtonOK_Action();
    void PushButtonCancel_Action();

protected:
    void Event_Open() override;
};
