/*
 * Cuts the text to the label's present width at each paint, from text() itself, so a new text,
 * font or width needs no update of its own.
 */
#include "ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace qm {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // One ellipsis is the least width, since QLabel's own minimum for unwrapped text is as wide as
    // the text and would hold the window open.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const { return {minimumSizeHint().width(), QLabel::sizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    const QString shown = shownText();
    // The whole text stays readable where it had to be cut.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter p(this);
    style()->drawItemText(&p, contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

} // namespace qm
