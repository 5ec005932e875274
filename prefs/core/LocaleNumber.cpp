#include "prefs/core/LocaleNumber.h"

#include "base/core/BinaryStream.h"

#include <cmath>

namespace qm::prefs {

long long wholePart(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v > 9.2e18)
        return 9200000000000000000LL;
    if (v < -9.2e18)
        return -9200000000000000000LL;
    return static_cast<long long>(std::trunc(v));
}

QString limitText(const QString& s)
{
    // A UTF-16 unit never needs more than three UTF-8 bytes.
    if (s.size() * 3 <= 255)
        return s;
    if (s.toUtf8().size() <= 255)
        return s;
    return QString::fromUtf8(encodeLimited(s, TextCodec::Utf8, 255));
}

} // namespace qm::prefs
