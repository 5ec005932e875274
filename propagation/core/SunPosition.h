#pragma once
// The grayline map's own low-precision sun: the subsolar point of a moment
// from a fixed-epoch solar theory and the Greenwich mean sidereal time. Its
// figures belong to the map (the declination changes once per UTC day), so
// it is kept apart from the sunrise/sunset and Jupiter-window suns.
//
// A moment is seconds since 1904-01-01 00:00:00 whose calendar fields are
// the UTC date and time (qm::momentOf of a UTC date and time).

namespace qm::prop::sun {

struct SubsolarPoint {
    double lat = 0;   // degrees north, the sun's declination
    double lon = 0;   // degrees east, -180 .. 180
};

// Julian day number of the moment's UTC date (the Julian date at 12:00 UTC).
double JulianDate(double moment);
// Julian date of the moment itself.
double JulianTime(double moment);
// Greenwich mean sidereal time in hours, 0 <= g < 24, of a Julian date.
double GMST(double jd);
// The day count of the solar theory: day of year plus the lengths of the
// years 1991 up to and including the moment's year (every fourth a leap
// year, no century rule); the day of year alone before 1991.
int DayCount(double moment);
// The subsolar point of the moment.
SubsolarPoint FindSun(double moment);

} // namespace qm::prop::sun
