#pragma once
// The rows of the upcoming-passes window and its passes file.
#include "satellites/core/Satellite.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace qm::sat {

// A date second (UTC clock) as the window shows it: the short date with a
// four-digit year, a blank and HH:MM:SS.
QString passTimeText(double dateSeconds, const QLocale& locale = QLocale());

// One row per pass reaching minElevation: AOS, LOS, whole seconds ("####")
// and the highest elevation ("-##.0").
std::vector<QStringList> upcomingPassRows(const PassesClass& passes, double minElevation,
                                          const QLocale& locale = QLocale());

// The passes file: title, empty line, the 63-character header, then each row
// in columns of 20, 20 and 10 characters.
QByteArray passesFileText(const QString& name, const std::vector<QStringList>& rows);

} // namespace qm::sat
