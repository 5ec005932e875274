/*
 * Searches a web service for the AM stations on one frequency and lists the answer. A frequency
 * typed, or handed over through DoFrequency, is checked by PushButtonSearch_Action and posted by
 * SearchFrequency; the answer comes back later through the socket's signals, and ParseContents
 * fills the list. Old rows stay until a usable page arrives, so the status label is what tells of
 * a failure. A double-click hands the row's call sign to the AM station window.
 */
#include "WindowAMBC.h"

#include "AmListItem.h"
#include "app/ui/App.h"
#include "base/net/HTTPSocket.h"
#include "base/platform/Platform.h"
#include "base/ui/ListColumns.h"
#include "stations/am/core/AmStations.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

WindowAMBC::WindowAMBC() : QmWindow(QStringLiteral("WindowAMBC"), 30, QStringLiteral("WindowAMBC open"))
{
    setWindowTitle(QStringLiteral("AM Broadcast Station Information"));
    setMinimumSize(64, 64);
    resize(1000, 432);
    auto* central = new QWidget(this);
    Label1 = new QLabel(QStringLiteral("Frequency:"), central);
    TextEditSearchFrequency = new QLineEdit(QStringLiteral("1280"), central);
    TextEditSearchFrequency->setObjectName(QStringLiteral("TextEditSearchFrequency"));
    TextEditSearchFrequency->setFixedWidth(80);
    PushButtonSearch = new QPushButton(QStringLiteral("Search"), central);
    PushButtonSearch->setAutoDefault(false);
    Listbox1 = new QTreeWidget(central);
    Listbox1->setObjectName(QStringLiteral("Listbox1"));
    Listbox1->setRootIsDecorated(false);
    Listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Listbox1->setColumnCount(10);
    Listbox1->setHeaderLabels({QStringLiteral("Freq"), QStringLiteral("Call"), QStringLiteral("City"),
                               QStringLiteral("State"), QStringLiteral("Day W"), QStringLiteral("Night W"),
                               QStringLiteral("Antenna"), QStringLiteral("Format"), QStringLiteral("Network/Slogan"),
                               QStringLiteral("Notes")});
    Listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sortOnHeadingClicks(Listbox1);
    LabelStatus = new QLabel(central);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));

    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(TextEditSearchFrequency);
    top->addWidget(PushButtonSearch);
    top->addStretch(1);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(20, 12, 20, 10);
    v->addLayout(top);
    v->addWidget(Listbox1, 1);
    v->addWidget(LabelStatus);
    setCentralWidget(central);

    mwSearchSocket = new HTTPSocket(this);
    connect(PushButtonSearch, &QPushButton::clicked, this, &WindowAMBC::PushButtonSearch_Action);
    connect(TextEditSearchFrequency, &QLineEdit::returnPressed, this, &WindowAMBC::PushButtonSearch_Action);
    connect(mwSearchSocket, &HTTPSocket::PageReceived, this, &WindowAMBC::mwSearchSocket_PageReceived);
    connect(mwSearchSocket, &HTTPSocket::Error, this, [this](qint64, const QString& message) {
        LabelStatus->setText(QStringLiteral("The AM station search failed: %1").arg(message));
    });
    connect(Listbox1, &QTreeWidget::itemDoubleClicked, this, &WindowAMBC::Listbox1_DoubleClick);
}

// Searches at once for whatever the field holds, 1280 unless something set it earlier, so the user
// need not press Search first.
void WindowAMBC::Event_Open()
{
    qm::setColumnWidths(Listbox1, QStringLiteral("0,60,140,50,70,70,70,*,*,*"));
    PushButtonSearch_Action();
}

void WindowAMBC::DoFrequency(qint64 kHz)
{
    // Only what the user types is refused with a box; another window's
    // frequency outside the band has no station to search for.
    if (kHz < qm::am::kLowestAmKhz || kHz > qm::am::kHighestAmKhz)
        return;
    TextEditSearchFrequency->setText(QString::number(kHz));
    // Clicking the button takes the user's own path, so lastFrequency_ is updated as well; calling
    // SearchFrequency here would leave it behind.
    PushButtonSearch->click();
}

