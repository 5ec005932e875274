#pragma once
// Numbers the user reads and types with his own decimal separator, and the
// typed-input rule every window applies to its number fields: a text that
// holds no number at its start is refused (the field keeps its old value);
// a leading number followed by other text reads as that number.
#include <QLocale>
#include <QString>
#include <optional>

namespace qm {

// Shortest text that reads back, with the locale's decimal separator and
// no digit grouping: 51.5 -> "51,5" in German.
QString localeNumberText(double v, const QLocale& locale = QLocale());

// The number a text begins with, after leading blanks: optional sign,
// digits (with the locale's digit grouping in threes), at most one locale
// decimal separator and an optional exponent. Reading stops at the first
// character that cannot continue the number; no number gives 0.
// isWholeNumber (optional) is true when the text holds a number and
// nothing but blanks after it.
double localeNumber(const QString& text, const QLocale& locale = QLocale(), bool* isWholeNumber = nullptr);

// A typed field: the number its text begins with ("12abc" -> 12, "7300.9" ->
// 7300.9), in the user's form or with '.'; nothing when it begins with none
// ("", "abc", "-"), so the caller refuses it with a message naming the field.
std::optional<double> typedNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace qm
