#pragma once
// Records what the program asked of the desktop and answers dialogs from a
// script, so window tests never block. Every box and file dialog runs an event loop of its
// own, as the desktop's does, and is answered by a timer; a test can act
// while a box is up (close its window, Quit) through whileBoxUp.
#include "base/platform/Platform.h"

#include <QEvent>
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
    QStringList savePaths;                       // where each save dialog started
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
    QString runOpenFileName(const QString&, const QString&, QWidget* parent) override { return fileDialog(parent); }
    QString runSaveFileName(const QString&, const QString& path, QWidget* parent) override
    {
        savePaths << path;
        return fileDialog(parent);
    }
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
    class EndsOnClose : public QObject {
    public:
        explicit EndsOnClose(QEventLoop* loop) : loop_(loop) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Close)
                loop_->quit();
            return false;
        }

    private:
        QEventLoop* loop_;
    };

    void runBox(QWidget* parent)
    {
        const QPointer<QWidget> guard(parent);
        // A window of parent's while it is up, as the desktop's box is (not put on the screen).
        const QPointer<QWidget> box = new QWidget(parent, Qt::Dialog);
        box->setAttribute(Qt::WA_DontShowOnScreen);
        showingBox(box, parent);
        box->show();
        QEventLoop loop;
        // Closed (with its window, or by a quit's closing), it ends as a real
        // box does: its loop returns.
        EndsOnClose ends(&loop);
        box->installEventFilter(&ends);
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
    QString fileDialog(QWidget* parent)
    {
        QString f;
        if (!fileAnswers.empty()) {
            f = fileAnswers.front();
            fileAnswers.pop_front();
        }
        runBox(parent);
        return f;
    }
};

} // namespace qm
