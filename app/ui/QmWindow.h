#pragma once
// Base of the program's windows. A window has a class name (the key under
// which the application finds its one shared instance), an optional window
// kind under which its bounds are saved, its crash-progress line, and the
// menu items its class answers.
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>

class QmWindow : public QMainWindow {
    Q_OBJECT
public:
    using MenuHandler = std::function<bool()>;

    // kind < 0: a window without a kind (dialogs, editors, the Preferences).
    // crashLine empty: the opening writes no crash-progress line.
    QmWindow(const QString& className, int kind, const QString& crashLine, QWidget* parent = nullptr);

    const QString& className() const { return className_; }
    int windowKind() const { return kind_; }

    // Opening: writes the crash-progress line, runs Event_Open, applies the
    // saved bounds of the window's kind and shows the window, once, there. The
    // application calls it once, right after constructing a shared window.
    // A message box asked for meanwhile is shown once it has returned.
    void openWindow();

    void registerMenuHandler(const QString& itemName, MenuHandler handler);
    const std::map<QString, MenuHandler>& menuHandlers() const { return handlers_; }

    // May enable extra menu items while this window is in front.
    virtual void Event_EnableMenuItems() {}

protected:
    virtual void Event_Open() {}
    virtual void Event_Close() {}

    // Whether opening applies the saved bounds and closing stores them;
    // both default to true for a window with a kind.
    bool placesItselfOnOpen = true;
    bool storesBoundsOnClose = true;

    void closeEvent(QCloseEvent* e) override;

    // Return and Enter run ok, Escape runs cancel, as in a dialog.
    void setDialogKeys(std::function<void()> ok, std::function<void()> cancel);
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString className_;
    int kind_;
    QString crashLine_;
    std::map<QString, MenuHandler> handlers_;
    std::function<void()> dialogOk_;
    std::function<void()> dialogCancel_;
};
