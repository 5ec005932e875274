#include "BeaconSchedule.h"

#include "base/core/TextUtil.h"

#include <cmath>

namespace qm::prop::grayline {

void BeaconSchedule::AddBeacon(const QString& call, const QString& country, double longitude, double latitude,
                               int t0, int t1, int t2, int t3, int t4)
{
    if (numBeacons < 0 || numBeacons >= kRows)
        return;
    const size_t r = size_t(numBeacons);
    beaconCall[r] = call;
    beaconCountry[r] = country;
    beaconLong[r] = longitude;
    beaconLat[r] = latitude;
    beaconTime[r] = {t0, t1, t2, t3, t4, 0, 0};
    ++numBeacons;
}

void BeaconSchedule::AddBeacons()
{
    struct Row {
        const char* call;
        const char* country;
        double lon, lat;
    };
    static const Row rows[] = {
        {"4U1UN", "United Nations", -73.97, 40.75}, {"VE8AT", "Canada", -85.95, 79.98},
        {"W6WX", "United States", -121.9, 37.15},   {"KH6RS", "Hawaii", -157.92, 21.4},
        {"ZL6B", "New Zealand", 175.6, -41.05},     {"VK6RBP", "Australia", 116.05, -32.1},
        {"JA2IGY", "Japan", 138.3, 36.26},          {"RR9O", "Russia", 82.9, 54.98},
        {"VR2B", "China", 114.18, 22.27},           {"4S7B", "Sri Lanka", 79.87, 6.9},
        {"ZS6DN", "South Africa", 28.27, -25.9},    {"5Z4B", "Kenya", 39.83, 3.62},
        {"4X6TU", "Israel", 34.8, 32.1},            {"OH2B", "Finland", 24.83, 60.18},
        {"CS3B", "Madeira", -16.8, 32.72},          {"LU4AA", "Argentina", -58.35, -34.62},
        {"OA4B", "Peru", -76.95, -12.07},           {"YV5B", "Venezuela", -66.85, 10.42},
    };
    numBeacons = 0;
    int row = 0;
    for (const Row& r : rows) {
        const auto t = [row](int band) { return (10 * row + 10 * band) % 180; };
        AddBeacon(QString::fromLatin1(r.call), QString::fromLatin1(r.country), r.lon, r.lat, t(0), t(1), t(2), t(3),
                  t(4));
        ++row;
    }
}

int BeaconSchedule::beaconOnAir(int band, int minute, int second) const
{
    if (band < 0 || band > 4)
        return -1;
    const int t = beaconSlot(minute, second);
    int found = -1;
    for (int i = 0; i < numBeacons; ++i)
        if (beaconTime[size_t(i)][size_t(band)] == t)
            found = i;
    return found;
}

int beaconSlot(int minute, int second)
{
    int t = minute * 60 + second;
    while (t >= 180)
        t -= 180;
    return 10 * (t / 10);
}

const QStringList& beaconPopupRows()
{
    static const QStringList rows{QStringLiteral("No Beacon"), QStringLiteral("14100 kHz"),
                                  QStringLiteral("18110 kHz"), QStringLiteral("21150 kHz"),
                                  QStringLiteral("24930 kHz"), QStringLiteral("28200 kHz")};
    return rows;
}

std::optional<int> popupRowForKHz(double kHz)
{
    const double n = std::trunc(std::fabs(kHz + 0.5));
    std::optional<int> row;
    const QStringList& rows = beaconPopupRows();
    for (int i = 0; i < rows.size(); ++i)
        if (double(qm::leadingInteger(rows[i])) == n)
            row = i;
    return row;
}

std::vector<double> freqItemsHz(const QString& message)
{
    std::vector<double> out;
    for (const QString& item : message.split(QLatin1Char('|'))) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        const QString key = colon < 0 ? item : item.left(colon);
        if (key.compare(QLatin1String("freq"), Qt::CaseInsensitive) != 0)
            continue;
        QString value = colon < 0 ? QString() : item.mid(colon + 1);
        const qsizetype next = value.indexOf(QLatin1Char(':'));
        if (next >= 0)
            value.truncate(next);
        out.push_back(qm::leadingNumber(value));
    }
    return out;
}

} // namespace qm::prop::grayline
