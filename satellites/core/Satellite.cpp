#include "satellites/core/Satellite.h"

#include <cmath>
#include <cstring>

namespace qm::sat {

namespace {

constexpr double kPi = 3.14159265;

// The elevation at one instant, as init + SetStartDateSeconds + CalcPosition
// give it, with the per-model constants worked out once.
class ElevationEvaluator {
public:
    ElevationEvaluator(const KeplerClass& m, const Site& site)
    {
        k_.init();
        copyElementFields(m, k_, true);
        k_.SetSiteParameters(site.lat, site.lon, site.altitude, 1.0);
        k_.SemiMajorAxis = 331.25 * std::exp(2.0 / 3.0 * std::log(double(k_.MinutesPerDay) / k_.epochMeanMotion));
        k_.GetPrecession();
        refOrbit_ = k_.EpochMeanAnomaly / k_.PI2 + double(k_.EpochOrbitNum);
        e_ = k_.Eccentricity;
        radiusFactor_ = k_.SemiMajorAxis * (1 - e_ * e_);
        sinI_ = std::sin(k_.Inclination);
        ePositive_ = k_.Inclination < k_.PI / 2;
        eNegative_ = k_.Inclination > k_.PI / 2;
        sinSiteLat_ = std::sin(k_.SiteLat);
        cosSiteLat_ = std::cos(k_.SiteLat);
        rho_ = (1 - k_.EarthFlat / 2 + k_.EarthFlat / 2 * std::cos(2 * k_.SiteLat)) * k_.EarthRadius + k_.SiteAltitude;
        trueFactor_ = std::sqrt((1 + e_) / (1 - e_));
        // The sub-satellite point moves over the ground no faster than the
        // fastest true-anomaly rate plus the drifts plus the Earth's turn;
        // it is above the horizon only within horizonAngle_ of the observer.
        const double n = k_.epochMeanMotion * 2 * M_PI / 86400;
        const double e2 = 1 - e_ * e_;
        const double fastest = n * (1 + e_) * (1 + e_) / (e2 * std::sqrt(e2));
        maxGroundRate_ = fastest + (std::fabs(k_.PerigeePrecession) + std::fabs(k_.RAANPrecession)) / 86400
            + 2 * M_PI * k_.SiderealSolar / 86400;
        const double apogee = k_.SemiMajorAxis * (1 + e_);
        horizonAngle_ = apogee > rho_ ? std::acos(rho_ / apogee) : 0;
    }

    // After a call: seconds ahead during which the elevation surely stays below 0.
    double lastGap() const { return gap_; }

