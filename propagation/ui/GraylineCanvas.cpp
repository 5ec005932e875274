#include "GraylineCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace qm::prop {

GraylineCanvas::GraylineCanvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void GraylineCanvas::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (onPaint)
        onPaint(g, width(), height());
}

void GraylineCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove)
        onMouseMove(e->position().toPoint());
}

void GraylineCanvas::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown)
        onMouseDown(e->position().toPoint(), e->modifiers());
}

void GraylineCanvas::enterEvent(QEnterEvent*)
{
    if (onMouseEnter)
        onMouseEnter();
}

void GraylineCanvas::leaveEvent(QEvent*)
{
    if (onMouseExit)
        onMouseExit();
}

} // namespace qm::prop
