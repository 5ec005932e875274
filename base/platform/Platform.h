#pragma once
// Seams between the program and the desktop: modal dialogs, file dialogs,
// opening URLs, revealing files, the Shift key, sounds and notifications.
// The product uses the desktop implementation; tests install a recording
// stand-in (tests/support/FakePlatform.h) so nothing blocks or leaves the
// process.
#include <QString>
#include <QUrl>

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

enum class DialogResult { Default, Cancel, Alternate };

class Platform {
public:
    virtual ~Platform() = default;

    virtual DialogResult showModal(const MessageDialog& d, QWidget* parent = nullptr) = 0;
    // A simple message box with one OK button.
    virtual void messageBox(const QString& text, QWidget* parent = nullptr) = 0;
    // File dialogs; an empty result means the user cancelled.
    virtual QString openFileName(const QString& caption, const QString& filter, QWidget* parent = nullptr) = 0;
    virtual QString saveFileName(const QString& caption, const QString& suggestedName, QWidget* parent = nullptr) = 0;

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
};

Platform& platform();

// Hands a web address to the desktop; when nothing can open it, tells the
// user so, with the address to open by hand. what names the page ("the
// Quillmere web page"). False when it could not be opened.
bool openUrlOrSay(const QUrl& url, const QString& what, QWidget* parent = nullptr);
// Shows a file or folder in the file manager; when nothing can show it,
// tells the user so, with the path.
bool revealFileOrSay(const QString& path, QWidget* parent = nullptr);
// Tests only: replaces the platform (nullptr restores the desktop one).
void setPlatformForTest(Platform* p);

} // namespace qm

#include <functional>
namespace qm {
// The application sets what a notification falls back to when the desktop
// has no notification service: a tray message (returns false when there is
// no tray), then the timed notice window.
void setNotificationFallbacks(std::function<bool(const QString&, const QString&)> tray,
                              std::function<void(const QString&, const QString&)> notice);
} // namespace qm
