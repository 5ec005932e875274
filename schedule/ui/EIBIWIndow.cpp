#include "EIBIWIndow.h"

#include "OtherBroadcastsWindow.h"
#include "ScheduleListModel.h"
#include "base/core/Clock.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "base/net/DownloadUrlClass.h"
#include "base/net/FileDownload.h"
#include "app/ui/App.h"
#include "base/ui/ListColumns.h"
#include "base/ui/RowListModel.h"
#include "base/platform/Platform.h"
#include "schedule/core/Lookups.h"
#include "radio/core/RigControlClass.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QDir>
#include <QTreeView>

using namespace qm::sked;

namespace {

const QString kNotFoundMessage = QStringLiteral(
    "Could not find the eibi-sked.csv file in either user:Library:Application Support:Quillmere or in Quillmere");
const QString kLocationError = QStringLiteral("Error setting location for application data");

QString copyNotWrittenMessage(const QString& path, const QString& why)
{
    return QStringLiteral("The schedule could not be copied to \"%1\" (%2).").arg(QDir::toNativeSeparators(path), why);
}

struct Place {
    int left, top, width, height;
};

// The open windows of a class, front to back.
std::vector<QmWindow*> openWindowsOf(const QString& className)
{
    std::vector<QmWindow*> out;
    if (::App* app = qm::App())
        for (QWidget* w : app->windowList())
            if (auto* q = qobject_cast<QmWindow*>(w); q && q->className() == className && q->isVisible())
                out.push_back(q);
    return out;
}

} // namespace

