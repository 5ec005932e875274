// Properties the prediction model must keep whatever its coefficients.
#include "geo/model/PropagationModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using qm::prop::Layer;
using qm::prop::PathRequest;
using qm::prop::predict;

namespace {

constexpr double kDeg = std::numbers::pi / 180.0;

PathRequest path(double latA, double lonA, double latB, double lonB)
{
    PathRequest r;
    r.month = 3;
    r.day = 15;
    r.hourUtc = 12;
    r.solarFlux = 120;
    r.freqMHz = 10;
    r.latA = latA;
    r.lonA = lonA;
    r.latB = latB;
    r.lonB = lonB;
    r.txDbw = 20;
    return r;
}

// Point reached from (lat, lon) along an initial course, on a 6371.2 km sphere.
std::pair<double, double> destination(double lat, double lon, double courseDeg, double km)
{
    const double d = km / 6371.2;
    const double p1 = lat * kDeg, l1 = lon * kDeg, c = courseDeg * kDeg;
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
    const double l2 = l1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(p1),
                                      std::cos(d) - std::sin(p1) * std::sin(p2));
    return {p2 / kDeg, std::remainder(l2 / kDeg, 360.0)};
}

// The highest whole frequency from 2 to 50 MHz above -2 dB, as the MUF/LUF chart reads it.
int topChartFrequency(PathRequest r)
{
    int top = 0;
    for (int f = 2; f <= 50; ++f) {
        r.freqMHz = f;
        if (predict(r).signalDb > -2)
            top = f;
    }
    return top;
}

}  // namespace

TEST(PropagationModel, SignalScaleIsPowerAbove157dBW)
{
    const auto p = predict(path(40, -75, 51.5, 0));
    EXPECT_DOUBLE_EQ(p.signalDb, p.powerDbw + 157.0);
}

TEST(PropagationModel, OneDbMoreTransmitterLevelGivesOneDbMoreSignal)
{
    // Day and night, short and long, below and far above the MUF, screened low bands.
    const PathRequest cases[] = {
        path(40, -75, 41.9, -87.6), path(40, -75, 51.5, 0), path(40, -75, -34, 151),
        path(48.8, 2.3, 52.5, 13.4), path(64.8, -147.7, 59.9, 10.7), path(0, 0, 0, 0.001),
    };
    for (PathRequest r : cases) {
        for (int hour : {0, 6, 12, 18}) {
            for (double f : {0.5, 3.5, 14.1, 45.0}) {
                r.hourUtc = hour;
                r.freqMHz = f;
                r.txDbw = 20;
                const double base = predict(r).signalDb;
                r.txDbw = 21;
                EXPECT_NEAR(predict(r).signalDb - base, 1.0, 1e-9)
                    << r.latA << "," << r.lonA << " h" << hour << " f" << f;
            }
        }
    }
}

TEST(PropagationModel, FiniteOverEveryInputTheWindowsCanSend)
{
    // The map clamps its inputs, the chart windows do not: an unread date gives
    // month 0, an unread flux 0, typed latitudes may lie beyond the poles.
    struct Ends { double latA, lonA, latB, lonB; };
    const Ends ends[] = {
        {40, -75, 40, -75},        {40, -75, 39.999, -75.001}, {90, 0, -90, 0},
        {10, 20, -10, -160},       {0, 0, 0, 180},             {95, 200, -95, -200},
        {-89.9, 179.99, 89.9, -180}, {35.7, 139.7, -33.9, 18.4},
    };
    for (const Ends& e : ends)
        for (int month : {0, 1, 6, 12, 13})
            for (int hour : {0, 5, 12, 17, 23})
                for (int flux : {0, 65, 150, 400})
                    for (double f : {0.5, 1.0, 2.0, 7.1, 14.0, 28.0, 40.0, 50.0})
                        for (double tx : {0.0, 30.0, 1000.0}) {
                            PathRequest r{month, 15, hour, flux, f, e.latA, e.lonA, e.latB, e.lonB, tx};
                            const auto p = predict(r);
                            ASSERT_TRUE(std::isfinite(p.signalDb))
                                << e.latA << "," << e.lonA << "->" << e.latB << "," << e.lonB
                                << " m" << month << " h" << hour << " flux" << flux << " f" << f;
                            ASSERT_TRUE(std::isfinite(p.circuitMufMHz));
                            ASSERT_GE(p.hops, 1);
                        }
}

