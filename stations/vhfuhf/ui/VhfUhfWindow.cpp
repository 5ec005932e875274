#include "VhfUhfWindow.h"

#include "app/ui/App.h"
#include "base/core/ListWidths.h"
#include "base/core/LocaleNumber.h"
#include "base/core/TextUtil.h"
#include "base/platform/Platform.h"
#include "radio/core/RigControlClass.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

namespace qm::vhfuhf {

VhfUhfWindow::VhfUhfWindow()
    : QmWindow(QStringLiteral("VhfUhfWindow"), 32, QStringLiteral("VhfUhfWindow open"))
{
    setWindowTitle(QStringLiteral("VHF / UHF FCC Database"));
    auto* c = new QWidget(this);
    setCentralWidget(c);
    resize(948, 360 + (menuWidget() ? menuWidget()->sizeHint().height() : 0));
    setMinimumSize(64, 64);

    auto label = [c](const QString& t, int x, int y, int w, int h) {
        auto* l = new QLabel(t, c);
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto field = [c](const QString& t, int x, int y, int w, int h) {
        auto* f = new QLineEdit(t, c);
        f->setGeometry(x, y, w, h);
        return f;
    };
    Label1 = label(QStringLiteral("Freq:"), 20, 12, 38, 20);
    TextFieldFreq1 = field(QStringLiteral("157"), 82, 11, 80, 22);
    TextFieldFreq2 = field(QStringLiteral("159"), 174, 11, 80, 22);
    Label2 = label(QStringLiteral("Call:"), 277, 12, 38, 20);
    TextFieldCallsign = field({}, 318, 11, 80, 22);
    Label3 = label(QStringLiteral("City:"), 416, 12, 35, 20);
    TextFieldCity = field({}, 455, 12, 80, 22);
    Label4 = label(QStringLiteral("County:"), 553, 12, 50, 20);
    TextFieldCounty = field({}, 609, 11, 80, 22);
    Label5 = label(QStringLiteral("State:"), 711, 13, 38, 20);
    TextFieldState = field({}, 750, 12, 80, 22);
    PushButtonSearch = new QPushButton(QStringLiteral("Search"), c);
    PushButtonSearch->setGeometry(848, 10, 80, 26);
    PushButtonSearch->setAutoDefault(false);

    results = new LicenceResultsModel(this);
    sorted = new LicenceSortProxy(this);
    sorted->setSourceModel(results);
    ListboxResults = new QTableView(c);
    ListboxResults->setModel(sorted);
    ListboxResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListboxResults->setSelectionMode(QAbstractItemView::SingleSelection);
    ListboxResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListboxResults->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListboxResults->verticalHeader()->hide();
    ListboxResults->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ListboxResults->setWordWrap(false);
    QHeaderView* h = ListboxResults->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(false);
    h->setStretchLastSection(false);
    h->setSectionResizeMode(QHeaderView::Interactive);
    // A heading click sorts by that column, again in the other direction.
    connect(h, &QHeaderView::sectionClicked, this, [this, h](int column) {
        Qt::SortOrder order = Qt::AscendingOrder;
        if (h->isSortIndicatorShown() && h->sortIndicatorSection() == column && h->sortIndicatorOrder() == Qt::AscendingOrder)
            order = Qt::DescendingOrder;
        h->setSortIndicatorShown(true);
        h->setSortIndicator(column, order);
        sorted->sort(column, order);
    });
    ListboxResults->setContextMenuPolicy(Qt::CustomContextMenu);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    auto menuAt = [this](QWidget* from, const QPoint& p) {
        QMenu menu;
        ListboxResults_ConstructContextualMenu(&menu);
        if (QAction* a = menu.exec(from->mapToGlobal(p)))
            ListboxResults_ContextualMenuAction(a->data().toInt());
    };
    connect(ListboxResults, &QWidget::customContextMenuRequested, this,
            [this, menuAt](const QPoint& p) { menuAt(ListboxResults->viewport(), p); });
    connect(h, &QWidget::customContextMenuRequested, this,
            [h, menuAt](const QPoint& p) { menuAt(h, p); });
    ListboxResults->viewport()->installEventFilter(this);
    connect(ListboxResults, &QTableView::clicked, this,
            [this](const QModelIndex& i) { ListboxResults_CellClick(i.row()); });

    Label6 = label(QStringLiteral("Results Order:"), 20, 320, 100, 20);
    PopupMenuSortBy = new QComboBox(c);
    PopupMenuSortBy->addItems(kSortByRows);
    PopupMenuSortBy->setCurrentIndex(0);
    PushButton1 = new QPushButton(QStringLiteral("Update Database"), c);

    connect(PushButtonSearch, &QPushButton::clicked, this, &VhfUhfWindow::PushButtonSearch_Action);
    for (QLineEdit* f : {TextFieldFreq1, TextFieldFreq2, TextFieldCallsign, TextFieldCity, TextFieldCounty, TextFieldState})
        connect(f, &QLineEdit::returnPressed, this, &VhfUhfWindow::PushButtonSearch_Action);
    connect(PopupMenuSortBy, &QComboBox::currentIndexChanged, this, &VhfUhfWindow::PopupMenuSortBy_Change);
    connect(PushButton1, &QPushButton::clicked, this, &VhfUhfWindow::PushButton1_Action);

    setTabOrder(ListboxResults, TextFieldCity);
    setTabOrder(TextFieldCity, TextFieldCallsign);
    setTabOrder(TextFieldCallsign, TextFieldFreq1);
    setTabOrder(TextFieldFreq1, TextFieldFreq2);
    setTabOrder(TextFieldFreq2, PushButtonSearch);
    setTabOrder(PushButtonSearch, TextFieldCounty);
    setTabOrder(TextFieldCounty, TextFieldState);
    setTabOrder(TextFieldState, PopupMenuSortBy);
    setTabOrder(PopupMenuSortBy, PushButton1);
    placeControls();
}

void VhfUhfWindow::Event_Open()
{
    ::App* app = qm::App();
    for (int i = 0; i <= 11; ++i)
        app->prefsVhfUhfDisplayColumn[size_t(i)] = true;
    OpenDatabase();
    SetDisplayColumns();
}

void VhfUhfWindow::placeControls()
{
    QWidget* c = centralWidget();
    const int w = c->width(), hgt = c->height();
    ListboxResults->setGeometry(20, 37, std::max(0, w - 40), std::max(0, hgt - 37 - 53));
    Label6->move(20, hgt - 40);
    PopupMenuSortBy->setGeometry(132, hgt - 43, 130, 26);
    PushButton1->setGeometry(w - 142, hgt - 43, 122, 26);
    applyColumnWidths();
}

bool VhfUhfWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ListboxResults->viewport() && e->type() == QEvent::Resize)
        applyColumnWidths();
    return QmWindow::eventFilter(watched, e);
}

