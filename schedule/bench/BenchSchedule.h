#pragma once
// The benchmarks' schedule: the shipped season's entry lines repeated with
// shifted frequencies up to a given count, and the shipped code lists.
#include "schedule/core/Schedule.h"

#include <QFile>

namespace qm::sked::bench {

inline QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QByteArray generatedSchedule(int entryLines)
{
    QFile f(QStringLiteral(QM_RESOURCES_DIR "/eibi-sked.csv"));
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> lines = f.readAll().split('\n');
    QByteArray out = lines.value(0) + '\n';
    int n = 0;
    for (int pass = 0; n < entryLines; ++pass)
        for (qsizetype i = 1; i < lines.size() && n < entryLines; ++i) {
            if (lines[i].trimmed().isEmpty())
                continue;
            QByteArray l = lines[i];
            if (pass > 0) {
                const qsizetype semi = l.indexOf(';');
                l = QByteArray::number(l.left(semi).toDouble() + pass) + l.mid(semi);
            }
            out += l + '\n';
            ++n;
        }
    return out;
}

inline const CodeTables& shippedTables()
{
    static const CodeTables t = [] {
        CodeTables c;
        const QString dir = QStringLiteral(QM_RESOURCES_DIR "/");
        c.ParseCodeFiles(readText(dir + "COUNTRY.txt"), readText(dir + "LANGUAGE.txt"), readText(dir + "TRANSMITTER.txt"));
        return c;
    }();
    return t;
}

} // namespace qm::sked::bench
