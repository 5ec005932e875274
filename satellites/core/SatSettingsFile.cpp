#include "satellites/core/SatSettingsFile.h"

#include "satellites/core/SatelliteTrackingData.h"

#include "base/core/BinaryStream.h"

#include <algorithm>

namespace qm::sat {

SatSettings defaultSatSettings()
{
    SatSettings s;
    s.satListUrl = defaultSatListUrl();
    s.keplerUrls = defaultKeplerUrls();
    return s;
}

std::optional<SatSettings> parseSatSettings(const QByteArray& bytes, const QString& presentHost)
{
    BinaryReader r(bytes);
    SatSettings s;
    r.skip(qsizetype(kSatSettingsReserved) * 4);
    s.mapScaling = r.f64();
    s.horzOffset = r.i32();
    s.vertOffset = r.i32();
    s.satListUrl = r.text();
    const int64_t n = r.u32();
    // Each address takes at least its length byte.
    if (!r.ok() || n > r.remaining())
        return std::nullopt;
    const QString former = QString::fromLatin1(kFormerElementHost);
    for (int64_t i = 0; i < n; ++i) {
        QString url = r.text();
        const int at = int(url.indexOf(former));
        if (at >= 0)
            url.replace(at, former.size(), presentHost);
        s.keplerUrls.append(url);
    }
    s.minimumElevation = r.u32();
    // A negative number from an older writer is no elevation above 90.
    if (s.minimumElevation > 0x7fffffff)
        s.minimumElevation = 0;
    else if (s.minimumElevation > 90)   // no pass reaches it: the list would stay empty
        s.minimumElevation = SatSettings{}.minimumElevation;
    const int64_t m = r.u32();
    if (!r.ok() || m > r.remaining() / 4)
        return std::nullopt;
    for (int64_t i = 0; i < m; ++i)
        s.notTracked.push_back(r.u32());
    s.autoDownload = r.boolean();
    s.invertTuning = r.boolean();
    s.tuneOffsetMHz = r.f64();
    s.tuneIFMHz = r.f64();
    if (!r.ok())
        return std::nullopt;
    return s;
}

QByteArray satSettingsBytes(const SatSettings& s)
{
    BinaryWriter w;
    for (int i = 1; i <= kSatSettingsReserved; ++i)
        w.i32(i);
    w.f64(s.mapScaling);
    w.i32(s.horzOffset);
    w.i32(s.vertOffset);
    w.text(s.satListUrl);
    w.u32(s.keplerUrls.size());
    for (const QString& url : s.keplerUrls)
        w.text(url);
    w.u32(std::max<int64_t>(0, s.minimumElevation));
    w.u32(int64_t(s.notTracked.size()));
    for (int64_t id : s.notTracked)
        w.u32(id);
    w.boolean(s.autoDownload);
    w.boolean(s.invertTuning);
    w.f64(s.tuneOffsetMHz);
    w.f64(s.tuneIFMHz);
    return w.bytes();
}

std::vector<int64_t> notTrackedIds(const std::vector<std::shared_ptr<SatelliteClass>>& satellites)
{
    std::vector<int64_t> out;
    for (const auto& s : satellites)
        if (s && s->kepler && !s->okToTrack)
            out.push_back(s->kepler->noradID);
    return out;
}

} // namespace qm::sat
