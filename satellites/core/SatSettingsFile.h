#pragma once
// satsettings.dat: the tracking window's own settings, a positional
// little-endian file. A reserved block of 2000 Int32 (the writer stores 1 to
// 2000, the reader skips it), then the map scaling (Double), the two scroll
// offsets (Int32), the frequency-list address (text), a UInt32 count and the
// element-set addresses, the minimum elevation (UInt32), a UInt32 count and
// the not-tracked NORAD numbers (UInt32), automatic download and inverted
// tuning (one byte each), the converter offset and IF in MHz (Double).
#include "satellites/core/Satellite.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qm::sat {

struct SatSettings {
    double mapScaling = 1.0;
    int64_t horzOffset = 0;
    int64_t vertOffset = 0;
    QString satListUrl;
    QStringList keplerUrls;
    int64_t minimumElevation = 20;
    std::vector<int64_t> notTracked;
    bool autoDownload = false;
    bool invertTuning = false;
    double tuneOffsetMHz = 0;
    double tuneIFMHz = 0;
};

inline constexpr int kSatSettingsReserved = 2000;

// The element-set service's former host; addresses read from the file have
// its first occurrence replaced by the present one.
inline constexpr const char* kFormerElementHost = "celestrak.com";
// The present host (with its port, if any) of the element-set service.
QString presentElementHost();

// The settings without a file.
SatSettings defaultSatSettings();

// Parses a whole file; nothing when it does not read whole (cut short, or a
// count that the rest of the file cannot hold). presentHost replaces the
// first occurrence of the former host in each element-set address.
std::optional<SatSettings> parseSatSettings(const QByteArray& bytes, const QString& presentHost);

// The file's bytes. A negative minimum elevation is stored as 0; an address
// longer than 255 bytes is cut on a character boundary.
QByteArray satSettingsBytes(const SatSettings& s);

// The not-tracked list as the file keeps it: the NORAD number of every
// satellite with an orbit model whose okToTrack is false, in order.
std::vector<int64_t> notTrackedIds(const std::vector<std::shared_ptr<SatelliteClass>>& satellites);

} // namespace qm::sat
