#include "Canvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace qm::graphs {

Canvas::Canvas(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void Canvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(p);
}

void Canvas::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown) {
        onMouseDown();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

void Canvas::wheelEvent(QWheelEvent* e)
{
    if (onWheel)
        onWheel(e->angleDelta().y());
    e->ignore();   // the toolkit keeps the event
}

void Canvas::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (onResized)
        onResized();
}

void copyImage(const QImage& picture)
{
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

} // namespace qm::graphs
