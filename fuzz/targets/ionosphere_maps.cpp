#include "fuzz/FuzzInput.h"
#include "geo/model/Ionosphere.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray b = qm::fuzz::bytes(data, size);
    try {
        qm::prop::iono::parseCcir(b, QStringLiteral("ccir"));
    } catch (const std::exception&) {
        // a refusal is an exception naming the file
    }
    try {
        qm::prop::iono::parseIgrf(b, QStringLiteral("igrf"));
    } catch (const std::exception&) {
    }
    return 0;
}
