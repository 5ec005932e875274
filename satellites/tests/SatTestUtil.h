#pragma once
// Element sets and folders for the satellite tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace qm::sat::test {

// One element set in the column layout of a two-line file (checksums 0).
inline QByteArray tle(const QString& name, int norad, double epoch, double meanMotion, double incl = 51.6,
                      double raan = 200, int ecc = 5000, double argp = 90, double ma = 10, int rev = 12345)
{
    QString l1 = QString::asprintf("1 %05dU 24001A   %014.8f  .00001000  00000-0  10000-3 0  9990", norad, epoch);
    QString l2 = QString::asprintf("2 %05d %8.4f %8.4f %07d %8.4f %8.4f %11.8f%5d0", norad, incl, raan, ecc, argp,
                                   ma, meanMotion, rev);
    return (name + QLatin1Char('\n') + l1 + QLatin1Char('\n') + l2 + QLatin1Char('\n')).toUtf8();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace qm::sat::test

#include "satellites/core/KeplerClass.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace qm::sat::test {

// The first count satellites of 11 rev/day or more in the seed element
// files (weather, amateur, cubesat), as the benchmark searches them.
inline std::vector<KeplerClass> seedLeoSet(const QString& resourcesDir, size_t count = 100)
{
    std::vector<KeplerClass> out;
    for (const char* file : {"weather.txt", "amateur.txt", "cubesat.txt"}) {
        QFile f(resourcesDir + "/satellites/" + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i + 2 < lines.size() && out.size() < count; i += 3) {
            KeplerClass k;
            k.ParseTwoLineElement(lines[i], lines[i + 1], lines[i + 2]);
            bool dup = false;
            for (const KeplerClass& o : out)
                dup = dup || o.noradID == k.noradID;
            if (!dup && k.epochMeanMotion >= 11)
                out.push_back(k);
        }
    }
    return out;
}

// 2018-01-22 00:00 UTC in date seconds: a day after the seeds' epochs.
inline constexpr int64_t kSeedNow = 1516579200LL + 2082844800LL;

} // namespace qm::sat::test
