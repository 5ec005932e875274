#pragma once
// Shared helpers of the licence tests: the fixture folder, a database read
// back with the sqlite3 program, a status sink, and a worker held at a rename
// (tests/support/HoldGate.h).
#include "stations/vhfuhf/core/LicenceLoader.h"
#include "tests/support/HoldGate.h"
#include "tests/support/SyscallShim.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include "tests/support/QtPrinters.h"
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace vhfuhftest {

inline QString fixtures() { return QStringLiteral(QM_LICENCE_FIXTURES); }
inline QString testData() { return QStringLiteral(QM_VHFUHF_TEST_DATA); }

// Rows of a query as the sqlite3 program prints them, fields joined by "|".
inline QStringList cli(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral(QM_SQLITE3_CLI), {QStringLiteral("-batch"), file, sql});
    p.waitForFinished(qm::test::kWaitMs);
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (!err.isEmpty())
        out << QStringLiteral("ERROR: ") + err;
    return out;
}

inline bool copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& f : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f))
            return false;
    return true;
}

struct Status {
    qm::LineQueue lines;
    qm::SharedText text;
    qm::SharedNumber max;
    qm::SharedNumber value;
    qm::vhfuhf::UpdateStatus sink() { return {&lines, &text, &max, &value}; }
};

} // namespace vhfuhftest
