#pragma once
// Unpacks a zip archive below a folder, entry by entry, streamed in pieces
// of at most 1,000,000 bytes (memory stays flat whatever an entry's size).
//
//     qm::ZipUnpackCallbacks cb;
//     cb.line = [&](const QString& l) { queue.append(l); };
//     cb.progress = [&](uint64_t done, uint64_t count) { ... };
//     qm::ZipUnpackResult r = qm::unpackZip(zipPath, folder, cb, &cancelFlag);
//     if (!r.ok()) queue.append(r.message("x.zip"));   // the caller ends its run
//
// Paths stay inside the folder: an entry with a ".." part, a link entry and a
// name that cleans to nothing are passed over (no file, no folder, no data
// read); a leading "/" and doubled "/" change nothing. No link is made or
// followed below the folder. Each file is written to a temporary name beside
// it and renamed over the old one, so a file is replaced whole or not at all;
// files and folders get the entry's date (Linux keeps no creation date).
//
// The routine writes these status lines through the line callback, the same
// for every caller:
//   "FileCount: " + entries                      after the archive opened
//   "CurrentFileName: " + name                   each entry
//   "uncompressedSize: ", "compressedSize: ",
//   "date: " + short date + " " + short time     each entry
//   "Could Not Uncompress files"                 an entry without information
//   "Failed to create binary stream for " + path a file that cannot be created
// Lines about a missing or empty archive and the line naming a failure are
// the caller's (see ZipUnpackResult::message).
//
// The first entry that cannot be opened, read to its end, fails its CRC
// check or cannot be written ends the unpacking; what was written before
// stays, so callers that must keep their old data unpack into a staging
// folder and move it into place with mergeUnpackedFolder.
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

struct ZipUnpackCallbacks {
    std::function<void(const QString& line)> line;
    // Entries done of the archive's entry count: once when the archive has
    // opened (0 done), then after every entry.
    std::function<void(uint64_t done, uint64_t count)> progress;
};

enum class ZipOutcome {
    Complete,         // every entry unpacked (passed-over entries aside)
    Missing,          // no archive file
    Empty,            // the archive file has 0 bytes
    NotAnArchive,     // not readable as a zip archive, no entries, or the next entry cannot be reached
    EntryUnreadable,  // an entry's data cannot be opened or read to its end
    EntryBadCrc,      // an entry's data fails its CRC check
    WriteFailed,      // a folder or file cannot be made or written
    Cancelled,
};

struct ZipUnpackResult {
    ZipOutcome outcome = ZipOutcome::Complete;
    uint64_t entryCount = 0;
    uint64_t entriesDone = 0;
    QString entryName;          // the entry that failed; empty for the archive as a whole
    QString path;               // the file or folder that could not be written
    QString reason;             // the system's or zlib's word on it, when there is one
    QStringList passedOver;     // names of the entries passed over

    bool ok() const { return outcome == ZipOutcome::Complete; }
    // One sentence naming the archive (as the caller calls it) and the entry or
    // file at fault; empty when ok().
    QString message(const QString& archiveName) const;
};

// Unpacks archivePath below targetFolder (created when missing). The cancel
// flag is checked before every entry and every piece of data.
ZipUnpackResult unpackZip(const QString& archivePath, const QString& targetFolder,
                          const ZipUnpackCallbacks& callbacks = {},
                          const std::atomic<bool>* cancel = nullptr);

// An entry name as a relative path: parts joined by "/", empty and "." parts
// dropped; nothing when a part is "..". A folder entry's trailing "/" is gone.
std::optional<QString> cleanEntryPath(const QString& name);

// Moves everything below `from` to the same place below `to` (created when
// missing): a file replaces a file of the same name, files of `to` that
// `from` lacks stay, folders keep their dates. `from` is removed afterwards.
// False, with a sentence naming the file in *error, when something cannot be
// moved; what was moved before stays moved.
bool mergeUnpackedFolder(const QString& from, const QString& to, QString* error = nullptr);

} // namespace qm
