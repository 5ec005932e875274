/*
 * Builds the two download addresses, reads the version number out of a server reply, and decides
 * whether downloaded bytes are a complete schedule. The check works from cheap to costly: binary
 * data first, then one recognisable entry, then the end of the last line.
 */
#include "ScheduleUpdate.h"

#include "ScheduleEntries.h"
#include "base/core/BinaryStream.h"
#include "base/core/TextUtil.h"

#include <QFile>
#include <QRegularExpression>

namespace qm::sked {

namespace {
// schedule-server, else the configured version server.
QString serverBase()
{
    // The inner lookup is the fallback of the outer one: schedule-server wins, then
    // version-server, then the built-in address.
    QString v = services::value(QString::fromLatin1(kScheduleServer.key),
                                services::value(QStringLiteral("version-server"),
                                                QString::fromLatin1(kScheduleServer.defaultValue)));
    // The paths added later begin with a slash, so a configured address ending in one or more
    // would otherwise give a double slash.
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}
} // namespace

QString versionUrl() { return serverBase() + QStringLiteral("/sked/sked_ver.txt"); }
QString scheduleUrl() { return serverBase() + QStringLiteral("/sked/sked.csv"); }

std::optional<ScheduleVersion> parseVersionReply(const QByteArray& content)
{
    const QString text = fromMacRoman(content);
    const qsizetype c = text.indexOf(QLatin1Char('0'));
    if (c < 0)
        return std::nullopt;
    ScheduleVersion v;
    v.number = leadingInteger(text.mid(c + 1));
    v.text = QString::number(v.number);
    return v;
}

QString downloadedNoticeText(const QString& versionText)
{
    if (versionText.size() > 1)
        return QStringLiteral("Schedule version ") + versionText + QStringLiteral(" downloaded");
    return QStringLiteral("Schedule downloaded");
}

bool looksLikeSchedule(const QByteArray& bytes, QString* why)
{
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (bytes.contains('\0'))
        return fail(QStringLiteral("The file received is not a schedule (it holds binary data)."));
    // Matches a line such as "9420;0600-0800;" or "9420.5;0600-0800;". One match in the body is
    // enough, so header lines and odd entries do not fail it.
    static const QRegularExpression entry(QStringLiteral("^\\s*\\d+(\\.\\d+)?;\\d{4}-\\d{4};"));
    const QStringList lines = mainScheduleLines(bytes);
    bool any = false;
    QString last;
    for (const QString& l : lines) {
        any = any || entry.match(l).hasMatch();
        // Blank lines are passed over, so an empty line at the end is not taken for a cut entry.
        if (!l.trimmed().isEmpty())
            last = l;
    }
    if (!any)
        return fail(QStringLiteral("The file received is not a schedule (no broadcast found in it)."));
    // A body cut inside its last line still reads up to there; a whole line
    // ends each of the eight fields the schedule reads with its ";".
    if (last.count(QLatin1Char(';')) < 8)
        return fail(QStringLiteral("The file received ends inside a broadcast: it was cut short."));
    return true;
}

bool scheduleFileCheck(const QString& path, QString* why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = QStringLiteral("The downloaded file could not be read.");
        return false;
    }
    return looksLikeSchedule(f.readAll(), why);
}

} // namespace qm::sked
