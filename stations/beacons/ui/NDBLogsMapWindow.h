#pragma once
// The map of logged beacons (kind 25): the base map around home with
// distance rings and a dot for every beacon logged in the typed date range;
// dragged to pan, zoomed by buttons; Copy Image copies the last painted map.
#include "app/ui/QmWindow.h"
#include "stations/beacons/core/BeaconLogs.h"

#include <QImage>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
namespace qm {
class TypedLineEdit;
}

class NDBLogsMapWindow : public QmWindow {
    Q_OBJECT
public:
    NDBLogsMapWindow();

    static constexpr int kKind = 25;

    double centerLat = 0;
    double centerLon = 0;
    double mapScale = 30000;
    int64_t lastDragX = 0;
    int64_t lastDragY = 0;
    QImage mapPic;

    QWidget* Canvas1 = nullptr;
    QCheckBox* CheckBoxCounties = nullptr;
    QPushButton* ZoomInButton = nullptr;
    QPushButton* ZoomOutButton = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TextFieldDateRange = nullptr;
    // Says when the typed range can hold no log.
    QLabel* LabelRangeNote = nullptr;

    // Paints the map into g (w x h) and keeps it as mapPic.
    void Canvas1_Paint(QPainter& g, int w, int h);
    // Draws one whole map on g.
    void DrawMap(QPainter& g, int w, int h);
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseDrag(int x, int y);

public slots:
    void ZoomInButton_Action();
    void ZoomOutButton_Action();
    void CheckBoxCounties_Action();
    void TextFieldDateRange_TextChange();
    bool _EditCopyImage_Action();

protected:
    void Event_Open() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutControls();
    void rangeEditingFinished();

    // The range drawn: the last typed text in which a date read.
    qm::ndb::DateRange range_;
    qm::TypedLineEdit* rangeTyped_ = nullptr;
};
