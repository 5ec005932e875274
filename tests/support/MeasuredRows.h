#pragma once
// Counts the rows a list view measures: every size its delegate asks the
// style for (the text layout of a row, the costly part of laying it out).
// Set it on the view (view->setStyle(&measured)) and keep it while the view
// lives.
#include <QProxyStyle>

namespace qm::test {

class MeasuredRows : public QProxyStyle {
public:
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        if (type == CT_ItemViewItem)
            ++rows;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable int rows = 0;
};

} // namespace qm::test