EIBIWIndow::EIBIWIndow() : QmWindow(QStringLiteral("EIBIWIndow"), kKind, QStringLiteral("EIBIWIndow open"))
{
    setWindowTitle(QStringLiteral("Shortwave Broadcast Schedule"));
    auto* content = new QWidget(this);
    setCentralWidget(content);
    content->setMinimumSize(707, 250);
    setMaximumSize(32000, 32000);

    listModel = new ScheduleListModel(this);
    ListboxSWBC = new QTreeView(content);
    ListboxSWBC->setObjectName(QStringLiteral("ListboxSWBC"));
    ListboxSWBC->setModel(listModel);
    ListboxSWBC->setRootIsDecorated(false);
    ListboxSWBC->setUniformRowHeights(true);
    ListboxSWBC->setItemsExpandable(false);
    ListboxSWBC->setSelectionMode(QAbstractItemView::SingleSelection);
    ListboxSWBC->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListboxSWBC->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListboxSWBC->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxSWBC->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    ListboxSWBC->setContextMenuPolicy(Qt::CustomContextMenu);
    ListboxSWBC->header()->setSectionsMovable(false);
    ListboxSWBC->header()->setSortIndicatorShown(false);
    // Rows that come later (a load, a filter, a search, the next minute) are
    // sorted as the heading shows; a click during a load holds for its rows.
    qm::sortOnHeadingClicks(
        ListboxSWBC, [this](int column, Qt::SortOrder order) { listModel->sort(column, order); },
        qm::NewRows::KeepSort);
    qm::setColumnWidths(ListboxSWBC, QString::fromLatin1(kInitialColumnWidths));
    LabelLoading = new QLabel(QStringLiteral("Loading the schedule\u2026"), content);
    LabelLoading->setObjectName(QStringLiteral("LabelLoading"));
    LabelLoading->setAlignment(Qt::AlignCenter);
    LabelLoading->setAttribute(Qt::WA_TransparentForMouseEvents);
    LabelLoading->hide();
    loader_ = new ScheduleLoader([this](ScheduleOpening& o) { scheduleOpened(o); }, this);

    for (int i = 0; i < 12; ++i) {
        BandButton[size_t(i)] = new QPushButton(QString::fromLatin1(bandCaptions()[size_t(i)]), content);
        BandButton[size_t(i)]->setObjectName(QStringLiteral("BandButton%1").arg(i));
        connect(BandButton[size_t(i)], &QPushButton::clicked, this, [this, i] { BandButton_Action(i); });
    }
    PushButton1 = new QPushButton(QStringLiteral("Folder"), content);
    PushButtonAll = new QPushButton(QStringLiteral("All"), content);
    CheckBoxOnlyDisplayStationsOnNow = new QCheckBox(QStringLiteral("Only On Now"), content);
    TextFieldSearch1 = new QLineEdit(content);
    PopupMenuSearch1 = new QComboBox(content);
    PopupMenuSearch1->addItems({"Station", "Freq", "Time", "Country", "Target", "Language"});
    PushButtonSearch = new QPushButton(QStringLiteral("Search"), content);
    PushButtonDownloadSked = new QPushButton(QStringLiteral("Download Schedule"), content);
    CheckBoxShowTxSite = new QCheckBox(QStringLiteral("Tx Site"), content);
    CheckBoxNoUTEs = new QCheckBox(QStringLiteral("SWBC Only"), content);
    TextFieldSearch2 = new QLineEdit(content);
    PopupMenuSearch2 = new QComboBox(content);
    PopupMenuSearch2->addItems({"Station", "Freq", "Time", "Country", "Target", "Language", "None"});
    PushButton2 = new QPushButton(QStringLiteral("X"), content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButtonAll->setObjectName(QStringLiteral("PushButtonAll"));
    CheckBoxOnlyDisplayStationsOnNow->setObjectName(QStringLiteral("CheckBoxOnlyDisplayStationsOnNow"));
    TextFieldSearch1->setObjectName(QStringLiteral("TextFieldSearch1"));
    PopupMenuSearch1->setObjectName(QStringLiteral("PopupMenuSearch1"));
    PushButtonSearch->setObjectName(QStringLiteral("PushButtonSearch"));
    PushButtonDownloadSked->setObjectName(QStringLiteral("PushButtonDownloadSked"));
    CheckBoxShowTxSite->setObjectName(QStringLiteral("CheckBoxShowTxSite"));
    CheckBoxNoUTEs->setObjectName(QStringLiteral("CheckBoxNoUTEs"));
    TextFieldSearch2->setObjectName(QStringLiteral("TextFieldSearch2"));
    PopupMenuSearch2->setObjectName(QStringLiteral("PopupMenuSearch2"));
    PushButton2->setObjectName(QStringLiteral("PushButton2"));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    TimerRequestSdrDxFreq = new QTimer(this);
    TimerRequestSdrDxFreq->setInterval(1000);
    TimerRequestSdrDxFreq->setSingleShot(true);
    TimerSendSpectrumMarkers = new QTimer(this);
    TimerSendSpectrumMarkers->setInterval(1000);
    TimerSendSpectrumMarkers->setSingleShot(true);
    DownloadVersionSocket = new DownloadUrlClass(this);
    DownloadSocket = new qm::net::FileDownload(this);

    connect(Timer1, &QTimer::timeout, this, &EIBIWIndow::SetCurrentUTC);
    connect(TimerRequestSdrDxFreq, &QTimer::timeout, this, [] {
        if (::App* app = qm::App(); app && app->rigControl)
            app->rigControl->PollFreqMode();
    });
    connect(TimerSendSpectrumMarkers, &QTimer::timeout, this, [this] { link.SendLabelsForRangeSdr(); });
    connect(PushButtonAll, &QPushButton::clicked, this, &EIBIWIndow::PushButtonAll_Action);
    connect(CheckBoxOnlyDisplayStationsOnNow, &QCheckBox::toggled, this,
            &EIBIWIndow::CheckBoxOnlyDisplayStationsOnNow_Action);
    connect(CheckBoxShowTxSite, &QCheckBox::toggled, this, &EIBIWIndow::CheckBoxShowTxSite_Action);
    connect(CheckBoxNoUTEs, &QCheckBox::toggled, this, &EIBIWIndow::CheckBoxNoUTEs_Action);
    connect(PushButtonSearch, &QPushButton::clicked, this, &EIBIWIndow::PushButtonSearch_Action);
    connect(TextFieldSearch1, &QLineEdit::returnPressed, PushButtonSearch, &QPushButton::click);
    connect(TextFieldSearch2, &QLineEdit::returnPressed, PushButtonSearch, &QPushButton::click);
    connect(PushButton2, &QPushButton::clicked, this, &EIBIWIndow::PushButton2_Action);
    connect(PushButtonDownloadSked, &QPushButton::clicked, this, &EIBIWIndow::PushButtonDownloadSked_Action);
    connect(PushButton1, &QPushButton::clicked, this, &EIBIWIndow::PushButton1_Action);
    connect(ListboxSWBC, &QTreeView::clicked, this, [this](const QModelIndex& i) { ListboxSWBC_CellClick(i.row()); });
    connect(ListboxSWBC, &QTreeView::doubleClicked, this, [this] { ListboxSWBC_DoubleClick(); });
    connect(ListboxSWBC, &QTreeView::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        if (!ListboxSWBC_ConstructContextualMenu(&menu, p.x(), p.y()))
            return;
        if (QAction* chosen = qm::execMenu(menu, ListboxSWBC->viewport()->mapToGlobal(p), this))
            ListboxSWBC_ContextualMenuAction(chosen->data().toInt());
    });
    connect(DownloadVersionSocket, &DownloadUrlClass::Finished, this, &EIBIWIndow::versionReceived);
    connect(DownloadSocket, &qm::net::FileDownload::Finished, this, &EIBIWIndow::downloadFinished);

    const int menuHeight = menuBar() ? menuBar()->sizeHint().height() : 0;
    resize(707, 430 + menuHeight);
    layoutControls();
    Timer1->start();
}

