#pragma once
// The grid-square calculator's arithmetic: degrees, minutes and seconds with
// a hemisphere choice, and locator texts.
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::prop {

// Degrees + minutes / 60 + seconds / 3600 as typed (text without a number
// counts 0). The value is south or west (negative) when the negative
// hemisphere ("S", "W") is chosen or when the degrees are typed negative;
// typing "-33" with "S" chosen still means 33 south.
double readDms(const QString& degrees, const QString& minutes, const QString& seconds, bool negativeHemisphere);

// The same, under the typed-input rule: an empty field counts 0 (the
// calculator opens with empty minutes and seconds); a field whose text holds
// no number, or a total beyond limit degrees (90 for a latitude, 180 for a
// longitude), gives nothing and one sentence per fault naming the field.
// caption names the row ("Latitude", "Longitude").
std::optional<double> readPosition(const QString& caption, const QString& degrees, const QString& minutes,
                                   const QString& seconds, bool negativeHemisphere, double limit,
                                   QStringList& refused, const QLocale& locale = QLocale());

// What "Calc Pos" says about a text that is not a locator.
QString notALocatorMessage(const QString& text);

// A position split for the calculator's fields: the size of the value and
// whether it lies south or west (a value of exactly 0 is north or east).
struct HemisphereValue {
    double magnitude = 0;
    bool negative = false;
};
HemisphereValue splitHemisphere(double value);

// Whether a text is a Maidenhead locator of the given length (4 or 6):
// field letters A-R, square digits, subsquare letters A-X, in either case.
bool isLocator(const QString& text, int length);

} // namespace qm::prop
