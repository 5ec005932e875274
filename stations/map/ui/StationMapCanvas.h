#pragma once
// The map canvas of the station windows: paints through a callback and
// reports presses, drags and double-clicks in canvas pixels.
#include <QWidget>
#include <functional>

class StationMapCanvas : public QWidget {
    Q_OBJECT
public:
    explicit StationMapCanvas(QWidget* parent = nullptr);

    std::function<void(QPainter&, int width, int height)> onPaint;
    std::function<void(QPoint)> onMouseDown;
    std::function<void(QPoint)> onMouseDrag;
    std::function<void(QPoint)> onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};
