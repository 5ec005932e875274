#pragma once
// File helpers of the schedule tests: the committed fixtures, and files the
// tests write and read back.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "base/core/Paths.h"
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include <gtest/gtest.h>

inline QByteArray readData(const QString& name)
{
    QFile f(QStringLiteral(QM_SCHEDULE_TEST_DATA "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Points the resources folder at dir and fills it with the fixture code
// lists and the fixture schedule (under data/) as the shipped files.
inline void installScheduleResources(const QString& dir, const QString& scheduleFixture)
{
    qm::Paths::setTestResources(dir);
    qm::sked::forgetShippedScheduleForTest();
    qm::sked::forgetCodeFilesForTest();
    for (const char* n : {"COUNTRY.txt", "LANGUAGE.txt", "TRANSMITTER.txt"})
        writeFile(dir + "/" + n, readData(QStringLiteral("codes/") + QLatin1String(n)));
    writeFile(dir + "/eibi-sked.csv", readData(scheduleFixture));
}
