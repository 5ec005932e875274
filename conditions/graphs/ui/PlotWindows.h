#pragma once
// Windows that show the agency's ready-made plot pictures: the ACE,
// proton, electron and planetary index plots (one picture, stretched over
// the window) and the four geospace model plots (stepped by click or key).
#include "base/net/DownloadUrlClass.h"
#include "app/ui/QmWindow.h"

#include <QImage>
#include <QTimer>

#include <memory>

namespace qm::graphs {
class Canvas;
}

class PlotWindow : public QmWindow {
    Q_OBJECT
public:
    PlotWindow(const QString& className, const QString& defaultTitle, int pollMs);

    void startDownload(const QString& url);
    void TimerCheckPicThread_Action();
    bool _EditCopyImage_Action();

    QImage pic1;
    std::shared_ptr<DownloadUrlClass> picThread;
    qm::graphs::Canvas* Canvas1 = nullptr;
    QTimer TimerCheckPicThread;

private:
    int pollMs_;
};

class ACEGraphWindow : public PlotWindow {
    Q_OBJECT
public:
    ACEGraphWindow();
    Q_INVOKABLE void init(const QString& url) { startDownload(url); }
};

class ProtonGraphWindow : public PlotWindow {
    Q_OBJECT
public:
    ProtonGraphWindow();
    Q_INVOKABLE void init(const QString& url) { startDownload(url); }
};

class ElectronGraphWindow : public PlotWindow {
    Q_OBJECT
public:
    ElectronGraphWindow();
    Q_INVOKABLE void init(const QString& url) { startDownload(url); }
};

class PlanetaryKpWindow : public PlotWindow {
    Q_OBJECT
public:
    PlanetaryKpWindow();
    Q_INVOKABLE void init(const QString& url, int seconds, const QString& title);
    void Timer1_Action();

    QString theUrl;
    QTimer Timer1;
};

class WindowGeospace : public QmWindow {
    Q_OBJECT
public:
    WindowGeospace();

    void TimerCheckPicThread_Action();
    void advance();

    QImage pic3hour;
    std::shared_ptr<DownloadUrlClass> picThread3hour, picThread1day, picThread3day, picThread7day;
    QImage pic3day, pic1day, pic7day;
    int picNum = 0;

    qm::graphs::Canvas* Canvas1 = nullptr;
    QTimer TimerCheckPicThread;

    QImage& picture(int n);
    std::shared_ptr<DownloadUrlClass>& transfer(int n);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
