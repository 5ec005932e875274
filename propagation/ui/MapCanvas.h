#pragma once
// The canvas of the map windows (grayline, azimuthal, propagation map): paints
// through a callback and reports the pointer (moves, clicks with their
// modifier keys, entering and leaving) and its own resizing. Also serves as a
// window's resizable content area.
#include <QWidget>
#include <functional>

class QPainter;

namespace qm::prop {

class MapCanvas : public QWidget {
public:
    explicit MapCanvas(QWidget* parent = nullptr);

    std::function<void(QPainter&, int width, int height)> onPaint;
    std::function<void(QPoint)> onMouseMove;
    std::function<void(QPoint, Qt::KeyboardModifiers)> onMouseDown;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;
    std::function<void()> onResize;
    bool leftButtonOnly = false;   // clicks of other buttons are not reported

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

} // namespace qm::prop
