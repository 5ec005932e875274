// The TCP stream in pieces (the first byte chooses the piece length) through
// the framer, as the link reads it, then every framed message as the
// dispatch takes it: a spectrum by its bin count, any other through the item
// splitter.
#include "fuzz/FuzzInput.h"
#include "radio/core/RigProtocol.h"

#include <cstdlib>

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
            if (qm::rig::isSpectrumMessage(text)) {
                const int bins = qm::rig::spectrumBinCount(text);
                // A framed spectrum is its header and exactly its count of bins.
                if (bins >= 0 && text.size() != 14 + bins)
                    std::abort();
            } else {
                qm::rig::splitItems(text);
            }
        }
    }
    return 0;
}
