#pragma once
// The satellite record and what hangs off it: radio modes, the ground track
// for the map and the pass list.
#include "satellites/core/KeplerClass.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace qm::sat {

// The observer: degrees north and east, altitude in metres.
struct Site {
    double lat = 0;
    double lon = 0;
    double altitude = 0;
};

struct ModeClass {
    QString name;
    QString uplink;
    QString downlink;
    QString beacon;
    QString active;
};

// Bytes of a satellite's track block: room for 2,048 points of two doubles.
inline constexpr int kTrackBlockBytes = 32768;

class TrackForDisplayClass {
public:
    bool hasUpdateDate = false;
    int64_t updateDate = 0;          // date seconds
    std::vector<double> lat;         // degrees north
    std::vector<double> lon;         // degrees west, 0 <= lon < 360
    double maxElevation = 0;

    // Computes the track on a private copy of model: from a tenth of an orbit
    // before now to two orbits after, at most 2,001 points. satLat and satLon
    // are refilled with the same points; mm (when given) receives latitude
    // and east longitude as native doubles at 16 * i.
    void DoTrackUpdate(const KeplerClass& model, std::vector<double>& satLat, std::vector<double>& satLon,
                       QByteArray* mm, const Site& site, int64_t now);
};

class PassesClass {
public:
    bool hasUpdateDate = false;
    int64_t updateDate = 0;          // date seconds
    std::vector<double> start;       // AOS, date seconds
    std::vector<double> stop;        // LOS, date seconds
    std::vector<double> maxEl;       // degrees
    std::vector<double> maxTime;     // date seconds

    // Searches horizon-to-horizon passes from one and a half orbits before
    // now, over span seconds (span <= 0: about twenty orbits). Returns false
    // when stop was raised before the search ended (the lists then hold the
    // passes found so far).
    bool DoPassesUpdate(const KeplerClass& model, double span, const Site& site, int64_t now,
                        const std::atomic<bool>* stop = nullptr);
    // The same search sample by sample, every second inside a pass; the
    // reference the faster search above is held to.
    bool DoPassesUpdateLiteral(const KeplerClass& model, double span, const Site& site, int64_t now,
                               const std::atomic<bool>* stop = nullptr);
};

class SatelliteClass {
public:
    std::shared_ptr<KeplerClass> kepler;
    std::vector<ModeClass> modes;
    QString name;
    QString active;
    std::shared_ptr<TrackForDisplayClass> currentTrack;
    // Shared with the satellite's copies: a track computation refills what both see.
    std::shared_ptr<std::vector<double>> lat = std::make_shared<std::vector<double>>();
    std::shared_ptr<std::vector<double>> lon = std::make_shared<std::vector<double>>();
    std::shared_ptr<QByteArray> mm;
    std::shared_ptr<PassesClass> passes;
    bool okToTrack = false;

    // Recomputes the track when it is more than 60 seconds old.
    void UpdateCurrentTrack(const Site& site, int64_t now);
    // Searches the passes again when they are more than an hour old.
    void UpdatePasses(const Site& site, int64_t now);
};

// The pass search's first sample and the end no sample reaches.
void passSearchSpan(double meanMotion, double span, int64_t now, int64_t* t0, double* end);
// The two searches over any elevation function (degrees at a date second).
bool searchPassesLiteral(const std::function<double(int64_t)>& elevation, double meanMotion, int64_t t0, double end,
                         PassesClass& out);
bool searchPassesFast(const std::function<double(int64_t)>& elevation, int64_t t0, double end, PassesClass& out);

// A usable element set: a mean motion of at least 0.01 rev/day (86400 / n
// is the period the track and the pass search work from) and e < 1.
bool hasUsableElements(const KeplerClass& k);

} // namespace qm::sat
