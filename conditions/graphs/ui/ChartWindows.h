#pragma once
// The chart windows: GOES X-ray flux, 10.7 cm solar flux of one year, and
// the Boulder or planetary K index. Each downloads its product, reads it
// with the display-free core and paints the chart the chart module drew.
#include "base/net/DownloadUrlSocketClass.h"
#include "app/ui/QmWindow.h"
#include "conditions/current/core/GoesXrayClass.h"
#include "conditions/graphs/core/SpaceCharts.h"

#include <QDateTime>
#include <QImage>
#include <QTimer>

#include <memory>
#include <vector>

namespace qm::graphs {
class Canvas;
}

class WindowXrayFlux : public QmWindow {
    Q_OBJECT
public:
    WindowXrayFlux();

    Q_INVOKABLE void init(const QString& url);
    void CreateGoesXrayPicture(double width, double height);
    void GoesFluxDataSocket_DataReady(DownloadUrlSocketClass* sender);
    void Timer1_Action();
    bool _EditCopyImage_Action();

    QString url;
    std::unique_ptr<GoesXrayClass> goesData;
    QImage goesXrayPicture;
    QDateTime lastTimestamp;

    qm::graphs::Canvas* Canvas1 = nullptr;
    DownloadUrlSocketClass GoesFluxDataSocket;
    QTimer Timer1;
};

class WindowSolarFlux : public QmWindow {
    Q_OBJECT
public:
    WindowSolarFlux();

    Q_INVOKABLE void init();
    void GetFlux(int64_t year);
    void CreateSolarFluxPicture(double width, double height);
    void SolarFluxDataSocket_DataReady(DownloadUrlSocketClass* sender);
    bool _EditCopyImage_Action();

    QImage solarFluxPicture;
    int64_t theYear = 0;
    std::vector<double> timestamps;
    std::vector<double> solarFlux;
    int64_t currentYear = 0;
    QString lastFluxTimeString;
    int64_t lastFluxValue = 0;
    bool loadingData = false;

    qm::graphs::Canvas* Canvas1 = nullptr;
    DownloadUrlSocketClass SolarFluxDataSocket;

protected:
    void Event_Open() override;
    void keyPressEvent(QKeyEvent* e) override;
};

class KIndexWindow : public QmWindow {
    Q_OBJECT
public:
    KIndexWindow();

    Q_INVOKABLE void init(int kind);
    void DoUpdate();
    void ParseKIndexData(const QByteArray& text);
    void CreateKIndexPicture(double width, double height);
    QString titleText() const;

    int n = 0;
    std::vector<double> theTimestamps;
    std::vector<double> theDataValues;
    QDateTime lastTimestamp;
    QImage kIndexPicture;

    qm::graphs::Canvas* Canvas1 = nullptr;
    DownloadUrlSocketClass DataDownloadUrlSocketClass;
    QTimer Timer1;

private:
    qm::graphs::KIndexPicture picture_;
};
