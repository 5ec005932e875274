#include "ChartFields.h"

#include "base/core/LocaleNumber.h"
#include "base/core/TextUtil.h"

#include <cmath>
#include <limits>

namespace qm::prop {

double fieldNumber(const QString& text, const QLocale& locale)
{
    QString t = text;
    const QString point = locale.decimalPoint();
    if (!point.isEmpty() && point != QLatin1String("."))
        t.replace(point, QLatin1String("."));
    return qm::leadingNumber(t);
}

int fieldInteger(const QString& text, const QLocale& locale)
{
    const double v = std::trunc(fieldNumber(text, locale));
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

std::optional<double> typedField(const QString& text, double lo, double hi, const QLocale& locale)
{
    const std::optional<double> v = qm::typedNumber(text, locale);
    if (!v || *v < lo || *v > hi)
        return std::nullopt;
    return v;
}

bool fluxGiven(const QString& text, const QLocale& locale) { return qm::typedNumber(text, locale).has_value(); }

QString noFluxNote(const QString& button)
{
    return QStringLiteral("No solar flux given: drawn for the quietest sun. Type the flux and press %1.").arg(button);
}

QString fieldText(double value) { return qm::numText(value); }

double dbwFromWatts(double watts) { return watts <= 0 ? 0.0 : 10.0 * std::log10(watts); }

double heldFrequency(double mhz, QString& corrected)
{
    corrected.clear();
    if (mhz < 1) {
        corrected = QStringLiteral("1");
        return 1;
    }
    if (mhz > 50) {
        corrected = QStringLiteral("50");
        return 50;
    }
    return mhz;
}

int heldHour(double hour, QString& corrected)
{
    corrected.clear();
    const double h = std::trunc(hour);
    if (h < 0) {
        corrected = QStringLiteral("0");
        return 0;
    }
    if (h > 23) {
        corrected = QStringLiteral("23");
        return 23;
    }
    return static_cast<int>(h);
}

} // namespace qm::prop