EIBIWIndow::~EIBIWIndow() = default;

// ---------------------------------------------------------------- opening

void EIBIWIndow::Event_Open()
{
    // The code tables are read with the schedule, on the worker.
    OpenDefaultSchedule();
    PopupMenuSearch2->setCurrentIndex(6);
    ::App* app = qm::App();
    if (app->prefSWBConlyDisplayStationsOnNow)
        CheckBoxOnlyDisplayStationsOnNow->setChecked(true);
    if (app->prefsShowSwbcTxSite)
        CheckBoxShowTxSite->setChecked(true);
    else
        qm::setColumnWidths(ListboxSWBC, columnWidthsFor(false));
    if (app->prefsNoUtes)
        CheckBoxNoUTEs->setChecked(true);
    if (app->rigControl && app->rigControl->prefSdrDxMode > 0)
        InitSdrDxStuff();
    if (app->testDnsLookupThread && app->testDnsLookupThread->lookupOK && !app->noUpdateCheck) {
        isAutoCheckingVersion = true;
        downloadedVersion.clear();
        DownloadVersionSocket->init(versionUrl());
    }
    PositionBandButtons();
}

void EIBIWIndow::InitSdrDxStuff()
{
    TimerRequestSdrDxFreq->setInterval(2000);
    TimerRequestSdrDxFreq->setSingleShot(true);
    TimerRequestSdrDxFreq->start();
}

void EIBIWIndow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    layoutControls();
}

