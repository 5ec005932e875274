/*
 * Lets the user pick a cluster server, change its address and port, keep it, or open a terminal on
 * it. Opening fills rows_ and the popup in the same order, so a popup index is also an index into
 * rows_. Choosing a row copies its address and port into the fields, and from there Add and OK
 * read them. Add is enabled by a change in either field and disabled again whenever a row has
 * filled them. OK checks the port first, then stores the choice and starts the terminal.
 */
#include "cluster/ui/DXClusterSelectWindow.h"

#include "app/ui/App.h"
#include "base/platform/Platform.h"
#include "cluster/ui/DxClusterWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

DXClusterSelectWindow::DXClusterSelectWindow()
    : QmWindow(QStringLiteral("DXClusterSelectWindow"), -1, QStringLiteral("DXClusterSelectWindow open"))
{
    setWindowTitle(QStringLiteral("Select DX Cluster"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint);
    auto* content = new QWidget(this);
    setCentralWidget(content);

    auto field = [content](const char* name) {
        auto* f = new QLineEdit(content);
        f->setObjectName(QLatin1String(name));
        f->setMinimumWidth(260);
        return f;
    };
    StaticText1 = new QLabel(QStringLiteral("Server:"), content);
    ClusterPopupMenu = new QComboBox(content);
    ClusterPopupMenu->setObjectName(QStringLiteral("ClusterPopupMenu"));
    StaticText3 = new QLabel(QStringLiteral("Address:"), content);
    ClusterAddressEditField = field("ClusterAddressEditField");
    StaticText4 = new QLabel(QStringLiteral("Port:"), content);
    ClusterPortEditField = field("ClusterPortEditField");
    StaticText5 = new QLabel(QStringLiteral("Callsign:"), content);
    CallsignEditField = field("CallsignEditField");
    Label1 = new QLabel(QStringLiteral("Initial Cmd:"), content);
    TextFieldInitialCommand = field("TextFieldInitialCommand");

    PushButtonAdd = new QPushButton(QStringLiteral("Add"), content);
    // The fields are still empty here; the text change slots connected below turn Add on later.
    PushButtonAdd->setEnabled(false);
    OKButon = new QPushButton(QStringLiteral("OK"), content);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    for (QPushButton* b : {PushButtonAdd, OKButon, CancelButton})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {{StaticText1, ClusterPopupMenu},
                                                 {StaticText3, ClusterAddressEditField},
                                                 {StaticText4, ClusterPortEditField},
                                                 {StaticText5, CallsignEditField},
                                                 {Label1, TextFieldInitialCommand}};
    int r = 0;
    for (const auto& [label, control] : rows) {
        grid->addWidget(label, r, 0, Qt::AlignRight);
        grid->addWidget(control, r++, 1);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PushButtonAdd);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton);
    buttons->addWidget(OKButon);
    auto* layout = new QVBoxLayout(content);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The slots run on changes made by code as well as by the user, so code that fills the popup
    // or the fields has to allow for them.
    connect(ClusterPopupMenu, &QComboBox::currentIndexChanged, this, &DXClusterSelectWindow::ClusterPopupMenu_Change);
    connect(ClusterAddressEditField, &QLineEdit::textChanged, this,
            &DXClusterSelectWindow::ClusterAddressEditField_TextChange);
    connect(ClusterPortEditField, &QLineEdit::textChanged, this,
            &DXClusterSelectWindow::ClusterPortEditField_TextChange);
    connect(PushButtonAdd, &QPushButton::clicked, this, &DXClusterSelectWindow::PushButtonAdd_Action);
    connect(OKButon, &QPushButton::clicked, this, &DXClusterSelectWindow::OKButon_Action);
    connect(CancelButton, &QPushButton::clicked, this, &DXClusterSelectWindow::CancelButton_Action);
    // Escape cancels; Return does not press OK.
    setDialogKeys({}, [this] { CancelButton_Action(); });
}

