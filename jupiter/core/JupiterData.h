#pragma once
// Jupiter emission-probability grids, the per-instant computation the event
// search and the window share, and the texts and dates of the Jupiter window.
#include "jupiter/core/Astro.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace qm::jupiter {

// A grid is 360 rows by 360 columns of percentages: row R holds Io phase
// 359 - R, column C the central meridian longitude C.
constexpr int kGridSide = 360;
constexpr int kGridBytes = kGridSide * kGridSide;

// The cell of a CML and an Io phase (degrees, truncated toward zero).
int64_t gridOffset(double cml, double ioPhase);
// The byte at an offset; 0 past the end of a short grid.
int gridValue(const QByteArray& grid, int64_t offset);

// The nine grid files in their loading order, and the resource reader: the
// first use of a file in a run reads it whole and keeps it; a missing file
// stays empty for the run.
extern const char* const kGridFiles[9];   // "IOA.bin" .. "combined.bin"
QByteArray gridResource(const QString& fileName);

// The four calculators one computation runs through.
struct JupiterCalculators {
    SunClass sc;
    RAClass rac;
    PlanetPositionClass ppc;
    JupiterClass jc;
};

struct JupiterMoment {
    double sunAlt = 0, sunAz = 0, jupAlt = 0, jupAz = 0, cml = 0, phase = 0, probability = 0;
};

// Positions and probability at a UTC instant for an observer. The
// probability comes from the combined grid and is left as it stands when the
// cell lies outside it; returns whether it was found.
bool ComputeJupiterForDate(JupiterCalculators& calc, const QByteArray& combined, const QDateTime& utc, double lat,
                           double lon, JupiterMoment& out);

// Jupiter's altitude at a whole UTC hour.
double jupiterAltitudeAt(JupiterCalculators& calc, int year, int month, int day, int hour, double lat, double lon);

// Right ascension as hours and truncated minutes: 5.999 -> "5:59".
QString raText(double raHours);

// The date the three fields make, rolled over as a calendar does: month 13
// is January of the next year, day 0 the last day of the month before.
QDate normalisedDate(int64_t year, int64_t month, int64_t day);

} // namespace qm::jupiter
