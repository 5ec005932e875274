#pragma once
// HF sky-wave prediction for one path, one hour and one frequency.
//
// A small model written from published methods (see geo/model/README.md for
// the full description and sources):
//   - path geometry on a sphere of radius 6371.2 km, hops of fixed virtual
//     height (E 110 km, F2 320 km) at no less than 3 degrees elevation;
//   - E-layer critical frequency from the closed form of ITU-R P.1239;
//   - foF2 and M(3000)F2 from the CCIR numerical maps (ITU-R P.1239) in the
//     modified dip of the IGRF-14 field at 300 km (Ionosphere.h);
//   - the F2 basic MUF by hop length of ITU-R P.1240 at the control points of
//     ITU-R P.533 (the midpoint up to 4000 km, else 2000 km from each end,
//     lowest wins);
//   - received power for isotropic antennas in the manner of ITU-R P.533:
//     free-space loss over the slant path, D-region absorption by the solar
//     zenith angle at every passage of the ray (George's absorption index),
//     above-MUF loss, 2 dB ground loss per extra hop and a fixed excess loss;
//   - beyond 7000 km the long-path method of ITU-R P.533 (basic MUF at control
//     points 2000 km from each end, the empirical field strength between a
//     lower and an upper reference frequency, antipodal focusing), blended in
//     dB with the mode method up to 9000 km and used alone beyond.
//
// The ionosphere data are read once, on the first call; a missing or damaged
// data file makes predict() throw std::runtime_error naming it. Otherwise a
// pure function of its arguments (with per-thread caches of what a map
// shares), safe to call from any number of threads at once.

namespace qm::prop {

// What one prediction depends on.
struct PathRequest {
    int month = 1;          // 1..12 (outside values are brought into range)
    int day = 1;            // day of the month, 1..31
    int hourUtc = 0;        // the instant hh:00 UTC, 0..23 (24 reads as 0)
    int solarFlux = 70;     // 10.7 cm solar flux index
    double freqMHz = 10.0;
    double latA = 0.0;      // transmitter, degrees, north positive
    double lonA = 0.0;      // degrees, east positive
    double latB = 0.0;      // receiver
    double lonB = 0.0;
    double txDbw = 20.0;    // transmitter level, dB above 1 W
    // Take the ionosphere of the control point 2000 km from A from the table a
    // map shares (see README, Speed); false computes it directly (checks).
    bool shareMapValues = true;
};

enum class Layer { E, F2 };

struct Prediction {
    double signalDb = 0.0;      // received power in dB above kSignalZeroDbw
    double powerDbw = 0.0;      // median received power, isotropic antennas
    int hops = 1;               // hops of the mode the signal takes
    Layer layer = Layer::F2;    // layer of that mode
    double circuitMufMHz = 0.0; // highest of the E and F2 MUFs; beyond 9000 km the long-path basic MUF
    double f2MufMHz = 0.0;      // F2 MUF of the lowest-order F2 mode
    double eMufMHz = 0.0;       // one-hop E MUF; 0 when the path is too long for it
    double distanceKm = 0.0;    // great-circle distance A to B
};

// The scale the windows draw: 0 dB is -157 dBW, so S9 (-103 dBW) reads 54 dB
// and one S unit is 6 dB.
constexpr double kSignalZeroDbw = -157.0;

Prediction predict(const PathRequest& request);

// Smoothed sunspot number from the 10.7 cm flux, inverting
// flux = 63.7 + 0.728 R + 0.00089 R^2 (ITU-R P.371); 0 below 63.7.
double sunspotNumberFromFlux(double flux);

}  // namespace qm::prop
