#pragma once
// The map windows: a list of maps fetched one after the other when the
// window opens and at every reload tick, shown one at a time (chosen in the
// popup or cycled by the display tick) and scaled to fit the canvas. The
// D-region absorption and aurora forecast windows differ only in the
// traits below.
#include "app/ui/QmWindow.h"
#include "base/net/DownloadUrlClass.h"
#include "conditions/ionosphere/core/MapTables.h"

#include <QImage>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <vector>

class QComboBox;
class QPainter;
namespace qm::graphs {
class Canvas;
}

struct MapWindowTraits {
    QString className;
    QString title;
    int kind;
    QString crashLine;
    const std::vector<qm::ionosphere::MapEntry>* maps;
    int reloadPeriodBeforeOpen;   // the reload tick's period until the opening sets 180 s
    bool pollsAlways;             // the poll runs for the window's life, else only while a transfer runs
    bool needsInternet;           // no transfer while App.internetAlive is false
    bool repaintsOnArrival;       // the canvas is drawn again as each map arrives
    bool truncatesWhenFits;       // a picture that fits is enlarged to whole pixels
};

class MapWindow : public QmWindow {
    Q_OBJECT
public:
    explicit MapWindow(const MapWindowTraits& traits);
    ~MapWindow() override;

    void InitURLs();
    void GetNextPicture();
    void HandleDisplayPicChange();
    void PopupMenu1_Change() { HandleDisplayPicChange(); }
    void Timer1_Action() { HandleDisplayPicChange(); }
    void Timer2_Action();
    void pollTransfer();

    const MapWindowTraits& traits() const { return traits_; }
    // Where and how big the shown map is drawn on the canvas now; empty when none.
    QSizeF drawnSize() const;

    QStringList urlName;
    QStringList url;
    int nextPicIndex = 0;
    std::vector<QImage> pics;   // a null picture: the map has not arrived yet
    int visiblePicNum = 0;
    bool okToGetPictures = false;
    std::shared_ptr<DownloadUrlClass> picThread;

    qm::graphs::Canvas* Canvas1 = nullptr;
    QComboBox* PopupMenu1 = nullptr;
    QTimer Timer1;   // display tick
    QTimer Timer2;   // reload tick
    QTimer Timer3;   // poll of the transfer

protected:
    void Event_Open() override;
    void Event_Close() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Canvas1_Paint(QPainter& p);
    void cancelTransfer();
    bool cycling() const;
    MapWindowTraits traits_;
};

class DLayerWindow : public MapWindow {
    Q_OBJECT
public:
    DLayerWindow();
};

class AuroraMapsWindow : public MapWindow {
    Q_OBJECT
public:
    AuroraMapsWindow();
    // This window's name for the poll timer.
    QTimer& TimerCheckPicThread = Timer3;
};
