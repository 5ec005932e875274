#pragma once
// How the chart windows read and correct their text fields. Numbers typed by
// the user are read with the user's decimal separator; the '.' that the
// program writes is always understood too.
#include <QDate>
#include <QLocale>
#include <QString>
#include <limits>
#include <optional>

#include "base/core/DateFields.h"

namespace qm::prop {

// The number a field's text begins with; 0 when it begins with none.
double fieldNumber(const QString& text, const QLocale& locale = QLocale());
// The same, cut toward zero to a whole number (kept within int).
int fieldInteger(const QString& text, const QLocale& locale = QLocale());
// A field the user types into, under the typed-input rule: the number its
// text begins with (the user's separator or '.'), when it has one and it lies
// within lo..hi; nothing otherwise, so the field keeps its last value.
std::optional<double> typedField(const QString& text, double lo = -std::numeric_limits<double>::infinity(),
                                 double hi = std::numeric_limits<double>::infinity(),
                                 const QLocale& locale = QLocale());

// Whether a flux field's text gives a flux: it begins with a number. The
// current-conditions window shows "-" until its first bulletin, and a chart
// drawn meanwhile is for a flux of 0.
bool fluxGiven(const QString& text, const QLocale& locale = QLocale());
// What a chart or map drawn without a flux says over it; button is the one
// that draws it again.
QString noFluxNote(const QString& button);

// A number as the program writes it into a field (reads back exactly).
QString fieldText(double value);

// Transmitter level of a power in watts: 10 log10(W), or 0 for W <= 0.
double dbwFromWatts(double watts);

// A frequency field value held within 1..50 MHz. corrected receives the
// text to put in the field when the value had to be changed, else stays empty.
double heldFrequency(double mhz, QString& corrected);
// A UTC hour field value held within 0..23 (the whole part of the number);
// corrected as above.
int heldHour(double hour, QString& corrected);

// Date fields are read and written by the program-wide helpers.
using qm::dateFieldText;
using qm::readDateField;

} // namespace qm::prop
