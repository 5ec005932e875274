#include "MapFiles.h"

#include "geo/core/BaseMap.h"
#include "geo/core/GeoResources.h"

#include <charconv>
#include <string_view>

namespace qm::geo {

namespace {

// The number a field begins with: optional minus, digits, one decimal point;
// 0 when it holds none.
double fieldNumber(std::string_view f)
{
    size_t i = 0;
    while (i < f.size() && (f[i] == ' ' || f[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < f.size() && f[i] == '-')
        ++i;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9')
        ++i;
    if (i < f.size() && f[i] == '.') {
        ++i;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            ++i;
    }
    double v = 0;
    auto r = std::from_chars(f.data() + start, f.data() + i, v, std::chars_format::fixed);
    return r.ec == std::errc() ? v : 0.0;
}

void addPoint(MapLineObject& m, std::string_view line)
{
    // Fields are cut at every single space: longitude, then latitude.
    const size_t s1 = line.find(' ');
    const std::string_view f1 = line.substr(0, s1);
    std::string_view f2;
    if (s1 != std::string_view::npos) {
        const std::string_view rest = line.substr(s1 + 1);
        f2 = rest.substr(0, rest.find(' '));
    }
    const double lon = fieldNumber(f1);
    const double lat = fieldNumber(f2);
    m.lat.push_back(lat);
    m.lon.push_back(lon);
    m.mercator.push_back(MercatorOrdinate(lat));
    ++m.numCoord;
    if (lat < m.minLat) m.minLat = lat;
    if (lat > m.maxLat) m.maxLat = lat;
    if (lon < m.minLon) m.minLon = lon;
    if (lon > m.maxLon) m.maxLon = lon;
}

} // namespace

void ReadMapLines(const QByteArray& text, MapLines& lines)
{
    const std::string_view all(text.constData(), static_cast<size_t>(text.size()));
    std::shared_ptr<MapLineObject> open;
    size_t pos = 0;
    // Only pieces ended by a carriage return are lines; text after the last
    // one is not looked at.
    for (size_t cr = all.find('\r'); cr != std::string_view::npos; cr = all.find('\r', pos)) {
        const std::string_view line = all.substr(pos, cr - pos);
        pos = cr + 1;
        if (line == "START") {
            open = std::make_shared<MapLineObject>();
        } else if (line == "END") {
            if (open)
                lines.push_back(std::move(open));
            open.reset();
        } else if (open) {
            addPoint(*open, line);
        }
        // A coordinate line outside a block belongs to no polyline: skipped.
    }
}

void ReadMapFiles(MapLines& stateLines, MapLines& countyLines)
{
    ReadMapLines(stateline(), stateLines);
    ReadMapLines(countyline(), countyLines);
}

} // namespace qm::geo
