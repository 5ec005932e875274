#include "AlertsWindow.h"

#include "base/core/Clock.h"
#include "base/net/DownloadUrlSocketClass.h"
#include "app/ui/App.h"
#include "conditions/reports/ui/ReportFetch.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace qm::reports;

QString qm::reports::alertsAddress() { return qm::conditions::kSpaceWeatherData.base() + QStringLiteral("/products/alerts.json"); }

AlertsWindow::AlertsWindow() : QmWindow(QStringLiteral("AlertsWindow"), 39, QString())
{
    // The "Alerts" button of the current-conditions window places it.
    placesItselfOnOpen = false;
    setWindowTitle(QStringLiteral("Space Weather Alerts"));
    setMinimumSize(64, 64);
    resize(864, 584);
    auto* c = new QWidget(this);
    setCentralWidget(c);

    Listbox2 = new QTreeWidget(c);
    Listbox2->setColumnCount(4);
    Listbox2->setHeaderLabels({QStringLiteral("Product"), QStringLiteral("Code"), QStringLiteral("Issue Time"),
                               QStringLiteral("Headline")});
    Listbox2->setRootIsDecorated(false);
    Listbox2->setUniformRowHeights(true);
    Listbox2->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Listbox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* h = Listbox2->header();
    h->setStretchLastSection(true);
    h->setSectionResizeMode(QHeaderView::Fixed);
    Listbox2->setColumnWidth(0, 60);
    Listbox2->setColumnWidth(1, 80);
    Listbox2->setColumnWidth(2, 160);

    TextArea1 = new QPlainTextEdit(c);
    TextArea1->setReadOnly(true);
    TextArea1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextArea1->setFixedHeight(320);

    StatusText = new QLabel(c);

    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(0, 0, 0, 4);
    v->addWidget(Listbox2, 1);
    v->addWidget(TextArea1);
    v->addWidget(StatusText);

    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, &AlertsWindow::Timer1_Action);
    Timer1->start();

    AlertsDownloadUrlSocketClass = new DownloadUrlSocketClass(this);
    connect(AlertsDownloadUrlSocketClass, &DownloadUrlSocketClass::DataReady, this,
            &AlertsWindow::AlertsDownloadUrlSocketClass_DataReady);
    connect(Listbox2, &QTreeWidget::itemSelectionChanged, this, &AlertsWindow::Listbox2_Change);
}

void AlertsWindow::Event_Open() { DoUpdate(); }

void AlertsWindow::Timer1_Action() { DoUpdate(); }

void AlertsWindow::DoUpdate()
{
    if (!qm::App()->internetAlive)
        return;
    if (!lastRead_.isValid())
        StatusText->setText(QStringLiteral("Getting the alerts..."));
    AlertsDownloadUrlSocketClass->get(alertsAddress());
}

void AlertsWindow::AlertsDownloadUrlSocketClass_DataReady(DownloadUrlSocketClass* sender)
{
    const FetchResult r = fetchResultOf(*sender->theThread);
    QString problem = transferProblem(r);
    if (problem.isEmpty() && !ParseAlertsData(r.body))
        problem = r.body.isEmpty() ? QStringLiteral("the server sent an empty reply")
                                   : QStringLiteral("the reply is not a list of alerts");
    if (problem.isEmpty()) {
        lastRead_ = qm::Clock::nowUtc();
        StatusText->setText(QStringLiteral("Alerts as of %1 UTC").arg(lastRead_.toString(QStringLiteral("HH:mm"))));
    } else if (lastRead_.isValid()) {
        StatusText->setText(QStringLiteral("Could not update the alerts (%1). The list shows the alerts as of %2 UTC.")
                                .arg(problem, lastRead_.toString(QStringLiteral("HH:mm"))));
    } else {
        StatusText->setText(QStringLiteral("Could not get the alerts (%1).").arg(problem));
    }
}

bool AlertsWindow::ParseAlertsData(const QByteArray& text)
{
    const auto rows = qm::reports::ParseAlertsData(text);
    if (!rows)
        return false;
    Listbox2->clear();
    for (const AlertRow& row : *rows)
        appendRow(row);
    return true;
}

void AlertsWindow::appendRow(const AlertRow& row)
{
    auto* item = new QTreeWidgetItem({row.productId, row.code, row.issueTime, row.headline});
    item->setData(0, Qt::UserRole, row.lines);
    Listbox2->addTopLevelItem(item);
}

void AlertsWindow::Listbox2_Change()
{
    const QList<QTreeWidgetItem*> selected = Listbox2->selectedItems();
    if (selected.isEmpty())
        return;
    TextArea1->setPlainText(messageText(selected.first()->data(0, Qt::UserRole).toStringList()));
}