void DXClusterSelectWindow::Event_Open()
{
    ::App* app = qm::App();
    // Reads the preferences at each opening, so the fields show the values stored by the last OK.
    TextFieldInitialCommand->setText(app->prefsClusterInitialCommand);
    rows_.fill(qm::cluster::clusterListText(), *app);
    {
        // The first item added to an empty popup selects itself, and without the blocker that
        // would fill the fields from row 0. It ends with this block, so that selecting the last
        // server below does reach the slot.
        const QSignalBlocker quiet(ClusterPopupMenu);
        ClusterPopupMenu->clear();
        for (int i = 0; i < rows_.numClusters(); ++i)
            ClusterPopupMenu->addItem(rows_.row(i).text);
        // Undoes the selection addItem made. It also makes a later change to row 0 a real change:
        // from 0 to 0 the popup would signal nothing.
        ClusterPopupMenu->setCurrentIndex(-1);
    }
    CallsignEditField->setText(app->callsign);
    // Of several rows with the same text the last one counts. An empty last server matches an
    // empty row if the list has one; with no match nothing is selected.
    const int last = rows_.lastRowWithText(app->prefsLastClusterServer);
    if (last >= 0)
        ClusterPopupMenu->setCurrentIndex(last);
    PushButtonAdd->setEnabled(false);
    // A fixed dialog, as large as its controls need.
    adjustSize();
    setFixedSize(size());
}

void DXClusterSelectWindow::ClusterPopupMenu_Change()
{
    const int i = ClusterPopupMenu->currentIndex();
    // The index is -1 when no row is selected. The fields then keep what they show.
    if (i < 0 || i >= rows_.numClusters())
        return;
    ClusterAddressEditField->setText(rows_.row(i).address);
    ClusterPortEditField->setText(rows_.row(i).port);
    PushButtonAdd->setEnabled(false);   // last: filling the fields enabled it
}

void DXClusterSelectWindow::ClusterAddressEditField_TextChange() { PushButtonAdd->setEnabled(true); }

void DXClusterSelectWindow::ClusterPortEditField_TextChange() { PushButtonAdd->setEnabled(true); }

void DXClusterSelectWindow::PushButtonAdd_Action()
{
    AddServer(ClusterAddressEditField->text(), ClusterPortEditField->text());
}

// Keeps the server in three places: rows_ and the popup for this opening, and the user's servers
// for later ones. rows_ comes first, because selecting the new popup item makes
// ClusterPopupMenu_Change read that row.
void DXClusterSelectWindow::AddServer(const QString& address, const QString& port)
{
    const int row = rows_.append(address, port);
    ClusterPopupMenu->addItem(address);
    ClusterPopupMenu->setCurrentIndex(row);
    ClusterPopupMenu_Change();   // also when the row was already selected
    qm::cluster::addUserServer(*qm::App(), address, port);
}

void DXClusterSelectWindow::OKButon_Action()
{
    QString refusal;
    // Nothing is stored or opened before the port is accepted, so after a refusal the dialog stays
    // open with the preferences untouched.
    const std::optional<int> port = qm::cluster::typedPort(ClusterPortEditField->text(), &refusal);
    if (!port) {
        qm::platform().messageBox(refusal, this);
        return;
    }
    ::App* app = qm::App();
    auto* terminal = qobject_cast<DxClusterWindow*>(app->newWindow(QStringLiteral("DxClusterWindow")));
    const int i = ClusterPopupMenu->currentIndex();
    // Taken from the popup, not from the address field: a chosen row keeps its name even when the
    // address was typed over. With no row it is empty, which also clears the remembered server.
    const QString rowText = i >= 0 ? ClusterPopupMenu->itemText(i) : QString();
    app->prefsLastClusterServer = rowText;
    // Stored before the terminal starts: it reads the command from there.
    app->prefsClusterInitialCommand = TextFieldInitialCommand->text();
    // Without a chosen row the terminal is named by the address typed.
    const QString address = ClusterAddressEditField->text();
    if (terminal)
        terminal->init(address, *port, CallsignEditField->text(), i >= 0 ? rowText : address);
    close();
}

void DXClusterSelectWindow::CancelButton_Action() { close(); }
