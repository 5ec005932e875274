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
#include <QMessageBox>
#include <QPushButton>
#include <QSoundEffect>
#include <QSystemTrayIcon>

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

class DesktopPlatform : public Platform {
public:
    DialogResult showModal(const MessageDialog& d, QWidget* parent) override
    {
        QMessageBox box(parent);
        box.setIcon(boxIcon(d.icon));
        box.setWindowTitle(d.title);
        box.setText(d.message);
        box.setInformativeText(d.explanation);
        QPushButton* def = box.addButton(d.defaultButton, QMessageBox::AcceptRole);
        QPushButton* cancel = d.cancelButton.isEmpty() ? nullptr : box.addButton(d.cancelButton, QMessageBox::RejectRole);
        QPushButton* alt = d.alternateButton.isEmpty() ? nullptr : box.addButton(d.alternateButton, QMessageBox::DestructiveRole);
        box.setDefaultButton(def);
        if (cancel)
            box.setEscapeButton(cancel);
        box.exec();
        QAbstractButton* clicked = box.clickedButton();
        if (clicked && clicked == cancel) return DialogResult::Cancel;
        if (clicked && clicked == alt) return DialogResult::Alternate;
        if (!clicked && cancel) return DialogResult::Cancel;
        return DialogResult::Default;
    }

    void messageBox(const QString& text, QWidget* parent) override
    {
        QMessageBox box(parent);
        box.setText(text);
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
    }

    QString openFileName(const QString& caption, const QString& filter, QWidget* parent) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }

    QString saveFileName(const QString& caption, const QString& suggestedName, QWidget* parent) override
    {
        return QFileDialog::getSaveFileName(parent, caption, Paths::documentsFile(suggestedName));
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
    QSoundEffect* effect_ = nullptr;
};

DesktopPlatform& desktop()
{
    static DesktopPlatform p;
    return p;
}

Platform* g_override = nullptr;

} // namespace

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