    // Elevation in degrees for the instant t (date seconds).
    double operator()(int64_t t)
    {
        k_.SetStartDateSeconds(t);
        const double ct = (k_.StartTime - 2 * k_.StepTime) + k_.StepTime;
        const double orbit = (ct - k_.EpochDay) * k_.epochMeanMotion + refOrbit_;
        const double meanAnomaly = (orbit - double(int64_t(orbit))) * k_.PI2;
        // Kepler's equation as KeplerClass::Kepler solves it.
        double E = meanAnomaly;
        for (int n = 0; n < 200; ++n) {
            const double d = (E - e_ * std::sin(E) - meanAnomaly) / (1 - e_ * std::cos(E));
            E -= d;
            if (std::fabs(d) < 1e-6)
                break;
        }
        double v = std::fabs(E - k_.PI) < 1e-6 ? k_.PI : 2 * std::atan(trueFactor_ * std::tan(E / 2));
        if (v < 0)
            v += k_.PI2;
        const double radius = radiusFactor_ / (1 + e_ * std::cos(v));
        const double dt = ct - k_.EpochDay;
        const double u = dt * k_.PerigeePrecession + k_.EpochArgPerigee + v;
        double s = sinI_ * std::sin(u);
        s = s > 1 ? 1 : (s < -1 ? -1 : s);
        const double lat = std::asin(s);
        const double cosLat = std::cos(lat);
        double c = std::cos(u) / cosLat;
        c = c > 1 ? 1 : (c < -1 ? -1 : (std::isnan(c) ? 1 : c));
        double lambda = std::acos(c);
        if (!((eNegative_ && lat < 0) || (ePositive_ && lat > 0)))
            lambda = -lambda;
        const double alpha = k_.EpochRAAN - dt * k_.RAANPrecession + lambda;
        const double theta = k_.PI2 * (ct * k_.SiderealSolar + k_.RefSidereal);
        const double x = -(alpha - theta);
        const double sspLong = x - k_.PI2 * std::floor(x / k_.PI2);
        const double cb = sinSiteLat_ * std::sin(lat) + cosSiteLat_ * cosLat * std::cos(k_.SiteLong - sspLong);
        const double sb = std::sqrt(std::max(0.0, 1 - cb * cb));
        const double beta = std::acos(cb > 1 ? 1 : (cb < -1 ? -1 : cb));
        gap_ = 0.9 * (beta - horizonAngle_) / maxGroundRate_ - 1;
        return std::atan((radius * cb - rho_) / (radius * sb)) * 180 / kPi;
    }

private:
    KeplerClass k_;
    double refOrbit_ = 0, e_ = 0, radiusFactor_ = 0, sinI_ = 0, sinSiteLat_ = 0, cosSiteLat_ = 0, rho_ = 0,
           trueFactor_ = 0, maxGroundRate_ = 1, horizonAngle_ = 0, gap_ = 0;
    bool ePositive_ = false, eNegative_ = false;
};

// The search's span: first sample and the end no sample reaches.
struct Span {
    int64_t t0 = 0;
    double end = 0;
};

Span spanOf(double meanMotion, double span, int64_t now)
{
    const int64_t P = int64_t(86400 / meanMotion);
    const int64_t B = int64_t(1.5 * double(P));
    Span s;
    s.t0 = now - B;
    if (span > 0) {
        s.end = double(s.t0) + span;
    } else {
        const int64_t K = (20 * P + B) / 60;
        s.end = double(s.t0 + 60 * K);
    }
    return s;
}

bool stopped(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

} // namespace

bool hasUsableElements(const KeplerClass& k)
{
    // Below 0.01 rev/day (a 100-day period) the pass search's span would run
    // for hours; a mean motion of 0 read on with the revolution digits
    // ("0.00000000" + "12345") gives such values.
    return k.elementsLoaded && k.epochMeanMotion >= 0.01 && std::isfinite(k.epochMeanMotion)
        && k.Eccentricity >= 0 && k.Eccentricity < 1;
}

void TrackForDisplayClass::DoTrackUpdate(const KeplerClass& model, std::vector<double>& satLat,
                                         std::vector<double>& satLon, QByteArray* mm, const Site& site, int64_t now)
{
    KeplerClass k;
    k.init();
    copyElementFields(model, k, false);
    k.SetSiteParameters(site.lat, site.lon, site.altitude, 1);
    hasUpdateDate = true;
    updateDate = now;
    lat.clear();
    lon.clear();
    satLat.clear();
    satLon.clear();
    const double n = k.epochMeanMotion;
    if (!hasUsableElements(k))
        return;
    const int64_t step = n < 2 ? 60 : 10;
    const int64_t P = int64_t(86400 / n);
    const int64_t B = int64_t(0.1 * double(P));
    int64_t N = int64_t((double(B) + 2.1 * double(P)) / double(step));
    if (N > 2000)
        N = 2000;
    int64_t t = now - B;
    for (int64_t i = 0; i <= N; ++i, t += step) {
        k.init();
        k.SetStartDateSeconds(t);
        k.CalcPosition();
        const double la = k.SSPLat * 180 / kPi;
        const double west = k.SSPLong * 180 / kPi;
        lat.push_back(la);
        satLat.push_back(la);
        lon.push_back(west);
        satLon.push_back(west);
        if (mm && mm->size() >= 16 * (i + 1)) {
            double east = 360 - west;
            if (east > 180)
                east -= 360;
            std::memcpy(mm->data() + 16 * i, &la, 8);
            std::memcpy(mm->data() + 16 * i + 8, &east, 8);
        }
    }
}

namespace {

void beginSearch(PassesClass& p, int64_t now)
{
    p.hasUpdateDate = true;
    p.updateDate = now;
    p.start.clear();
    p.stop.clear();
    p.maxEl.clear();
    p.maxTime.clear();
}

void addPass(PassesClass& p, int64_t aos, int64_t los, double maxEl, int64_t maxTime)
{
    p.start.push_back(double(aos));
    p.stop.push_back(double(los));
    p.maxEl.push_back(maxEl);
    p.maxTime.push_back(double(maxTime));
}

template <class F>
bool literalSearch(F& elevation, double n, int64_t t0, double end, PassesClass& out, const std::atomic<bool>* stop)
{
    bool inside = false;
    int64_t step = 60, aos = 0, best = 0;
    double bestEl = 0;
    for (int64_t t = t0; end > double(t); t += step) {
        if (stopped(stop))
            return false;
        const double e = elevation(t);
        if (!inside) {
            if (e >= 0) {
                aos = t;
                bestEl = e;
                best = t;
                inside = true;
                step = n < 2 ? 60 : 1;
            }
            continue;
        }
        if (e > bestEl) {
            bestEl = e;
            best = t;
        }
        if (e < 0) {
            int64_t refined = aos;
            for (int64_t i = 0; i <= 60; ++i)
                if (elevation(aos - i) >= 0)
                    refined = aos - i;
            addPass(out, refined, t, bestEl, best);
            inside = false;
            step = 60;
        }
    }
    return true;
}

// Within one pass of a satellite of 2 rev/day or more the elevation rises
// once and falls once, so the horizon crossings and the highest second are
// found by bisection instead of stepping every second; the results are
// those of the literal search.
template <class F>
bool fastSearch(F& elevation, int64_t t0, double end, PassesClass& out, const std::atomic<bool>* stop)
{
    constexpr int64_t kProbe = 60;
    const int64_t lastSample = int64_t(std::ceil(end)) - 1;   // the last second a sample may take
    for (int64_t t = t0; end > double(t); t += 60) {
        if (stopped(stop))
            return false;
        const double e = elevation(t);
        if (e < 0) {
            // Skip the samples of the minutes in which it cannot rise.
            const double gap = elevation.lastGap();
            if (gap > 60)
                t += 60 * (int64_t(std::ceil(gap / 60)) - 1);
            continue;
        }
        const int64_t aos = t;
        // LOS: the first second after AOS below the horizon.
        int64_t lo = aos, best = aos, hi = 0;
        double bestEl = e;
        for (;;) {
            if (stopped(stop))
                return false;
            const int64_t p = lo + kProbe;
            if (p > lastSample) {
                if (lastSample <= lo || elevation(lastSample) >= 0)
                    return true;   // still up when the span ends: not stored
                hi = lastSample;
                break;
            }
            const double ep = elevation(p);
            if (ep < 0) {
                hi = p;
                break;
            }
            if (ep > bestEl) {
                bestEl = ep;
                best = p;
            }
            lo = p;
        }
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (elevation(mid) >= 0)
                lo = mid;
            else
                hi = mid;
        }
        const int64_t los = hi;
        // The highest second (the earliest of equal ones) near the best probe.
        int64_t a = std::max(aos, best - kProbe + 1), b = std::min(los - 1, best + kProbe - 1);
        while (a < b) {
            const int64_t mid = a + (b - a) / 2;
            if (elevation(mid + 1) <= elevation(mid))
                b = mid;
            else
                a = mid + 1;
        }
        const double topEl = elevation(a);
        // AOS: the earliest of the 60 seconds before it above the horizon.
        int64_t refined = aos - 60;
        if (elevation(refined) < 0) {
            int64_t below = aos - 60, above = aos;
            while (above - below > 1) {
                const int64_t mid = below + (above - below) / 2;
                if (elevation(mid) >= 0)
                    above = mid;
                else
                    below = mid;
            }
            refined = above;
        }
        addPass(out, refined, los, topEl, a);
        t = los;
    }
    return true;
}

} // namespace

void passSearchSpan(double meanMotion, double span, int64_t now, int64_t* t0, double* end)
{
    const Span s = spanOf(meanMotion, span, now);
    *t0 = s.t0;
    *end = s.end;
}

bool searchPassesLiteral(const std::function<double(int64_t)>& elevation, double meanMotion, int64_t t0, double end,
                         PassesClass& out)
{
    auto f = elevation;
    return literalSearch(f, meanMotion, t0, end, out, nullptr);
}

bool searchPassesFast(const std::function<double(int64_t)>& elevation, int64_t t0, double end, PassesClass& out)
{
    struct NoGap {
        const std::function<double(int64_t)>& f;
        double operator()(int64_t t) const { return f(t); }
        double lastGap() const { return 0; }
    } f{elevation};
    return fastSearch(f, t0, end, out, nullptr);
}

bool PassesClass::DoPassesUpdateLiteral(const KeplerClass& model, double span, const Site& site, int64_t now,
                                        const std::atomic<bool>* stop)
{
    KeplerClass k;
    k.init();
    copyElementFields(model, k, true);
    k.SetSiteParameters(site.lat, site.lon, site.altitude, 1);
    beginSearch(*this, now);
    if (!hasUsableElements(k))
        return true;
    auto elevation = [&](int64_t t) {
        k.init();
        k.SetStartDateSeconds(t);
        k.CalcPosition();
        return k.Elevation * 180 / kPi;
    };
    const Span s = spanOf(k.epochMeanMotion, span, now);
    return literalSearch(elevation, k.epochMeanMotion, s.t0, s.end, *this, stop);
}

bool PassesClass::DoPassesUpdate(const KeplerClass& model, double span, const Site& site, int64_t now,
                                 const std::atomic<bool>* stop)
{
    if (!(model.epochMeanMotion >= 2) || !hasUsableElements(model))
        return DoPassesUpdateLiteral(model, span, site, now, stop);
    ElevationEvaluator elevation(model, site);
    beginSearch(*this, now);
    const Span s = spanOf(model.epochMeanMotion, span, now);
    return fastSearch(elevation, s.t0, s.end, *this, stop);
}

void SatelliteClass::UpdateCurrentTrack(const Site& site, int64_t now)
{
    if (!currentTrack)
        currentTrack = std::make_shared<TrackForDisplayClass>();
    if (!currentTrack->hasUpdateDate) {
        currentTrack->hasUpdateDate = true;
        currentTrack->updateDate = 0;
    }
    if (!mm)
        mm = std::make_shared<QByteArray>(kTrackBlockBytes, '\0');
    if (!kepler || !hasUsableElements(*kepler))
        return;
    if (now - (currentTrack->updateDate + 60) > 0)
        currentTrack->DoTrackUpdate(*kepler, *lat, *lon, mm.get(), site, now);
}

void SatelliteClass::UpdatePasses(const Site& site, int64_t now)
{
    if (!passes) {
        passes = std::make_shared<PassesClass>();
        passes->hasUpdateDate = true;
        passes->updateDate = 0;
    }
    if (!kepler || !hasUsableElements(*kepler))
        return;
    if (now - (passes->updateDate + 3600) > 0)
        passes->DoPassesUpdate(*kepler, 0, site, now);
}

} // namespace qm::sat
