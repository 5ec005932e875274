/*
 * Supplies ready-made entries and two small helpers for looking at files from outside LogStore.
 * swEntry and mwEntry fill the fields that a band's entries have in common, the fill functions
 * adjust single fields and add the results to a store the caller has already opened, and
 * sqliteTool and readText fetch text to compare. Insertion order fixes the IDs, so a new entry
 * belongs at the end of its list.
 */
#pragma once
// Small logbooks built with the exact table definitions, for the core and
// window tests.
#include "logbook/core/LogStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qm::logbook::test {

// Local time, midnight unless a time is given.
inline QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

inline LogEntry swEntry(QDateTime date, int64_t utc, int64_t end, double freq, QString station, QString country,
                        QDateTime sent, QDateTime qsl)
{
    LogEntry e;
    e.date = date;
    e.utc = utc;
    e.end = end;
    e.freq = freq;
    e.mode = QStringLiteral("AM");
    e.sio = QStringLiteral("444");
    e.station = station;
    e.country = country;
    e.type = QStringLiteral("BC");
    e.sent = sent;
    e.qsl = qsl;
    return e;
}

// The shortwave fixture, IDs 1..7 in this order.
inline void fillShortwave(LogStore& s)
{
    std::vector<LogEntry> v;
    LogEntry e = swEntry(at(2024, 3, 5, 21, 47), 2300, 100, 5900, "Voice of O'Brien", "Ireland", at(1910, 5, 5, 12),
                         at(1910, 5, 5, 12));
    // The line break and tab would split a row or add a field in a tab-separated export if they
    // were not replaced.
    e.details = QStringLiteral("Café news\r\nthen\tmusic");
    e.notes = QStringLiteral("100% clear");
    v.push_back(e);
    // Assigning a whole new entry also clears the details and notes set for the one before.
    e = swEntry(at(2024, 3, 5), 1200, 0, 6200, "RADIO HAVANA", "Cuba", at(1911, 1, 1), at(1910, 1, 1));
    e.details = QStringLiteral("programme in Español");
    // In SQL LIKE, _ and % are wildcards, so this text can tell a literal search from a pattern
    // search.
    e.notes = QStringLiteral("50_50 fade");
    v.push_back(e);
    // A 40-character station name, for limits on width or length.
    e = swEntry(at(2024, 3, 6), 5, 2359, 9420, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789WXYZ", "Greece", at(1920, 6, 1),
                at(1921, 6, 1));
    e.mode = QStringLiteral("USB-LONG");
    e.type = QStringLiteral("UTILITY");
    v.push_back(e);
    // Entered after later dates, so ID order and date order differ: by date and time the seven IDs
    // run 6, 4, 2, 1, 3, 5, 7. The station also differs in case from RADIO HAVANA.
    e = swEntry(at(2024, 3, 4), 1800, 1900, 9420.5, "radio havana cuba", "Cuba", at(2020, 1, 1), at(1980, 1, 1));
    v.push_back(e);
    e = swEntry(at(2024, 3, 7), 1800, 1900, 9580, "Station 100_ percent", "United Kingdom of Great Britain",
                at(2021, 1, 1), at(2021, 2, 1));
    e.details = QStringLiteral("quote \"here\"");
    v.push_back(e);
    e = swEntry(at(1980, 1, 1), 0, 30, 15400, "Early Bird", "Chile", at(1980, 1, 1), at(2021, 1, 1));
    v.push_back(e);
    e = swEntry(at(2024, 3, 8), 100, 200, 6070, "Radio Seven", "Japan", at(2022, 5, 1), at(1910, 5, 5));
    v.push_back(e);
    // Google Test's ASSERT macros return without a value, so this helper has to be void; a failure
    // ends the helper, not the calling test.
    for (const LogEntry& x : v)
        ASSERT_TRUE(s.add(x).has_value());
}

// Watts and coordinates are text, which lets a fixture hold a value that is no number, such as
// "abc". Mode and type keep the defaults of LogEntry.
inline LogEntry mwEntry(QDateTime date, int64_t utc, int64_t end, double freq, QString station, QString city,
                        QString state, QString watts, QString lat, QString lon)
{
    LogEntry e;
    e.date = date;
    e.utc = utc;
    e.end = end;
    e.freq = freq;
    e.sio = QStringLiteral("322");
    e.station = station;
    e.city = city;
    e.state = state;
    e.country = QStringLiteral("United States");
    e.watts = watts;
    e.latitude = lat;
    e.longitude = lon;
    e.sent = at(1910, 3, 3, 10);
    e.qsl = at(1910, 3, 3, 10);
    return e;
}

// The mediumwave (and FM) fixture, IDs 1..4.
inline void fillMediumwave(LogStore& s)
{
    LogEntry e = mwEntry(at(2024, 3, 5), 130, 200, 1000, "WXYZ", "Springfield", "Illinois", "250", "41.5",
                         "-122.33");
    e.sent = at(2021, 5, 1);
    e.details = QStringLiteral("Météo\r\nand\ttraffic");
    std::vector<LogEntry> v{e};
    // Same date and frequency as the first entry but an earlier utc, 100 against 130, so sorting
    // by time reverses the ID order of the two.
    e = mwEntry(at(2024, 3, 5), 100, 130, 1000, "KABC", "Los Angeles", "CA", "abc", "0", "0");
    v.push_back(e);
    e = mwEntry(at(2024, 3, 6), 2330, 30, 9580, "CFRB", "Toronto", "Ontario", "0.5", "43.6", "-79.4");
    e.country = QStringLiteral("Canada");
    e.qsl = at(2022, 1, 2);
    v.push_back(e);
    e = mwEntry(at(2024, 3, 7), 5, 5, 530, "WOR", "New York", "NY", "50000", "40.7", "-74.0");
    e.notes = QStringLiteral("weak, 88%");
    v.push_back(e);
    for (const LogEntry& x : v)
        ASSERT_TRUE(s.add(x).has_value());
}

// Runs the sqlite3 command-line tool on a file; its standard output.
inline QString sqliteTool(const QString& file, const QString& command)
{
    // The arguments go to the tool without a shell, so the SQL needs no shell quoting. An empty
    // result can also mean that the tool did not start.
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, command});
    p.waitForFinished(qm::test::kWaitMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString readText(const QString& path)
{
    QFile f(path);
    // An unreadable file gives the same empty text as an empty one, so compare with non-empty text
    // to prove that a file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace qm::logbook::test
