#pragma once
// The flat-layer MUF calculator: the MUF and take-off angle of a one-hop path
// follow every keystroke; two further tabs show the current foF2 and hmF2 maps
// of the space-weather image site, fetched one after the other when the
// window opens and every three minutes. A map that fails to arrive, an error
// status or a body that is no picture keeps the map shown.
#include "app/ui/QmWindow.h"
#include "propagation/ui/TypedFields.h"

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class HTTPSocket;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;

namespace qm::prop {

// A canvas that paints through a callback.
class MufPictureCanvas : public QWidget {
public:
    explicit MufPictureCanvas(QWidget* parent = nullptr) : QWidget(parent) {}
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent*) override;
};

class MUFCalcWindow : public QmWindow {
    Q_OBJECT
public:
    MUFCalcWindow();

    QTabWidget* TabPanel1 = nullptr;
    QLineEdit* TextField1 = nullptr;   // foF2, MHz
    QLineEdit* TextField2 = nullptr;   // hmF2, km
    QLineEdit* TextField3 = nullptr;   // distance, km
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;
    QLabel* Label11 = nullptr;   // the MUF
    QLabel* Label12 = nullptr;   // the take-off angle
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    MufPictureCanvas* Canvas3 = nullptr;   // foF2 map
    MufPictureCanvas* Canvas4 = nullptr;   // hmF2 map
    HTTPSocket* HTPPSocket1 = nullptr;
    QTimer* Timer1 = nullptr;

    // One entry per map in the order of url; null until the map arrived once.
    std::vector<QImage> pics;
    // Why a map that never arrived is missing; shown on its tab in its place.
    std::vector<QString> missing;
    QStringList url;
    int64_t nextPicIndex = 0;

    void CalcMUF();
    void InitURLs();
    void GetNextPicture();
    void Timer1_Action();
    void Canvas3_Paint(QPainter& g);
    void Canvas4_Paint(QPainter& g);
    // True while a download cycle is under way.
    bool cycleRunning() const { return cycleRunning_; }

protected:
    void Event_Open() override;

private:
    void HTPPSocket1_PageReceived(int httpStatus, const QByteArray& body);
    void HTPPSocket1_Error(const QString& message);
    void paintPicture(QPainter& g, QWidget* canvas, size_t index);
    void noteMissing(size_t index, const QString& reason);

    bool cycleRunning_ = false;
    TypedFields typed_;
};

} // namespace qm::prop