void EIBIWIndow::layoutControls()
{
    QWidget* c = centralWidget();
    if (!c)
        return;
    const int w = c->width(), h = c->height();
    const int dy = h - 430;
    ListboxSWBC->setGeometry(20, 8, std::max(0, w - 40), std::max(0, h - 99));
    LabelLoading->setGeometry(ListboxSWBC->geometry());
    const std::pair<QWidget*, Place> places[] = {
        {PushButton1, {20, 378, 66, 20}},
        {PushButtonAll, {170, 378, 49, 20}},
        {CheckBoxOnlyDisplayStationsOnNow, {231, 378, 112, 20}},
        {TextFieldSearch1, {358, 377, 123, 22}},
        {PopupMenuSearch1, {493, 377, 102, 20}},
        {PushButtonSearch, {607, 377, 80, 20}},
        {PushButtonDownloadSked, {20, 405, 155, 20}},
        {CheckBoxShowTxSite, {182, 405, 67, 20}},
        {CheckBoxNoUTEs, {260, 405, 91, 20}},
        {TextFieldSearch2, {358, 405, 123, 22}},
        {PopupMenuSearch2, {493, 405, 102, 20}},
        {PushButton2, {607, 405, 45, 20}},
    };
    for (const auto& [widget, p] : places)
        widget->setGeometry(p.left, p.top + dy, p.width, p.height);
    PositionBandButtons();
}

void EIBIWIndow::PositionBandButtons()
{
    QWidget* c = centralWidget();
    const int dy = c ? c->height() - 430 : 0;
    const auto lefts = bandButtonLefts(width());
    for (size_t i = 0; i < 12; ++i)
        if (BandButton[i])
            BandButton[i]->setGeometry(lefts[i], 351 + dy, 50, 20);
}

// ---------------------------------------------------------------- loading

void EIBIWIndow::OpenDefaultSchedule()
{
    SetCurrentUTC();
    TimerRequestSdrDxFreq->setInterval(5000);
    TimerRequestSdrDxFreq->setSingleShot(true);
    TimerRequestSdrDxFreq->start();
    ScheduleRequest request;
    if (tablesRead_)
        request.tables = tables;
    request.currentUTC = currentUTC;
    request.filters = filters();
    LabelLoading->show();
    LabelLoading->raise();
    loader_->start(std::move(request));
}

bool EIBIWIndow::scheduleLoading() const { return loader_->running(); }

void EIBIWIndow::whenLoaded(QObject* context, std::function<void()> f)
{
    if (!scheduleLoading()) {
        f();
        return;
    }
    afterLoad_.emplace_back(context, std::move(f));
}

void EIBIWIndow::scheduleOpened(ScheduleOpening& o)
{
    LabelLoading->hide();
    if (o.tablesRead) {
        tables = std::move(o.tables);
        tablesRead_ = true;
    }
    // Once the hand-over has finished: the box's own event loop does not
    // run inside the loader's step.
    bool show = false;
    switch (o.load.result) {
    case ScheduleLoad::Loaded:
        show = true;
        break;
    case ScheduleLoad::NotCreated:
        show = true;
        qm::messageBoxLater(copyNotWrittenMessage(fallbackCopyPath(), o.load.copyError)
                                + QStringLiteral(" The schedule that came with Quillmere is shown."),
                            this);
        break;
    case ScheduleLoad::NotFound:
        qm::messageBoxLater(kNotFoundMessage, this);
        break;
    case ScheduleLoad::Failed:
        qm::messageBoxLater(QStringLiteral("The schedule could not be read: %1.").arg(o.failure), this);
        break;
    }
    if (show) {
        entries = std::move(o.load.entries);
        // The clock read the old schedule's date; the title shows the new one's.
        SetCurrentUTC();
        const ListFilters now = filters();
        // A filter changed or a minute passed while the rows were made: make them again.
        if (o.currentUTC == currentUTC && o.filters.onlyOnNow == now.onlyOnNow && o.filters.noUtes == now.noUtes)
            setRows(std::move(o.rows));
        else
            fullRebuild();
    }
    auto waiting = std::move(afterLoad_);
    afterLoad_.clear();
    for (size_t k = 0; k < waiting.size(); ++k) {
        // One of them began another load: the rest wait for that one, behind
        // what that one queued for it (the rest of its own message).
        if (scheduleLoading()) {
            afterLoad_.insert(afterLoad_.end(), std::make_move_iterator(waiting.begin() + qsizetype(k)),
                              std::make_move_iterator(waiting.end()));
            break;
        }
        if (waiting[k].first)
            waiting[k].second();
    }
}

