#include "MapCanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace qm::prop {

MapCanvas::MapCanvas(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    // A click moves the focus here, so Copy then copies the map, not a field.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void MapCanvas::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter g(this);
    onPaint(g, width(), height());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove)
        onMouseMove(e->position().toPoint());
}

void MapCanvas::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown && (!leftButtonOnly || e->button() == Qt::LeftButton))
        onMouseDown(e->position().toPoint(), e->modifiers());
}

void MapCanvas::enterEvent(QEnterEvent*)
{
    if (onMouseEnter)
        onMouseEnter();
}

void MapCanvas::leaveEvent(QEvent*)
{
    if (onMouseExit)
        onMouseExit();
}

void MapCanvas::resizeEvent(QResizeEvent*)
{
    if (onResize)
        onResize();
}

} // namespace qm::prop
