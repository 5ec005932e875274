#pragma once
// A receiver handle for window tests: free ports in place of the fixed UDP
// ones, so tests never meet a real receiver program or each other. The
// caller sets the interface and opens it.
#include "SdrProgramPeers.h"
#include "TestLoop.h"
#include "radio/core/RigControlClass.h"
#include "radio/core/RigDispatch.h"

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

// A test rig on the SDR program's TCP link to peer, its messages handed to
// the windows; the caller waits for peer.connected().
inline std::shared_ptr<RigControlClass> tcpTestRig(const SdrTcpPeer& peer, qm::rig::WindowDirectory& windows)
{
    auto rig = testRig();
    qm::rig::connectRigToWindows(*rig, windows);
    rig->prefSdrDxMode = 1;
    rig->prefsSdrDxTcpPort = peer.port();
    rig->InitSdrDxInterface();
    return rig;
}

// A test rig on the SDR program's UDP link, reading on a free port, its
// messages handed to the windows.
inline std::shared_ptr<RigControlClass> udpTestRig(qm::rig::WindowDirectory& windows)
{
    auto rig = testRig();
    qm::rig::connectRigToWindows(*rig, windows);
    rig->prefSdrDxMode = 2;
    rig->prefSdrDxUdpRxPort = freeUdpPort();
    rig->InitSdrDxInterface();
    return rig;
}

} // namespace rigtest
