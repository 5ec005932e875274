/*
 * Fits a tree view's columns to the width of its viewport by a width string. One WidthKeeper, a
 * child of the view, holds the string and works the widths out again at each resize; a later call
 * finds that keeper and gives it the new string instead of adding a second one.
 */
#include "ListColumns.h"

#include "base/core/ListWidths.h"

#include <QEvent>
#include <QHeaderView>
#include <QObject>
#include <QPointer>
#include <QTreeView>

namespace qm {

namespace {

class WidthKeeper : public QObject {
public:
    WidthKeeper(QTreeView* view, const QString& spec) : QObject(view), view_(view), spec_(spec) {}
    void setSpec(const QString& spec) { spec_ = spec; apply(); }
    void apply()
    {
        if (!view_ || !view_->header())
            return;
        QHeaderView* h = view_->header();
        const int count = h->count();
        const QVector<int> w = columnWidths(spec_, view_->viewport()->width(), count);
        for (int c = 0; c < count; ++c) {
            // A width of 0 hides the column; a later positive one shows it again and sizes it.
            view_->setColumnHidden(c, w[c] == 0);
            if (w[c] > 0)
                h->resizeSection(c, w[c]);
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            apply();
        return QObject::eventFilter(o, e);
    }

private:
    QPointer<QTreeView> view_;
    QString spec_;
};

} // namespace

void setColumnWidths(QTreeView* view, const QString& spec)
{
    if (!view)
        return;
    view->header()->setStretchLastSection(false);
    for (QObject* child : view->children()) {
        if (auto* keeper = dynamic_cast<WidthKeeper*>(child)) {
            keeper->setSpec(spec);
            return;
        }
    }
    auto* keeper = new WidthKeeper(view, spec);
    // The filter sits on the viewport, whose width also changes when a vertical scroll bar comes
    // or goes.
    view->viewport()->installEventFilter(keeper);
    keeper->apply();
}

} // namespace qm
