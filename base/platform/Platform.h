#pragma once
// Seams between the program and the desktop: modal dialogs, file dialogs,
// opening URLs, revealing files, the Shift key, sounds and notifications.
// The product uses the desktop implementation; tests install a recording
// stand-in (tests/support/FakePlatform.h) so nothing blocks or leaves the
// process.
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QAction;
class QEvent;
class QMenu;
class QObject;
class QPoint;
class QWidget;

namespace qm {

// The icon of a modal message dialog.
enum class DialogIcon { None, Note, Caution, Stop, Question };

// A modal message dialog: an empty caption hides that button.
struct MessageDialog {
    DialogIcon icon = DialogIcon::None;
    QString title;
    QString message;
    QString explanation;
    QString defaultButton = QStringLiteral("OK");
    QString cancelButton;
    QString alternateButton;
};

// WindowClosed: the box's window was closed while the box was up (by a
// receiver command, a timer or Quit); its caller does nothing more.
enum class DialogResult { Default, Cancel, Alternate, WindowClosed };

class Platform {
public:
    virtual ~Platform() = default;

    // A box runs an event loop of its own, in which a receiver command, a
    // timer or Quit can close its window. A window closed then is not
    // destroyed before the outermost box has returned, so the code that
    // showed the box never runs in a destroyed window; it learns that its
    // window (parent's) went and stops. A box for a window already going is
    // not shown. Code of another window that runs the box learns about its
    // own window through a KeepWindowWhileRunning.
    DialogResult showModal(const MessageDialog& d, QWidget* parent = nullptr);
    // A simple message box with one OK button; false when parent's window
    // was closed while it was up. Asked for during a window's opening, it is
    // put off until the opening has returned (messageBoxLater), and true then
    // means "put off", not "seen".
    bool messageBox(const QString& text, QWidget* parent = nullptr);
    // File dialogs; an empty result means the user cancelled, or parent's
    // window was closed while the dialog was up. They run an event loop of
    // their own, as a box does, and hold a closed window the same way.
    // showModal, the file dialogs and execMenu are refused during a window's
    // opening (see WindowOpening).
    QString openFileName(const QString& caption, const QString& filter, QWidget* parent = nullptr);
    // suggestedName is a file name; the dialog starts in the Documents folder.
    QString saveFileName(const QString& caption, const QString& suggestedName, QWidget* parent = nullptr);

