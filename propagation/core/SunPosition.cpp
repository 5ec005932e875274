#include "SunPosition.h"

#include "base/core/Moment.h"

#include <QDateTime>
#include <cmath>

namespace qm::prop::sun {

namespace {

constexpr double kRad = 0.017453292519943295;
constexpr double kTropicalYear = 365.242191;
constexpr double kEpochLongitude = 279.403303;
constexpr double kPerigeeLongitude = 282.768422;
constexpr double kCentreCoefficient = 1.9151686977118325;
constexpr double kObliquity = 0.40913546006092677;   // radians

struct Fields {
    int year, month, day, dayOfYear, hour, minute, second;
};

Fields fieldsOf(double moment)
{
    const QDateTime dt = qm::momentDateTime(moment);
    const QDate d = dt.date();
    const QTime t = dt.time();
    return {d.year(), d.month(), d.day(), d.dayOfYear(), t.hour(), t.minute(), t.second()};
}

} // namespace

double JulianDate(double moment)
{
    const Fields f = fieldsOf(moment);
    long long y = f.year;
    long long m = f.month;
    if (m > 2) {
        m -= 3;
    } else {
        m += 9;
        y -= 1;
    }
    const long long c = y / 100;
    const long long ya = y - 100 * c;
    return double(146097 * c / 4 + 1461 * ya / 4 + (153 * m + 2) / 5 + f.day + 1721119);
}

double JulianTime(double moment)
{
    const Fields f = fieldsOf(moment);
    return JulianDate(moment) - 0.5 + (60.0 * f.minute + f.second + 3600.0 * f.hour) / 86400.0;
}

double GMST(double jd)
{
    const double d0 = std::floor(jd + 0.5) - 0.5;
    const double T = (d0 - 2415020.0) / 36525.0;
    const double f = (jd + 0.5) - std::floor(jd + 0.5);
    const double g = 6.6460656 + 2400.051262 * T + 2.581e-5 * T * T + 24.0 * f * 1.002737908;
    return g - 24.0 * std::floor(g / 24.0);
}

int DayCount(double moment)
{
    const Fields f = fieldsOf(moment);
    int d = f.dayOfYear;
    for (int y = 1991; y <= f.year; ++y)
        d += (y % 4 == 0) ? 366 : 365;
    return d;
}

SubsolarPoint FindSun(double moment)
{
    const int D = DayCount(moment);
    double N = 360.0 * D / kTropicalYear;
    while (N > 360)
        N -= 360;
    while (N < 0)
        N += 360;
    double M = N + kEpochLongitude - kPerigeeLongitude;
    if (M < 0)
        M += 360;
    const double E = kCentreCoefficient * std::sin(M * kRad);
    double L = E + N + kEpochLongitude;
    if (L > 360)
        L -= 360;
    // Ecliptic latitude 0: its terms drop out of both formulas.
    const double Lr = L * kRad;
    SubsolarPoint p;
    p.lat = std::asin(std::sin(kObliquity) * std::sin(Lr)) / kRad;
    const double A = std::atan2(std::sin(Lr) * std::cos(kObliquity), std::cos(Lr)) / kRad;
    const double G = GMST(JulianTime(moment));
    double lon = A - 15.0 * G + 360.0;
    while (lon > 180)
        lon -= 360;
    while (lon < -180)
        lon += 360;
    p.lon = lon;
    return p;
}

} // namespace qm::prop::sun
