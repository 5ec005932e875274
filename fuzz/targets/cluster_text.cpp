// The cluster's server list and the node's text stream through the erase
// rule, in pieces (the first byte chooses the piece length).
#include "fuzz/FuzzInput.h"
#include "cluster/core/ClusterServers.h"
#include "cluster/core/ClusterSession.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray b = qm::fuzz::bytes(data + 1, size - 1);
    qm::cluster::parseClusterList(QString::fromUtf8(b));
    const qsizetype piece = 1 + data[0] % 32;
    bool swallow = false;
    for (qsizetype at = 0; at < b.size(); at += piece)
        qm::cluster::applyEraseRule(QString::fromUtf8(b.mid(at, piece)), swallow);
    return 0;
}
