#pragma once
// The 400-byte propagation parameter block that the chart and map windows fill
// and hand to the prediction entry, and the entry itself.
//
// Layout (8-byte little-endian doubles; bytes 88..399 stay zero):
//   0 the constant 1.0 (never read)   8 month      16 day of month
//  24 UTC hour                        32 10.7 cm solar flux
//  40 frequency, MHz                  48 latitude A  56 longitude A
//  64 latitude B                      72 longitude B  80 transmitter level, dBW
// Month, day, hour and flux are cut to whole numbers toward zero when read.
#include "geo/model/PropagationModel.h"

#include <QByteArray>
#include <cstdint>

namespace qm::prop {

class PropagationBlock {
public:
    static constexpr int kSize = 400;
    static constexpr int kUsedBytes = 88;
    enum Offset : int {
        Constant = 0,
        Month = 8,
        Day = 16,
        Hour = 24,
        Flux = 32,
        FreqMHz = 40,
        LatA = 48,
        LonA = 56,
        LatB = 64,
        LonB = 72,
        TxDbw = 80,
    };

    // A zero-filled block.
    PropagationBlock();

    // Writes offsets 0 to 80 at once, the constant 1.0 included.
    void fill(double month, double day, double hourUtc, double flux, double freqMHz,
              double latA, double lonA, double latB, double lonB, double txDbw);

    void set(Offset offset, double value);
    double get(Offset offset) const;

    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// Reads a block as the entry does. Throws std::invalid_argument when the block
// is shorter than the 88 bytes in use.
PathRequest requestFromBlock(const QByteArray& block);

}  // namespace qm::prop

// The prediction entry: the signal in dB above -157 dBW (S9 = 54 dB, 6 dB per
// S unit) for the path, date, hour, flux, frequency and transmitter level of
// the block, with isotropic antennas. numberHops receives the hop count of
// this very prediction; it is left alone when the block is refused (too short:
// std::invalid_argument) or the model's ionosphere data files are missing or
// damaged (std::runtime_error naming the file). Pure and re-entrant: worker threads may call it at
// the same time, each with its own block.
double MINIMUFCalcValueQ(const QByteArray& block, int64_t& numberHops);
inline double MINIMUFCalcValueQ(const qm::prop::PropagationBlock& block, int64_t& numberHops)
{
    return MINIMUFCalcValueQ(block.bytes(), numberHops);
}
