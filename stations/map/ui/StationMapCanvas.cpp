/*
 * Hands Qt's paint and mouse events to whichever callbacks are set; an event whose callback is
 * empty does nothing.
 */
#include "StationMapCanvas.h"

#include <QMouseEvent>
#include <QPainter>

StationMapCanvas::StationMapCanvas(QWidget* parent) : QWidget(parent)
{
    // Qt does not clear the background before a paint, so onPaint has to cover the full width and
    // height.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void StationMapCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p, width(), height());
}

void StationMapCanvas::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown)
        onMouseDown(e->position().toPoint());
}

void StationMapCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if ((e->buttons() & Qt::LeftButton) && onMouseDrag)
        onMouseDrag(e->position().toPoint());
}

void StationMapCanvas::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (onDoubleClick)
        onDoubleClick(e->position().toPoint());
}
