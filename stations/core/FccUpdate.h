#pragma once
// The worker's side of the station database update: the downloaded archive
// all-cdbs-files.zip in the data folder is unpacked into the folder "FCC",
// then the parse run writes the three station files.
//
// The unpacking goes into a staging folder first; only a complete unpack
// moves its entries into FCC (files of the same name replaced, others kept),
// so a damaged archive leaves the tables of the last good update in place
// and the update ends there, with a line naming what failed.
#include "stations/core/FccTables.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

namespace qm::stations {

inline constexpr const char* kFccArchiveName = "all-cdbs-files.zip";
inline constexpr const char* kFccFolderName = "FCC";
// Path of the archive on the download server.
inline constexpr const char* kFccArchiveServerPath = "/Bureaus/MB/Databases/cdbs/all-cdbs-files.zip";

QString fccArchivePath(const QString& dataFolder);

// True when the file opens as a zip archive with at least one entry; the
// download's content check, so a web page or a cut-off body never replaces
// the archive. *why gets a sentence for the user otherwise, naming the
// archive (archiveName; the FCC archive in the first form) and saying when
// the body was cut short.
bool opensAsZip(const QString& path, QString* why = nullptr);
bool opensAsZip(const QString& path, const QString& archiveName, QString* why);

using StatusLineFn = std::function<void(const QString&)>;
using EntryProgressFn = std::function<void(uint64_t done, uint64_t count)>;

// Unpacks the archive of dataFolder into dataFolder/FCC through a staging
// folder. False (after a line naming the failure) when the update must not
// go on: archive missing, empty or unreadable, an entry damaged, a file that
// cannot be written, or a cancel.
bool UnzipFCC(const QString& dataFolder, const StatusLineFn& line, const EntryProgressFn& progress,
              const std::atomic<bool>* cancel = nullptr);

enum class UpdateOutcome { Completed, Stopped, Cancelled };

// UnzipFCC, then (only after a complete unpack) ParseFiles. Completed only
// when the three station files were replaced; the caller then stamps the time.
UpdateOutcome runFccUpdate(const QString& dataFolder, const StatusLineFn& line, const EntryProgressFn& progress,
                           const std::atomic<bool>* cancel = nullptr);

} // namespace qm::stations
