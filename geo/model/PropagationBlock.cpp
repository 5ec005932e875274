#include "geo/model/PropagationBlock.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace qm::prop {
namespace {

double readDouble(const QByteArray& block, int offset)
{
    quint64 bits = qFromLittleEndian<quint64>(block.constData() + offset);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Cut toward zero; values no int can hold become 0 rather than undefined.
int wholePart(double v)
{
    const double t = std::trunc(v);
    if (!std::isfinite(t) || std::abs(t) > 1e9)
        return 0;
    return static_cast<int>(t);
}

}  // namespace

PropagationBlock::PropagationBlock() : bytes_(kSize, '\0') {}

void PropagationBlock::set(Offset offset, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian<quint64>(bits, bytes_.data() + offset);
}

double PropagationBlock::get(Offset offset) const
{
    return readDouble(bytes_, offset);
}

void PropagationBlock::fill(double month, double day, double hourUtc, double flux, double freqMHz,
                            double latA, double lonA, double latB, double lonB, double txDbw)
{
    // A map fills a block per cell: one write pass over the bytes.
    const double values[] = {1.0, month, day, hourUtc, flux, freqMHz, latA, lonA, latB, lonB, txDbw};
    static_assert(sizeof values == PropagationBlock::kUsedBytes);
    char* out = bytes_.data();
    for (const double value : values) {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        qToLittleEndian<quint64>(bits, out);
        out += sizeof bits;
    }
}

PathRequest requestFromBlock(const QByteArray& block)
{
    if (block.size() < PropagationBlock::kUsedBytes)
        throw std::invalid_argument("propagation block shorter than 88 bytes");
    PathRequest r;
    r.month = wholePart(readDouble(block, PropagationBlock::Month));
    r.day = wholePart(readDouble(block, PropagationBlock::Day));
    r.hourUtc = wholePart(readDouble(block, PropagationBlock::Hour));
    r.solarFlux = wholePart(readDouble(block, PropagationBlock::Flux));
    r.freqMHz = readDouble(block, PropagationBlock::FreqMHz);
    r.latA = readDouble(block, PropagationBlock::LatA);
    r.lonA = readDouble(block, PropagationBlock::LonA);
    r.latB = readDouble(block, PropagationBlock::LatB);
    r.lonB = readDouble(block, PropagationBlock::LonB);
    r.txDbw = readDouble(block, PropagationBlock::TxDbw);
    return r;
}

}  // namespace qm::prop

double MINIMUFCalcValueQ(const QByteArray& block, int64_t& numberHops)
{
    const qm::prop::Prediction p = qm::prop::predict(qm::prop::requestFromBlock(block));
    numberHops = p.hops;
    return p.signalDb;
}
