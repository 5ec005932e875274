#include "geo/model/Ionosphere.h"

#include "geo/model/FastMath.h"

#include "base/core/Paths.h"
#include "base/core/SafeFile.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace qm::prop::iono {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;

[[noreturn]] void fail(const QString& name, const QString& what)
{
    throw std::runtime_error(
        QStringLiteral("The propagation data file %1 %2. Reinstall the program to restore it.")
            .arg(name, what)
            .toStdString());
}

// Every number of a text, in order. Anything that is not a number (or is not
// finite) refuses the text; `lineOf` reports where.
std::vector<double> numbersOf(const QByteArray& text, const QString& name, bool skipHashLines)
{
    std::vector<double> out;
    const QByteArray copy = text; // strtod needs the terminating zero QByteArray keeps
    const char* p = copy.constData();
    const char* end = p + copy.size();
    int line = 1;
    bool atLineStart = true;
    while (p < end) {
        const char c = *p;
        if (c == '\n') {
            ++line;
            atLineStart = true;
            ++p;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') {
            ++p;
            continue;
        }
        if (skipHashLines && atLineStart && c == '#') {
            while (p < end && *p != '\n')
                ++p;
            continue;
        }
        atLineStart = false;
        char* stop = nullptr;
        errno = 0;
        const double v = std::strtod(p, &stop);
        if (stop == p || stop > end || !std::isfinite(v) || errno == ERANGE)
            fail(name, QStringLiteral("is damaged (no number at line %1)").arg(line));
        out.push_back(v);
        p = stop;
    }
    return out;
}

// SHA-256 of the files as published.
struct Published {
    const char* name;
    const char* sha256;
};
constexpr Published kPublished[] = {
    {"ccir11.asc", "56646023cabd38a6cebe94f529d3cabba15f22cae02ec0ee84758b26938fe87e"},
    {"ccir12.asc", "a2e9b7a462c30830251d94de4b3e18f761ac655e019a07ac286e88e36ad92761"},
    {"ccir13.asc", "ab849d91a7801791dd5d9866512b5a257a713650bd940a761cbdddd90b876ddb"},
    {"ccir14.asc", "8ee15c4f27544c041a70d33c89fa117874a815b4848ffd0dbc344813aeaef37e"},
    {"ccir15.asc", "a169404dd1f1d9ec14e24cccd3d1d20729412f04fb935d16612800b35bc8075c"},
    {"ccir16.asc", "361660d44a8503c9e9004a783fc7a6e61fad24e5fb8fdc00b93fc5f6ce720b66"},
    {"ccir17.asc", "c80d0fd0e9eb53dc65e3db96231c9cbac23f7471e9f864bee878f3000c49690d"},
    {"ccir18.asc", "7e07ae4a6e05e9eea0b3d8a4e8ecf590cdb1c86db4d79ab4792afd929761a989"},
    {"ccir19.asc", "8c34980f9933c846f3449d5df2543e0c808929f321c01164d82b4c249b4c002c"},
    {"ccir20.asc", "d1211c10e5d3e6e12dd6cbfef20711d171577df03d5424dbd60c1ac6a34a8be8"},
    {"ccir21.asc", "8195a69009eb02806f22cd3614cf44e01f60177fae335450de12c717f1af96a4"},
    {"ccir22.asc", "f16f33af514852942cf461d44446773854342bc806de428289fb0165c50db3ac"},
    {"IGRF14.shc", "717f6dce821a8f2bfcc6a77f79cc227ba91f61aeb458d5433e8c72450d48f8e0"},
};

QByteArray readChecked(const QString& folder, const Published& file)
{
    const QString name = QStringLiteral("ionosphere/") + QLatin1String(file.name);
    QByteArray data;
    if (!qm::readWholeFile(QDir(folder).filePath(QLatin1String(file.name)), data))
        fail(name, QStringLiteral("is missing or cannot be read"));
    const QByteArray sum = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
    if (sum != QByteArray(file.sha256)) {
        // Say what is wrong when the text itself shows it; else the checksum does.
        if (QLatin1String(file.name).startsWith(QLatin1String("ccir")))
            parseCcir(data, name);
        else
            parseIgrf(data, name);
        fail(name, QStringLiteral("is damaged (its checksum differs from the published file)"));
    }
    return data;
}

