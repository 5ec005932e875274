/*
 * Turns a number into text by splitting the pattern into prefix, sign, integer places, fraction
 * places and suffix, then fitting the digits of the rounded magnitude to those places. The sign is
 * handled apart from the digits and goes in last, between prefix and number. Zero padding comes
 * before grouping, so padded zeros are grouped too.
 */
#include "NumberFormat.h"

#include <QByteArray>
#include <cmath>
#include <cstdio>

namespace qm {

namespace {
bool isPlace(QChar c) { return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(','); }
}

QString formatNumber(double value, const QString& pattern)
{
    // Split the pattern: [prefix][sign][integer places][.fraction places][suffix]
    qsizetype i = 0;
    const qsizetype n = pattern.size();
    QString prefix;
    QChar sign;
    while (i < n && !isPlace(pattern[i]) && pattern[i] != QLatin1Char('.')) {
        // A sign counts as the number's own only directly before a place or the point; elsewhere,
        // as in "A-B #", it is copied as prefix text.
        if ((pattern[i] == QLatin1Char('-') || pattern[i] == QLatin1Char('+')) && sign.isNull()
            && i + 1 < n && (isPlace(pattern[i + 1]) || pattern[i + 1] == QLatin1Char('.')))
            sign = pattern[i];
        else
            prefix += pattern[i];
        ++i;
    }
    int intZeros = 0;      // integer places always shown
    bool grouping = false;
    for (; i < n && isPlace(pattern[i]); ++i) {
        if (pattern[i] == QLatin1Char('0'))
            ++intZeros;
        else if (pattern[i] == QLatin1Char(','))
            grouping = true;
    }
    bool hasPoint = false;
    QString frac;          // the fraction places, '0' or '#'
    if (i < n && pattern[i] == QLatin1Char('.')) {
        hasPoint = true;
        ++i;
        while (i < n && (pattern[i] == QLatin1Char('#') || pattern[i] == QLatin1Char('0')))
            frac += pattern[i++];
    }
    const QString suffix = pattern.mid(i);

    // Infinities and NaN have no digits to fit, so the places are ignored and "-Inf" keeps its
    // minus whatever sign the pattern asks for.
    if (!std::isfinite(value))
        return prefix + (std::isnan(value) ? QStringLiteral("NaN") : (value < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf"))) + suffix;

    const int decimals = int(frac.size());
    char buf[400];
    // Halves round away from zero, on the decimal value the user sees (5.55 -> 5.6).
    double magnitude = std::fabs(value);
    const double scale = std::pow(10.0, decimals);
    // From 1e15 on a double has hardly any precision left below the last place, so scaling is
    // skipped and snprintf does the rounding.
    if (magnitude * scale < 1e15)
        magnitude = std::round(magnitude * scale) / scale;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, magnitude);
    QString digits = QString::fromLatin1(buf);
    QString intPart = digits, fracPart;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        intPart = digits.left(dot);
        fracPart = digits.mid(dot + 1);
    }
    // Fraction places under '#' drop their trailing zeros.
    qsizetype keep = fracPart.size();
    // Stops at the first "0" place from the right: "50" under "0#" becomes "5", while "50" under
    // "#0" stays.
    while (keep > 0 && frac[keep - 1] == QLatin1Char('#') && fracPart[keep - 1] == QLatin1Char('0'))
        --keep;
    fracPart.truncate(keep);

    // Judged on the rounded digits, so -0.04 under "-0.0" gives "0.0" without a minus.
    const bool isZero = intPart.count(QLatin1Char('0')) == intPart.size() && fracPart.count(QLatin1Char('0')) == fracPart.size();
    const bool negative = value < 0 && !isZero;

    if (intPart == QLatin1String("0")) {
        if (intZeros == 0)
            intPart = decimals > 0 ? QString() : QStringLiteral("0");
    }
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    // Zero under "#.##" has lost both parts by now; without this the text would hold no digit.
    if (intPart.isEmpty() && fracPart.isEmpty())
        intPart = QStringLiteral("0");
    if (grouping && intPart.size() > 3) {
        QString g;
        const qsizetype len = intPart.size();
        for (qsizetype k = 0; k < len; ++k) {
            // A comma goes where the digits still to come are a multiple of three: 1234567 gets
            // one at k = 1 and k = 4.
            if (k > 0 && (len - k) % 3 == 0)
                g += QLatin1Char(',');
            g += intPart[k];
        }
        intPart = g;
    }

    QString out = prefix;
    if (sign == QLatin1Char('+'))
        out += negative ? QLatin1Char('-') : QLatin1Char('+');
    else if (sign == QLatin1Char('-') && negative)
        out += QLatin1Char('-');
    out += intPart;
    if (hasPoint && !fracPart.isEmpty())
        out += QLatin1Char('.') + fracPart;
    return out + suffix;
}

} // namespace qm
