/*
 * Fetches a list of radio stations, shows it as a sortable table with distances from home, and
 * tunes the receiver from a row of seven buttons. DownloadStations fetches and parses on a worker,
 * then posts the result back through box_ to listArrived and UpdateList. transfer_ marks the
 * current download, and a result from an earlier one is dropped. deadline_ cancels a download that
 * takes too long, and the destructor detaches box_ because the worker may outlast the window.
 */
#include "WindowNoaaWeatherRadio.h"

#include "app/ui/App.h"
#include "base/net/PostBox.h"
#include "base/net/Transfer.h"
#include "base/ui/ListColumns.h"
#include "base/core/TextUtil.h"
#include "radio/core/RigControlClass.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>

namespace qm::volmet {

namespace {

// Milliseconds allowed for one download, one minute unless setDeadlineForTest changes it.
std::atomic<int> gDeadlineMs{60000};

// Numeric columns sort by value with a strict order; the rest by text.
class StationItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Called by the tree when it sorts. An item that is not yet in a tree has no sort column and
    // compares by column 0.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int col = treeWidget() ? treeWidget()->sortColumn() : 0;
        return cellLess(col, text(col), other.text(col));
    }
};

} // namespace

// Zero or a negative value restores the 60000 default. The new limit counts from the next
// DownloadStations; a timer already running keeps its own.
void WindowNoaaWeatherRadio::setDeadlineForTest(int ms) { gDeadlineMs.store(ms > 0 ? ms : 60000); }

WindowNoaaWeatherRadio::WindowNoaaWeatherRadio()
    : QmWindow(QStringLiteral("WindowNoaaWeatherRadio"), 37, QStringLiteral("WindowNoaaWeatherRadio open")),
      box_(std::make_shared<qm::net::PostBox>(this))
{
    setWindowTitle(QStringLiteral("NOAA Weather Radio"));
    auto* central = new QWidget(this);
    setCentralWidget(central);
    Listbox1 = new QTreeWidget(central);
    Listbox1->setColumnCount(8);
    Listbox1->setHeaderLabels(QStringList(8, QString()));
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Listbox1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Listbox1->header()->setStretchLastSection(false);
    Listbox1->header()->setSortIndicatorShown(false);
    for (int k = 0; k < 7; ++k) {
        auto* b = new QPushButton(kChannelCaptions[k], central);
        b->setGeometry(20 + 92 * k, 10, 80, 20);
        // The caption itself is the tuning data: SetFreq reads the frequency from it, so each
        // caption must begin with a number in MHz.
        connect(b, &QPushButton::clicked, this, [this, b] { SetFreq(b->text()); });
        buttons[size_t(k)] = b;
    }
    setTabOrder(Listbox1, buttons[0]);
    for (int k = 0; k < 6; ++k) setTabOrder(buttons[size_t(k)], buttons[size_t(k + 1)]);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    // Cancelling does not end the download here: the worker sees the cancel request and posts an
    // unsuccessful result, which then sets downloadEnded_.
    connect(deadline_, &QTimer::timeout, this, [this] {
        if (transfer_) transfer_->cancel();
    });
    resize(856, 320);
    setMinimumSize(700, 200);
}

WindowNoaaWeatherRadio::~WindowNoaaWeatherRadio()
{
    // Detached first, because the posted closure uses this window. The worker holds box and handle
    // through shared pointers, so they stay valid if it finishes after the window is gone.
    box_->detach();
    if (transfer_) transfer_->cancel();
}

void WindowNoaaWeatherRadio::Event_Open()
{
    SetButtons();
    DownloadStations();
}

void WindowNoaaWeatherRadio::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    // The top 42 pixels belong to the buttons. A resize can arrive before the list exists, hence
    // the test, and qMax keeps the height from going negative in a very low window.
    if (Listbox1) Listbox1->setGeometry(0, 42, centralWidget()->width(), qMax(0, centralWidget()->height() - 42));
    SetButtons();
}

