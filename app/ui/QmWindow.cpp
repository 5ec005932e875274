#include "QmWindow.h"

#include "App.h"
#include "base/platform/Platform.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>

QmWindow::QmWindow(const QString& className, int kind, const QString& crashLine, QWidget* parent)
    : QMainWindow(parent), className_(className), kind_(kind), crashLine_(crashLine)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(className);
    if (::App* app = qm::App())
        setMenuBar(app->menuBar().buildFor(this));
}

void QmWindow::openWindow()
{
    // A box the opening asks for comes once the window is shown and listed.
    const qm::WindowOpening opening;
    ::App* app = qm::App();
    if (!crashLine_.isEmpty())
        app->CrashedUpdateFile(crashLine_);
    Event_Open();
    // A resizable window never shrinks below what shows its controls.
    ensurePolished();
    if (QLayout* l = layout())
        l->activate();
    if (minimumSize() != maximumSize())
        setMinimumSize(minimumSize().expandedTo(minimumSizeHint()));
    // Placed before it is first shown, so it is shown once, at its bounds.
    if (kind_ >= 0 && placesItselfOnOpen)
        app->SetWindowPosition(kind_, this);
    show();
}

void QmWindow::registerMenuHandler(const QString& itemName, MenuHandler handler)
{
    handlers_[itemName] = std::move(handler);
}

void QmWindow::closeEvent(QCloseEvent* e)
{
    ::App* app = qm::App();
    if (app)
        app->windowClosing(this);
    if (app && kind_ >= 0 && storesBoundsOnClose) {
        const qm::ScreenRect b = App::storedBounds(this);
        app->windowDisplayPositionX[kind_] = b.left;
        app->windowDisplayPositionY[kind_] = b.top;
        app->windowDisplayPositionWidth[kind_] = b.width;
        app->windowDisplayPositionHeight[kind_] = b.height;
    }
    try {
        Event_Close();
    } catch (...) {
        // The last window's quit still goes on.
        if (app)
            app->windowClosed(this);
        throw;
    }
    if (app)
        app->windowClosed(this);
    e->accept();
}

void QmWindow::setDialogKeys(std::function<void()> ok, std::function<void()> cancel)
{
    dialogOk_ = std::move(ok);
    dialogCancel_ = std::move(cancel);
}

void QmWindow::keyPressEvent(QKeyEvent* e)
{
    const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (isReturn && dialogOk_) {
        dialogOk_();
        return;
    }
    if (e->key() == Qt::Key_Escape && dialogCancel_) {
        dialogCancel_();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
