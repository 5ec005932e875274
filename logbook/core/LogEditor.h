#pragma once
// The log entry editors without their windows: the texts of the form, how a
// stored entry or a new one fills them, how they turn back into an entry to
// save, and the QSL day count.
#include "LogBand.h"
#include "LogDate.h"
#include "LogStore.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm::logbook {

// The texts of an editor's fields (a band uses its own: shortwave Mode and
// Type, mediumwave and FM City, State, Watts, Latitude and Longitude).
struct EditorFields {
    QString date, utc, until, frequency, sio, station, country;
    QString mode, type;
    QString city, state, watts, latitude, longitude;
    QString sent, qsl;
    QString details, notes;
};

// A day as an editor writes it into a date field: the user's short date with
// a four-digit year when the rule reads that back to the same day; otherwise
// (a format that names the month or mixes separators) its digits in the
// rule's order joined by "/".
QString editorDateText(const QDate& day, const LogDateRule& rule, const QLocale& locale = QLocale());

// HHMM with leading zeros ("0005").
QString hhmmText(int64_t hhmm);
// "Logging Details UTC: 0207" for a UTC moment.
QString editorClockTitle(const QDateTime& utc);

// The fields of a stored entry. Sent and QSL dates of 1910 or earlier (unset)
// stay empty, as does a date that does not read as one.
EditorFields fieldsFromRecord(Band band, const LogRecord& r, const LogDateRule& rule,
                              const QLocale& locale = QLocale());

// Date and UTC fields of a new entry made at a local moment: the moment in UTC
// by the system's zone rules.
void setNewEntryTime(EditorFields& f, const QDateTime& local, const LogDateRule& rule,
                     const QLocale& locale = QLocale());

// A report-sent or QSL date left empty: the moment with the year 1910
// (29 February becomes 28 February).
QDateTime unsetDate(const QDateTime& now);

struct SaveCheck {
    QString message;   // empty: entry is ready to store
    LogEntry entry;
};
// Reads the form for saving. The three dates are checked first, in order,
// and only the first failure is named; then UTC, Until and Frequency, where
// an empty field is 0 and a text that begins with no number is refused.
SaveCheck entryFromFields(Band band, const EditorFields& f, const QDateTime& nowLocal, const LogDateRule& rule,
                          const QLocale& locale = QLocale());

// Whole calendar days from the sent date to the QSL date when both read as
// dates (toward the past) and the count is above 0.
std::optional<int64_t> qslDayCount(const QString& sent, const QString& qsl, const LogDateRule& rule);

} // namespace qm::logbook
