#pragma once
// The azimuthal-equidistant map: the state lines around a chosen centre out
// to a chosen radius, with a rose of range circles and bearings, the
// bearing, distance and position under the pointer in the title, and a
// click that recentres the map.
#include "app/ui/QmWindow.h"
#include "propagation/core/AzimuthalMap.h"
#include "propagation/ui/MapCanvas.h"

class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;

namespace qm::prop {

class WindowAzimuthal : public QmWindow {
    Q_OBJECT
public:
    WindowAzimuthal();

    QLabel* Label1 = nullptr;   // "Latitude:"
    QLineEdit* TextFieldLat = nullptr;
    QLabel* Label2 = nullptr;   // "Longitude:"
    QLineEdit* TextFieldLon = nullptr;
    QLabel* Label3 = nullptr;   // "Radius:"
    QLineEdit* TextFieldKm = nullptr;
    QLabel* Label4 = nullptr;   // "km"
    QPushButton* PushButtonRedraw = nullptr;
    MapCanvas* Canvas1 = nullptr;

    double mapCenterLat = 0, mapCenterLon = 0;
    double maxKm = 7000;
    double xscale = 1, yscale = 1;
    double xoffset = 0, yoffset = 0;
    double cursorLat = 0, cursorLon = 0;

    void PushButtonRedraw_Action();
    void Canvas1_Paint(QPainter& g, int width, int height);
    void Canvas1_MouseMove(int x, int y);
    bool Canvas1_MouseDown(int x, int y);
    void Canvas1_MouseEnter();
    void Canvas1_MouseExit();

    // The view of the last drawing.
    azimuthal::AzimuthalView view() const;

protected:
    void Event_Open() override;

private:
    void layoutControls();
    void showSettingsInFields();
    QWidget* content_ = nullptr;
};

} // namespace qm::prop
