#include "Platform.h"

#include "base/core/Paths.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

namespace qm {

namespace {

QMessageBox::Icon boxIcon(DialogIcon icon)
{
    switch (icon) {
    case DialogIcon::None:
        break;
    case DialogIcon::Note:
        return QMessageBox::Information;
    case DialogIcon::Caution:
        return QMessageBox::Warning;
    case DialogIcon::Stop:
        return QMessageBox::Critical;
    case DialogIcon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// While a box (or a context menu) is up, a top-level window whose code is
// on the stack (the window of a box, menu or KeepWindowWhileRunning, or the
// window an event is being delivered to) and whose deletion is asked for (a
// window that deletes itself on close) stays, and its boxes and menus close with
// it. Other windows go at once. Once the outermost keep has returned, the
// held windows are deleted from a fresh object's deferred deletion, which
// nothing else queued for a window can cancel, so they go when that code
// has returned to its event loop.
class HeldDeletions : public QObject {
public:
    void enter(QWidget* window)
    {
        going_.erase(std::remove(going_.begin(), going_.end(), nullptr), going_.end());
        kept_.emplace_back(window ? window->window() : nullptr);
        if (kept_.size() == 1 && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    void leave()
    {
        kept_.pop_back();
        if (!kept_.empty())
            return;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        popups_.clear();
        closed_.clear();
        std::vector<QPointer<QObject>> held = std::exchange(held_, {});
        held.erase(std::remove(held.begin(), held.end(), nullptr), held.end());
        if (!held.empty()) {
            going_.insert(going_.end(), held.begin(), held.end());
            (new Reaper(std::move(held)))->deleteLater();
        }
        for (Deferred& d : std::exchange(deferred_, {}))
            if (d.context)
                whenNoWindowIsKept(d.context, std::move(d.run));
    }
    bool anyWindowKept() const { return !kept_.empty(); }
    void defer(QObject* context, std::function<void()> run) { deferred_.push_back({context, std::move(run)}); }

    void delivering(QObject* receiver)
    {
        QWidget* window = nullptr;
        for (QObject* o = receiver; o; o = o->parent()) {
            if (o->isWidgetType()) {
                window = static_cast<QWidget*>(o)->window();
                break;
            }
        }
        deliveries_.emplace_back(window);
    }
    void delivered() { deliveries_.pop_back(); }

    // A box or menu on the screen, closed when owner's window goes.
    void showing(QWidget* popup, QWidget* owner)
    {
        popups_.erase(std::remove_if(popups_.begin(), popups_.end(), [](const Popup& p) { return !p.widget; }),
                      popups_.end());
        popups_.push_back({popup, owner ? owner->window() : nullptr});
    }
    bool isPopup(const QWidget* w) const
    {
        return std::any_of(popups_.begin(), popups_.end(), [w](const Popup& p) { return p.widget == w; });
    }
    // Closed for good: held, or asked to go and not gone yet, or closed
    // while a window was kept (Quit may end the box's loop before its deletion
    // comes round).
    bool going(const QWidget* window) const
    {
        auto has = [window](const auto& v) { return std::find(v.begin(), v.end(), window) != v.end(); };
        return has(held_) || has(going_) || (has(closed_) && !window->isVisible());
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() != QEvent::DeferredDelete && e->type() != QEvent::Close) || !o->isWidgetType()
            || !static_cast<QWidget*>(o)->isWindow())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Close) {
            if (std::find(closed_.begin(), closed_.end(), w) == closed_.end())
                closed_.emplace_back(w);
            return false;
        }
        if (!codeOnStack(w))
            return false;
        if (std::find(held_.begin(), held_.end(), o) == held_.end())
            held_.emplace_back(o);
        for (const Popup& p : popups_) {
            if (!p.widget || !p.window || p.window != o)
                continue;
            if (auto* box = qobject_cast<QDialog*>(p.widget.data()))
                box->done(QDialog::Rejected);
            else
                p.widget->close();
        }
        return true;
    }

private:
    bool codeOnStack(const QWidget* w) const
    {
        // The last delivery is this deletion's own.
        const auto end = deliveries_.empty() ? deliveries_.end() : deliveries_.end() - 1;
        return std::find(kept_.begin(), kept_.end(), w) != kept_.end()
               || std::find(deliveries_.begin(), end, w) != end;
    }

    // Deletes what it holds when it is deleted itself.
    class Reaper : public QObject {
    public:
        explicit Reaper(std::vector<QPointer<QObject>> held) : held_(std::move(held)) {}
        ~Reaper() override
        {
            for (const QPointer<QObject>& o : held_)
                delete o.data();
        }

    private:
        std::vector<QPointer<QObject>> held_;
    };

    struct Popup {
        QPointer<QWidget> widget;
        QPointer<QWidget> window;   // whose going closes it
    };
    struct Deferred {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    std::vector<QPointer<QWidget>> kept_;         // one per window kept while its code runs
    std::vector<QPointer<QWidget>> deliveries_;   // one per event being delivered
    std::vector<QPointer<QObject>> held_;
    std::vector<QPointer<QObject>> going_;
    std::vector<QPointer<QWidget>> closed_;
    std::vector<Popup> popups_;
    std::vector<Deferred> deferred_;
};

HeldDeletions& heldDeletions()
{
    static HeldDeletions h;
    return h;
}

class DesktopPlatform : public Platform {
public:
    DialogResult runModal(const MessageDialog& d, QWidget* parent) override
    {
        const QPointer<QMessageBox> box = new QMessageBox(parent);
        box->setIcon(boxIcon(d.icon));
        box->setWindowTitle(d.title);
        box->setText(d.message);
        box->setInformativeText(d.explanation);
        QPushButton* def = box->addButton(d.defaultButton, QMessageBox::AcceptRole);
        QPushButton* cancel =
            d.cancelButton.isEmpty() ? nullptr : box->addButton(d.cancelButton, QMessageBox::RejectRole);
        QPushButton* alt =
            d.alternateButton.isEmpty() ? nullptr : box->addButton(d.alternateButton, QMessageBox::DestructiveRole);
        box->setDefaultButton(def);
        if (cancel)
            box->setEscapeButton(cancel);
        showingBox(box, parent);
        box->exec();
        if (!box)   // gone with its parent
            return DialogResult::WindowClosed;
        QAbstractButton* clicked = box->clickedButton();
        DialogResult r = DialogResult::Default;
        if (clicked && clicked == cancel)
            r = DialogResult::Cancel;
        else if (clicked && clicked == alt)
            r = DialogResult::Alternate;
        else if (!clicked && cancel)
            r = DialogResult::Cancel;
        delete box.data();
        return r;
    }

    void runMessageBox(const QString& text, QWidget* parent) override
    {
        const QPointer<QMessageBox> box = new QMessageBox(parent);
        box->setText(text);
        box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        showingBox(box, parent);
        box->exec();
        delete box.data();
    }

    QString runOpenFileName(const QString& caption, const QString& filter, QWidget* parent) override
    {
        const QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, QString(), filter);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return runFileDialog(dialog, parent);
    }

    QString runSaveFileName(const QString& caption, const QString& path, QWidget* parent) override
    {
        const QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, path);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        return runFileDialog(dialog, parent);
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool revealFile(const QString& path) override
    {
        // The freedesktop file-manager interface selects the item; without it
        // open the containing folder.
        QDBusInterface fm(QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
                          QStringLiteral("org.freedesktop.FileManager1"), QDBusConnection::sessionBus());
        if (fm.isValid()) {
            QDBusMessage reply = fm.call(QStringLiteral("ShowItems"),
                                         QStringList{QUrl::fromLocalFile(path).toString()}, QString());
            if (reply.type() != QDBusMessage::ErrorMessage)
                return true;
        }
        QFileInfo fi(path);
        return QDesktopServices::openUrl(
            QUrl::fromLocalFile(fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath()));
    }

    bool shiftDown() override
    {
        return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    }

    void playSound(const QString& resourceName) override
    {
        if (!effect_) {
            effect_ = new QSoundEffect(qApp);
        }
        effect_->setSource(QUrl::fromLocalFile(Paths::resourceFile(resourceName)));
        effect_->play();   // without an audio device this does nothing
    }

    void notify(const QString& title, const QString& text) override { notify(title, QString(), text, QString()); }

    void notify(const QString& title, const QString& subtitle, const QString& text, const QString& soundName) override
    {
        const QString body = subtitle.isEmpty() ? text : subtitle + QLatin1Char('\n') + text;
        QDBusInterface n(QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
                         QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus());
        if (n.isValid()) {
            // A server that takes markup would read "<" and "&" in a name as markup.
            QDBusReply<QStringList> caps = n.call(QStringLiteral("GetCapabilities"));
            const bool markup = caps.isValid() && caps.value().contains(QStringLiteral("body-markup"));
            QVariantMap hints;
            if (!soundName.isEmpty())
                hints.insert(QStringLiteral("sound-name"), soundName);
            QDBusMessage reply = n.call(QStringLiteral("Notify"), QStringLiteral("Quillmere"), 0u, QString(), title,
                                        markup ? body.toHtmlEscaped() : body, QStringList(), hints, -1);
            if (reply.type() != QDBusMessage::ErrorMessage)
                return;
        }
        if (trayFallback && trayFallback(title, body))
            return;
        if (noticeFallback)
            noticeFallback(title, body);
    }

public:
    // Set by the application: a tray message, then the timed notice window.
    std::function<bool(const QString&, const QString&)> trayFallback;
    std::function<void(const QString&, const QString&)> noticeFallback;

private:
    // On the heap, as a box is: its parent's going takes it along.
    static QString runFileDialog(const QPointer<QFileDialog>& dialog, QWidget* parent)
    {
        showingBox(dialog, parent);
        const int answer = dialog->exec();
        if (!dialog)
            return {};
        const QStringList chosen = dialog->selectedFiles();
        delete dialog.data();
        return answer == QDialog::Accepted && !chosen.isEmpty() ? chosen.first() : QString();
    }

    QSoundEffect* effect_ = nullptr;
};

DesktopPlatform& desktop()
{
    static DesktopPlatform p;
    return p;
}

Platform* g_override = nullptr;

// Window openings running now, on the GUI thread.
int openings = 0;

} // namespace

namespace {

// Runs a box for parent's window; gone is the answer when that window is
// already going, or went while the box was up.
template <class R, class Show>
R runKeepingWindow(QWidget* parent, R gone, Show show)
{
    KeepWindowWhileRunning keep(parent);
    if (keep.windowGone())
        return gone;
    R answer = show();
    return keep.windowGone() ? gone : answer;
}

// A box with an answer, a file dialog or a menu cannot wait until the
// opening has returned, as a message box does; run there, its loop would hold
// the receiver's messages or miss its "closewindow". So it is refused: the
// caller gets its "nothing chosen" answer, and a debug build stops here.
bool refusedDuringOpening(const char* what)
{
    if (openings == 0)
        return false;
    qCritical("%s asked for during a window's opening: refused. Ask for it once the opening has returned.", what);
    Q_ASSERT_X(false, what, "asked for during a window's opening");
    return true;
}

} // namespace

bool insideWindowOpening() { return openings > 0; }

DialogResult Platform::showModal(const MessageDialog& d, QWidget* parent)
{
    if (refusedDuringOpening("A dialog box"))
        return DialogResult::WindowClosed;
    return runKeepingWindow(parent, DialogResult::WindowClosed, [&] { return runModal(d, parent); });
}

bool Platform::messageBox(const QString& text, QWidget* parent)
{
    if (openings > 0) {
        messageBoxLater(text, parent);
        return true;
    }
    return runKeepingWindow(parent, false, [&] {
        runMessageBox(text, parent);
        return true;
    });
}

QString Platform::openFileName(const QString& caption, const QString& filter, QWidget* parent)
{
    if (refusedDuringOpening("A file dialog"))
        return {};
    return runKeepingWindow(parent, QString(), [&] { return runOpenFileName(caption, filter, parent); });
}

QString Platform::saveFileName(const QString& caption, const QString& suggestedName, QWidget* parent)
{
    if (refusedDuringOpening("A file dialog"))
        return {};
    const QString path = Paths::documentsFile(suggestedName);
    return runKeepingWindow(parent, QString(), [&] { return runSaveFileName(caption, path, parent); });
}

void Platform::showingBox(QWidget* box, QWidget* parent) { heldDeletions().showing(box, parent); }

KeepWindowWhileRunning::KeepWindowWhileRunning(QWidget* window)
    : hasWindow_(window != nullptr), window_(window ? window->window() : nullptr)
{
    heldDeletions().enter(window_);
}

KeepWindowWhileRunning::~KeepWindowWhileRunning() { heldDeletions().leave(); }

bool KeepWindowWhileRunning::windowGone() const { return hasWindow_ && (!window_ || heldDeletions().going(window_)); }

WindowOpening::WindowOpening() { ++openings; }

WindowOpening::~WindowOpening() { --openings; }

// Windows and boxes live on the GUI thread; other threads' events are not
// tracked (and must not touch the tracking).
EventDelivery::EventDelivery(QObject* receiver)
    : tracked_(QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
{
    if (tracked_)
        heldDeletions().delivering(receiver);
}

EventDelivery::~EventDelivery()
{
    if (tracked_)
        heldDeletions().delivered();
}

void whenNoWindowIsKept(QObject* context, std::function<void()> run)
{
    QMetaObject::invokeMethod(
        context,
        [context, run = std::move(run)]() mutable {
            if (heldDeletions().anyWindowKept())
                heldDeletions().defer(context, std::move(run));
            else
                run();
        },
        Qt::QueuedConnection);
}

bool isBoxMenuOrFileDialog(const QWidget* w) { return w && heldDeletions().isPopup(w); }

namespace {

// A box for later on parent's window. A closed window may not be deleted yet
// (its deletion is queued, or held under a box): its box is not shown, or,
// when the box must be seen, comes on its own.
void boxLater(const QString& text, QWidget* parent, bool mustBeSeen)
{
    QObject* app = QCoreApplication::instance();
    if (!app)
        return;
    // A notice waits on the application: its window's deletion would take
    // along what waits on the window.
    QObject* context = parent && !mustBeSeen ? static_cast<QObject*>(parent) : app;
    const QPointer<QWidget> owner = parent;
    const QPointer<QWidget> window = parent ? parent->window() : nullptr;
    const bool owned = parent != nullptr;
    whenNoWindowIsKept(context, [text, owned, owner, window, mustBeSeen] {
        const bool gone = owned && (!owner || !window || !window->isVisible());
        if (gone && !mustBeSeen)
            return;
        QWidget* on = gone ? nullptr : owner.data();
        if (mustBeSeen && openings > 0) {
            // Put off as a box asked for there is, but not lost with its window.
            boxLater(text, on, true);
            return;
        }
        // Closed with its window before it was answered: not seen yet.
        if (!platform().messageBox(text, on) && mustBeSeen)
            boxLater(text, nullptr, true);
    });
}

} // namespace

void messageBoxLater(const QString& text, QWidget* parent) { boxLater(text, parent, false); }

void noticeLater(const QString& text, QWidget* parent) { boxLater(text, parent, true); }

QAction* execMenu(QMenu& menu, const QPoint& at, QWidget* owner)
{
    if (refusedDuringOpening("A context menu"))
        return nullptr;
    return runKeepingWindow(owner, static_cast<QAction*>(nullptr), [&] {
        heldDeletions().showing(&menu, owner);
        return menu.exec(at);
    });
}

Platform& platform() { return g_override ? *g_override : desktop(); }

void setPlatformForTest(Platform* p) { g_override = p; }

bool openUrlOrSay(const QUrl& url, const QString& what, QWidget* parent)
{
    if (platform().openUrl(url))
        return true;
    platform().messageBox(QStringLiteral("No web browser or other program on this desktop could open %1. Its address "
                                         "is:\n%2")
                              .arg(what, url.toString()),
                          parent);
    return false;
}

bool revealFileOrSay(const QString& path, QWidget* parent)
{
    if (platform().revealFile(path))
        return true;
    platform().messageBox(
        QStringLiteral("No file manager on this desktop could show it. It is:\n%1").arg(QDir::toNativeSeparators(path)),
        parent);
    return false;
}

void setNotificationFallbacks(std::function<bool(const QString&, const QString&)> tray,
                              std::function<void(const QString&, const QString&)> notice)
{
    desktop().trayFallback = std::move(tray);
    desktop().noticeFallback = std::move(notice);
}

} // namespace qm
