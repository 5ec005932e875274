#pragma once
// Satellite data settings: the download addresses and the receiver
// conversion of the tracking window. Filled from the tracking window's data
// when it opens, written back whenever it closes.
#include "app/ui/QmWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qm::sat {

class SatelliteSettingsWindow : public QmWindow {
    Q_OBJECT
public:
    SatelliteSettingsWindow();

    QLabel* Label1;
    QLineEdit* TextFieldInfoUrl;
    QLabel* Label2;
    QPushButton* PushButtonDataFolder;
    QTreeWidget* Listbox1;
    QPushButton* PushButton1;
    QPushButton* PushButton2;
    QCheckBox* CheckBoxAutoDownload;
    QLabel* Label3;
    QLineEdit* TextFieldTuneOffset;
    QLabel* Label4;
    QCheckBox* CheckBoxInvertTuning;
    QLabel* Label5;
    QLineEdit* TextFieldTuneIF;
    QLabel* Label6;

    void PushButtonDataFolder_Action();
    void PushButton1_Action();
    void PushButton2_Action();

protected:
    void Event_Open() override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Event_CancelClose();
};

} // namespace qm::sat
