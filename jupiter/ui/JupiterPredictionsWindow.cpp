#include "JupiterPredictionsWindow.h"

#include "JupiterWindow.h"
#include "app/ui/App.h"

#include <QFontDatabase>
#include <QListWidget>

namespace qm::jupiter {

JupiterPredictionsWindow::JupiterPredictionsWindow()
    : QmWindow(QStringLiteral("JupiterPredictionsWindow"), -1, QString())
{
    setWindowTitle(QStringLiteral("Upcoming Jupiter Emissions Events"));
    Listbox1 = new QListWidget(this);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Listbox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setCentralWidget(Listbox1);
    setMinimumSize(64, 64);
    resize(500, 400);
    connect(Listbox1, &QListWidget::itemDoubleClicked, this, [this] { Listbox1_DoubleClick(); });
}

void JupiterPredictionsWindow::init(const QStringList& lines, const std::vector<double>& times)
{
    Listbox1->clear();
    if (lines.isEmpty()) {
        Listbox1->addItem(QStringLiteral("No events in the time period"));
        return;
    }
    for (int i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(lines[i]);
        if (static_cast<size_t>(i) < times.size())
            item->setData(Qt::UserRole, times[static_cast<size_t>(i)]);
        Listbox1->addItem(item);
    }
}

void JupiterPredictionsWindow::Listbox1_DoubleClick()
{
    QListWidgetItem* item = Listbox1->currentItem();
    if (!item || !item->isSelected())
        return;
    const double ts = item->data(Qt::UserRole).toDouble();   // no tag reads 0
    auto* w = qobject_cast<JupiterWindow*>(qm::App()->showWindow(QStringLiteral("JupiterWindow")));
    if (w)
        w->SetForTimestamp(ts);
}

} // namespace qm::jupiter