void VhfUhfWindow::resizeEvent(QResizeEvent* e)
{
    QmWindow::resizeEvent(e);
    placeControls();
}

void VhfUhfWindow::OpenDatabase()
{
    const QString path = databasePath();
    if (!QFileInfo::exists(path)) {
        platform().messageBox(QStringLiteral("Database file not found ") + kDatabaseName +
                                  QStringLiteral(". Please press the Update Database button to create it."),
                              this);
        return;
    }
    // The old connection goes first, whatever comes of the new one.
    db.close();
    if (!db.openReadOnly(path)) {
        platform().messageBox(QStringLiteral("Error opening database file ") + kDatabaseName +
                                  QStringLiteral(" Error: %1  %2").arg(db.errorCode()).arg(db.errorMessage()),
                              this);
        db.close();
        return;
    }
    updateDate = QFileInfo(path).lastModified();
    QString suffix;
    if (updateDate.isValid()) {
        const QLocale l;
        suffix = QStringLiteral(" Updated: ") + l.toString(updateDate.date(), QLocale::ShortFormat) +
                 QLatin1Char(' ') + l.toString(updateDate.time(), QLocale::LongFormat);
    }
    setWindowTitle(QStringLiteral("VHF / UHF FCC Database   ") + suffix);
}

void VhfUhfWindow::CloseDatabase() { db.close(); }

