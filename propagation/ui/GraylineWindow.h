#pragma once
// The grayline map window: the world with day, twilight and night for the
// displayed UTC moment (now, followed once a minute with "Auto", or a typed
// date and time), the subsolar point, home, the beacon on the air on the
// chosen band, and the great-circle paths to the pointer, the beacon or the
// stations other windows hand in. It tunes and follows the receiver on the
// beacon bands and hands clicked points to the chart windows.
//
// Other windows reach DrawGreatCircleToStation(s) by class name; see
// GraylineStations.h.
#include "app/ui/QmWindow.h"
#include "propagation/core/BeaconSchedule.h"
#include "propagation/ui/MapCanvas.h"
#include "radio/core/RigDispatch.h"

#include <QImage>
#include <QList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QTimer;

namespace qm::prop {

namespace grayline {
class GraylineRenderer;
}


class GraylineWindow : public QmWindow, public qm::rig::ReceiverFollower {
    Q_OBJECT
public:
    GraylineWindow();
    ~GraylineWindow() override;

    MapCanvas* Canvas1 = nullptr;
    QLabel* StaticText1 = nullptr;       // "Date:"
    QLineEdit* EditField1 = nullptr;     // UTC date
    QLabel* StaticText2 = nullptr;       // "UTC:"
    QLineEdit* EditField2 = nullptr;     // UTC time, HHMM
    QPushButton* PushButton1 = nullptr;  // "Calc"
    QCheckBox* NowCheckBox = nullptr;    // "Auto"
    QCheckBox* PathCheckBox = nullptr;   // "Path"
    QLabel* StaticBeaconText = nullptr;
    QComboBox* BeaconPopup = nullptr;
    QTimer* UpdateTimer = nullptr;
    QTimer* BeaconTimer = nullptr;

    double graylineTime = 0;     // seconds since 1904, UTC calendar fields
    double sunLat = 0, sunLong = 0;
    bool updateMask = true;
    double drawnWidth = 1, drawnHeight = 1;
    bool active = false;
    int mouseLat = -999, mouseLon = -999;
    grayline::BeaconSchedule beacons;   // numBeacons, beaconCall, ... beaconTime
    int currentBeacon = -1;
    double currentBeaconLat = -999, currentBeaconLong = -999;
    QString currentBeaconName;
    std::vector<double> stationLat, stationLon;

    // The sun (the map's own theory).
    void FindSun(double t);
    static double JulianDate(double t);
    static double JulianTime(double t);
    static double GMST(double jd);

    // Displayed moment.
    void PushButton1_Action();
    void TestUpdate();
    void UpdateTimer_Action();
    void NowCheckBox_Action();
    void PathCheckBox_Action();

    // Composes the map and draws it, fitted, into g (of width x height).
    void Canvas1_Paint(QPainter& g, int width, int height);
    // The composed 720 x 512 map, as last painted.
    const QImage& mapBuf() const;
    bool _EditCopy_Action();
    bool _EditCopyImage_Action();

    // Paths to stations; the broadcast windows call these on every open grayline window.
    Q_INVOKABLE void DrawGreatCircleToStation(double lat, double lon);
    Q_INVOKABLE void DrawGreatCircleToStations(const QList<double>& lats, const QList<double>& lons);

    // Beacons and the receiver.
    void AddBeacons();
    void BeaconTimer_Action();
    void BeaconPopup_Change();
    void InitSdrDxStuff();
    void SetSdrDxFreq(double kHz);
    void NewFreqFromSdr(double kHz);
    void SdrDxDataAvailable(const QString& message) override;

    // Pointer (canvas pixels).
    void Canvas1_MouseEnter();
    bool Canvas1_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers);
    void Canvas1_MouseExit();
    void Canvas1_MouseMove(int x, int y);
    void UpdateNodeTip(int x, int y);

    // The world picture Map4p of the Resources folder, read once per run.
    static const QImage& Map4p();
    // Tests: read it again at the next use.
    static void forgetMapForTest();

protected:
    void Event_Open() override;
    void changeEvent(QEvent* e) override;

private:
    void setToNow();
    void showMomentInFields(const QDateTime& utc);
    void layoutRow();

    std::unique_ptr<grayline::GraylineRenderer> renderer_;
    QWidget* content_ = nullptr;
};

} // namespace qm::prop
