#pragma once
// Short dates typed into or shown in fields: the user's short date format,
// always written with a four-digit year so the text reads back to the same day.
#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace qm {

QString dateFieldText(const QDate& date, const QLocale& locale = QLocale());
// Reads a date field (short form with two- or four-digit year, long form or
// ISO); nothing when the text is not a date.
std::optional<QDate> readDateField(const QString& text, const QLocale& locale = QLocale());

} // namespace qm
