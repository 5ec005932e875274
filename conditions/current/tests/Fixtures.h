#pragma once
// The small product copies written for these tests (fixtures/) and the
// agency's real products (conditions/fixtures/space-weather/).
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(QM_CURRENT_FIXTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray realProduct(const char* name)
{
    QFile f(QStringLiteral(QM_SPACE_WEATHER_FIXTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
