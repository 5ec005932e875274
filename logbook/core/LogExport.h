#pragma once
// The logbook export file: a header line of titles and one line per entry,
// fields joined by TAB, every line ended by "\n", UTF-8. Nothing is quoted:
// ZapSomeChars turns each TAB, LF and CR inside a value into a blank.
#include "LogBand.h"
#include "LogStore.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace qm::logbook {

QString ZapSomeChars(const QString& text);

// The export fields of one entry, before ZapSomeChars. Sent and QSL are
// written in the locale's short date form when their year is after 1920.
QStringList exportFields(Band band, const LogRecord& r, const QLocale& locale = QLocale());

// The same with the formatted texts made once per value.
class ExportFormats;
QStringList exportFields(Band band, const LogRecord& r, const QLocale& locale, ExportFormats& formats);

enum class ExportResult { Written, QueryFailed, WriteFailed };

// Writes every entry of the store to path through a temporary file and a
// rename. The query runs before the file is touched: a failed query or write
// leaves an existing file as it was. message: the text for the user on failure.
// A file in place whose folder could not be synced is WriteFailed too, with a
// message that says so.
ExportResult exportLogbook(LogStore& store, const QString& path, const QLocale& locale = QLocale(),
                           QString* message = nullptr);

} // namespace qm::logbook
