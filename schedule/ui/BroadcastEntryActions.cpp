#include "BroadcastEntryActions.h"

#include "EIBIWIndow.h"
#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "propagation/ui/GraylineStations.h"
#include "radio/core/RigControlClass.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace qm::sked {

EIBIWIndow* scheduleWindow()
{
    ::App* app = qm::App();
    return app ? dynamic_cast<EIBIWIndow*>(app->sharedWindow(QStringLiteral("EIBIWIndow"))) : nullptr;
}

void SetSdrDxFreq(double kHz)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SetFreqKHz(kHz);
}

void UpdateGraylineMap(const QString& site)
{
    if (site.size() < 2)
        return;
    EIBIWIndow* schedule = scheduleWindow();
    if (!schedule)
        return;
    // A schedule window opened for this reads its code tables first.
    QPointer<EIBIWIndow> from(schedule);
    schedule->whenLoaded(schedule, [from, site] {
        double lat = 0, lon = 0;
        // A known site without coordinates has no place on the map.
        if (from && from->tables.GetTransmitterLatLon(site, lat, lon))
            qm::prop::DrawGreatCircleToStationOnGraylines(lat, lon);
    });
}

QTreeView* makeEntryList(QWidget* parent, QAbstractItemModel* model)
{
    auto* list = new QTreeView(parent);
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setItemsExpandable(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionsMovable(false);
    list->header()->setSectionResizeMode(QHeaderView::Fixed);
    return list;
}

void connectContextMenu(QTreeView* list, std::function<bool(QMenu*, int, int)> build, std::function<void(int)> act)
{
    QObject::connect(list, &QTreeView::customContextMenuRequested, list, [list, build, act](const QPoint& p) {
        QMenu menu;
        if (!build(&menu, p.x(), p.y()))
            return;
        if (QAction* chosen = qm::execMenu(menu, list->viewport()->mapToGlobal(p), list))
            act(chosen->data().toInt());
    });
}

} // namespace qm::sked