// Schmidt semi-normalised associated Legendre functions of cos(theta) and
// their theta derivatives, up to degree kMaxN.
constexpr int kMaxN = 13;

}  // namespace

// ---- readers ----------------------------------------------------------------

CcirMonth parseCcir(const QByteArray& text, const QString& name)
{
    const std::vector<double> v = numbersOf(text, name, false);
    if (int(v.size()) != kCcirNumbers)
        fail(name, QStringLiteral("is damaged (%1 numbers, %2 expected)").arg(v.size()).arg(kCcirNumbers));
    CcirMonth m;
    size_t i = 0;
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < kF2Functions; ++k)
            for (int s = 0; s < kF2Harmonics; ++s)
                m.f2[l][k][s] = v[i++];
    for (int l = 0; l < 2; ++l)
        for (int k = 0; k < kMFunctions; ++k)
            for (int s = 0; s < kMHarmonics; ++s)
                m.m3[l][k][s] = v[i++];
    return m;
}

Igrf parseIgrf(const QByteArray& text, const QString& name)
{
    const std::vector<double> v = numbersOf(text, name, true);
    // Header: lowest degree, highest degree, epochs, spline order, step, first, last.
    if (v.size() < 7)
        fail(name, QStringLiteral("is damaged (no header)"));
    // Checked as read (any number of digits) before they become counts.
    const auto whole = [](double x, double lo, double hi) { return x >= lo && x <= hi && x == std::trunc(x); };
    if (!whole(v[0], 1, 1) || !whole(v[1], 1, kMaxN) || !whole(v[2], 1, 200))
        fail(name, QStringLiteral("is damaged (header %1 %2 %3)").arg(v[0]).arg(v[1]).arg(v[2]));
    const int nMax = int(v[1]);
    const int epochs = int(v[2]);
    const size_t rows = size_t(nMax * (nMax + 2));
    const size_t expected = 7 + size_t(epochs) + rows * size_t(2 + epochs);
    if (v.size() != expected)
        fail(name, QStringLiteral("is damaged (%1 numbers, %2 expected)").arg(v.size()).arg(expected));

    Igrf model;
    model.maxDegree = nMax;
    model.epochs.assign(v.begin() + 7, v.begin() + 7 + epochs);
    for (int e = 1; e < epochs; ++e)
        if (!(model.epochs[size_t(e)] > model.epochs[size_t(e - 1)]))
            fail(name, QStringLiteral("is damaged (epochs out of order)"));
    const size_t width = size_t(nMax + 1);
    model.g.assign(size_t(epochs), std::vector<double>(width * width, 0.0));
    model.h = model.g;
    size_t at = 7 + size_t(epochs);
    // Rows come as (1,0), (1,1), (1,-1), (2,0), ...: m < 0 is h(n,|m|).
    for (int n = 1; n <= nMax; ++n) {
        for (int m = 0; m <= n; ++m) {
            for (int sign : {1, -1}) {
                if (m == 0 && sign < 0)
                    continue;
                if (v[at] != double(n) || v[at + 1] != double(sign * m))
                    fail(name, QStringLiteral("is damaged (row for degree %1, order %2 missing)").arg(n).arg(sign * m));
                for (int e = 0; e < epochs; ++e) {
                    auto& table = sign > 0 ? model.g : model.h;
                    table[size_t(e)][size_t(n) * width + size_t(m)] = v[at + 2 + size_t(e)];
                }
                at += size_t(2 + epochs);
            }
        }
    }
    return model;
}

// ---- the main field ----------------------------------------------------------

