#pragma once
// The schedule's entries as parallel arrays (entry i is index i in every
// array), the schedule-file format (one broadcast per line, fields split at
// ";") and the loaders of the three schedule files: the downloaded working
// copy, the fallback copy written from the shipped copy, and the user's
// extra file, whose entries follow the main schedule's.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <vector>

namespace qm::sked {

struct ScheduleEntries {
    std::vector<int64_t> freqArray;          // kHz, truncated
    std::vector<QString> timeArray;          // "HHMM-HHMM" as written
    std::vector<QString> daysArray;
    std::vector<QString> ituArray;           // country code
    std::vector<QString> stationArray;
    std::vector<QString> langArray;          // language code
    std::vector<QString> targetArray;        // target-area code
    std::vector<QString> transmitterArray;   // site field
    std::vector<int64_t> startTimeArray;     // HHMM
    std::vector<int64_t> endTimeArray;       // HHMM; lower than start: across midnight
    std::vector<bool> uteArray;              // possibly a utility station (FindUtes)
    QDateTime updateDate;                    // main schedule file's modification time; invalid until read

    size_t size() const { return freqArray.size(); }
    void clear();
    // Appends one schedule line as an entry (uteArray untouched).
    void appendLine(const QString& line);
    void appendLines(const QStringList& lines);
};

// A schedule file's bytes as text: UTF-8 when valid; otherwise Windows-1252
// (the published files are ISO-8859-1 with the odd Windows quote or dash), or
// Mac OS Roman where the whole file reads clearly better so (the program's
// own files).
QString decodeScheduleText(const QByteArray& bytes);

// Lines of a text, split at CR LF, LF or CR; a line end at the very end of
// the text starts no further line.
QStringList splitTextLines(const QString& text);

// A main schedule's entry lines: the header line skipped, and a last line
// dropped only when it is blank.
QStringList mainScheduleLines(const QByteArray& bytes);
// The user's extra file: every line is an entry.
QStringList userScheduleLines(const QByteArray& bytes);

// Where the schedule files live.
QString workingCopyPath();    // "eibi-sked.csv" in the application-data folder
QString fallbackCopyPath();   // "quillmere-eibi-sked.csv" in Application Support
QString userFilePath();       // "extra-swbc-sked.txt" in the application-data folder, else Documents; empty when none
// The shipped copy's bytes ("eibi-sked.csv" in the resources), read from
// disk once per run; empty when missing.
QByteArray shippedScheduleBytes();
// Tests only: forgets the shipped copy read so far.
void forgetShippedScheduleForTest();

// One whole load (main schedule, then the user's extra file, then FindUtes).
struct ScheduleLoad {
    enum Result {
        Loaded,          // entries hold the schedule
        NotCreated,      // no working copy and the fallback copy could not be written (copyError says why):
                         // entries hold the shipped copy, read from memory, and the user's file
        NotFound,        // the fallback copy is missing after writing: keep what is shown, with a message
        Failed,          // the load stopped on an error: keep what is shown, with a message
    };
    Result result = NotFound;
    ScheduleEntries entries;
    QString mainFile;    // the file read as the main schedule
    QString userFile;    // the user's file read, empty when none
    QString copyError;   // NotCreated: why the fallback copy could not be written
};
// Stops where it is, with what it has read so far, once cancel is set.
ScheduleLoad loadSchedule(const std::atomic<bool>* cancel = nullptr);

// Reads the main schedule from bytes (as loadSchedule does for a file);
// for tests and benchmarks.
ScheduleEntries parseMainSchedule(const QByteArray& bytes);

} // namespace qm::sked
