// The scanner's channel table, its measurement of a spectrum and the
// hold / wait / retune decision.
#include "stations/volmet/core/CbScanner.h"
#include "tests/support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qm::volmet;

namespace {

// 1024 bins of level 100 (quiet); row 0's centre bin 30 set to carrier.
QByteArray spectrum(int carrierAtRow0 = 100, int bins = 1024)
{
    // Every bin gets the same quiet level first, so exactly one bin stands out. In these spectra a
    // lower byte is a stronger signal: a carrier of 84 lies 16 below the level of 100.
    QByteArray b(bins, char(100));
    b[30] = char(carrierAtRow0);
    return b;
}

class Scanner : public ::testing::Test {
protected:
    // open() has to come first, because accept() refuses data until the scanner is open. The delay
    // is counted in spectra, and 8 of them are shown as 2 seconds.
    void SetUp() override
    {
        s.open();
        s.squelch = 15;
        s.squelchDelay = 8;
    }
    // Takes one spectrum through both steps: accept() stores the bytes, then
    // ProcessNewSpectrumData() measures them and decides. Calls build on each other, since the
    // held channel and the delay stay in s.
    ScanDecision feed(const QByteArray& data)
    {
        EXPECT_TRUE(s.accept(data.size(), data));
        return s.ProcessNewSpectrumData();
    }
    CbScanner s;
};

} // namespace

TEST(CbChannels, NamesAndFrequencies)
{
    const auto ch = CbScanner::buildChannels();
    // The 45 rows are 40 numbered channels and five RC rows, which stand at rows 3, 8, 13, 18 and
    // 23. Above those a row is the channel number plus 4, so channel 22 is row 26. Rows 27 to 29
    // are not in frequency order: 23 is at 27255, above 24 and 25.
    ASSERT_EQ(ch.size(), 45u);
    const std::tuple<int, const char*, int64_t> cases[] = {
        {0, "1", 26965},      {3, "RC 3A", 26995},  {8, "RC 7A", 27045},  {13, "RC 11A", 27095},
        {18, "RC 15A", 27145}, {23, "RC 19A", 27195}, {26, "22", 27225},   {27, "23", 27255},
        {28, "24", 27235},    {29, "25", 27245},    {30, "26", 27265},    {44, "40", 27405},
    };
    for (const auto& [row, name, freq] : cases) {
        EXPECT_EQ(ch[size_t(row)].name, QLatin1String(name)) << row;
        EXPECT_EQ(ch[size_t(row)].freq, freq) << row;
    }
    for (const auto& c : ch) {
        EXPECT_EQ(c.spectrum.size(), 1001u);
        EXPECT_FALSE(c.lockout);
    }
}

TEST_F(Scanner, ExaminesTheBinsAroundEachChannelCentre)
{
    QByteArray b(1024, '\0');
    // Each byte holds its own bin number modulo 256, so a measured value tells which bins were
    // read.
    for (int i = 0; i < 1024; ++i) b[i] = char(i % 256);
    feed(b);
    const auto& row0 = s.channels[0];
    // Row 0 is centred on bin 30, and 8 bins on each side give 22 to 38. The ASSERT stops the test
    // before the loop reads values that were not filled in.
    ASSERT_EQ(row0.numSpectrumValues, 17);
    for (int k = 0; k < 17; ++k) EXPECT_EQ(row0.spectrum[size_t(k)], 22 + k);
    // Levels rise with the bin number here, so the strongest, meaning lowest, value is the first
    // bin of each range: 27 for the carrier bins and 22 for the whole channel.
    EXPECT_EQ(row0.maxCarrier, 27);  // bins 27..33
    EXPECT_EQ(row0.maxAudio, 22);
    // The means are whole numbers: 204 / 8 is kept as 25 and 276 / 8 as 34, which also gives 5 x 9
    // = 45 for ssbValue.
    EXPECT_EQ(row0.lsbValue, (22 + 23 + 24 + 25 + 26 + 27 + 28 + 29) / 8);
    EXPECT_EQ(row0.usbValue, (31 + 32 + 33 + 34 + 35 + 36 + 37 + 38) / 8);
    EXPECT_EQ(row0.ssbValue, 45);   // 5 x |25.5 - 34.5|
    const auto& row44 = s.channels[44];
    ASSERT_EQ(row44.numSpectrumValues, 17);
    // Row 44 is centred on bin 931, so it starts at 923. The expected bytes, 155 to 171, are above
    // 127 and would come out negative if the data were read as signed characters.
    EXPECT_EQ(row44.spectrum[0], 923 % 256);
    EXPECT_EQ(row44.spectrum[16], 939 % 256);
}