FieldVector igrfField(const Igrf& model, double year, double latDeg, double lonDeg, double heightKm)
{
    const int nMax = model.maxDegree;
    const size_t width = size_t(nMax + 1);
    const auto& ep = model.epochs;

    // Coefficients at the date, linear between epochs, held at the ends.
    year = std::clamp(year, ep.front(), ep.back());
    size_t e0 = 0;
    while (e0 + 2 < ep.size() && year >= ep[e0 + 1])
        ++e0;
    const size_t e1 = std::min(e0 + 1, ep.size() - 1);
    const double t = e1 == e0 ? 0.0 : (year - ep[e0]) / (ep[e1] - ep[e0]);

    // Geodetic (WGS84) to geocentric radius and colatitude.
    constexpr double a = 6378.137, f = 1 / 298.257223563;
    constexpr double e2 = f * (2 - f);
    const double lat = latDeg * kDeg;
    const double sinLat = std::sin(lat), cosLat = std::cos(lat);
    const double nRad = a / std::sqrt(1 - e2 * sinLat * sinLat);
    const double rho = (nRad + heightKm) * cosLat;
    const double z = (nRad * (1 - e2) + heightKm) * sinLat;
    const double r = std::hypot(rho, z);
    const double geocentricLat = std::atan2(z, rho);
    const double theta = kPi / 2 - geocentricLat;
    const double cosT = std::cos(theta);
    const double sinT = std::max(std::sin(theta), 1e-10);

    double p[kMaxN + 1][kMaxN + 1] = {};
    double dp[kMaxN + 1][kMaxN + 1] = {};
    p[0][0] = 1;
    for (int n = 1; n <= nMax; ++n) {
        if (n == 1) {
            p[1][1] = sinT;
            dp[1][1] = cosT;
        } else {
            const double k = std::sqrt((2.0 * n - 1) / (2.0 * n));
            p[n][n] = k * sinT * p[n - 1][n - 1];
            dp[n][n] = k * (cosT * p[n - 1][n - 1] + sinT * dp[n - 1][n - 1]);
        }
        for (int m = 0; m < n; ++m) {
            const double k1 = 2.0 * n - 1;
            const double k2 = std::sqrt(double((n - 1) * (n - 1) - m * m));
            const double k3 = std::sqrt(double(n * n - m * m));
            const double pm2 = n >= 2 ? p[n - 2][m] : 0.0;
            const double dpm2 = n >= 2 ? dp[n - 2][m] : 0.0;
            p[n][m] = (k1 * cosT * p[n - 1][m] - k2 * pm2) / k3;
            dp[n][m] = (k1 * (cosT * dp[n - 1][m] - sinT * p[n - 1][m]) - k2 * dpm2) / k3;
        }
    }

    const double lon = lonDeg * kDeg;
    double cosM[kMaxN + 1], sinM[kMaxN + 1];
    cosM[0] = 1;
    sinM[0] = 0;
    const double c1 = std::cos(lon), s1 = std::sin(lon);
    for (int m = 1; m <= nMax; ++m) {
        cosM[m] = cosM[m - 1] * c1 - sinM[m - 1] * s1;
        sinM[m] = sinM[m - 1] * c1 + cosM[m - 1] * s1;
    }

    double br = 0, bt = 0, bp = 0;
    const double ratio = 6371.2 / r;
    double scale = ratio * ratio; // (a/r)^(n+2), n = 0
    const auto& g0 = model.g[e0];
    const auto& g1 = model.g[e1];
    const auto& h0 = model.h[e0];
    const auto& h1 = model.h[e1];
    for (int n = 1; n <= nMax; ++n) {
        scale *= ratio;
        double sr = 0, st = 0, sp = 0;
        for (int m = 0; m <= n; ++m) {
            const size_t i = size_t(n) * width + size_t(m);
            const double g = g0[i] + t * (g1[i] - g0[i]);
            const double h = h0[i] + t * (h1[i] - h0[i]);
            const double cs = g * cosM[m] + h * sinM[m];
            sr += cs * p[n][m];
            st += cs * dp[n][m];
            sp += m * (g * sinM[m] - h * cosM[m]) * p[n][m];
        }
        br += scale * (n + 1) * sr;
        bt -= scale * st;
        bp += scale * sp / sinT;
    }

    // Geocentric north/down turned into the geodetic frame.
    const double x = -bt, y = bp, zc = -br;
    const double delta = lat - geocentricLat;
    FieldVector out;
    out.north = x * std::cos(delta) + zc * std::sin(delta);
    out.east = y;
    out.down = zc * std::cos(delta) - x * std::sin(delta);
    return out;
}

double modipDegFromDip(double dipRad, double latDeg)
{
    const double c = std::max(std::cos(latDeg * kDeg), 0.0);
    return std::atan2(dipRad, std::sqrt(c)) / kDeg;
}

