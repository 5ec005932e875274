#pragma once
// Hands calls from a worker thread to an object on the GUI thread. The
// owner detaches in its destructor, on the target's thread; a call that
// arrives after that is dropped, so a worker never reaches an object that
// is gone. The calls go to a relay of the box's own, which lives as long as
// the box: a worker posts holding no lock, so the owner never waits for a
// worker that is busy posting (or stopped there by a busy machine).
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace qm::net {

class PostBox {
public:
    explicit PostBox(QObject* target) : relay_(new Relay)
    {
        if (target)
            relay_->moveToThread(target->thread());
    }
    ~PostBox()
    {
        // The last hold may go on a worker: the relay then goes on its own thread.
        if (QThread::currentThread() == relay_->thread())
            delete relay_;
        else
            relay_->deleteLater();
    }
    PostBox(const PostBox&) = delete;
    PostBox& operator=(const PostBox&) = delete;

    template <typename F>
    void post(F&& f)
    {
        Relay* relay = relay_;
        QMetaObject::invokeMethod(
            relay_,
            [relay, f = std::forward<F>(f)]() mutable {
                if (!relay->detached)
                    f();
            },
            Qt::QueuedConnection);
    }

    // On the target's thread.
    void detach() { relay_->detached = true; }

private:
    struct Relay : QObject {
        bool detached = false;   // the target's thread only
    };
    Relay* relay_;
};

} // namespace qm::net
