#include "LineList.h"

#include <QListWidget>
#include <QScrollBar>

namespace qm {

namespace {

// Follows the bottom: a list at its bottom stays there when its rows grow,
// also when the growth is only measured in a later batch.
class BottomKeeper : public QObject {
public:
    explicit BottomKeeper(QScrollBar* bar) : QObject(bar)
    {
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { atBottom_ = value >= bar->maximum(); });
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
            if (atBottom_)
                bar->setValue(max);
        });
    }

private:
    bool atBottom_ = true;
};

} // namespace

void setUpLineList(QListWidget* list)
{
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(kLineListBatch);
    new BottomKeeper(list->verticalScrollBar());
}

} // namespace qm
