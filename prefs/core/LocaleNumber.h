#pragma once
// Numbers in the fields the user reads and types (the program-wide helpers),
// and the cut of texts to what the preferences file can hold.
#include "base/core/LocaleNumber.h"

#include <QString>

namespace qm::prefs {

using qm::localeNumber;
using qm::localeNumberText;

// Fraction cut off toward zero, kept inside the 64-bit range.
long long wholePart(double v);

// A text cut to the 255 bytes of UTF-8 a length-prefixed field holds,
// without splitting a character.
QString limitText(const QString& s);

} // namespace qm::prefs
