// Agreement with reference predictions of another public model (VOACAP) over
// every circuit, month, sunspot number and hour of data/voacap-p2p.csv. The
// reference is not ground truth and the model is not fitted to it. The MUF,
// which both take from the same CCIR maps, must agree within 20 % on at least
// 85 % of the circuit-month-SSN-hours and on at least 70 % for every circuit;
// the signal floors are the agreement reached when they were set, so that a
// change that makes the model drift further from it shows up.
#include "geo/model/PropagationBlock.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>

namespace {

struct Figures {
    int mufCases = 0, mufWithin = 0;
    int signalRows = 0, signalWithin = 0;
    double mufPercent() const { return 100.0 * mufWithin / mufCases; }
    double signalPercent() const { return 100.0 * signalWithin / signalRows; }
};

// Share of circuit-month-SSN-hours whose MUF is within 20 % of the reference,
// and of rows at or below the reference MUF with a reference power above
// -250 dBW whose power is within 10 dB of it.
std::map<QString, Figures> compareWithReference()
{
    QFile file(QStringLiteral(QM_MODEL_TESTDATA "/voacap-p2p.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::map<QString, Figures> figures;
    std::set<QString> hoursSeen;
    file.readLine(); // header
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(',');
        if (f.size() < 15)
            continue;
        const QString circuit = f[0];
        const int hour = f[8].toInt() % 24; // hour 24 is 00:00 UT
        const double refMuf = f[9].toDouble();
        const double freq = f[10].toDouble();
        const double refDbw = f[11].toDouble();

        qm::prop::PropagationBlock block;
        // Monthly medians: the middle of the month.
        block.fill(f[5].toDouble(), 15, hour, f[7].toDouble(), freq, f[1].toDouble(),
                   f[2].toDouble(), f[3].toDouble(), f[4].toDouble(), 20.0);
        int64_t hops = 0;
        const double signal = MINIMUFCalcValueQ(block, hops);

        Figures& fig = figures[circuit];
        if (hoursSeen.insert(circuit + f[5] + '/' + f[6] + '/' + f[8]).second) {
            const double muf = qm::prop::predict(qm::prop::requestFromBlock(block.bytes())).circuitMufMHz;
            ++fig.mufCases;
            fig.mufWithin += std::abs(muf - refMuf) <= 0.2 * refMuf;
        }
        if (freq <= refMuf && refDbw > -250) {
            ++fig.signalRows;
            fig.signalWithin += std::abs(signal - 157.0 - refDbw) <= 10.0;
        }
    }
    Figures all;
    for (const auto& [name, fig] : figures) {
        all.mufCases += fig.mufCases;
        all.mufWithin += fig.mufWithin;
        all.signalRows += fig.signalRows;
        all.signalWithin += fig.signalWithin;
    }
    figures[QStringLiteral("all")] = all;
    return figures;
}

}  // namespace

TEST(ReferenceComparison, AgreementDoesNotDropBelowItsFloors)
{
    const auto figures = compareWithReference();
    ASSERT_EQ(figures.size(), 7u) << "reference file missing or changed";
    ASSERT_EQ(figures.at("all").mufCases, 6 * 3 * 3 * 24);

    // Signal within 10 dB, percent reached per circuit.
    const std::map<QString, double> signalReached = {
        {"A", 77.1}, {"C", 43.7}, {"E", 88.2}, {"G", 48.4}, {"I", 67.9}, {"K", 89.2}, {"all", 67.5},
    };
    constexpr double kMargin = 0.5; // percentage points
    for (const auto& [name, fig] : figures) {
        std::cout << "circuit " << name.toStdString() << std::fixed << std::setprecision(1)
                  << ": MUF within 20% " << fig.mufPercent() << "% of " << fig.mufCases
                  << ", signal within 10 dB " << fig.signalPercent() << "% of "
                  << fig.signalRows << " rows\n";
        EXPECT_GE(fig.mufPercent(), name == "all" ? 85.0 : 70.0) << "circuit " << name.toStdString();
        EXPECT_GE(fig.signalPercent(), signalReached.at(name) - kMargin) << "circuit " << name.toStdString();
    }
}
