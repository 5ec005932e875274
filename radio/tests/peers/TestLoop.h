#pragma once
// Waiting for socket traffic in tests: the shared waits of WaitFor.h under
// the names the receiver tests use.
#include "tests/support/WaitFor.h"

#include <QHostAddress>
#include <QUdpSocket>
#include <functional>

namespace rigtest {

// Runs the event loop for ms, before a check that nothing more came.
inline void spin(int ms) { qm::test::runEventsFor(ms); }

inline bool waitUntil(const std::function<bool()>& pred, int timeoutMs = qm::test::kWaitMs)
{
    return qm::test::waitFor(pred, timeoutMs);
}

// A UDP port free at the moment on this machine.
inline quint16 freeUdpPort()
{
    QUdpSocket s;
    s.bind(QHostAddress::Any, 0);
    return s.localPort();
}

} // namespace rigtest
