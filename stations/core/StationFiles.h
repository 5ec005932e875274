#pragma once
// The station files AM-stations.dat, FM-stations.dat and TV-stations.dat in
// the data folder: UInt32 format version 1, UInt32 record count, then the
// records back to back (little-endian; integers as their low 32 bits; texts
// one length byte and at most 255 UTF-8 bytes). The update writes all three;
// the AM, FM and TV station windows load them through the readers below.
#include "base/core/BinaryStream.h"
#include "stations/core/AMStationClass.h"
#include "stations/core/FMStationClass.h"
#include "stations/core/TVStationClass.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm::stations {

inline constexpr int64_t kStationFileVersion = 1;
inline constexpr const char* kAMStationsFile = "AM-stations.dat";
inline constexpr const char* kFMStationsFile = "FM-stations.dat";
inline constexpr const char* kTVStationsFile = "TV-stations.dat";

// One record in its field order.
void writeRecord(BinaryWriter& w, const AMStationClass& s);
void writeRecord(BinaryWriter& w, const FMStationClass& s);
void writeRecord(BinaryWriter& w, const TVStationClass& s);
// False when the data ends inside the record.
bool readRecord(BinaryReader& r, AMStationClass& s);
bool readRecord(BinaryReader& r, FMStationClass& s);
bool readRecord(BinaryReader& r, TVStationClass& s);

enum class StationFileStatus {
    Ok,
    Unreadable,    // missing or cannot be opened
    OlderFormat,   // a version other than 1
    Damaged,       // ends before its last record
    Cancelled,     // the reader was told to stop
};

template <class T>
struct StationFileLoad {
    StationFileStatus status = StationFileStatus::Unreadable;
    std::vector<std::shared_ptr<T>> stations;   // filled only when status is Ok
};

// Reads a whole station file. A list comes back only when every record
// reads, so a caller replaces its list only then. Each record gets the
// loading rules of the station windows: latitude clamped to -89..89, logged
// and addedFromLogs false; the FM reader leaves out the call sign "NEW" and
// call signs that do not begin with a letter A to Z. A reader given a cancel
// flag stops when it is raised and returns Cancelled.
StationFileLoad<AMStationClass> readAMStationFile(const QString& path, const std::atomic<bool>* cancel = nullptr);
StationFileLoad<FMStationClass> readFMStationFile(const QString& path, const std::atomic<bool>* cancel = nullptr);
StationFileLoad<TVStationClass> readTVStationFile(const QString& path, const std::atomic<bool>* cancel = nullptr);

// The window's message for a load that did not succeed ("There was a
// problem reading AM-stations.dat, ..." or "The AM-stations.dat file is of an
// older format, ..."); empty for Ok and Cancelled.
QString stationFileMessage(StationFileStatus status, const QString& fileName);

enum class StationWriteOutcome {
    Written,
    Failed,       // the three old files stay as they were
    Cancelled,
    NotPutBack,   // a replacement failed and the files replaced before it are not all back
    NotSynced,    // the three new files are in place, but the folder could not be synced
};

// Writes the three files into folder, each to a temporary file first; only
// when all three are complete do they replace the old ones, together (a
// replacement that fails puts back the files replaced before it), and the
// folder is synced after the last. Until the end each old file is kept
// aside as NAME.previous, by a hard link or, where the file system has
// none (exFAT, FAT), by a copy synced to the disk; one that can be kept
// neither way fails the whole write before anything is replaced. A station file that is a symbolic link is
// replaced where it points, and that file's folder is synced too. Calls line("Writing AM-stations.dat") and
// so on before each file. On Failed, *failedFile names the file that could
// not be written and *why says why (a full disk among others). On NotPutBack,
// *failedFile names the file that could not replace its old one and *why is
// the whole story for the user: an old file that could not be put back stays
// beside it as NAME.previous, and *why says where and what to rename (or, when
// only the folder's sync after putting them back failed, says that). On
// NotSynced, *why is the reason. The cancel flag is checked after every
// record.
StationWriteOutcome writeStationFiles(const QString& folder, const std::vector<AMStationClass>& am,
                                      const std::vector<FMStationClass>& fm, const std::vector<TVStationClass>& tv,
                                      const std::function<void(const QString&)>& line,
                                      const std::atomic<bool>* cancel = nullptr, QString* failedFile = nullptr,
                                      QString* why = nullptr);

} // namespace qm::stations
