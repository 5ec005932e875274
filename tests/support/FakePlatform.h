#pragma once
// Records what the program asked of the desktop and answers dialogs from a
// script, so window tests never block. Every box runs an event loop of its
// own, as the desktop's does, and is answered by a timer; a test can act
// while a box is up (close its window, Quit) through whileBoxUp.
#include "base/platform/Platform.h"

#include <QEventLoop>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <utility>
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
    // Runs inside the next box's event loop, before the box is answered.
    std::function<void()> whileBoxUp;
    // Boxes whose parent was destroyed while they were up.
    int parentsDestroyedUnderBox = 0;

    DialogResult runModal(const MessageDialog& d, QWidget* parent) override
    {
        dialogs.push_back(d);
        DialogResult r = DialogResult::Default;
        if (!dialogAnswers.empty()) {
            r = dialogAnswers.front();
            dialogAnswers.pop_front();
        }
        runBox(parent);
        return r;
    }
    void runMessageBox(const QString& text, QWidget* parent) override
    {
        messages << text;
        runBox(parent);
    }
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
    void runBox(QWidget* parent)
    {
        const QPointer<QWidget> guard(parent);
        // A window of parent's while it is up, as the desktop's box is (not put on the screen).
        const QPointer<QWidget> box = new QWidget(parent, Qt::Dialog);
        box->setAttribute(Qt::WA_DontShowOnScreen);
        box->show();
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this, &loop] {
            if (auto act = std::exchange(whileBoxUp, {}))
                act();
            // Answered on a later turn: what the act set going runs in the box's loop first.
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
        });
        loop.exec();
        delete box.data();
        if (parent && !guard)
            ++parentsDestroyedUnderBox;
    }
    QString nextFile()
    {
        if (fileAnswers.empty()) return {};
        QString f = fileAnswers.front();
        fileAnswers.pop_front();
        return f;
    }
};

} // namespace qm
