#include "Reminders.h"

#include "base/core/BinaryStream.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Paths.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "base/core/TimeOfDay.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace qm::sked {

int64_t hhmmOf(const QString& fourChars) { return qm::leadingInteger(fourChars); }
int64_t startTimeOf(const QString& time) { return hhmmOf(time.left(4)); }
int64_t endTimeOf(const QString& time) { return hhmmOf(time.right(4)); }

std::optional<QString> shortField(const BroadcastEntry& e)
{
    if (e[Station].size() < 2)
        return QStringLiteral("Station");
    if (e[Frequency].size() < 2)
        return QStringLiteral("Frequency");
    if (e[Time].size() < 2)
        return QStringLiteral("Time");
    return std::nullopt;
}

namespace {

bool sameTexts(const BroadcastEntry& a, const BroadcastEntry& b)
{
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].compare(b[k], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

void setTexts(Reminder& r, const BroadcastEntry& e)
{
    r.fields = e;
    r.startTime = startTimeOf(e[Time]);
    r.endTime = endTimeOf(e[Time]);
}

} // namespace

int64_t ReminderStore::add(const BroadcastEntry& e)
{
    Reminder r;
    setTexts(r, e);
    r.idNumber = ++lastIdNumber_;
    reminders_.push_back(std::move(r));
    return lastIdNumber_;
}

bool ReminderStore::DoesReminderAlreadyExist(const BroadcastEntry& e) const
{
    return std::any_of(reminders_.begin(), reminders_.end(), [&](const Reminder& r) { return sameTexts(r.fields, e); });
}

bool ReminderStore::updateReminder(int64_t id, const BroadcastEntry& e)
{
    for (Reminder& r : reminders_)
        if (r.idNumber == id) {
            setTexts(r, e);
            return true;
        }
    return false;
}

bool ReminderStore::remove(int64_t id)
{
    auto it = std::find_if(reminders_.begin(), reminders_.end(), [&](const Reminder& r) { return r.idNumber == id; });
    if (it == reminders_.end())
        return false;
    reminders_.erase(it);
    return true;
}

const Reminder* ReminderStore::find(int64_t id) const
{
    for (const Reminder& r : reminders_)
        if (r.idNumber == id)
            return &r;
    return nullptr;
}

std::vector<size_t> ReminderStore::updateList(int64_t now)
{
    for (Reminder& r : reminders_)
        r.onNow = qm::TimeIsBetweenTwoTimes(now, r.startTime, r.endTime);
    std::stable_sort(reminders_.begin(), reminders_.end(),
                     [](const Reminder& a, const Reminder& b) { return a.startTime < b.startTime; });
    const size_t n = reminders_.size();
    std::vector<size_t> order;
    order.reserve(n);
    for (size_t i = 0; i < n; ++i)
        if (reminders_[i].onNow)
            order.push_back(i);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        if (reminders_[i].startTime > now && !reminders_[i].onNow) {
            k = i;
            break;
        }
    for (size_t i = k; i < n; ++i)
        if (!reminders_[i].onNow)
            order.push_back(i);
    for (size_t i = 0; i < k; ++i)
        if (!reminders_[i].onNow)
            order.push_back(i);
    return order;
}

// ---------------------------------------------------------------- file

RemindersFileRead readRemindersBytes(const QByteArray& bytes)
{
    RemindersFileRead out;
    BinaryReader in(bytes);
    const int64_t count = in.u32();
    if (!in.ok()) {
        out.whole = bytes.isEmpty();   // an empty file holds nothing to recover
        return out;
    }
    for (int64_t i = 0; i < count; ++i) {
        if (in.atEnd()) {
            out.whole = false;
            break;
        }
        BroadcastEntry e;
        for (QString& t : e)
            t = in.text(TextCodec::MacRoman);   // empty once past the end
        if (!shortField(e))
            out.entries.push_back(e);
        if (!in.ok()) {
            out.whole = false;
            break;
        }
    }
    if (out.whole && !in.atEnd())
        out.whole = false;
    return out;
}

QByteArray remindersBytes(const std::vector<Reminder>& reminders)
{
    BinaryWriter w;
    w.u32(int64_t(reminders.size()));
    for (const Reminder& r : reminders)
        for (const QString& t : r.fields) {
            const QByteArray b = encodeLimited(t, TextCodec::MacRoman, 255);
            w.raw(QByteArray(1, char(uchar(b.size()))));
            w.raw(b);
        }
    return w.bytes();
}

QString remindersFilePath() { return qm::Paths::documentsFile(QStringLiteral("SWBC-Reminders.bin")); }

RemindersLoad loadRemindersFile(const QString& path)
{
    RemindersLoad load;
    QByteArray bytes;
    if (!QFileInfo(path).isFile())
        return load;
    load.found = true;
    // A file that is there but cannot be read is not an empty store: the
    // close would write over reminders the user may still get back.
    const bool read = qm::readWholeFile(path, bytes);
    RemindersFileRead parsed = readRemindersBytes(read ? bytes : QByteArray());
    load.entries = std::move(parsed.entries);
    if (!read || !parsed.whole) {
        // The close writes the store over it; keep what the user could still recover.
        load.damaged = true;
        load.copy = copyAsideDamaged(path);
        load.message = damagedFileMessage(QStringLiteral("The reminders file"), path, load.copy);
    }
    return load;
}

bool saveRemindersFile(const QString& path, const std::vector<Reminder>& reminders, QString* error)
{
    return qm::writeFileAtomically(path, remindersBytes(reminders), error);
}

// ---------------------------------------------------------------- minute check

bool MinuteTicker::tick(const QDateTime& utc)
{
    const int64_t s = utc.time().second();
    const bool fire = s < lastSecond;
    lastSecond = s;
    return fire;
}

namespace {
QString fourDigits(int64_t v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }
int64_t hhmmOfUtc(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    return t.hour() * 100 + t.minute();
}
} // namespace

QString remindersTitle(const QDateTime& utc)
{
    return QStringLiteral("Shortwave Broadcast Reminders: ") + fourDigits(hhmmOfUtc(utc)) + QStringLiteral(" UTC");
}

std::optional<ReminderNotice> CheckForReminders(const ReminderStore& store, const QDateTime& utc, int64_t lead)
{
    if (lead < 0)
        return std::nullopt;
    ReminderNotice n;
    n.target = hhmmOfUtc(utc.toUTC().addSecs(lead * 60));
    for (const Reminder& r : store.reminders())
        if (r.startTime == n.target)
            n.names += r.fields[Station] + QStringLiteral(", ");
    if (n.names.isEmpty())
        return std::nullopt;
    n.title = QStringLiteral("Reminded Transmissions");
    n.subtitle = QStringLiteral("These transmissions are starting at ") + fourDigits(n.target) + QStringLiteral(" UTC");
    return n;
}

QString reminderTimeProblem(const QString& label, const QString& text)
{
    if (text.trimmed().isEmpty())
        return {};
    const std::optional<double> v = qm::typedNumber(text);
    if (!v)
        return QStringLiteral("%1 \"%2\" is not a number.").arg(label, text);
    // 2400 ends a broadcast that runs to midnight, as in the schedule's 0000-2400.
    const double t = std::trunc(*v);
    if (!(t >= 0 && t <= 2400) || int64_t(t) % 100 >= 60)
        return QStringLiteral("%1 \"%2\" is not a time of day (0000 to 2400).").arg(label, text);
    return {};
}

} // namespace qm::sked