double modipDeg(const Igrf& model, double year, double latDeg, double lonDeg)
{
    const FieldVector b = igrfField(model, year, latDeg, lonDeg, kMapHeightKm);
    const double dip = std::atan2(b.down, std::hypot(b.north, b.east));
    return modipDegFromDip(dip, latDeg);
}

// ---- the shared data ----------------------------------------------------------

std::unique_ptr<IonosphereData> IonosphereData::load(const QString& folder)
{
    std::unique_ptr<IonosphereData> data(new IonosphereData);
    for (int m = 0; m < 12; ++m) {
        const Published& file = kPublished[m];
        data->months_[size_t(m)] = parseCcir(readChecked(folder, file),
                                             QStringLiteral("ionosphere/") + QLatin1String(file.name));
    }
    data->igrf_ = parseIgrf(readChecked(folder, kPublished[12]), QStringLiteral("ionosphere/IGRF14.shc"));
    data->buildGrid();
    return data;
}

const IonosphereData& IonosphereData::shared()
{
    static std::atomic<const IonosphereData*> loaded{nullptr};
    if (const IonosphereData* d = loaded.load(std::memory_order_acquire))
        return *d;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (const IonosphereData* d = loaded.load(std::memory_order_relaxed))
        return *d;
    // Kept for the rest of the run.
    const IonosphereData* d = load(qm::Paths::resourceFile(QStringLiteral("ionosphere"))).release();
    loaded.store(d, std::memory_order_release);
    return *d;
}

void IonosphereData::buildGrid()
{
    gridLats_ = int(std::lround(180 / kGridStepDeg)) + 1;
    gridLons_ = int(std::lround(360 / kGridStepDeg)) + 1;
    fieldGrid_.resize(size_t(gridLats_) * size_t(gridLons_) * 3);
    for (int i = 0; i < gridLats_; ++i) {
        const double lat = -90 + i * kGridStepDeg;
        for (int j = 0; j < gridLons_; ++j) {
            const double lon = -180 + j * kGridStepDeg;
            const FieldVector b = igrfField(igrf_, kFieldEpoch, lat, lon, kMapHeightKm);
            float* node = fieldGrid_.data() + (size_t(i) * size_t(gridLons_) + size_t(j)) * 3;
            node[0] = float(b.north);
            node[1] = float(b.east);
            node[2] = float(b.down);
        }
    }
}

// ---- the map series -------------------------------------------------------------

void mixSolarLevel(const CcirMonth& month, double r12, MixedMonth& out)
{
    // The maps hold for R12 up to about 150; beyond it the layer saturates as a
    // whole (capping foF2 alone would let the MUF fall as M(3000)F2 goes on
    // falling with R12).
    const double r = std::min(std::max(r12, 0.0), 150.0) / 100.0;
    const double rF = r, rM = r;
    for (int k = 0; k < kF2Functions; ++k)
        for (int s = 0; s < kF2Harmonics; ++s)
            out.f2[k][s] = month.f2[0][k][s] * (1 - rF) + month.f2[1][k][s] * rF;
    for (int k = 0; k < kMFunctions; ++k)
        for (int s = 0; s < kMHarmonics; ++s)
            out.m3[k][s] = month.m3[0][k][s] * (1 - rM) + month.m3[1][k][s] * rM;
}

void diurnalTerms(double utHours, double* terms, int count)
{
    const double t = (15.0 * utHours - 180.0) * kDeg;
    const double s1 = std::sin(t), c1 = std::cos(t);
    terms[0] = 1;
    double s = 0, c = 1;
    for (int i = 1; 2 * i < count; ++i) {
        const double sn = s * c1 + c * s1;
        c = c * c1 - s * s1;
        s = sn;
        terms[2 * i - 1] = s;
        terms[2 * i] = c;
    }
}

void geoFunctions(double modipDeg, double latDeg, double lonDeg, GeoFunctions& out)
{
    const double lon = lonDeg * kDeg;
    geoFunctions(std::sin(modipDeg * kDeg), std::cos(latDeg * kDeg), std::cos(lon), std::sin(lon), out);
}

