#include "LineList.h"

#include <QEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Keeps each row's measured size while the list's font and style stay, so
// the layout that follows an added line measures only that line. Sizes are
// kept per width the view measures at: the layout wraps at the list's width,
// the look-up of a row's rectangle at the width of its contents.
class KeptSizes : public QStyledItemDelegate {
public:
    explicit KeptSizes(QListWidget* list) : QStyledItemDelegate(list), list_(list)
    {
        const QAbstractItemModel* m = list->model();
        connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            for (Kept& k : kept_)
                if (size_t(first) <= k.sizes.size())
                    k.sizes.insert(k.sizes.begin() + first, size_t(last - first + 1), QSize());
        });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
            for (Kept& k : kept_)
                if (size_t(first) < k.sizes.size())
                    k.sizes.erase(k.sizes.begin() + first,
                                  k.sizes.begin() + std::min(k.sizes.size(), size_t(last) + 1));
        });
        connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            for (Kept& k : kept_)
                for (int r = from.row(); r <= to.row() && size_t(r) < k.sizes.size(); ++r)
                    k.sizes[size_t(r)] = QSize();
        });
        connect(m, &QAbstractItemModel::rowsMoved, this, [this] { kept_.clear(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { kept_.clear(); });
        connect(m, &QAbstractItemModel::modelReset, this, [this] { kept_.clear(); });
        list->installEventFilter(this);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (option.rect.width() <= 0)
            return QStyledItemDelegate::sizeHint(option, index);
        std::vector<QSize>& sizes = keptFor({option.rect.width(), option.font, option.features, option.decorationSize});
        const auto row = size_t(index.row());
        if (row < sizes.size() && sizes[row].isValid())
            return sizes[row];
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (row >= sizes.size())
            sizes.resize(row + 1);
        sizes[row] = size;
        return size;
    }

    // The rows a layout now would measure: all after a resize, else those
    // not measured at the width most rows were.
    int unmeasured() const
    {
        if (list_->size() != measuredAt_ || kept_.empty())
            return list_->count();
        size_t most = 0;
        for (const Kept& k : kept_)
            most = std::max(most, size_t(std::count_if(k.sizes.begin(), k.sizes.end(),
                                                       [](const QSize& s) { return s.isValid(); })));
        return std::max(0, list_->count() - int(most));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The base filters the editors the view opens, never the list.
        if (watched != list_)
            return QStyledItemDelegate::eventFilter(watched, event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            kept_.clear();
        return false;
    }

private:
    struct Key {
        int width = -1;
        QFont font;
        QStyleOptionViewItem::ViewItemFeatures features;
        QSize decoration;
        bool operator==(const Key& o) const
        {
            return width == o.width && font == o.font && features == o.features && decoration == o.decoration;
        }
    };
    struct Kept {
        Key key;
        std::vector<QSize> sizes;   // per row; invalid: not measured
    };
    static constexpr size_t kWidths = 3;

    // The sizes kept for a key, the last used first; a new key takes the
    // place of the one used longest ago.
    std::vector<QSize>& keptFor(const Key& key) const
    {
        auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.key == key; });
        if (it == kept_.end()) {
            if (kept_.size() == kWidths)
                kept_.pop_back();
            kept_.insert(kept_.begin(), Kept{key, {}});
        } else if (it != kept_.begin()) {
            std::rotate(kept_.begin(), it, it + 1);
        }
        measuredAt_ = list_->size();
        return kept_.front().sizes;
    }

    QListWidget* list_;
    mutable std::vector<Kept> kept_;
    mutable QSize measuredAt_;
};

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
    list->setItemDelegate(new KeptSizes(list));
    new BottomKeeper(list->verticalScrollBar());
}

void appendLines(QListWidget* list, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    const auto* kept = dynamic_cast<const KeptSizes*>(list->itemDelegate());
    const int toMeasure = (kept ? kept->unmeasured() : list->count()) + int(lines.size());
    // Within a batch of rows to measure, this layout takes the whole list.
    if (toMeasure <= kLineListBatch)
        list->setBatchSize(std::max(kLineListBatch, list->count() + int(lines.size())));
    list->addItems(lines);
    list->scrollToBottom();   // lays the list out now
    list->setBatchSize(kLineListBatch);
}

} // namespace qm
