#include "satellites/ui/SatellitesToTrackWindow.h"

#include "satellites/core/SatelliteTrackingData.h"
#include "satellites/ui/SatelliteWindows.h"

#include "base/core/TextUtil.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "base/ui/ListColumns.h"
#include "base/platform/Platform.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace qm::sat {

SatellitesToTrackWindow::SatellitesToTrackWindow()
    : QmWindow(QStringLiteral("SatellitesToTrackWindow"), -1, QStringLiteral("SatellitesToTrackWindow open"))
{
    setWindowTitle(QStringLiteral("Satellites To Track"));
    auto* c = new QWidget(this);
    setCentralWidget(c);
    Listbox1 = new QTreeWidget(c);
    Listbox1->setGeometry(0, 52, 600, 348);
    Listbox1->setColumnCount(4);
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    qm::setColumnWidths(Listbox1, QStringLiteral("70,70,*,30"));
    PushButtonAll = new QPushButton(QStringLiteral("All"), c);
    PushButtonAll->setGeometry(20, 20, 80, 20);
    PushButtonNone = new QPushButton(QStringLiteral("None"), c);
    PushButtonNone->setGeometry(112, 20, 80, 20);
    PushButtonActive = new QPushButton(QStringLiteral("Active"), c);
    PushButtonActive->setGeometry(260, 20, 80, 20);
    setTabOrder(Listbox1, PushButtonAll);
    setTabOrder(PushButtonAll, PushButtonNone);
    setTabOrder(PushButtonNone, PushButtonActive);
    TCPSocket2 = new DownloadUrlSocketClass(this);

    connect(PushButtonAll, &QPushButton::clicked, this, &SatellitesToTrackWindow::PushButtonAll_Action);
    connect(PushButtonNone, &QPushButton::clicked, this, &SatellitesToTrackWindow::PushButtonNone_Action);
    connect(PushButtonActive, &QPushButton::clicked, this, &SatellitesToTrackWindow::PushButtonActive_Action);
    connect(TCPSocket2, &DownloadUrlSocketClass::DataReady, this, &SatellitesToTrackWindow::TCPSocket2_DataReady);
    setMinimumSize(64, 64);
    resize(600, 400);
}

void SatellitesToTrackWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    if (centralWidget())
        Listbox1->setGeometry(0, 52, centralWidget()->width(), std::max(0, centralWidget()->height() - 52));
}

void SatellitesToTrackWindow::Event_Open()
{
    Listbox1->setHeaderLabels({QStringLiteral("Track"), QStringLiteral("NORAD ID"), QStringLiteral("Name"), QString()});
    struct Entry {
        int64_t id;
        QString name;
        size_t modes;
        bool tracked;
    };
    std::vector<Entry> entries;
    if (SatelliteTrackingData* data = trackingData()) {
        for (const auto& s : data->satellites) {
            if (!s || !s->kepler)
                continue;
            const int64_t id = s->kepler->noradID;
            const bool tracked = std::find(data->notOKToTrackNoradIDs.begin(), data->notOKToTrackNoradIDs.end(), id)
                == data->notOKToTrackNoradIDs.end();
            entries.push_back({id, s->name, s->modes.size(), tracked});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    Listbox1->clear();
    for (const Entry& e : entries) {
        auto* item = new QTreeWidgetItem(Listbox1, QStringList{QString(), QString::number(e.id), e.name,
                                                               QString::number(e.modes)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, e.tracked ? Qt::Checked : Qt::Unchecked);
    }
}

void SatellitesToTrackWindow::setAll(bool ticked)
{
    for (int i = 0; i < Listbox1->topLevelItemCount(); ++i)
        Listbox1->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void SatellitesToTrackWindow::PushButtonAll_Action() { setAll(true); }

void SatellitesToTrackWindow::PushButtonNone_Action() { setAll(false); }

void SatellitesToTrackWindow::PushButtonActive_Action() { TCPSocket2->get(satelliteStatusUrl()); }

void SatellitesToTrackWindow::TCPSocket2_DataReady(DownloadUrlSocketClass* socket)
{
    if (!socket || !socket->theThread)
        return;
    // Only a list that arrived whole is applied; an error page would untick everything.
    if (!socket->theThread->ok()) {
        qm::platform().messageBox(QStringLiteral("The satellite status list could not be downloaded from ")
                                      + socket->theThread->url() + QStringLiteral("; no tick was changed."),
                                  this);
        return;
    }
    for (const auto& [id, active] : parseStatusList(socket->theThread->str())) {
        for (int i = 0; i < Listbox1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = Listbox1->topLevelItem(i);
            if (qm::leadingInteger(item->text(1)) == id)
                item->setCheckState(0, active ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void SatellitesToTrackWindow::closeEvent(QCloseEvent* e)
{
    Event_CancelClose();
    QmWindow::closeEvent(e);
}

void SatellitesToTrackWindow::Event_CancelClose()
{
    SatelliteTrackingData* data = trackingData();
    if (!data)
        return;
    data->notOKToTrackNoradIDs.clear();
    for (int i = 0; i < Listbox1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Listbox1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            data->notOKToTrackNoradIDs.push_back(qm::leadingInteger(item->text(1)));
    }
}

} // namespace qm::sat
