/*
 * Builds the plain text of a crash report and a mail link that can carry it, and reduces the
 * kernel version to zero-padded digits for the system line.
 */
#include "CrashReport.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUrl>

namespace qm {

QString composeCrashReport(const QString& shortVersion, const QString& osInfo, const ErrorInfo& e)
{
    const QString nl = QStringLiteral("\n");
    QString body = QStringLiteral("Version: ") + shortVersion + nl + QStringLiteral("Operating System: ") + osInfo + nl;
    body += QStringLiteral("Exception ") + QString::number(e.number) + QLatin1Char(' ') + e.message + nl + nl;
    for (const QString& line : e.stack)
        body += line + nl;
    return body;
}

QString crashReportMailto(const QString& address, const QString& subject, const QString& body)
{
    // address goes in as it stands; percent-encoding leaves only ASCII, so fromLatin1 loses
    // nothing.
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=")
           + QString::fromLatin1(QUrl::toPercentEncoding(subject)) + QStringLiteral("&body=")
           + QString::fromLatin1(QUrl::toPercentEncoding(body));
}

QString twoDigitPair(int major, int minor)
{
    // Two is a minimum width: 6 and 1 give "0601", 6 and 100 give "06100".
    return QStringLiteral("%1%2").arg(major, 2, 10, QLatin1Char('0')).arg(minor, 2, 10, QLatin1Char('0'));
}

QString osVersionDigits(const QString& kernelVersion)
{
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?"));
    QRegularExpressionMatch m = re.match(kernelVersion);
    // A missing minor captures an empty text, which toInt() reads as 0: "6" gives "0600".
    return m.hasMatch() ? twoDigitPair(m.captured(1).toInt(), m.captured(2).toInt()) : twoDigitPair(0, 0);
}

QString osVersionDigits() { return osVersionDigits(QSysInfo::kernelVersion()); }

QString osInfoText() { return QStringLiteral("Linux ") + osVersionDigits(); }

} // namespace qm
