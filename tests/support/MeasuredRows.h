#pragma once
// Counts the rows a list view measures: every size its delegate asks the
// style for (the text layout of a row, the costly part of laying it out).
// Set it on the view (view->setStyle(&measured)) and keep it while the view
// lives. And whether a list of lines shows its end.
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>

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

// The list is scrolled to its end and its last line is laid out and shows whole.
inline bool showsTheLastLine(const QListWidget& list)
{
    const QScrollBar* bar = list.verticalScrollBar();
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    return bar->value() == bar->maximum() && last.isValid() && list.viewport()->rect().contains(last);
}

} // namespace qm::test
