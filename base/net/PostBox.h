#pragma once
// Hands calls from a worker thread to an object on the GUI thread. The
// owner detaches in its destructor; a call posted before that is dropped by
// Qt together with the object's other pending events, so a worker never
// reaches an object that is gone.
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace qm::net {

class PostBox {
public:
    explicit PostBox(QObject* target) : target_(target) {}

    template <typename F>
    void post(F&& f)
    {
        std::lock_guard lock(m_);
        if (target_)
            QMetaObject::invokeMethod(target_, std::forward<F>(f), Qt::QueuedConnection);
    }

    void detach()
    {
        std::lock_guard lock(m_);
        target_ = nullptr;
    }

private:
    std::mutex m_;
    QObject* target_;
};

} // namespace qm::net
