#pragma once
// One formatter for the number patterns every window writes its texts with.
//
// "#" is a digit shown only when significant, "0" a digit always shown, "."
// the decimal point (never the locale's), "," groups thousands. A leading "-"
// shows a minus only for a negative value; a leading "+" shows "+" for zero
// or more and "-" below zero; with neither the magnitude is shown. The value
// is rounded to the last place the pattern shows and every integer digit is
// shown. A zero integer part under "#" is left out when the pattern has
// decimals (".5", "-.250") and written "0" when it has none. Text before and
// after the digits is copied as it stands ("#####.0 kHz").
#include <QString>

namespace qm {

QString formatNumber(double value, const QString& pattern);

} // namespace qm