void WindowNoaaWeatherRadio::SetButtons()
{
    const std::array<int, 7> lefts = buttonLefts(width());
    for (size_t k = 0; k < 7; ++k)
        if (buttons[k]) buttons[k]->move(lefts[k], 10);
}

void WindowNoaaWeatherRadio::DownloadStations()
{
    // Only the records are cleared; the rows on screen stay until UpdateList runs, so after a
    // failed download the old table is still shown.
    sites.clear();
    callsigns.clear();
    downloadEnded_ = false;
    if (transfer_) transfer_->cancel();
    auto handle = std::make_shared<qm::net::TransferHandle>();
    // Set before the worker starts, since the posted closure compares its own handle with
    // transfer_ to tell whether it is still current.
    transfer_ = handle;
    const QString url = kWeatherRadioHost.base() + QLatin1String(kNoaaListPath);
    const qm::net::TransferRequest req = qm::net::requestFor(url);
    std::shared_ptr<qm::net::PostBox> box = box_;
    // The transfer and the reading of the list (some 100,000 lines) both run
    // on the worker; only the finished records come back.
    qm::net::runOnWorker([this, req, handle, box] {
        const int64_t e = qm::net::performTransfer(req, *handle);
        // All three tests are needed: a 404 reply can arrive with no transfer error, and a
        // cancelled transfer must not count as a finished list.
        const bool ok = e == 0 && handle->httpStatus() < 400 && !handle->cancelRequested();
        auto list = std::make_shared<NoaaStationList>();
        if (ok) *list = scanStationList(handle->body());
        box->post([this, handle, list, ok] {
            // Returns before the deadline is stopped, because by now that timer belongs to the
            // later download.
            if (handle != transfer_) return;  // a later download took over
            deadline_->stop();
            downloadEnded_ = true;
            if (ok) listArrived(*list);
        });
    });
    // Starting a running timer begins its interval again, so a repeated download gets the full
    // time.
    deadline_->start(gDeadlineMs.load());
}

void WindowNoaaWeatherRadio::listArrived(const NoaaStationList& list)
{
    sites = list.sites;
    callsigns = list.callsigns;
    UpdateList();
}

void WindowNoaaWeatherRadio::UpdateList()
{
    // Sorting is off while rows are replaced; otherwise the tree could reorder them as they are
    // inserted.
    Listbox1->setSortingEnabled(false);
    Listbox1->clear();
    Listbox1->setHeaderLabels(kNoaaHeadings);
    qm::setColumnWidths(Listbox1, QString::fromLatin1(kNoaaColumnWidths));
    ::App* app = qm::App();
    // Without an application object the distances are measured from latitude 0, longitude 0.
    const double homeLat = app ? app->myLat : 0;
    const double homeLon = app ? app->myLong : 0;
    QList<QTreeWidgetItem*> items;
    for (const NoaaStationClass& s : sites) {
        // Written as a negated comparison so that NaN is skipped along with zero and negative
        // frequencies.
        if (!(s.frequency > 0)) continue;
        double bearing = 0;
        const double km = App::GreatCircle(s.latitude, s.longitude, homeLat, homeLon, bearing);
        const auto cells = rowCells(s, km);
        auto* item = new StationItem;
        for (int c = 0; c < 8; ++c) item->setText(c, cells[size_t(c)]);
        items << item;
    }
    Listbox1->addTopLevelItems(items);
    // A heading click sorts from now on; the rows stand in list order until then.
    Listbox1->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's current section; the -1 set just before
    // leaves no section to sort by.
    Listbox1->setSortingEnabled(true);
}

void WindowNoaaWeatherRadio::SetFreq(const QString& text)
{
    ::App* app = qm::App();
    if (!app || !app->rigControl) return;
    // The text is in MHz and the rig takes kHz: "162.55" becomes 162550.
    app->rigControl->SetFreqKHz(qm::leadingNumber(text) * 1000.0);
    app->rigControl->SetMode(2);
}

} // namespace qm::volmet
