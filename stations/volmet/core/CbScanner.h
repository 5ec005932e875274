#pragma once
// The CB band scanner: 45 channels (the 40 CB channels and five
// radio-control channels) measured in spectra of 26950 to 27450 kHz. A
// channel is open when the strongest level at its centre stands out from
// the strongest level beside it by more than the squelch; the scanner holds
// an open channel, waits a delay after it closes, then tunes the channel
// that stands out most.
//
// Levels are bytes; a smaller value is a stronger signal.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace qm::volmet {

class CbMonitorChannelClass {
public:
    std::vector<int64_t> spectrum = std::vector<int64_t>(1001, 0);  // examined bins, lowest first
    int64_t numSpectrumValues = 0;
    int64_t maxAudio = 0;     // strongest level beside the carrier window (999: none)
    int64_t maxCarrier = 0;   // strongest level in the carrier window (999: none)
    QString name;
    bool squelchBroken = false;
    int64_t freq = 0;         // kHz
    int64_t mode = 0;
    int64_t lsbValue = 0;
    int64_t usbValue = 0;
    int64_t ssbValue = 0;
    bool lockout = false;
};

// What one processed spectrum asks of the window and the receiver.
struct ScanDecision {
    QString title;
    bool tune = false;        // send freqKHz to the demodulator, then mode
    double freqKHz = 0;
    int64_t mode = 0;
};

class CbScanner {
public:
    // The 45 channels; rows 27 to 29 ("23" to "25") follow the US channel plan.
    static std::vector<CbMonitorChannelClass> buildChannels();

    std::vector<CbMonitorChannelClass> channels;
    QByteArray rawSpectrumData;
    bool hasRawSpectrum = false;      // the window's open handler has run
    int64_t rawSpectrumLength = 0;
    double centerFreq = 0;
    double spectrumWidthKhz = 0;
    double binsPerKhz = 0;
    double firstBinFreq = 0;
    int64_t squelch = 0;
    int64_t currentChannel = 0;
    int64_t squelchDelay = 0;
    int64_t currentSquelchDelay = 0;
    bool hasTuned = false;            // currentChannel names a channel tuned to

    // The window's opening: the channel table and an empty buffer.
    void open();
    // Takes a spectrum; false when it is dropped (before open, a count of 0
    // or less, or fewer bytes than the count).
    bool accept(int64_t length, const QByteArray& data);
    // Measures every channel in the last spectrum and decides what to tune.
    ScanDecision ProcessNewSpectrumData();

    // Slider values to settings and label texts.
    static int64_t squelchFromSlider(int value) { return value / 20; }
    static QString squelchLabel(int64_t squelch);
    static QString delayLabel(int64_t delay);
};

} // namespace qm::volmet
