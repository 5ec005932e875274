#pragma once
// The crash report mailed from the unhandled-exception dialog.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace qm {

struct ErrorInfo {
    int64_t number = 0;
    QString message;
    QStringList stack;   // one line per frame, innermost first
};

// "Version: …", "Operating System: …", the exception line, an empty line,
// then one line per stack frame.
QString composeCrashReport(const QString& shortVersion, const QString& osInfo, const ErrorInfo& e);

// mailto:address?subject=…&body=… with subject and body percent-encoded as
// URI components, so every character reaches the mail program unchanged.
QString crashReportMailto(const QString& address, const QString& subject, const QString& body);

// The operating system as name and version digits: each of the major and
// minor kernel version numbers with at least two digits ("Linux 0601").
QString osInfoText();
// Two version numbers, each with at least two digits (10, 15 -> "1015"; 11, 2 -> "1102").
QString twoDigitPair(int major, int minor);
// The digits alone ("0601"), from the running kernel's version.
QString osVersionDigits();
QString osVersionDigits(const QString& kernelVersion);

} // namespace qm