    // Hands a URL (web page, mailto:, file) to the desktop; false on failure.
    virtual bool openUrl(const QUrl& url) = 0;
    // Shows a file or folder in the file manager; false when the desktop
    // has nothing that could show it.
    virtual bool revealFile(const QString& path) = 0;
    // Live state of the Shift key.
    virtual bool shiftDown() = 0;
    // Plays a sound file from the resources; never fails loudly.
    virtual void playSound(const QString& resourceName) = 0;
    // A desktop notification.
    virtual void notify(const QString& title, const QString& text) = 0;
    // The same with a subtitle line above the text and a sound of the
    // freedesktop sound theme; by default the subtitle joins the text.
    virtual void notify(const QString& title, const QString& subtitle, const QString& text, const QString& soundName)
    {
        (void)soundName;
        notify(title, subtitle.isEmpty() ? text : subtitle + QLatin1Char('\n') + text);
    }

protected:
    // Show the box and wait for the answer. A box that its parent's
    // destruction could take with it lives on the heap under a guard.
    virtual DialogResult runModal(const MessageDialog& d, QWidget* parent) = 0;
    virtual void runMessageBox(const QString& text, QWidget* parent) = 0;
    virtual QString runOpenFileName(const QString& caption, const QString& filter, QWidget* parent) = 0;
    // path: where the dialog starts, the suggested file in the Documents
    // folder.
    virtual QString runSaveFileName(const QString& caption, const QString& path, QWidget* parent) = 0;
    // Every box and dialog on the screen is told to the seam: it closes with
    // its window, and it is no window of the program's own.
    static void showingBox(QWidget* box, QWidget* parent);
};

// Code of a window's that may run an event loop: a box of another window's,
// or another window's opening that may show one. While it is in scope the
// window is not destroyed, even when it is closed meanwhile, and
// windowGone() tells the code whether it went. Every box runs in one for its
// parent.
class KeepWindowWhileRunning {
public:
    explicit KeepWindowWhileRunning(QWidget* window);
    ~KeepWindowWhileRunning();
    KeepWindowWhileRunning(const KeepWindowWhileRunning&) = delete;
    KeepWindowWhileRunning& operator=(const KeepWindowWhileRunning&) = delete;
    bool windowGone() const;

private:
    bool hasWindow_;
    QPointer<QWidget> window_;
};

// A window's opening runs in one (QmWindow::openWindow), and so does the
// start-up until its first window is open. The window is not in the window
// list until its opening has returned, so an event loop run inside it would
// hold the receiver's messages or miss its "closewindow". Meanwhile, by the
// opening or by code it calls, a message box waits for messageBoxLater; a box
// with an answer, a file dialog or a context menu, which cannot wait, is
// refused: it gives its "nothing chosen" answer (WindowClosed, an empty name,
// no action), says so on the log, and stops a debug build.
class WindowOpening {
public:
    WindowOpening();
    ~WindowOpening();
    WindowOpening(const WindowOpening&) = delete;
    WindowOpening& operator=(const WindowOpening&) = delete;
};
// True while a WindowOpening is in scope.
bool insideWindowOpening();

// The application marks each event it delivers on the GUI thread: the
// window of the receiver runs code until the delivery returns, so a box
// shown under it holds that window too.
class EventDelivery {
public:
    explicit EventDelivery(QObject* receiver);
    ~EventDelivery();
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;

private:
    bool tracked_;
};

// Runs run on context's thread once control is back in the event loop and
// no window is kept (no KeepWindowWhileRunning in scope: no box, menu or file
// dialog up, and no other window's code running one): a quit queued while a
// box is up waits for its answer. Nothing runs when context goes first.
void whenNoWindowIsKept(QObject* context, std::function<void()> run);
// A box, file dialog or menu of the seam's on the screen.
bool isBoxMenuOrFileDialog(const QWidget* w);

Platform& platform();

// Hands a web address to the desktop; when nothing can open it, tells the
// user so, with the address to open by hand. what names the page ("the
// Quillmere web page"). False when it could not be opened.
bool openUrlOrSay(const QUrl& url, const QString& what, QWidget* parent = nullptr);
// Shows a file or folder in the file manager; when nothing can show it,
// tells the user so, with the path.
bool revealFileOrSay(const QString& path, QWidget* parent = nullptr);
// A message box on parent's window once control is back in the event loop
// and no other box is up: for code that runs inside a step that must finish
// first (a window's opening, a background read's hand-over), since a box runs
// an event loop of its own. Nothing is shown when parent's window is closed
// before then. parent may be null: a box with no window.
void messageBoxLater(const QString& text, QWidget* parent);
// The same for a notice the user must see once in the run whatever becomes
// of parent's window (a damaged file's): when that window is gone by its
// turn, or goes while the box is up, the box comes on its own (no window),
// as the start-up's do, instead of going with it.
void noticeLater(const QString& text, QWidget* parent);
// Runs a context menu of owner's window at a global position. The menu runs
// an event loop of its own, as a box does: a window closed meanwhile stays
// until the menu has returned, and when owner's window goes the menu closes
// with it and nothing is chosen (nullptr).
QAction* execMenu(QMenu& menu, const QPoint& at, QWidget* owner);
// Tests only: replaces the platform (nullptr restores the desktop one).
void setPlatformForTest(Platform* p);

} // namespace qm

namespace qm {
// The application sets what a notification falls back to when the desktop
// has no notification service: a tray message (returns false when there is
// no tray), then the timed notice window.
void setNotificationFallbacks(std::function<bool(const QString&, const QString&)> tray,
                              std::function<void(const QString&, const QString&)> notice);
} // namespace qm