void geoFunctions(double x, double c, double c1, double s1, GeoFunctions& out)
{
    static constexpr int kF2Order[9] = {11, 11, 8, 4, 1, 0, 0, 0, 0};
    static constexpr int kMOrder[7] = {6, 7, 5, 2, 1, 0, 0};
    double xp[12];
    xp[0] = 1;
    for (int i = 1; i < 12; ++i)
        xp[i] = xp[i - 1] * x;
    double cosM = 1, sinM = 0, cm = 1;
    int kf = 0, km = 0;
    for (int i = 0; i <= kF2Order[0]; ++i)
        out.f2[kf++] = xp[i];
    for (int i = 0; i <= kMOrder[0]; ++i)
        out.m3[km++] = xp[i];
    for (int m = 1; m <= 8; ++m) {
        const double cn = cosM * c1 - sinM * s1;
        sinM = sinM * c1 + cosM * s1;
        cosM = cn;
        cm *= c;
        const double a = cm * cosM, b = cm * sinM;
        for (int i = 0; i <= kF2Order[m]; ++i) {
            out.f2[kf++] = xp[i] * a;
            out.f2[kf++] = xp[i] * b;
        }
        if (m <= 6) {
            for (int i = 0; i <= kMOrder[m]; ++i) {
                out.m3[km++] = xp[i] * a;
                out.m3[km++] = xp[i] * b;
            }
        }
    }
}

void reduceToHour(const MixedMonth& mixed, double utHours, HourSeries& out)
{
    double d[kF2Harmonics];
    diurnalTerms(utHours, d, kF2Harmonics);
    for (int k = 0; k < kF2Functions; ++k) {
        double sum = 0;
        for (int s = 0; s < kF2Harmonics; ++s)
            sum += mixed.f2[k][s] * d[s];
        out.f2[k] = sum;
    }
    for (int k = 0; k < kMFunctions; ++k) {
        double sum = 0;
        for (int s = 0; s < kMHarmonics; ++s)
            sum += mixed.m3[k][s] * d[s];
        out.m3[k] = sum;
    }
}

namespace {
// Four running sums, so that the products need not wait for one another.
template <int N>
double dotProduct(const double* a, const double* b)
{
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int i = 0;
    for (; i + 4 <= N; i += 4) {
        s0 += a[i] * b[i];
        s1 += a[i + 1] * b[i + 1];
        s2 += a[i + 2] * b[i + 2];
        s3 += a[i + 3] * b[i + 3];
    }
    for (; i < N; ++i)
        s0 += a[i] * b[i];
    return (s0 + s1) + (s2 + s3);
}
}  // namespace

F2Values evaluate(const HourSeries& series, const GeoFunctions& g)
{
    return {dotProduct<kF2Functions>(series.f2, g.f2), dotProduct<kMFunctions>(series.m3, g.m3)};
}

void reduceToPlace(const MixedMonth& mixed, const GeoFunctions& g, PlaceSeries& out)
{
    std::fill(std::begin(out.f2), std::end(out.f2), 0.0);
    std::fill(std::begin(out.m3), std::end(out.m3), 0.0);
    for (int k = 0; k < kF2Functions; ++k)
        for (int s = 0; s < kF2Harmonics; ++s)
            out.f2[s] += mixed.f2[k][s] * g.f2[k];
    for (int k = 0; k < kMFunctions; ++k)
        for (int s = 0; s < kMHarmonics; ++s)
            out.m3[s] += mixed.m3[k][s] * g.m3[k];
}

F2Values evaluate(const PlaceSeries& series, const double* terms)
{
    double f = 0, m = 0;
    for (int s = 0; s < kF2Harmonics; ++s)
        f += series.f2[s] * terms[s];
    for (int s = 0; s < kMHarmonics; ++s)
        m += series.m3[s] * terms[s];
    return {f, m};
}

F2Values f2At(const IonosphereData& data, int month, double utHours, double r12, double modipDeg,
              double latDeg, double lonDeg)
{
    auto mixed = std::make_unique<MixedMonth>();
    mixSolarLevel(data.month(month), r12, *mixed);
    GeoFunctions g;
    geoFunctions(modipDeg, latDeg, lonDeg, g);
    HourSeries series;
    reduceToHour(*mixed, utHours, series);
    return evaluate(series, g);
}

}  // namespace qm::prop::iono
