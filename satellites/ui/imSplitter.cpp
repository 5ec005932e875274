#include "satellites/ui/imSplitter.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace qm::sat {

imSplitter::imSplitter(QWidget* parent) : QWidget(parent)
{
    mousePosition = [] { return QCursor::pos(); };
}

void imSplitter::Event_Open()
{
    IsHorizontalSplitter = height() < width();
    setCursor(IsHorizontalSplitter ? Qt::SplitVCursor : Qt::SplitHCursor);
    mIsDockedPosition = NotDocked;
    emit Open();
}

void imSplitter::AddControl(QWidget* control, bool before)
{
    (before ? CtrlArrayBefore : CtrlArrayAfter).emplace_back(control);
}

void imSplitter::AddControlNoResize(QWidget* control, bool before)
{
    (before ? CtrlArrayBeforeNoResize : CtrlArrayAfterNoResize).emplace_back(control);
}

int imSplitter::windowExtent() const
{
    const QWidget* w = parentWidget();
    if (!w)
        return 0;
    return IsHorizontalSplitter ? w->height() : w->width();
}

void imSplitter::MoveSplitter(int dx, int dy)
{
    const QPoint m = mousePosition();
    if (dx == 0)
        dx = m.x() - lastX;
    if (dy == 0)
        dy = m.y() - lastY;
    if (dx == 0 && dy == 0)
        return;
    const int d = IsHorizontalSplitter ? dy : dx;
    const int edge = leadingEdge() + d;
    if (edge < MinBeforeArea || edge > windowExtent() - MinAfterArea)
        return;
    if (IsHorizontalSplitter)
        move(x(), edge);
    else
        move(edge, y());
    emit SplitterMoved(x(), y());
    const QPoint again = mousePosition();
    lastX = again.x();
    lastY = again.y();
    if (mIsDocked) {
        mIsDocked = false;
        const int was = mIsDockedPosition;
        mIsDockedPosition = NotDocked;
        if (was == DockedBefore)
            emit Undocked(true);
        else if (was == DockedAfter)
            emit Undocked(false);
    }
    adjust(CtrlArrayBefore, d, true, false, false);
    adjust(CtrlArrayBeforeNoResize, d, false, true, false);
    adjust(CtrlArrayAfter, d, false, true, true);
    adjust(CtrlArrayAfterNoResize, d, false, true, false);
}

void imSplitter::adjust(const std::vector<QPointer<QWidget>>& list, int d, bool grow, bool move, bool shrink)
{
    for (const QPointer<QWidget>& c : list) {
        if (!c)
            continue;
        QRect g = c->geometry();
        if (IsHorizontalSplitter) {
            if (move)
                g.moveTop(g.top() + d);
            g.setHeight(g.height() + (grow ? d : 0) - (shrink ? d : 0));
        } else {
            if (move)
                g.moveLeft(g.left() + d);
            g.setWidth(g.width() + (grow ? d : 0) - (shrink ? d : 0));
        }
        c->setGeometry(g);
    }
}

void imSplitter::Dock(bool before)
{
    if (mIsDocked)
        return;
    const int target = before ? MinBeforeArea : windowExtent() - MinAfterArea;
    const int distance = target - leadingEdge();
    if (IsHorizontalSplitter)
        MoveSplitter(0, distance);
    else
        MoveSplitter(distance, 0);
    mIsDocked = true;
    mIsDockedPosition = before ? DockedBefore : DockedAfter;
    emit Docked(before);
}

void imSplitter::Event_MouseDown(int x, int y)
{
    const QPoint m = mousePosition();
    lastX = m.x();
    lastY = m.y();
    emit MouseDown(x, y);
}

void imSplitter::Event_MouseDrag(int x, int y)
{
    MoveSplitter(0, 0);
    emit MouseDrag(x, y);
}

void imSplitter::Event_MouseUp(int x, int y)
{
    emit MouseUp(x, y);
    if (mIsDocked)
        return;
    if (leadingEdge() < DockBeforeSize)
        Dock(true);
    else if (leadingEdge() > windowExtent() - DockAfterSize)
        Dock(false);
}

void imSplitter::Event_DoubleClick(int x, int y)
{
    if (mIsDocked)
        return;
    if (DoubleClickAction == 1)
        Dock(true);
    else if (DoubleClickAction == 2)
        Dock(false);
    emit DoubleClick(x, y);
}

void imSplitter::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    if (HasBackColor)
        g.fillRect(QRect(0, 0, width(), height()), mBackColor);
    emit Paint(&g);
}

void imSplitter::mousePressEvent(QMouseEvent* e)
{
    Event_MouseDown(int(e->position().x()), int(e->position().y()));
    e->accept();
}

void imSplitter::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        Event_MouseDrag(int(e->position().x()), int(e->position().y()));
}

void imSplitter::mouseReleaseEvent(QMouseEvent* e)
{
    Event_MouseUp(int(e->position().x()), int(e->position().y()));
}

void imSplitter::mouseDoubleClickEvent(QMouseEvent* e)
{
    Event_DoubleClick(int(e->position().x()), int(e->position().y()));
}

} // namespace qm::sat
