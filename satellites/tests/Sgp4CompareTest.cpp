// The orbit model against SGP4 reference positions and passes (made once
// with tools/make-satellite-sgp4-fixture.py). The model has no drag and a
// spherical Earth; within a week of epoch a low-drag set stays within these
// bounds, the ISS within a day.
#include "satellites/core/Satellite.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace qm::sat;

namespace {

struct Sub {
    int64_t t;
    double lat, lon, el, range, rate;
};
struct RefPass {
    int64_t aos, los, maxT;
    double maxEl;
};
struct RefSat {
    int days = 0;
    QString name, l1, l2;
    std::vector<Sub> subs;
    std::vector<RefPass> passes;
};

std::vector<RefSat> readReference()
{
    std::vector<RefSat> sats;
    QFile f(QStringLiteral(QM_SAT_FIXTURES "/sgp4-reference.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return sats;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QLatin1String("SAT "))) {
            const QStringList p = line.mid(4).split(QLatin1Char('|'));
            sats.push_back({p[0].toInt(), p[1], p[2], p[3], {}, {}});
        } else if (line.startsWith(QLatin1String("SUB "))) {
            const QStringList p = line.mid(4).split(QLatin1Char(' '));
            sats.back().subs.push_back({p[0].toLongLong(), p[1].toDouble(), p[2].toDouble(), p[3].toDouble(),
                                        p[4].toDouble(), p[5].toDouble()});
        } else if (line.startsWith(QLatin1String("PASS "))) {
            const QStringList p = line.mid(5).split(QLatin1Char(' '));
            sats.back().passes.push_back({p[0].toLongLong(), p[1].toLongLong(), p[3].toLongLong(), p[2].toDouble()});
        }
    }
    return sats;
}

const Site kSite{40, -75, 0};
constexpr double kDeg = 3.14159265358979 / 180;

double surfaceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double c = std::sin(lat1 * kDeg) * std::sin(lat2 * kDeg)
        + std::cos(lat1 * kDeg) * std::cos(lat2 * kDeg) * std::cos((lon1 - lon2) * kDeg);
    return 6371.0 * std::acos(std::min(1.0, std::max(-1.0, c)));
}

} // namespace

TEST(Sgp4Compare, PositionsRangeAndRangeRate)
{
    const auto sats = readReference();
    ASSERT_EQ(sats.size(), 6u);
    for (const RefSat& s : sats) {
        KeplerClass k;
        k.ParseTwoLineElement(s.name, s.l1, s.l2);
        k.SetSiteParameters(kSite.lat, kSite.lon, kSite.altitude, 1);
        double worstSub = 0, worstRange = 0, worstRate = 0;
        for (const Sub& r : s.subs) {
            k.init();
            // CalcPosition describes the second before its start instant.
            k.SetStartDateSeconds(r.t + kUnixToDateSeconds + 1);
            k.CalcPosition();
            worstSub = std::max(worstSub, surfaceKm(k.SSPLat / kDeg, k.theLongitude, r.lat, r.lon));
            if (r.el > 0) {
                worstRange = std::max(worstRange, std::fabs(k.Range - r.range));
                worstRate = std::max(worstRate, std::fabs(k.Velocity - r.rate));
            }
        }
        EXPECT_LT(worstSub, 25) << s.name.toStdString();
        EXPECT_LT(worstRange, 30) << s.name.toStdString();
        EXPECT_LT(worstRate, 0.2) << s.name.toStdString();
        std::printf("%-12s sub-point %.1f km, range %.1f km, range rate %.3f km/s\n", qPrintable(s.name), worstSub,
                    worstRange, worstRate);
    }
}

TEST(Sgp4Compare, PassesOfTenDegreesOrMore)
{
    for (const RefSat& s : readReference()) {
        KeplerClass k;
        k.ParseTwoLineElement(s.name, s.l1, s.l2);
        const bool drag = s.days == 1;
        const double maxTol = drag ? 3 : 2;
        const int64_t start = s.subs.front().t, end = start + int64_t(s.days) * 86400;
        // A search whose first sample is the reference's start.
        const int64_t P = int64_t(86400 / k.epochMeanMotion), B = int64_t(1.5 * double(P));
        PassesClass p;
        p.DoPassesUpdate(k, double(s.days) * 86400, kSite, start + kUnixToDateSeconds + B);
        double worstAos = 0, worstLos = 0, worstMax = 0;
        for (const RefPass& r : s.passes) {
            bool found = false;
            for (size_t i = 0; i < p.start.size(); ++i) {
                const int64_t aos = int64_t(p.start[i]) - kUnixToDateSeconds;
                const int64_t los = int64_t(p.stop[i]) - kUnixToDateSeconds;
                if (los < r.aos || aos > r.los)
                    continue;
                found = true;
                worstAos = std::max(worstAos, double(std::llabs(aos - r.aos)));
                worstLos = std::max(worstLos, double(std::llabs(los - r.los)));
                worstMax = std::max(worstMax, std::fabs(p.maxEl[i] - r.maxEl));
            }
            EXPECT_TRUE(found) << s.name.toStdString() << " pass at " << r.aos;
        }
        // No extra pass: every clear pass of the model (beyond the elevation
        // tolerance, away from the span's ends) is in the reference.
        for (size_t i = 0; i < p.start.size(); ++i) {
            const int64_t aos = int64_t(p.start[i]) - kUnixToDateSeconds;
            const int64_t los = int64_t(p.stop[i]) - kUnixToDateSeconds;
            if (p.maxEl[i] < 10 + maxTol || aos < start + 600 || los > end - 600)
                continue;
            bool found = false;
            for (const RefPass& r : s.passes)
                found = found || !(los < r.aos || aos > r.los);
            EXPECT_TRUE(found) << s.name.toStdString() << " extra pass at " << aos;
        }
        EXPECT_LE(worstAos, 10) << s.name.toStdString();
        EXPECT_LE(worstLos, 10) << s.name.toStdString();
        EXPECT_LE(worstMax, maxTol) << s.name.toStdString();
        std::printf("%-12s %zu passes: AOS %.0f s, LOS %.0f s, max %.2f deg\n", qPrintable(s.name), s.passes.size(),
                    worstAos, worstLos, worstMax);
    }
}
