#pragma once
// NDB beacons: the records of the imported beacon list, the user's beacon
// logs, the import of the list service's exports, the log file, and the
// lookup of a log's beacon by its four keys.
#include "base/core/DamagedFile.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

// One beacon of the imported list.
class NDBClass {
public:
    double khz = 0;
    QString ID;
    bool Active = false;
    int64_t usb = 0;
    int64_t lsb = 0;
    double seconds = 0;
    QString format;
    QString qth;
    QString state;
    QString itu;
    QString gridSquare;
    int64_t power = 0;
    QString notes;
    QString heardIn;
    int64_t numLogs = 0;
    QString lastHeard;
};

// One log of one beacon: the beacon's four keys and the UTC moment (seconds
// since 1904-01-01 00:00).
class NDBLogClass {
public:
    QString id;
    double khz = 0;
    QString state;
    QString itu;
    double timestamp = 0;
};

namespace qm::ndb {

using Beacons = std::vector<std::shared_ptr<NDBClass>>;
using Logs = std::vector<std::shared_ptr<NDBLogClass>>;

inline const QString kLogFileName = QStringLiteral("Quillmere-NDB-Logs.txt");
inline const QString kNoBeaconsMessage = QStringLiteral(
    "The NDB data files (rna_signals.csv or reu_signals.csv or rww_signals.csv) don't appear to have been loaded. "
    "Please double check that they exist and are in the correct location. Please consult the Quillmere pdf "
    "documentation for details on these files.");

// ---------------------------------------------------------------- numbers

// A double cut toward zero into an integer field (held within the int64 range).
int64_t cutToInteger(double v);

// ---------------------------------------------------------------- import

// Drops one leading and then one trailing double quote; nothing else.
QString RemoveDoubleQuotes(const QString& s);

struct ImportResult {
    bool found = false;          // a reader took the file: the search ends
    bool readError = false;      // it exists but could not be read
    QString fileName;            // its name without the folder
    int beacons = 0;
    int skippedLines = 0;        // lines that were not beacon lines
    int firstSkippedLine = 0;    // line number (from 1) of the first of them
};

// Reads a comma-separated signal list with its quoting (quoted commas, doubled
// quotes and line breaks inside quotes) and any line end (LF, CRLF, CR). A
// heading line is skipped; lines of 21 fields, and the first 21 of the
// 25-field personalised form, are beacons; others are counted as skipped.
void parseSignalList(const QByteArray& data, Beacons& out, ImportResult& result,
                     std::shared_ptr<NDBClass>* current = nullptr);
// The same from a file. Missing: found false. Unreadable: found and readError.
ImportResult ImportNDBStations(const QString& path, Beacons& out, std::shared_ptr<NDBClass>* current = nullptr);

// One table-cell line of an HTML export; cell counts the row's cells from 1.
void ProcessLine(const QString& line, int cell, Beacons& out, std::shared_ptr<NDBClass>& current);
// An HTML export read line by line. Missing or unopenable: found false.
ImportResult ImportStations(const QString& path, Beacons& out, std::shared_ptr<NDBClass>* current = nullptr);

// The eighteen candidates: each list name in each folder, in order.
struct Candidate {
    QString path;
    bool signalList;   // comma-separated; otherwise an HTML export
};
std::vector<Candidate> importCandidates(const QStringList& folders);
// Imports the first candidate whose reader takes it.
ImportResult TryToImportNDBStations(const QStringList& folders, Beacons& out,
                                    std::shared_ptr<NDBClass>* current = nullptr);
// What the user is told after an import (empty when nothing needs saying).
QString importMessage(const ImportResult& r);

// ---------------------------------------------------------------- log file

// The file's text: one line per log, six tab-separated fields.
QByteArray logFileText(const Logs& logs);
// Every line a log (an empty last line after the final line end excepted).
Logs parseLogFile(const QByteArray& data);
// How the log file was read.
struct LogsLoad {
    bool found = false;     // the file is there
    bool damaged = false;   // ... but could not be opened or read to its end
    DamagedCopy copy;       // damaged: the copy set aside
    QString message;        // damaged: what the user is told
};
// Replaces logs with the file's; no file leaves logs unchanged. A file that
// does not read whole gives no logs and is first copied aside, so the next
// log's save does not write over what the user could still recover.
LogsLoad ReadNDBLogs(const QString& path, Logs& logs);
// Rewrites the file whole through a temporary file; on failure the old file
// stays and error says so.
bool WriteNDBLogs(const QString& path, const Logs& logs, QString* error = nullptr);

// ---------------------------------------------------------------- matching

// A log belongs to a beacon when the three texts are equal ignoring case and
// the frequencies are exactly equal.
bool logMatches(const NDBLogClass& log, const NDBClass& beacon);

// A log with these keys at the moment timestamp.
std::shared_ptr<NDBLogClass> makeLog(const QString& id, double khz, const QString& state, const QString& itu,
                                     double timestamp);
// A log of beacon b at the moment timestamp, with its keys: it matches b.
std::shared_ptr<NDBLogClass> logOf(const NDBClass& b, double timestamp);

struct BeaconKey {
    QString id, itu, state;   // case-folded
    quint64 khzBits = 0;
    bool operator==(const BeaconKey& o) const
    {
        return khzBits == o.khzBits && id == o.id && itu == o.itu && state == o.state;
    }
};
size_t qHash(const BeaconKey& k, size_t seed = 0);
BeaconKey keyOf(const NDBClass& b);
BeaconKey keyOf(const NDBLogClass& l);

// The beacons by their four keys: for a log, the indices of its beacons in
// list order.
class BeaconIndex {
public:
    BeaconIndex() = default;
    explicit BeaconIndex(const Beacons& beacons);
    const std::vector<int>& beaconsOf(const NDBLogClass& log) const;

private:
    QHash<BeaconKey, std::vector<int>> map_;
};

// The keys of every log, to mark logged beacons.
class LoggedSet {
public:
    explicit LoggedSet(const Logs& logs);
    bool contains(const NDBClass& b) const { return keys_.contains(keyOf(b)); }

private:
    QSet<BeaconKey> keys_;
};

} // namespace qm::ndb
