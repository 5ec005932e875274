#pragma once
// A one-line label for status texts: a text wider than the label is cut
// with an ellipsis ("…") instead of at the window's edge, the whole text
// stays in text() and shows as the tooltip, and the label never makes its
// window wider.
#include <QLabel>

namespace qm {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    // The text as drawn at the label's present width.
    QString shownText() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace qm
