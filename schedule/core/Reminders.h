#pragma once
// The user's broadcast reminders: the store the reminders window owns, the
// reminders file "SWBC-Reminders.bin", the what-comes-next order of the
// list and the minute check that names the broadcasts about to start.
//
// A broadcast entry is eight texts: station, frequency (kHz), time
// HHMM-HHMM (UTC), days, country, target, language and transmitter site.
//
// File layout (little-endian): u32 count, then count records of eight
// texts in entry order, each a length byte and that many MacRoman bytes.
#include "base/core/DamagedFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::sked {

using BroadcastEntry = std::array<QString, 8>;

enum EntryField { Station = 0, Frequency, Time, Days, Country, Target, Language, Site };

struct Reminder {
    BroadcastEntry fields;   // fields[k - 1] is the reminder's fieldk
    int64_t startTime = 0;   // HHMM from the time's first four characters
    int64_t endTime = 0;     // HHMM from its last four
    int64_t idNumber = 0;
    bool onNow = false;      // as of the last updateList
};

// HHMM of a four-character piece of a time text: its leading number,
// fraction dropped; 0 when it does not begin with one.
int64_t hhmmOf(const QString& fourChars);
int64_t startTimeOf(const QString& time);
int64_t endTimeOf(const QString& time);

// Whether an entry would survive the next load: station, frequency and time
// need two characters each. Returns the heading of the first field that is
// too short ("Station", "Frequency", "Time"), or nothing.
std::optional<QString> shortField(const BroadcastEntry& e);

class ReminderStore {
public:
    const std::vector<Reminder>& reminders() const { return reminders_; }
    size_t size() const { return reminders_.size(); }
    int64_t lastIdNumber() const { return lastIdNumber_; }

    // Appends an entry with the next id; returns the id.
    int64_t add(const BroadcastEntry& e);
    // True when a reminder has all eight texts equal (letter case aside).
    bool DoesReminderAlreadyExist(const BroadcastEntry& e) const;
    // Replaces the texts of the reminder with that id; false when none has it.
    bool updateReminder(int64_t id, const BroadcastEntry& e);
    bool remove(int64_t id);
    void removeAll() { reminders_.clear(); }
    const Reminder* find(int64_t id) const;

    // Recomputes onNow for HHMM now, sorts by start time (stable) and
    // returns the list order: on-now reminders first, then those still to
    // start, then those whose start has passed. Values are store indices.
    std::vector<size_t> updateList(int64_t nowHHMM);

private:
    std::vector<Reminder> reminders_;
    int64_t lastIdNumber_ = 0;
};

// ---- the reminders file

struct RemindersFileRead {
    std::vector<BroadcastEntry> entries;   // records kept, in file order
    bool whole = true;                     // false: the count promised more than the file holds, or bytes follow
};
RemindersFileRead readRemindersBytes(const QByteArray& bytes);
QByteArray remindersBytes(const std::vector<Reminder>& reminders);

// The file's path: "SWBC-Reminders.bin" in the Documents folder.
QString remindersFilePath();

struct RemindersLoad {
    bool found = false;           // the file exists
    std::vector<BroadcastEntry> entries;
    bool damaged = false;         // it could not be read, or not whole: copied aside first
    DamagedCopy copy;
    QString message;              // for the user when damaged
};
RemindersLoad loadRemindersFile(const QString& path);
// Writes the store whole; false with a sentence in error when it failed.
bool saveRemindersFile(const QString& path, const std::vector<Reminder>& reminders, QString* error);

// ---- the minute check

// Notices each new UTC minute from the seconds of successive ticks.
struct MinuteTicker {
    int64_t lastSecond = 0;   // 9999 after a load: the next tick fires
    bool tick(const QDateTime& utc);
};

QString remindersTitle(const QDateTime& utc);   // "Shortwave Broadcast Reminders: 0905 UTC"

// The reminder dialog's start or end field: empty reads as 0000; otherwise the text must begin
// with a time of day HHMM (0000 to 2400; a fraction is dropped). The message names the field
// (label as "Start Time:"), empty when the text is fine.
QString reminderTimeProblem(const QString& label, const QString& text);

struct ReminderNotice {
    int64_t target = 0;       // HHMM the named broadcasts start
    QString title;            // "Reminded Transmissions"
    QString subtitle;         // "These transmissions are starting at 0930 UTC"
    QString names;            // "Radio A, Radio B, "
};
// The broadcasts starting lead minutes after utc; nothing when lead < 0 or
// none starts then.
std::optional<ReminderNotice> CheckForReminders(const ReminderStore& store, const QDateTime& utc, int64_t lead);

} // namespace qm::sked
