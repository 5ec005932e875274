#pragma once
// A plain drawing surface for the graph and image windows: the window
// hands it what to paint and how to answer the mouse.
#include <QWidget>
#include <functional>

class QPainter;
class DownloadUrlSocketClass;

namespace qm::graphs {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    std::function<void(QPainter&)> onPaint;
    std::function<void()> onMouseDown;
    std::function<void(int deltaY)> onWheel;
    std::function<void()> onResized;

    // A line painted over the bottom of whatever is drawn, such as why the latest download
    // failed; empty paints nothing.
    void setNotice(const QString& text);
    QString notice() const { return notice_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QString notice_;
};

// The notice for a transfer that brought no data: "Could not get the data (REASON)."; empty
// when the transfer worked.
QString downloadNotice(const DownloadUrlSocketClass* s);

// Puts a picture on the clipboard; a null picture leaves it unchanged.
void copyImage(const QImage& picture);

} // namespace qm::graphs