void VhfUhfWindow::SetDisplayColumns()
{
    columnWidthText = displayColumnWidths(qm::App()->prefsVhfUhfDisplayColumn);
    applyColumnWidths();
}

void VhfUhfWindow::applyColumnWidths()
{
    if (columnWidthText.isEmpty())
        return;
    QHeaderView* h = ListboxResults->horizontalHeader();
    // Hidden are the columns written as 0; a share column of a list not yet
    // laid out keeps a small width until the viewport has its size.
    const QStringList entries = columnWidthText.split(QLatin1Char(','));
    const QVector<int> w = columnWidths(columnWidthText, ListboxResults->viewport()->width(), kResultColumns);
    for (int c = 0; c < kResultColumns; ++c) {
        const bool hidden = c >= entries.size() || entries[c].trimmed() == QLatin1String("0");
        ListboxResults->setColumnHidden(c, hidden);
        if (!hidden)
            h->resizeSection(c, std::max(w[c], 20));
    }
}

bool VhfUhfWindow::ListboxResults_ConstructContextualMenu(QMenu* menu)
{
    const auto& shown = qm::App()->prefsVhfUhfDisplayColumn;
    for (int i = 0; i < kResultColumns; ++i) {
        QAction* a = menu->addAction(kColumnMenuItems[i]);
        a->setData(i);
        a->setCheckable(true);
        a->setChecked(shown[size_t(i)]);
    }
    return true;
}

void VhfUhfWindow::ListboxResults_ContextualMenuAction(int column)
{
    if (column < 0 || column >= kResultColumns)
        return;
    auto& shown = qm::App()->prefsVhfUhfDisplayColumn;
    shown[size_t(column)] = !shown[size_t(column)];
    SetDisplayColumns();
}

void VhfUhfWindow::ListboxResults_CellClick(int row)
{
    if (row < 0 || row >= sorted->rowCount())
        return;
    const double mhz = leadingNumber(sorted->index(row, 1).data().toString());
    if (auto rig = qm::App()->rigControl)
        rig->SetFreqKHz(mhz * 1000);
}

void VhfUhfWindow::PushButtonSearch_Action()
{
    if (!db.isOpen())
        return;
    SearchFields f;
    // The MHz fields take the user's decimal separator or "."; a text that
    // holds no number is refused, naming the field.
    const std::pair<QLineEdit*, QString*> freqs[] = {{TextFieldFreq1, &f.freq1}, {TextFieldFreq2, &f.freq2}};
    const QString names[] = {QStringLiteral("first"), QStringLiteral("second")};
    for (int i = 0; i < 2; ++i) {
        const QString t = freqs[i].first->text();
        if (t.isEmpty())
            continue;
        const std::optional<double> v = typedNumber(t);
        if (!v) {
            platform().messageBox(
                QStringLiteral("The %1 \"Freq:\" field holds no number of MHz.").arg(names[i]), this);
            return;
        }
        *freqs[i].second = numText(*v);
    }
    f.callsign = TextFieldCallsign->text();
    f.city = TextFieldCity->text();
    f.county = TextFieldCounty->text();
    f.state = TextFieldState->text();
    f.order = SortBy(std::clamp(PopupMenuSortBy->currentIndex(), 0, int(kSortByRows.size()) - 1));
    ::App* app = qm::App();
    auto rows = runSearch(db.handle(), f, app->myLat, app->myLong);
    if (!rows)
        return;
    QHeaderView* h = ListboxResults->horizontalHeader();
    sorted->sort(-1);
    h->setSortIndicatorShown(false);
    results->setRows(std::move(*rows));
    if (f.order == SortBy::Miles) {
        h->setSortIndicatorShown(true);
        h->setSortIndicator(11, Qt::AscendingOrder);
        sorted->sort(11, Qt::AscendingOrder);
    }
}

void VhfUhfWindow::PopupMenuSortBy_Change() { PushButtonSearch->click(); }

void VhfUhfWindow::PushButton1_Action() { qm::App()->showWindow(QStringLiteral("FCCVhfUhfUpdateWindow")); }

} // namespace qm::vhfuhf
