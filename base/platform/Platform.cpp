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

// While a box (or a context menu) is up, a top-level window whose deletion
// is asked for (a window that deletes itself on close) stays: the code that
// showed the box may be that window's. Boxes and menus of that window close
// with it. Once the outermost box has returned, the deletion is asked
// again, so it runs when that code has returned to its event loop.
class HeldDeletions : public QObject {
public:
    void enter()
    {
        going_.erase(std::remove(going_.begin(), going_.end(), nullptr), going_.end());
        if (depth_++ == 0 && QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    void leave()
    {
        if (--depth_ > 0)
            return;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        popups_.clear();
        for (const QPointer<QObject>& o : std::exchange(held_, {})) {
            if (!o)
                continue;
            going_.push_back(o);
            o->deleteLater();
        }
    }
    // A box or menu on the screen, closed when owner's window goes.
    void showing(QWidget* popup, QWidget* owner)
    {
        popups_.erase(std::remove_if(popups_.begin(), popups_.end(), [](const Popup& p) { return !p.widget; }),
                      popups_.end());
        popups_.push_back({popup, owner ? owner->window() : nullptr});
    }
    // Closed for good: held, or asked to go again and not gone yet.
    bool going(const QObject* window) const
    {
        auto has = [window](const std::vector<QPointer<QObject>>& v) {
            return std::find(v.begin(), v.end(), window) != v.end();
        };
        return has(held_) || has(going_);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::DeferredDelete || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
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
    int depth_ = 0;
    std::vector<QPointer<QObject>> held_;
    std::vector<QPointer<QObject>> going_;
    struct Popup {
        QPointer<QWidget> widget;
        QPointer<QWidget> window;   // whose going closes it
    };
    std::vector<Popup> popups_;
};

HeldDeletions& heldDeletions()
{
    static HeldDeletions h;
    return h;
}

// One box's span: the window that showed it, and whether it went meanwhile.
class BoxSpan {
public:
    explicit BoxSpan(QWidget* parent) : hasWindow_(parent != nullptr), window_(parent ? parent->window() : nullptr)
    {
        heldDeletions().enter();
    }
    ~BoxSpan() { heldDeletions().leave(); }
    BoxSpan(const BoxSpan&) = delete;
    BoxSpan& operator=(const BoxSpan&) = delete;
    bool windowGone() const { return hasWindow_ && (!window_ || heldDeletions().going(window_)); }

private:
    bool hasWindow_;
    QPointer<QWidget> window_;
};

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
        heldDeletions().showing(box, parent);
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
        heldDeletions().showing(box, parent);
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

    QString runSaveFileName(const QString& caption, const QString& suggestedName, QWidget* parent) override
    {
        const QPointer<QFileDialog> dialog = new QFileDialog(parent, caption, Paths::documentsFile(suggestedName));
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
        heldDeletions().showing(dialog, parent);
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

} // namespace

namespace {

// Runs a box for parent's window; gone is the answer when that window is
// already going, or went while the box was up.
template <class R, class Show>
R inBoxSpan(QWidget* parent, R gone, Show show)
{
    BoxSpan span(parent);
    if (span.windowGone())
        return gone;
    R answer = show();
    return span.windowGone() ? gone : answer;
}

} // namespace

DialogResult Platform::showModal(const MessageDialog& d, QWidget* parent)
{
    return inBoxSpan(parent, DialogResult::WindowClosed, [&] { return runModal(d, parent); });
}

bool Platform::messageBox(const QString& text, QWidget* parent)
{
    return inBoxSpan(parent, false, [&] {
        runMessageBox(text, parent);
        return true;
    });
}

QString Platform::openFileName(const QString& caption, const QString& filter, QWidget* parent)
{
    return inBoxSpan(parent, QString(), [&] { return runOpenFileName(caption, filter, parent); });
}

QString Platform::saveFileName(const QString& caption, const QString& suggestedName, QWidget* parent)
{
    return inBoxSpan(parent, QString(), [&] { return runSaveFileName(caption, suggestedName, parent); });
}

void messageBoxLater(const QString& text, QWidget* parent)
{
    QMetaObject::invokeMethod(
        parent, [text, parent] { platform().messageBox(text, parent); }, Qt::QueuedConnection);
}

QAction* execMenu(QMenu& menu, const QPoint& at, QWidget* owner)
{
    return inBoxSpan(owner, static_cast<QAction*>(nullptr), [&] {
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
