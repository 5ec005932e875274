#pragma once
// The ionosonde plot window: the latest real-time plot of one of 70
// stations for one of three charts, fetched on every change of station or
// chart and every two minutes, drawn unscaled; for the two frequency charts
// an alarm sounds when the plot's reading reaches the threshold.
#include "app/ui/QmWindow.h"
#include "base/net/DownloadUrlClass.h"

#include <QImage>
#include <QStringList>
#include <QTimer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
namespace qm {
class TypedLineEdit;
}
namespace qm::graphs {
class Canvas;
}

class IonosondesWindow : public QmWindow {
    Q_OBJECT
public:
    IonosondesWindow();
    ~IonosondesWindow() override;

    void PopupMenuLocation_Change();
    void PopupMenuType_Open();
    void PopupMenuType_Change();
    void TextFieldAlarmMhz_TextChange();
    void CheckBoxEnableAlarm_Action();
    void Timer1_Action() { GetNewImage(); }
    void Timer2_Action();
    bool _EditCopyImage_Action();

    void AddLocations();
    void AddLocation(const QString& code, const QString& place);
    void GetNewImage();
    void CheckFrequencyAlarm(const QImage& picture);

    QStringList codes;
    QImage backdrop;   // null until the first picture
    std::shared_ptr<DownloadUrlClass> picThread;

    QComboBox* PopupMenuLocation = nullptr;
    QComboBox* PopupMenuType = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextFieldAlarmMhz = nullptr;
    QLabel* Label2 = nullptr;
    QCheckBox* CheckBoxEnableAlarm = nullptr;
    qm::graphs::Canvas* Canvas1 = nullptr;
    QTimer Timer1;   // refresh tick
    QTimer Timer2;   // poll of the transfer

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void Canvas1_Paint(QPainter& p);
    void thresholdEditingFinished();
    void cancelTransfer();
    double* thresholdPref() const;
    bool thresholdReads(const QString& text) const;
    qm::TypedLineEdit* alarmTyped_ = nullptr;
};
