/*
 * Shows what a cluster node sends and sends it the lines the user types. The session reports text,
 * erases and the end of the connection by signals, and the window turns them into changes of the
 * output area. In the other direction an event filter catches the keys of both the output area and
 * the input line, so the line is edited only at its end and goes to the session on Return or by
 * the button. init has to be called once the window exists, as it starts the session. After the
 * session has ended, typing has no effect.
 */
#include "cluster/ui/DxClusterWindow.h"

#include "app/ui/App.h"

#include <QFocusEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The session is given this function rather than a text, so it gets the command that the
// preferences hold at the moment it asks.
QString initialCommand()
{
    ::App* app = qm::App();
    return app ? app->prefsClusterInitialCommand : QString();
}

// The character a key types; Return and backspace as their control codes.
QString keyCharacter(const QKeyEvent* e)
{
    // Return and the keypad's Enter give the same code whatever text the event carries, so the
    // handlers need to know only one.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    default:
        return e->text();
    }
}
} // namespace

DxClusterWindow::DxClusterWindow()
    : QmWindow(QStringLiteral("DxClusterWindow"), -1, QStringLiteral("DxClusterWindow open")),
      session_(&initialCommand)
{
    setWindowTitle(QStringLiteral("Quillmere DX Cluster"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    auto* content = new QWidget(this);
    setCentralWidget(content);

    TextAreaCluster = new QPlainTextEdit(content);
    TextAreaCluster->setObjectName(QStringLiteral("TextAreaCluster"));
    TextAreaCluster->setReadOnly(true);
    TextAreaCluster->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextAreaCluster->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TextAreaCluster->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPointSize(12);
    TextAreaCluster->setFont(courier);
    // The filter sees key presses before the widget does, which lets the window decide what they
    // do.
    TextAreaCluster->installEventFilter(this);

    EditFieldInput = new QLineEdit(content);
    EditFieldInput->setObjectName(QStringLiteral("EditFieldInput"));
    EditFieldInput->installEventFilter(this);

    PushButton1 = new QPushButton(QStringLiteral("Enter"), content);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton1->setFocusPolicy(Qt::TabFocus);   // a click leaves the focus in the input line
    connect(PushButton1, &QPushButton::clicked, this, &DxClusterWindow::PushButton1_Action);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(EditFieldInput, 1);
    bottom->addWidget(PushButton1);
    auto* layout = new QVBoxLayout(content);
    layout->addWidget(TextAreaCluster, 1);
    layout->addLayout(bottom);
    setMinimumSize(64, 64);
    resize(640, 420);

    // These direct connections change the area before the session goes on, so text and erases take
    // effect in the order the node sent them.
    connect(&session_, &qm::cluster::ClusterSession::textArrived, this,
            [this](const QString& text) { App::AppendTextToTextArea(text, TextAreaCluster); });
    connect(&session_, &qm::cluster::ClusterSession::eraseLast, this,
            [this] { App::EraseLastTextAreaCharacter(TextAreaCluster); });
    connect(&session_, &qm::cluster::ClusterSession::connectionEnded, this, &DxClusterWindow::connectionEnded);
    EditFieldInput->setFocus();
}

void DxClusterWindow::init(const QString& address, int port, const QString& callsign, const QString& displayName)
{
    setWindowTitle(displayName + QStringLiteral(" Cluster "));
    session_.init(address, port, callsign);
}

void DxClusterWindow::sendInputLine()
{
    // An empty line is sent too; the node then receives just a line end.
    session_.sendLine(EditFieldInput->text());
    EditFieldInput->clear();
}

// Returns true for each key, so the line edit itself never handles one. The text is rebuilt here
// from the old text and the key, whatever the cursor position or selection.
bool DxClusterWindow::EditFieldInput_KeyDown(const QString& key)
{
    // Once the session has ended the input line takes nothing more.
    if (session_.ended())
        return true;
    if (key == QLatin1String("\n") || key == QLatin1String("\r")) {
        sendInputLine();
        return true;
    }
    QString text = EditFieldInput->text();
    if (key == QLatin1String("\b")) {
        // On an empty text chop does nothing, so backspace needs no check.
        text.chop(1);
    } else {
        // Keys that type no character (arrows, a control chord) add nothing.
        for (const QChar c : key)
            if (c.category() != QChar::Other_Control)
                text += c;
    }
    // Setting the text again, even when it is unchanged, brings the cursor back to the end: after
    // Left in "sh dx" it stands at 5.
    EditFieldInput->setText(text);
    EditFieldInput->deselect();
    EditFieldInput->setCursorPosition(int(text.size()));
    return true;
}

void DxClusterWindow::PushButton1_Action()
{
    // Checked here as well, because the button does not pass through the key handler.
    if (!session_.ended())
        sendInputLine();
}

void DxClusterWindow::TextAreaCluster_GotFocus() { EditFieldInput->setFocus(Qt::OtherFocusReason); }

bool DxClusterWindow::TextAreaCluster_KeyDown(const QString& key)
{
    // Reports the key as handled, so after the end it reaches neither the input line nor the area.
    if (session_.ended())
        return true;
    const QString text = EditFieldInput->text() + key;
    EditFieldInput->setText(text);
    EditFieldInput->setCursorPosition(int(text.size()));
    return true;
}

// Returning true keeps an event from the widget. Key presses other than Tab end in one of the two
// handlers, while a focus event is passed on after the focus has been moved.
bool DxClusterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab still moves between the controls.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return QmWindow::eventFilter(watched, event);
        if (watched == EditFieldInput)
            return EditFieldInput_KeyDown(keyCharacter(key));
        if (watched == TextAreaCluster)
            return TextAreaCluster_KeyDown(keyCharacter(key));
    } else if (event->type() == QEvent::FocusIn && watched == TextAreaCluster && EditFieldInput->isEnabled()) {
        // Skipped once the input line is disabled, since a disabled widget cannot take the focus;
        // the area then keeps it.
        TextAreaCluster_GotFocus();
    }
    return QmWindow::eventFilter(watched, event);
}

void DxClusterWindow::connectionEnded(const QString& reason)
{
    // Said where the user looks, and typing stops: lines typed now would
    // go nowhere.
    QString before = TextAreaCluster->toPlainText();
    // Without this the text would seem to end in the marker and not in its line break, and a blank
    // line would appear before the notice.
    if (before.endsWith(QChar(0x0085)))   // the append routine's end marker
        before.chop(1);
    // "Goodbye" becomes "Goodbye\n*** reason\n", while an empty area or one that ends in a break
    // gets just "*** reason\n".
    const bool newLine = before.isEmpty() || before.endsWith(QLatin1Char('\n'));
    App::AppendTextToTextArea((newLine ? QString() : QStringLiteral("\n")) + QStringLiteral("*** ") + reason
                                  + QLatin1Char('\n'),
                              TextAreaCluster);
    // Done after the notice is written, so whoever sees the field disabled can already read the
    // reason.
    EditFieldInput->setEnabled(false);
    PushButton1->setEnabled(false);
}

// Ends the session as the window closes, without waiting for the window object to be destroyed.
void DxClusterWindow::Event_Close() { session_.close(); }
