/*
 * Reads and writes numbers the same way whatever the user's locale. Integers are read through
 * leadingNumber() and then wholeNumber(), so they pass through a double and are exact only up to
 * 2^53.
 */
#include "TextUtil.h"

#include <QByteArray>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qm {

double leadingNumber(const QString& s)
{
    std::string t = s.trimmed().toStdString();
    // Accept an optional sign, digits, one decimal point and an exponent.
    size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digitsStart = i;
    while (i < n && isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && isdigit(static_cast<unsigned char>(t[i]))) ++i;
    }
    // Needs at least one digit: "5." and ".5" pass, "-" and "." give 0.
    if (i == digitsStart || (i == digitsStart + 1 && t[digitsStart] == '.'))
        return 0;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        // The exponent is taken only once a digit follows, so "3em" reads as 3 and "2e3x" as 2000.
        size_t j = i + 1;
        if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
        if (j < n && isdigit(static_cast<unsigned char>(t[j]))) {
            while (j < n && isdigit(static_cast<unsigned char>(t[j]))) ++j;
            i = j;
        }
    }
    // QByteArray::toDouble ignores the C library locale, which QApplication
    // sets from the environment (strtod would read "14.2" as 14 in German).
    double v = QByteArray::fromStdString(t.substr(0, i)).toDouble();
    // A number too large for a double, such as "1e999", gives 0.
    return std::isfinite(v) ? v : 0;
}

long long leadingInteger(const QString& s) { return wholeNumber(leadingNumber(s)); }

long long wholeNumber(double v)
{
    if (std::isnan(v)) return 0;
    // Converting a double outside the range of long long is undefined, so the limits sit just
    // inside it.
    if (v > 9.2e18) return 9200000000000000000LL;
    if (v < -9.2e18) return -9200000000000000000LL;
    return static_cast<long long>(v);
}

QString numText(double v) { return QString::number(v, 'g', 15); }

QString numText(double v, int decimals) { return QString::number(v, 'f', decimals); }

QString yearMonthDay(int y, int m, int d)
{
    return QStringLiteral("%1-%2-%3").arg(y, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

} // namespace qm
