#include "LogBand.h"

namespace qm::logbook {

QString logbookFileName(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("Quillmere-Logbook.sqlite");
    case Band::Mediumwave: return QStringLiteral("Quillmere-Mediumwave-Logbook.sqlite");
    case Band::Fm: return QStringLiteral("Quillmere-FM-Logbook.sqlite");
    }
    return {};
}

QString createTableSql(Band band)
{
    if (band == Band::Shortwave)
        return QStringLiteral(
            "CREATE TABLE Loggings (ID INTEGER NOT NULL, Date TEXT, UTC INTEGER, End INTEGER, Freq REAL, "
            "Mode TEXT, SIO TEXT, Station TEXT, Country TEXT, Type TEXT, Sent TEXT, QSL TEXT,  Details BLOB, "
            "Notes BLOB, PRIMARY KEY(ID));");
    return QStringLiteral(
        "CREATE TABLE Loggings (ID INTEGER NOT NULL, Date TEXT, UTC INTEGER, End INTEGER, Freq REAL, SIO TEXT, "
        "Station TEXT, City TEXT, State TEXT, Country TEXT, Watts REAL, Latitude REAL, Longitude REAL, "
        "Sent TEXT, QSL TEXT,  Details BLOB, Notes BLOB, PRIMARY KEY(ID));");
}

QStringList listHeadings(Band band)
{
    if (band == Band::Shortwave)
        return {"ID", "Date", "UTC", "End", "Freq", "Mode", "SIO", "Station", "Country", "Type", "QSL"};
    return {"ID", "Date", "UTC", "End", "Freq", "SIO", "Station", "City", "State", "Country", "Watts", "km", "QSL"};
}

QString listWidths(Band band)
{
    if (band == Band::Shortwave)
        return QStringLiteral("0,90,50,50,70,50,50,3*,2*,70,40");
    return QStringLiteral("0,90,50,50,50,50,60,3*,50,2*,60,60,40");
}

bool isNumericColumn(Band band, int column)
{
    if (column >= 2 && column <= 4)
        return true;
    return band != Band::Shortwave && (column == 10 || column == 11);
}

QString exportFileName(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("exported-swbc-logbook.txt");
    case Band::Mediumwave: return QStringLiteral("exported-mw-logbook.txt");
    case Band::Fm: return QStringLiteral("exported-fm-logbook.txt");
    }
    return {};
}

QStringList exportHeadings(Band band)
{
    if (band == Band::Shortwave)
        return {"ID", "STATION", "TYPE", "DATE", "TIME", "END", "FREQ", "COUNTRY", "SIO", "SENT", "QSL", "DETAILS",
                "NOTES"};
    return {"ID", "STATION", "DATE", "TIME", "END", "FREQ", "CITY", "STATE", "COUNTRY", "SIO", "POWER", "LAT", "LON",
            "SENT", "QSL", "DETAILS", "NOTES"};
}

QString initialTitle(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("Logbook");
    case Band::Mediumwave: return QStringLiteral("Mediumwave Logbook");
    case Band::Fm: return QStringLiteral("FM Logbook");
    }
    return {};
}

QString clockTitlePrefix(Band band)
{
    switch (band) {
    case Band::Shortwave: return QStringLiteral("Shortwave Logbook UTC: ");
    case Band::Mediumwave: return QStringLiteral("Mediumwave Logbook UTC: ");
    case Band::Fm: return QStringLiteral("FM Logbook UTC: ");
    }
    return {};
}

} // namespace qm::logbook
