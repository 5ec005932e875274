#pragma once
// The NCDXF/IARU beacon network as the grayline map follows it: eighteen
// beacons taking turns on five bands in a 180-second cycle, ten seconds
// each; the band popup's rows; and the receiver's frequency reports.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace qm::prop::grayline {

struct BeaconSchedule {
    static constexpr int kRows = 31;
    int numBeacons = 0;
    std::array<QString, kRows> beaconCall;
    std::array<QString, kRows> beaconCountry;
    std::array<double, kRows> beaconLat{};
    std::array<double, kRows> beaconLong{};
    // Second of the cycle at which row starts its ten seconds on band 0..4
    // (columns 5 and 6 unused).
    std::array<std::array<int, 7>, kRows> beaconTime{};

    void AddBeacon(const QString& call, const QString& country, double longitude, double latitude, int t0, int t1,
                   int t2, int t3, int t4);
    // The eighteen beacons, in the network's row order.
    void AddBeacons();
    // The row on the air on band (0..4) in the slot of minute:second; -1 none.
    int beaconOnAir(int band, int minute, int second) const;
};

// Start of the ten-second slot of minute:second within the 180 s cycle.
int beaconSlot(int minute, int second);

// The band popup: "No Beacon", then the five beacon frequencies.
const QStringList& beaconPopupRows();
// The popup row whose frequency is kHz rounded to whole kHz (row 0 for
// anything below 0.5 kHz); nothing when no row matches.
std::optional<int> popupRowForKHz(double kHz);
// The frequencies (Hz) of the "freq" items of a receiver-control message, in order.
std::vector<double> freqItemsHz(const QString& message);

} // namespace qm::prop::grayline
