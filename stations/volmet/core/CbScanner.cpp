/*
 * Turns each byte spectrum into a decision to hold, wait or tune. open() builds the channel table
 * and lets accept() store a spectrum; ProcessNewSpectrumData() then measures each channel around
 * its centre, marks it open or closed and remembers the one that stands out most. After that it
 * looks at the held channel first and turns to the remembered one only when no hold or delay
 * applies. Delays are counted in calls, not in clock time.
 */
#include "CbScanner.h"

#include "base/core/TextUtil.h"

#include <cmath>
#include <cstdlib>

namespace qm::volmet {

std::vector<CbMonitorChannelClass> CbScanner::buildChannels()
{
    static const char* const kNames[45] = {
        "1",  "2",  "3",  "RC 3A", "4",  "5",  "6",  "7",  "RC 7A", "8",  "9",  "10", "11", "RC 11A", "12",
        "13", "14", "15", "RC 15A", "16", "17", "18", "19", "RC 19A", "20", "21", "22", "23", "24",    "25",
        "26", "27", "28", "29",    "30", "31", "32", "33", "34",    "35", "36", "37", "38", "39",    "40"};
    std::vector<CbMonitorChannelClass> out(45);
    for (int i = 0; i < 45; ++i) {
        // An even 10 kHz raster, which works because the RC rows fill the gaps between the
        // numbered channels: row 10, named "9", gets 27065.
        out[size_t(i)].freq = 26965 + 10 * i;
        out[size_t(i)].name = QString::fromLatin1(kNames[i]);
    }
    // Channels 23 to 25 sit out of order in the channel plan.
    out[27].freq = 27255;
    out[28].freq = 27235;
    out[29].freq = 27245;
    return out;
}

void CbScanner::open()
{
    // Rebuilding the table also clears each channel's lockout and measured values.
    channels = buildChannels();
    rawSpectrumData = QByteArray(10000, '\0');
    rawSpectrumLength = 0;
    hasRawSpectrum = true;
}

bool CbScanner::accept(int64_t length, const QByteArray& data)
{
    // A dropped spectrum leaves the stored one in place, so the next processing measures the old
    // data again.
    if (!hasRawSpectrum) return false;
    // A count the bytes do not fill would send the measurement past the data.
    if (length <= 0 || data.size() < length) return false;
    rawSpectrumLength = length;
    rawSpectrumData = data;
    return true;
}

ScanDecision CbScanner::ProcessNewSpectrumData()
{
    centerFreq = 27200;
    spectrumWidthKhz = 500;
    // With 9999 bins this is 19.998 bins per kHz, which puts 27065 kHz at bin 2299 and makes the
    // windows below reach 35 bins (carrier) and 79 bins (side) to either side.
    binsPerKhz = double(rawSpectrumLength) / 500.0;
    firstBinFreq = 26950;
    int64_t candidate = -1;
    int64_t best = -1;
    const auto* bytes = reinterpret_cast<const unsigned char*>(rawSpectrumData.constData());
    const int64_t size = rawSpectrumData.size();
    const double carrier = 1.8 * binsPerKhz;
    const double side = 4.0 * binsPerKhz;

    for (size_t r = 0; r < channels.size(); ++r) {
        CbMonitorChannelClass& ch = channels[r];
        const auto c = int64_t((double(ch.freq) - firstBinFreq) * binsPerKhz);
        ch.numSpectrumValues = 0;
        // 999 lies above any byte value, so the first bin looked at replaces it.
        int64_t carrierMin = 999, sideMin = 999;
        double lower = 0, upper = 0;
        for (auto j = int64_t(-side); double(j) <= side; ++j) {
            const int64_t at = c + j;
            const int64_t v = at >= 0 && at < size ? bytes[at] : 0;
            // Only the copy stops at the size of the spectrum vector; the levels and sums below
            // still take in all bins of the window.
            if (ch.numSpectrumValues < int64_t(ch.spectrum.size()))
                ch.spectrum[size_t(ch.numSpectrumValues++)] = v;
            if (-carrier <= double(j) && double(j) <= carrier) {
                if (v < carrierMin) carrierMin = v;
            } else if (v < sideMin) {
                sideMin = v;
            }
            if (j < 0) lower += double(v);
            if (j > 0) upper += double(v);
        }
        ch.maxCarrier = carrierMin;
        ch.maxAudio = sideMin;
        // Fewer than 125 bins leave no side bins to average.
        const auto n = int64_t(side);
        const double lowerMean = n > 0 ? lower / double(n) : 0;
        const double upperMean = n > 0 ? upper / double(n) : 0;
        ch.lsbValue = int64_t(lowerMean);
        ch.usbValue = int64_t(upperMean);
        // A locked channel is still measured but keeps its old squelchBroken, which is why the
        // hold test further down asks for lockout first.
        if (!ch.lockout) {
            const int64_t d = ch.maxAudio - ch.maxCarrier;
            if (d > squelch) {
                ch.squelchBroken = true;
                ch.mode = 0;
                // Strictly greater, so of two channels that stand out equally the lower row wins.
                if (d > best) {
                    best = d;
                    candidate = int64_t(r);
                }
            } else {
                ch.squelchBroken = false;
            }
        }
        ch.ssbValue = int64_t(5.0 * std::fabs(lowerMean - upperMean));
    }

    ScanDecision out;
    auto line = [](const char* head, const CbMonitorChannelClass& ch) {
        return QString::fromLatin1(head) + ch.name + QStringLiteral("   ") + QString::number(ch.freq) +
               QStringLiteral("  Mode: ") + QString::number(ch.mode);
    };
    // Counts down once per call. With a delay of 8, a held channel that closes gives seven waiting
    // calls (7 down to 1), and the eighth may tune elsewhere.
    currentSquelchDelay -= 1;
    if (currentChannel < 0 || currentChannel >= int64_t(channels.size())) currentChannel = 0;
    // open() must have run before this, since a row is read even when nothing has been tuned yet.
    const CbMonitorChannelClass& cur = channels[size_t(currentChannel)];
    // Before the first tuning no channel is held: row 0 is only a start value.
    if (!hasTuned) {
        if (currentSquelchDelay >= 1) {
            out.title = QStringLiteral("Squelch Delay Wait ") + qm::numText(double(currentSquelchDelay) / 4.0);
            return out;
        }
    } else if (cur.lockout) {
        currentSquelchDelay = 0;
    } else if (cur.squelchBroken) {
        // Reloaded on each call while the channel is open, so the wait starts at the last open
        // spectrum.
        currentSquelchDelay = squelchDelay;
        out.title = line("Tuned to ", cur);
        return out;
    } else if (currentSquelchDelay >= 1) {
        out.title = QStringLiteral("Squelch Delay Wait ") + qm::numText(double(currentSquelchDelay) / 4.0);
        return out;
    }
    // Reached when nothing is held or the wait is over; a channel locked while held gets here in
    // the same call, without a wait.
    if (candidate >= 0) {
        const CbMonitorChannelClass& ch = channels[size_t(candidate)];
        out.tune = true;
        out.freqKHz = double(ch.freq);
        out.mode = ch.mode;
        currentChannel = candidate;
        hasTuned = true;
        out.title = line("Tuning to ", ch);
        currentSquelchDelay = squelchDelay;
        return out;
    }
    out.title = QStringLiteral("Scanning");
    return out;
}

QString CbScanner::squelchLabel(int64_t squelch) { return QStringLiteral("Squelch ") + QString::number(squelch); }

// The delay is a count of spectra; at four a second a delay of 8 reads as 2 seconds.
QString CbScanner::delayLabel(int64_t delay) { return qm::numText(double(delay) / 4.0); }

} // namespace qm::volmet