// ---------------------------------------------------------------- list

ListFilters EIBIWIndow::filters() const
{
    ::App* app = qm::App();
    return {app->prefSWBConlyDisplayStationsOnNow, app->prefsNoUtes};
}

void EIBIWIndow::setRows(std::vector<ScheduleRow> rows) { listModel->setRows(std::move(rows)); }

void EIBIWIndow::fullRebuild() { setRows(allRows(entries, tables, currentUTC, filters())); }

void EIBIWIndow::showEntries(const std::vector<size_t>& list)
{
    std::vector<ScheduleRow> rows;
    rows.reserve(list.size());
    const ListFilters f = filters();
    for (size_t i : list)
        if (auto r = entryRow(entries, tables, i, currentUTC, f))
            rows.push_back(std::move(*r));
    setRows(std::move(rows));
}

int EIBIWIndow::firstVisibleRow() const { return ListboxSWBC->verticalScrollBar()->value(); }

void EIBIWIndow::SetCurrentUTC()
{
    const QDateTime now = qm::Clock::nowUtc();
    currentUTC = hhmm(now);
    setWindowTitle(scheduleTitle(now, entries.updateDate));
    if (qm::App()->prefSWBConlyDisplayStationsOnNow && currentUTC != lastUTC)
        UpdateListToStationsOnNow();
    lastUTC = currentUTC;
}

void EIBIWIndow::UpdateListToStationsOnNow()
{
    const int top = firstVisibleRow();
    setRows(onNowRows(entries, tables, currentUTC, filters()));
    ListboxSWBC->verticalScrollBar()->setValue(top);
}

void EIBIWIndow::PushButtonAll_Action() { fullRebuild(); }

void EIBIWIndow::CheckBoxOnlyDisplayStationsOnNow_Action()
{
    qm::App()->prefSWBConlyDisplayStationsOnNow = CheckBoxOnlyDisplayStationsOnNow->isChecked();
    fullRebuild();
}

void EIBIWIndow::CheckBoxShowTxSite_Action()
{
    qm::App()->prefsShowSwbcTxSite = CheckBoxShowTxSite->isChecked();
    qm::setColumnWidths(ListboxSWBC, columnWidthsFor(CheckBoxShowTxSite->isChecked()));
}

void EIBIWIndow::CheckBoxNoUTEs_Action()
{
    qm::App()->prefsNoUtes = CheckBoxNoUTEs->isChecked();
    fullRebuild();
}

void EIBIWIndow::BandButton_Action(int index)
{
    const int row = bandScrollRow(listModel->frequencyCells(), bandTarget(index));
    ListboxSWBC->verticalScrollBar()->setValue(row);
}

// ---------------------------------------------------------------- search

void EIBIWIndow::PushButtonSearch_Action()
{
    const SearchRow row1{TextFieldSearch1->text(), SearchField(PopupMenuSearch1->currentIndex())};
    const SearchRow row2{TextFieldSearch2->text(), SearchField(PopupMenuSearch2->currentIndex())};
    // A frequency or time search needs a number: other text is refused and the list stays.
    for (const SearchRow& row : {row1, row2}) {
        if ((row.field == SearchField::Freq || row.field == SearchField::Time) && !row.text.isEmpty()
            && !qm::typedNumber(row.text)) {
            qm::platform().messageBox(QStringLiteral("%1: \"%2\" is not a number.")
                                          .arg(row.field == SearchField::Freq ? "Freq" : "Time", row.text),
                                      this);
            return;
        }
    }
    const SearchResult r = runSearch(entries, tables, currentUTC, row1, row2);
    showEntries(r.entries);
    ListboxSWBC->clearSelection();
    drawPaths(r.lats, r.lons);
}

void EIBIWIndow::PushButton2_Action() { link.SendLabelsForRangeSdr(); }

// ---------------------------------------------------------------- row actions

