#pragma once
// The choice of satellites to track: one row per satellite of the tracking
// window that has an orbit model; the unticked NORAD numbers become the
// tracking window's not-tracked list when the dialog closes.
#include "app/ui/QmWindow.h"

class DownloadUrlSocketClass;
class QPushButton;
class QTreeWidget;

namespace qm::sat {

class SatellitesToTrackWindow : public QmWindow {
    Q_OBJECT
public:
    SatellitesToTrackWindow();

    QTreeWidget* Listbox1;
    QPushButton* PushButtonAll;
    QPushButton* PushButtonNone;
    QPushButton* PushButtonActive;
    DownloadUrlSocketClass* TCPSocket2;

    void PushButtonAll_Action();
    void PushButtonNone_Action();
    void PushButtonActive_Action();
    void TCPSocket2_DataReady(DownloadUrlSocketClass* socket);

protected:
    void Event_Open() override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Event_CancelClose();
    void setAll(bool ticked);
};

} // namespace qm::sat
