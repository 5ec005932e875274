#pragma once
// The canvas of the grayline and azimuthal maps: paints through a callback
// and reports the pointer (moves, clicks with their modifier keys, entering
// and leaving).
#include <QWidget>
#include <functional>

class QPainter;

namespace qm::prop {

class GraylineCanvas : public QWidget {
public:
    explicit GraylineCanvas(QWidget* parent = nullptr);

    std::function<void(QPainter&, int width, int height)> onPaint;
    std::function<void(QPoint)> onMouseMove;
    std::function<void(QPoint, Qt::KeyboardModifiers)> onMouseDown;
    std::function<void()> onMouseEnter;
    std::function<void()> onMouseExit;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

} // namespace qm::prop