TEST(PropagationModel, TopUsableFrequencyOfA3000KmPathAtNoonRisesWithFlux)
{
    // 25N to 52N along the prime meridian: 3002 km, local noon at 12 UTC.
    for (int month : {3, 6, 12}) {
        PathRequest r = path(25, 0, 52, 0);
        r.month = month;
        double lastMuf = 0;
        int lastTop = 0;
        for (int flux : {66, 90, 120, 150, 180, 200}) {
            r.solarFlux = flux;
            const double muf = predict(r).circuitMufMHz;
            EXPECT_GT(muf, lastMuf) << "month " << month << " flux " << flux;
            const int top = topChartFrequency(r);
            EXPECT_GE(top, lastTop) << "month " << month << " flux " << flux;
            lastMuf = muf;
            lastTop = top;
        }
        // Past a flux of about 200 the F2 layer saturates; it never falls.
        r.solarFlux = 400;
        EXPECT_GE(predict(r).circuitMufMHz, lastMuf);
    }
}

TEST(PropagationModel, LowFrequenciesAreWeakerByDayOnA2000KmPath)
{
    // 30N to 48N along the prime meridian: 2001 km; noon at 12 UTC, midnight at 0 UTC.
    for (int month : {3, 6, 12}) {
        for (int flux : {70, 150}) {
            for (double f : {2.0, 3.5, 5.0}) {
                PathRequest r = path(30, 0, 48, 0);
                r.month = month;
                r.solarFlux = flux;
                r.freqMHz = f;
                r.hourUtc = 12;
                const double day = predict(r).signalDb;
                r.hourUtc = 0;
                const double night = predict(r).signalDb;
                EXPECT_LT(day, night - 10) << "month " << month << " flux " << flux << " f " << f;
            }
        }
    }
}

TEST(PropagationModel, HopCountNeverFallsAsThePathGrows)
{
    struct Start { double lat, lon, course; };
    const Start starts[] = {{40, -75, 50}, {40, -75, 220}, {-34, 151, 80}, {65, -148, 10}, {0, 30, 90}};
    for (const Start& s : starts) {
        for (int hour : {0, 6, 12, 18}) {
            for (double f : {3.5, 7.1, 14.1, 28.0}) {
                int lastHops = 1;
                for (double km = 50; km <= 19950; km += 50) {
                    const auto [lat, lon] = destination(s.lat, s.lon, s.course, km);
                    PathRequest r = path(s.lat, s.lon, lat, lon);
                    r.hourUtc = hour;
                    r.freqMHz = f;
                    const int hops = predict(r).hops;
                    ASSERT_GE(hops, lastHops) << s.lat << "," << s.lon << " course " << s.course
                                              << " h" << hour << " f" << f << " at " << km << " km";
                    lastHops = hops;
                }
                EXPECT_GE(lastHops, 5); // half-way round the earth takes several hops
            }
        }
    }
}

TEST(PropagationModel, ShortDaytimePathsUseTheELayerAtLowFrequencies)
{
    // 1000 km at noon in summer: 3.5 MHz cannot pass the E layer at that angle.
    PathRequest r = path(40, 0, 49, 0);
    r.month = 6;
    r.freqMHz = 3.5;
    const auto p = predict(r);
    EXPECT_EQ(p.layer, Layer::E);
    EXPECT_EQ(p.hops, 1);
    EXPECT_GT(p.eMufMHz, 0);
    // The same at night goes by F2, and the E MUF vanishes beyond one E hop.
    r.hourUtc = 0;
    EXPECT_EQ(predict(r).layer, Layer::F2);
    EXPECT_EQ(predict(path(40, -75, 51.5, 0)).eMufMHz, 0);
}

TEST(PropagationModel, LongPathsCloseTheLowBandsByDayAndOpenThemAtNight)
{
    // 15000 km along the equator: all in daylight at 07 UTC, all dark at 19 UTC.
    PathRequest r = path(0, 0, 0, 134.9);
    auto powerAt = [&r](int hour, double f) {
        r.hourUtc = hour;
        r.freqMHz = f;
        return predict(r).powerDbw;
    };
    EXPECT_LT(powerAt(7, 7.1), powerAt(7, 21.1) - 100);
    EXPECT_GT(powerAt(19, 7.1), powerAt(19, 21.1));
    EXPECT_GT(powerAt(19, 7.1), powerAt(7, 7.1) + 100);
}