void WindowAMBC::PushButtonSearch_Action()
{
    const std::optional<int64_t> kHz = qm::am::fieldFrequency(TextEditSearchFrequency->text());
    if (!kHz) {
        // Nothing is posted and the field goes back to the frequency last searched.
        TextEditSearchFrequency->setText(QString::number(lastFrequency_));
        qm::platform().messageBox(
            QStringLiteral("The Frequency field holds no number of kHz; it stays at %1.").arg(lastFrequency_), this);
        return;
    }
    if (*kHz < qm::am::kLowestAmKhz || *kHz > qm::am::kHighestAmKhz) {
        // No AM broadcast station lies there: the search could only come back empty.
        const QString typed = TextEditSearchFrequency->text();
        // typed was copied before this reset, so the box can still quote the refused entry.
        TextEditSearchFrequency->setText(QString::number(lastFrequency_));
        // This form of arg fills the markers in one pass, so a percent sign in the typed text is
        // not taken for a marker.
        qm::platform().messageBox(
            QStringLiteral("The Frequency field's \"%1\" is outside the AM broadcast band, %2 to %3 kHz; it stays at %4.")
                .arg(typed, QString::number(qm::am::kLowestAmKhz), QString::number(qm::am::kHighestAmKhz),
                     QString::number(lastFrequency_)),
            this);
        return;
    }
    // Stored before the request goes out: this is the last frequency accepted, even if the service
    // then fails or none is set.
    lastFrequency_ = *kHz;
    SearchFrequency(*kHz);
}

void WindowAMBC::SearchFrequency(qint64 kHz)
{
    const QString base = qm::am::kAmSearchForm.base();
    // Without a base address nothing is posted, and rows from an earlier search stay listed above
    // the message.
    if (base.isEmpty()) {
        mwSearchSocket->Close();
        LabelStatus->setText(QStringLiteral("No AM station search service is set: add an \"am-search-form\" line "
                                            "to services.conf to search."));
        return;
    }
    // A message from an earlier failure must not stand beside the new answer.
    LabelStatus->clear();
    mwSearchSocket->Post(base + QLatin1String(qm::am::kAmSearchPath), qm::am::searchBody(kHz));
}

void WindowAMBC::mwSearchSocket_PageReceived(QString, int httpStatus, QByteArray, QByteArray content)
{
    if (httpStatus >= 400) {
        LabelStatus->setText(QStringLiteral("The AM station search failed: the server answered %1.").arg(httpStatus));
        return;
    }
    ParseContents(QString::fromUtf8(content));
}

void WindowAMBC::ParseContents(const QString& page)
{
    Listbox1->clear();
    QList<QTreeWidgetItem*> items;
    // The qualified name picks the parser in qm::am; the bare name would find this member. A page
    // without stations leaves the list empty, since it was cleared first.
    for (const qm::am::WebRow& r : qm::am::ParseContents(page)) {
        // Day W and Night W sort as numbers, so 250 comes before 1000; as text 1000 would come
        // first.
        auto* item = new AmListItem({4, 5});
        for (int c = 0; c < 10; ++c)
            item->setText(c, r[static_cast<size_t>(c)]);
        items << item;
    }
    Listbox1->addTopLevelItems(items);
}

void WindowAMBC::Listbox1_DoubleClick()
{
    const QList<QTreeWidgetItem*> selected = Listbox1->selectedItems();
    if (selected.isEmpty())
        return;
    const QString call = selected.first()->text(1);
    QmWindow* am = qm::App()->showWindow(QStringLiteral("AMStationsWindow"));
    if (!am)
        return;
    // The field is filled before the click so that the search finds the new call sign there. Both
    // widgets are looked up by object name: renaming them in the other window would still compile
    // but silently end this link.
    if (auto* field = am->findChild<QLineEdit*>(QStringLiteral("TextFieldSearch")))
        field->setText(call);
    if (auto* button = am->findChild<QAbstractButton*>(QStringLiteral("PushButtonSearchCall")))
        button->click();
}
