#pragma once
// The schedule update from the maker's server: where the two files are, how
// the version reply reads, and the check a downloaded body must pass before
// it replaces the working copy.
#include "base/net/Services.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm::sked {

// The update server; when unset, the version server's address.
inline constexpr ServiceKey kScheduleServer{"schedule-server", "https://www.quillmere.net"};
QString versionUrl();    // <schedule-server>/sked/sked_ver.txt
QString scheduleUrl();   // <schedule-server>/sked/sked.csv

// The version reply: the number after its first "0" (0123 -> 123, 1050 ->
// 50); nothing when the reply holds no "0".
struct ScheduleVersion {
    int64_t number = 0;
    QString text;   // decimal text of number
};
std::optional<ScheduleVersion> parseVersionReply(const QByteArray& content);

// The notice after a download: with the version when its text has more
// than one character.
QString downloadedNoticeText(const QString& versionText);

// A body that can become the working copy: a header line, at least one
// entry whose frequency and time fields read as a schedule's, and a last
// line that is not cut short. False with a reason otherwise.
bool looksLikeSchedule(const QByteArray& bytes, QString* why = nullptr);
bool scheduleFileCheck(const QString& path, QString* why);

} // namespace qm::sked
