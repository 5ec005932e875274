#pragma once
// The reports tests' fixtures: hand-written products, and the agency's
// products as it published them.
#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <gtest/gtest.h>

inline QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_REPORTS_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

inline QByteArray realProduct(const char* name)
{
    QFile f(QStringLiteral(QM_SPACE_WEATHER_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}