void EIBIWIndow::ListboxSWBC_CellClick(int row)
{
    double lat = 0, lon = 0;
    if (!tables.GetTransmitterLatLon(listModel->cell(row, 7), lat, lon))
        return;
    for (QmWindow* w : openWindowsOf(QStringLiteral("GraylineWindow")))
        QMetaObject::invokeMethod(w, "DrawGreatCircleToStation", Qt::DirectConnection, Q_ARG(double, lat),
                                  Q_ARG(double, lon));
}

void EIBIWIndow::ListboxSWBC_DoubleClick()
{
    const QModelIndexList sel = ListboxSWBC->selectionModel()->selectedRows();
    if (sel.isEmpty())
        return;
    link.SetSdrDxFreq(qm::leadingNumber(listModel->cell(sel.first().row(), 1)));
}

bool EIBIWIndow::ListboxSWBC_ConstructContextualMenu(QMenu* menu, int x, int y)
{
    for (int i = 0; i < 8; ++i)
        menu->addAction(QString::fromLatin1(qm::sked::kRowMenuItems[i]))->setData(i + 1);
    if (x < 0 || y < 0) {
        contextualRow = 0;
        return false;
    }
    contextualRow = ListboxSWBC->indexAt(QPoint(x, y)).row();
    return true;
}

void EIBIWIndow::ListboxSWBC_ContextualMenuAction(int number)
{
    if (contextualRow < 0 || contextualRow >= listModel->rowCount())
        return;
    const int r = int(contextualRow);
    ::App* app = qm::App();
    auto cell = [&](int c) { return listModel->cell(r, c); };
    if (number == 1) {
        if (QmWindow* w = app->newWindow(QStringLiteral("LogDetailsWindow")))
            QMetaObject::invokeMethod(w, "InitFromData", Qt::DirectConnection, Q_ARG(QDateTime, qm::Clock::nowLocal()),
                                      Q_ARG(QString, cell(1)), Q_ARG(QString, cell(0)), Q_ARG(QString, cell(4)));
        return;
    }
    if (number == 2) {
        if (QmWindow* w = app->sharedWindow(QStringLiteral("RemindersWindow")))
            QMetaObject::invokeMethod(w, "addReminder", Qt::DirectConnection, Q_ARG(QString, cell(0)),
                                      Q_ARG(QString, cell(1)), Q_ARG(QString, cell(2)), Q_ARG(QString, cell(3)),
                                      Q_ARG(QString, cell(4)), Q_ARG(QString, cell(5)), Q_ARG(QString, cell(6)),
                                      Q_ARG(QString, cell(7)));
        return;
    }
    static const std::pair<const char*, int> kLookups[] = {
        {"showForStation", 0}, {"showForFrequency", 1}, {"showForCountry", 4},
        {"showForLanguage", 6}, {"showForTarget", 5},   {"showForStationOnNow", 0},
    };
    if (number < 3 || number > 8)
        return;
    const auto& [method, column] = kLookups[number - 3];
    if (QmWindow* w = app->newWindow(QStringLiteral("OtherBroadcastsWindow")))
        QMetaObject::invokeMethod(w, method, Qt::DirectConnection, Q_ARG(QString, cell(column)));
}

// ---------------------------------------------------------------- receiver link

void EIBIWIndow::SdrDxDataAvailable(const QString& message)
{
    // Messages that come while the schedule is read wait for it, in order.
    whenLoaded(this, [this, message] { link.SdrDxDataAvailable(message); });
}

void EIBIWIndow::SetSdrDxMsg(const QString& message)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SendStringToSdrDx(message + QChar(0));
}

void EIBIWIndow::drawPaths(const QList<double>& lats, const QList<double>& lons)
{
    for (QmWindow* w : openWindowsOf(QStringLiteral("GraylineWindow")))
        QMetaObject::invokeMethod(w, "DrawGreatCircleToStations", Qt::DirectConnection, Q_ARG(QList<double>, lats),
                                  Q_ARG(QList<double>, lons));
}

