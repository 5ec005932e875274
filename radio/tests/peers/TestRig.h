#pragma once
// A receiver handle for window tests: free ports in place of the fixed UDP
// ones, so tests never meet a real receiver program or each other. The
// caller sets the interface and opens it.
#include "TestLoop.h"
#include "radio/core/RigControlClass.h"

#include <memory>

namespace rigtest {

inline std::shared_ptr<RigControlClass> testRig()
{
    RigControlClass::FixedPorts ports;
    ports.sdrunoReceive = freeUdpPort();
    ports.secondReceive = freeUdpPort();
    ports.sdrunoSend = freeUdpPort();
    auto rig = std::make_shared<RigControlClass>();
    rig->setFixedPortsForTest(ports);
    rig->init();
    return rig;
}

} // namespace rigtest
