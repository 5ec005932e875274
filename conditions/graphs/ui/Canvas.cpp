#include "Canvas.h"

#include "base/net/DownloadUrlSocketClass.h"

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

void Canvas::setNotice(const QString& text)
{
    if (text == notice_)
        return;
    notice_ = text;
    update();
}

void Canvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (onPaint)
        onPaint(p);
    if (notice_.isEmpty())
        return;
    p.save();
    const QFontMetrics fm(font());
    const QRect band(0, height() - fm.height() - 8, width(), fm.height() + 8);
    p.fillRect(band, QColor(255, 255, 224));
    p.setPen(QColor(160, 0, 0));
    p.drawText(band.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fm.elidedText(notice_, Qt::ElideRight, band.width() - 12));
    p.restore();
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

QString downloadNotice(const DownloadUrlSocketClass* s)
{
    if (!s || !s->theThread)
        return QStringLiteral("Could not get the data.");
    const DownloadUrlClass& t = *s->theThread;
    if (t.ok())
        return {};
    QString why;
    if (t.e() != 0)
        why = t.GetLastErrorText().isEmpty() ? QStringLiteral("transfer error %1").arg(t.e()) : t.GetLastErrorText();
    else
        why = QStringLiteral("status %1").arg(t.status());
    return QStringLiteral("Could not get the data (%1).").arg(why);
}

void copyImage(const QImage& picture)
{
    if (!picture.isNull())
        QGuiApplication::clipboard()->setImage(picture);
}

} // namespace qm::graphs