void EIBIWIndow::restartMarkerTimer()
{
    TimerSendSpectrumMarkers->setSingleShot(true);
    TimerSendSpectrumMarkers->start(1000);
}

void EIBIWIndow::tuneKHz(double kHz)
{
    if (::App* app = qm::App(); app && app->rigControl)
        app->rigControl->SetFreqKHz(kHz);
}

// ---------------------------------------------------------------- update

bool EIBIWIndow::locateWorkingCopy(QString* path)
{
    *path = workingCopyPath();
    const QString folder = QFileInfo(*path).absolutePath();
    QString why;
    if (path->isEmpty()) {
        qm::platform().messageBox(kLocationError, this);
        return false;
    }
    if (!qm::Paths::ensureFolder(folder, &why)) {
        qm::platform().messageBox(kLocationError + QStringLiteral(": the folder \"%1\" could not be made (%2).")
                                                       .arg(folder, why),
                                  this);
        return false;
    }
    return true;
}

void EIBIWIndow::PushButtonDownloadSked_Action()
{
    QString path;
    if (!locateWorkingCopy(&path))
        return;
    // The version is asked first, so the download stores the version it got.
    PushButtonDownloadSked->setEnabled(false);
    userDownload_ = true;
    downloadedVersion.clear();
    DownloadVersionSocket->init(versionUrl());
}

void EIBIWIndow::versionReceived()
{
    std::optional<ScheduleVersion> v;
    if (DownloadVersionSocket->ok())
        v = parseVersionReply(DownloadVersionSocket->str());
    if (v) {
        downloadedVersion = v->text;
        downloadedVersionNum = v->number;
    } else {
        downloadedVersion.clear();
    }
    if (userDownload_) {
        startScheduleDownload(v);
        return;
    }
    if (isAutoCheckingVersion && v && v->number != qm::App()->prefsLastSWBCSkedVersion)
        startScheduleDownload(v);
}

void EIBIWIndow::startScheduleDownload(std::optional<ScheduleVersion> version)
{
    QString path;
    if (!locateWorkingCopy(&path)) {
        PushButtonDownloadSked->setEnabled(true);
        userDownload_ = false;
        return;
    }
    pendingVersion_ = version;
    PushButtonDownloadSked->setEnabled(false);
    DownloadSocket->start(scheduleUrl(), path, &scheduleFileCheck);
}

void EIBIWIndow::downloadFinished(bool ok)
{
    PushButtonDownloadSked->setEnabled(true);
    userDownload_ = false;
    ::App* app = qm::App();
    if (!ok) {
        qm::platform().messageBox(QStringLiteral("The schedule could not be downloaded; the schedule in use stays. ") +
                                      DownloadSocket->errorText(),
                                  this);
        return;
    }
    app->ShowTimedNotice(QStringLiteral("Schedule downloaded"),
                         downloadedNoticeText(pendingVersion_ ? pendingVersion_->text : QString()), 5);
    isAutoCheckingVersion = false;
    if (pendingVersion_)
        app->prefsLastSWBCSkedVersion = pendingVersion_->number;
    OpenDefaultSchedule();
}

void EIBIWIndow::PushButton1_Action()
{
    QString path;
    if (!locateWorkingCopy(&path))
        return;
    QString why;
    if (!QFileInfo::exists(path) && !qm::writeFileAtomically(path, shippedScheduleBytes(), nullptr, &why)) {
        qm::platform().messageBox(copyNotWrittenMessage(path, why) + QStringLiteral(" There is no file to show."),
                                  this);
        return;
    }
    qm::App()->mShowFile(path);
}

void registerScheduleWindows()
{
    if (::App* app = qm::App())
        app->registerWindowClass(QStringLiteral("EIBIWIndow"), [] { return new EIBIWIndow; });
    registerBroadcastWindows();
}
