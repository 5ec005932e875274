#pragma once
// The three logbooks: their files, table definitions, list columns and
// export columns. Mediumwave and FM share one table and one row layout.
#include <QString>
#include <QStringList>

namespace qm::logbook {

enum class Band { Shortwave, Mediumwave, Fm };

// "Quillmere-Logbook.sqlite", "Quillmere-Mediumwave-Logbook.sqlite", "Quillmere-FM-Logbook.sqlite".
QString logbookFileName(Band band);
// The one statement that creates a new logbook's table, as it stands.
QString createTableSql(Band band);

inline bool hasStationColumns(Band band) { return band != Band::Shortwave; }

// List columns: headings, the width string and which columns sort as numbers.
QStringList listHeadings(Band band);
QString listWidths(Band band);
bool isNumericColumn(Band band, int column);
// The column that holds "No results" in the error row (Station or City).
inline int noResultsColumn(Band) { return 7; }
// Column of the station text in a row.
inline int stationColumn(Band band) { return band == Band::Shortwave ? 7 : 6; }
constexpr int kFreqColumn = 4;

// Export: the proposed file name and the header titles.
QString exportFileName(Band band);
QStringList exportHeadings(Band band);

// Window texts.
QString initialTitle(Band band);   // "Logbook", "Mediumwave Logbook", "FM Logbook"
QString clockTitlePrefix(Band band);   // "Shortwave Logbook UTC: " ...

} // namespace qm::logbook
