#include "GridCalc.h"

#include "ChartFields.h"
#include "base/core/LocaleNumber.h"

#include <cmath>

namespace qm::prop {

double readDms(const QString& degrees, const QString& minutes, const QString& seconds, bool negativeHemisphere)
{
    const double d = fieldNumber(degrees);
    const double value = std::fabs(d) + fieldNumber(minutes) / 60 + fieldNumber(seconds) / 3600;
    return (negativeHemisphere || std::signbit(d)) ? -value : value;
}

std::optional<double> readPosition(const QString& caption, const QString& degrees, const QString& minutes,
                                   const QString& seconds, bool negativeHemisphere, double limit,
                                   QStringList& refused, const QLocale& locale)
{
    const int before = int(refused.size());
    const auto part = [&](const QString& text, const char* unit) -> double {
        if (text.trimmed().isEmpty())
            return 0;
        const std::optional<double> v = typedNumber(text, locale);
        if (!v) {
            refused << QStringLiteral("%1 %2: \"%3\" is not a number.").arg(caption, QLatin1String(unit), text);
            return 0;
        }
        return *v;
    };
    const double d = part(degrees, "deg");
    const double m = part(minutes, "min");
    const double sec = part(seconds, "sec");
    if (int(refused.size()) != before)
        return std::nullopt;
    const double value = std::fabs(d) + m / 60 + sec / 3600;
    if (!(value <= limit)) {
        refused << QStringLiteral("%1: %2 degrees lies beyond %3.").arg(caption, fieldText(value), fieldText(limit));
        return std::nullopt;
    }
    return (negativeHemisphere || std::signbit(d)) ? -value : value;
}

QString notALocatorMessage(const QString& text)
{
    return QStringLiteral("Grid: \"%1\" is not a locator. Type two letters A to R, two digits and two letters A to X, "
                          "such as FN20ga (or the first four, such as FN20).")
        .arg(text);
}

HemisphereValue splitHemisphere(double value)
{
    if (value < 0)
        return {-value, true};
    return {value, false};
}

bool isLocator(const QString& text, int length)
{
    if ((length != 4 && length != 6) || text.size() != length)
        return false;
    const QString up = text.toUpper();
    const auto in = [&](int i, char lo, char hi) { return up.at(i) >= QLatin1Char(lo) && up.at(i) <= QLatin1Char(hi); };
    if (!in(0, 'A', 'R') || !in(1, 'A', 'R') || !in(2, '0', '9') || !in(3, '0', '9'))
        return false;
    return length == 4 || (in(4, 'A', 'X') && in(5, 'A', 'X'));
}

} // namespace qm::prop
