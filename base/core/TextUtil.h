#pragma once
// Small text helpers shared by every subsystem. Numbers in files and
// protocols are read and written without the locale.
#include <QString>

namespace qm {

// The number a text begins with, after leading blanks ("14.2 MHz" -> 14.2,
// "abc" -> 0, "" -> 0). Never uses the locale.
double leadingNumber(const QString& s);
// Whole number a text begins with, as above, truncated toward zero.
long long leadingInteger(const QString& s);
// A number read from outside text as a whole number: truncated toward zero
// and held within +-9.2e18 (NaN gives 0), since such text can hold any
// number of digits.
long long wholeNumber(double v);

// Locale-free text of a double: shortest form that reads back ("51.5", "2", "-0.25").
QString numText(double v);
// Locale-free text with a fixed number of decimals.
QString numText(double v, int decimals);

// A date as year-month-day joined by hyphens, zero-padded: year to four digits,
// month and day to two ("2024-03-07", "0999-12-31").
QString yearMonthDay(int y, int m, int d);

} // namespace qm
