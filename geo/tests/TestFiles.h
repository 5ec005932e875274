#pragma once
// Small helpers shared by the geography tests.
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "base/core/Paths.h"
#include "geo/core/GeoResources.h"

#ifndef GEO_TEST_DATA
#define GEO_TEST_DATA ""
#endif
#ifndef GEO_RESOURCES
#define GEO_RESOURCES ""
#endif

inline void writeBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every program folder and the Resources folder inside one temporary folder.
class TempFolders : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString resources;

    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        qm::Paths::setTestRoot(tmp.path());
        resources = tmp.filePath("resources");
        qm::Paths::ensureFolder(resources);
        qm::Paths::setTestResources(resources);
        qm::geo::forgetResourceTextsForTest();
    }
    void TearDown() override
    {
        qm::Paths::setTestRoot(QString());
        qm::Paths::setTestResources(QString());
        qm::geo::forgetResourceTextsForTest();
    }
};