TEST(PropagationModel, LongPathMethodBlendsInWithoutAStep)
{
    // Either side of 7000 km, where the long-path method starts to count.
    for (int hour : {0, 6, 12, 18})
        for (double f : {3.5, 7.1, 14.1, 21.1}) {
            PathRequest below = path(0, 0, 0, 62.9);
            PathRequest above = path(0, 0, 0, 63.0);
            below.hourUtc = above.hourUtc = hour;
            below.freqMHz = above.freqMHz = f;
            const auto p = predict(below), q = predict(above);
            ASSERT_LT(p.distanceKm, 7000);
            ASSERT_GT(q.distanceKm, 7000);
            EXPECT_NEAR(p.powerDbw, q.powerDbw, 1.0) << "h" << hour << " f" << f;
        }
}

TEST(PropagationModel, FluxToSunspotNumberInvertsTheStandardRelation)
{
    EXPECT_EQ(qm::prop::sunspotNumberFromFlux(60), 0);
    for (double ssn : {10.0, 80.0, 160.0}) {
        const double flux = 63.7 + 0.728 * ssn + 0.00089 * ssn * ssn;
        EXPECT_NEAR(qm::prop::sunspotNumberFromFlux(flux), ssn, 1e-9);
    }
}

TEST(PropagationModel, ConcurrentCallsGiveTheSameResultsAsSerialOnes)
{
    std::vector<PathRequest> requests;
    for (int h = 0; h < 24; ++h)
        for (int f = 2; f <= 30; f += 4) {
            PathRequest r = path(40, -75, -10 + h * 3, -120 + f * 8);
            r.hourUtc = h;
            r.freqMHz = f;
            requests.push_back(r);
        }
    std::vector<double> serial;
    for (const auto& r : requests)
        serial.push_back(predict(r).signalDb);

    constexpr int kThreads = 4;
    std::vector<std::vector<double>> results(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int pass = 0; pass < 20; ++pass) {
                results[t].clear();
                for (const auto& r : requests)
                    results[t].push_back(predict(r).signalDb);
            }
        });
    for (auto& th : threads)
        th.join();
    for (const auto& res : results)
        EXPECT_EQ(res, serial);
}

// The control point 2000 km from home comes from a ring a map shares; it must
// give what the direct computation gives, whatever the order the paths come in.
TEST(PropagationModel, SharedHomeRingMatchesTheDirectControlPoint)
{
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> course(0, 360), km(4000.5, 19900), unit(0, 1);
    struct Home { double lat, lon; };
    const Home homes[] = {{40, -75}, {-34, 151}, {65, -148}, {0.3, 30}, {89.95, 10}, {-89.95, -100}};
    double worstDb = 0, worstMuf = 0;
    int sameHops = 0, count = 0;
    for (const Home& h : homes) {
        for (int hour : {2, 9, 16, 21}) {
            for (int i = 0; i < 250; ++i) {
                const auto [lat, lon] = destination(h.lat, h.lon, course(rng), km(rng));
                PathRequest r = path(h.lat, h.lon, lat, lon);
                r.hourUtc = hour;
                r.solarFlux = unit(rng) < 0.5 ? 75 : 210;
                r.freqMHz = 2 + 28 * unit(rng);
                const auto shared = predict(r);
                r.shareMapValues = false;
                const auto direct = predict(r);
                worstDb = std::max(worstDb, std::abs(shared.signalDb - direct.signalDb));
                worstMuf = std::max(worstMuf, std::abs(shared.circuitMufMHz - direct.circuitMufMHz));
                sameHops += shared.hops == direct.hops;
                ++count;
            }
        }
    }
    std::cout << "ring: worst " << worstDb << " dB, " << worstMuf << " MHz, hops equal " << sameHops << "/" << count
              << "\n";
    EXPECT_LT(worstDb, 0.05);
    EXPECT_LT(worstMuf, 0.003);
    EXPECT_GE(sameHops, count - 2); // a screening threshold may fall between the two
}