TEST_F(Scanner, OpensWhenTheDifferenceExceedsTheSquelch)
{
    ScanDecision d = feed(spectrum(85));  // 100 - 85 = 15: closed
    EXPECT_FALSE(s.channels[0].squelchBroken);
    EXPECT_FALSE(d.tune);
    EXPECT_EQ(d.title, "Scanning");
    d = feed(spectrum(84));               // 16: open
    EXPECT_TRUE(s.channels[0].squelchBroken);
    ASSERT_TRUE(d.tune);
    EXPECT_EQ(d.freqKHz, 26965);
    EXPECT_EQ(d.mode, 0);
    EXPECT_EQ(d.title, "Tuning to 1   26965  Mode: 0");
    // Still open: held.
    d = feed(spectrum(84));
    EXPECT_FALSE(d.tune);
    EXPECT_EQ(d.title, "Tuned to 1   26965  Mode: 0");
}

TEST_F(Scanner, DelayCountsDownBeforeLeavingAClosedChannel)
{
    // Opens row 0 and tunes to it, which loads the delay of 8. Each quiet spectrum then takes one
    // off and shows the rest in quarter seconds: 7 left reads 1.75. The eighth reaches 0 and
    // scanning resumes.
    feed(spectrum(50));
    QStringList titles;
    for (int i = 0; i < 8; ++i) titles << feed(spectrum()).title;
    EXPECT_EQ(titles, (QStringList{"Squelch Delay Wait 1.75", "Squelch Delay Wait 1.5", "Squelch Delay Wait 1.25",
                                   "Squelch Delay Wait 1", "Squelch Delay Wait 0.75", "Squelch Delay Wait 0.5",
                                   "Squelch Delay Wait 0.25", "Scanning"}));
}

TEST_F(Scanner, BestOpenRowWinsLowestOnATieAndLockedRowsNever)
{
    // Starting on a quiet row other than the expected winner shows that the choice does not depend
    // on where the scanner stands.
    s.currentChannel = 5;
    QByteArray b = spectrum();
    // Maps a channel to its bin over the 500 kHz from 26950, cut to a whole number. Row 0 at 26965
    // gives 15 * 1024 / 500 = 30.72, so bin 30, the one spectrum() sets.
    const auto centre = [&](int row) { return int((s.channels[size_t(row)].freq - 26950) * 1024 / 500.0); };
    b[centre(10)] = char(40);
    b[centre(20)] = char(40);
    b[centre(30)] = char(60);
    EXPECT_EQ(feed(b).freqKHz, double(s.channels[10].freq));
    s.channels[10].lockout = true;  // the held row: the hold ends at once
    ScanDecision d = feed(b);
    EXPECT_TRUE(d.tune);
    EXPECT_EQ(d.freqKHz, double(s.channels[20].freq));
    EXPECT_TRUE(s.channels[10].squelchBroken);  // kept as it was when locked out
}

TEST_F(Scanner, BadAndTinySpectraCauseNoHarm)
{
    CbScanner closed;
    EXPECT_FALSE(closed.accept(4, "abcd"));  // before the window opened
    // A count of zero, a negative count and a count larger than the bytes supplied are all
    // refused, and none of them may change the stored length.
    EXPECT_FALSE(s.accept(0, {}));
    EXPECT_FALSE(s.accept(-2, "ab"));
    EXPECT_FALSE(s.accept(1024, QByteArray(1000, 'x')));
    EXPECT_EQ(s.rawSpectrumLength, 0);
    // Under 125 bins no bin lies beside the carrier: means stay 0 and every
    // row opens.
    ScanDecision d = feed(QByteArray(100, char(0)));
    EXPECT_EQ(s.channels[0].lsbValue, 0);
    EXPECT_EQ(s.channels[0].maxAudio, 999);
    EXPECT_TRUE(d.tune);
    EXPECT_EQ(d.title, "Tuning to 1   26965  Mode: 0");
    feed(QByteArray(1, char(0)));
    // The widths fit bins * 4 / 500, cut to a whole number, on each side of the centre: 8 for 1024
    // bins, 79 for 9999. That makes 159 values, well inside the 1001 each channel has room for.
    feed(QByteArray(9999, char(0)));
    EXPECT_EQ(s.channels[44].numSpectrumValues, 2 * 79 + 1);
}

TEST(CbLabels, SliderFigures)
{
    // The squelch is the slider position divided by 20 and cut, so 300 to 319 all give 15.
    EXPECT_EQ(CbScanner::squelchFromSlider(300), 15);
    EXPECT_EQ(CbScanner::squelchFromSlider(319), 15);
    EXPECT_EQ(CbScanner::squelchFromSlider(320), 16);
    EXPECT_EQ(CbScanner::squelchLabel(CbScanner::squelchFromSlider(2000)), "Squelch 100");
    EXPECT_EQ(CbScanner::squelchLabel(CbScanner::squelchFromSlider(19)), "Squelch 0");
    // Delay steps are quarter seconds, printed without trailing zeros.
    const std::pair<int, const char*> delays[] = {{8, "2"}, {7, "1.75"}, {1, "0.25"}, {0, "0"}, {40, "10"}};
    for (const auto& [v, text] : delays) EXPECT_EQ(CbScanner::delayLabel(v), QLatin1String(text)) << v;
}
