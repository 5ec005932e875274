#pragma once
// A window list of fake windows for the dispatch: records everything done to
// it in one log, so the order of window commands and messages shows.
#include "radio/core/RigDispatch.h"

#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace rigtest {

using qm::rig::ReceiverFollower;
using qm::rig::SpectrumFollower;
using qm::rig::WindowDirectory;

class FakeDirectory : public WindowDirectory {
public:
    struct Window : ReceiverFollower, SpectrumFollower {
        FakeDirectory* dir = nullptr;
        QString cls;
        uint64_t key = 0;
        std::function<void(const QString&)> onMessage;
        void SdrDxDataAvailable(const QString& m) override
        {
            dir->log.push_back(cls + " <- " + m);
            if (onMessage) onMessage(m);
        }
        void SdrDxSpectrumAvailable(int64_t length, int64_t second, const QByteArray& data) override
        {
            dir->log.push_back(QStringLiteral("%1 spectrum %2 %3 %4").arg(cls).arg(length).arg(second).arg(QString::fromLatin1(data.toHex())));
        }
    };

    // Classes whose windows can be made; others are "not built yet".
    QStringList buildable{"GridWindow", "GraylineWindow", "TextWindow", "AlertWindow", "EIBIWIndow",
                          "NDBWindow", "CurrentWindow", "FMStationsWindow", "AMStationsWindow"};
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<QString> log;
    uint64_t lastKey = 0;

    Window* add(const QString& cls)
    {
        auto w = std::make_unique<Window>();
        w->dir = this;
        w->cls = cls;
        w->key = ++lastKey;
        windows.push_back(std::move(w));
        return windows.back().get();
    }
    // A window that comes up in front, as a box does.
    Window* addInFront(const QString& cls)
    {
        add(cls);
        std::rotate(windows.begin(), windows.end() - 1, windows.end());
        return windows.front().get();
    }
    // The window of class cls comes to the front, as an activated one does.
    void bringToFrontOf(const QString& cls)
    {
        const int i = find(cls);
        std::rotate(windows.begin(), windows.begin() + i, windows.begin() + i + 1);
    }
    int find(const QString& cls) const
    {
        for (size_t i = 0; i < windows.size(); ++i)
            if (windows[i]->cls == cls) return static_cast<int>(i);
        return -1;
    }
    QStringList classes() const
    {
        QStringList out;
        for (const auto& w : windows) out << w->cls;
        return out;
    }

    int windowCount() override { return static_cast<int>(windows.size()); }
    QString windowClassAt(int i) override { return i >= 0 && i < windowCount() ? windows[i]->cls : QString(); }
    uint64_t windowKeyAt(int i) override { return i >= 0 && i < windowCount() ? windows[i]->key : 0; }
    ReceiverFollower* receiverFollowerAt(int i) override { return windows[i].get(); }
    SpectrumFollower* spectrumFollowerAt(int i) override { return windows[i].get(); }
    void closeWindowAt(int i) override
    {
        log.push_back("close " + windows[i]->cls);
        windows.erase(windows.begin() + i);
    }
    bool showWindow(const QString& cls, int kind) override
    {
        if (!buildable.contains(cls)) return false;
        if (find(cls) < 0) add(cls);
        log.push_back(QStringLiteral("show %1 kind %2").arg(cls).arg(kind));
        return true;
    }
    void bringToFront() override { log.push_back("front"); }
};

} // namespace rigtest
