#pragma once
// The licence update window: the eight categories, the home position and
// radius, "Download" (one run per opening, another after one that failed),
// the status lines, the progress text and bar, "Goto Folder" and "Close".
// The run itself is LicenceUpdate.
#include "app/ui/QmWindow.h"
#include "stations/vhfuhf/core/LicenceUpdate.h"

#include <QPointer>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qm::vhfuhf {

class FCCVhfUhfUpdateWindow : public QmWindow {
    Q_OBJECT
public:
    FCCVhfUhfUpdateWindow();
    ~FCCVhfUhfUpdateWindow() override;

    QListWidget* List = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextFieldLat = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TextFieldLon = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* TextFieldMiles = nullptr;
    std::vector<QCheckBox*> CheckBoxType;
    QLabel* LabelStatus = nullptr;
    QProgressBar* bar = nullptr;
    QPushButton* PushButtonGotoFolder = nullptr;
    QPushButton* PushButtonDownload = nullptr;
    QPushButton* PushButtonClose = nullptr;
    QTimer* Timer2 = nullptr;
    QPointer<LicenceUpdate> run;   // the latest run of this opening, once started

    void CheckBoxType_Action(int index);
    void Timer2_Action();
    void PushButtonGotoFolder_Action();
    void PushButtonDownload_Action();
    void PushButtonClose_Action();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void finishRun(bool loaded);
    // The run's last lines, status text and bar, as it ends.
    void takeRunEnd();
    void drainLines();
    // A line in the list, also before a run.
    void say(const QString& line);
    bool showsSharedStatus() const;
};

} // namespace qm::vhfuhf
