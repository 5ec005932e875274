#pragma once
// Records what the program asked of the desktop and answers dialogs from a
// script, so window tests never block.
#include "base/platform/Platform.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace qm {

class FakePlatform : public Platform {
public:
    FakePlatform() { setPlatformForTest(this); }
    ~FakePlatform() override { setPlatformForTest(nullptr); }

    std::vector<MessageDialog> dialogs;          // every modal dialog shown
    QStringList messages;                        // every message box text
    std::deque<DialogResult> dialogAnswers;      // answers to the next dialogs (default: Default)
    std::deque<QString> fileAnswers;             // answers to the next file dialogs (default: cancel)
    std::vector<QUrl> openedUrls;
    bool openUrlResult = true;
    QStringList revealed;
    bool revealResult = true;
    bool shift = false;
    QStringList sounds;
    std::vector<std::pair<QString, QString>> notifications;

    DialogResult showModal(const MessageDialog& d, QWidget*) override
    {
        dialogs.push_back(d);
        if (dialogAnswers.empty()) return DialogResult::Default;
        DialogResult r = dialogAnswers.front();
        dialogAnswers.pop_front();
        return r;
    }
    void messageBox(const QString& text, QWidget*) override { messages << text; }
    QString openFileName(const QString&, const QString&, QWidget*) override { return nextFile(); }
    QString saveFileName(const QString&, const QString&, QWidget*) override { return nextFile(); }
    bool openUrl(const QUrl& url) override { openedUrls.push_back(url); return openUrlResult; }
    bool revealFile(const QString& path) override
    {
        revealed << path;
        return revealResult;
    }
    bool shiftDown() override { return shift; }
    void playSound(const QString& name) override { sounds << name; }
    using Platform::notify;   // the subtitle form joins subtitle and text into one
    void notify(const QString& title, const QString& text) override { notifications.emplace_back(title, text); }

private:
    QString nextFile()
    {
        if (fileAnswers.empty()) return {};
        QString f = fileAnswers.front();
        fileAnswers.pop_front();
        return f;
    }
};

} // namespace qm
