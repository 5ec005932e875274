// The TCP stream in pieces (the first byte chooses the piece length), then
// every framed message through the item splitter and the spectrum test.
#include "fuzz/FuzzInput.h"
#include "radio/core/RigProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    qm::rig::RigMessageFramer framer;
    for (size_t at = 1; at < size; at += piece) {
        const QByteArray chunk = qm::fuzz::bytes(data + at, std::min(piece, size - at));
        for (const QByteArray& m : framer.feed(chunk)) {
            const QString text = qm::rig::messageText(m);
            qm::rig::splitItems(text);
            qm::rig::isSpectrumMessage(text);
        }
    }
    return 0;
}
