#pragma once
// The loader: fills the table Frequencies from the unpacked licence files of
// each category folder ("LO.dat", "EN.dat", "EM.dat", "FR.dat"), keeping the
// licences that have a location within the radius of home, one row per
// frequency. It runs on its own thread with its own connection to the file
// it fills, one prepared INSERT and one transaction per folder, and reports
// through the shared status lines and progress numbers. Text that is not
// UTF-8 is read as Windows-1252; the database holds UTF-8.
#include "base/core/WorkerStatus.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

struct sqlite3;
#include <vector>

namespace qm::vhfuhf {

// Where the update work reports; any pointer may be null. While *muted
// holds, nothing is reported (the window that showed it has gone).
struct UpdateStatus {
    LineQueue* lines = nullptr;
    SharedText* text = nullptr;
    SharedNumber* max = nullptr;
    SharedNumber* value = nullptr;
    const std::atomic<bool>* muted = nullptr;

    bool on() const { return !muted || !muted->load(std::memory_order_relaxed); }
    void append(const QString& l) const { if (lines && on()) lines->append(l); }
    void setText(const QString& t) const { if (text && on()) text->set(t); }
    void setMax(double v) const { if (max && on()) max->set(v); }
    void setValue(double v) const { if (value && on()) value->set(v); }
    void addValue(double v) const { if (value && on()) value->add(v); }
};

// Fields a line must have for the positions the loader reads: lines with
// fewer are counted and reported, never read.
inline constexpr int kMinFieldsLO = 27;
inline constexpr int kMinFieldsEN = 8;
inline constexpr int kMinFieldsEM = 10;
inline constexpr int kMinFieldsFR = 17;

class AddRecordsToDbThreadClass {
public:
    explicit AddRecordsToDbThreadClass(UpdateStatus status) : status_(status) {}
    // Stops a running load (its file is then not installed) and waits for it.
    ~AddRecordsToDbThreadClass();
    AddRecordsToDbThreadClass(const AddRecordsToDbThreadClass&) = delete;
    AddRecordsToDbThreadClass& operator=(const AddRecordsToDbThreadClass&) = delete;

    std::vector<QString> dbToProcess;   // category folder names, in order
    QString dataFolder;                 // where the category folders lie
    QString databaseFile;               // the file to fill (holds the empty table)
    QString installAs;                  // renamed over this at the end when set and all went well;
                                        // when set, a databaseFile that failed is removed
    double myLat = 0;
    double myLong = 0;
    double myMilesRadius = 0;

    // Set after the last write of the run (lines and progress included).
    std::atomic<bool> doneCreatingDatabase{false};
    // After done: every folder committed and the file installed (when asked).
    bool succeeded() const { return succeeded_.load(); }
    int64_t rowsWritten() const { return rows_.load(); }

    void start();        // runs Event_Run on its own thread
    void Event_Run();    // the whole run on the calling thread
    void cancel() { cancel_.store(true); }

private:
    bool AddRecordsToDatabase(sqlite3* db, const QString& folder);

    UpdateStatus status_;
    std::thread thread_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> succeeded_{false};
    std::atomic<int64_t> rows_{0};
};

} // namespace qm::vhfuhf
