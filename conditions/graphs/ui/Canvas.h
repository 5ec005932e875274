#pragma once
// A plain drawing surface for the graph and image windows: the window
// hands it what to paint and how to answer the mouse.
#include <QWidget>
#include <functional>

class QPainter;

namespace qm::graphs {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<void()> onMouseDown;
    std::function<void(int deltaY)> onWheel;
    std::function<void()> onResized;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

// Puts a picture on the clipboard; a null picture leaves it unchanged.
void copyImage(const QImage& picture);

} // namespace qm::graphs
