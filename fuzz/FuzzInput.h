#pragma once
// Shared helpers of the fuzz targets: the input as Qt bytes, a scratch
// folder per process, and a file holding the input for readers that take a
// path.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace qm::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// One scratch folder for the life of the process.
inline const QString& scratchFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/qm-fuzz-XXXXXX"));
    static const QString path = dir.path();
    return path;
}

// Writes the input to a file in the scratch folder and returns its path.
inline QString inputFile(const uint8_t* data, size_t size, const QString& name = QStringLiteral("input"))
{
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    return path;
}

} // namespace qm::fuzz
