/*
 * Answers setting lookups from a table parsed out of services.conf. Lookups go through
 * services::value(), which loads the table on first use under g_mutex and keeps it until reload()
 * drops it; ServiceKey and caBundleFile() build on that.
 */
#include "Services.h"

#include "base/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <mutex>
#include <optional>

namespace qm {

namespace {

std::mutex g_mutex;
// Unset means not read yet. A missing file gives a set but empty table, so it is not tried again
// before reload().
std::optional<QHash<QString, QString>> g_values;

QHash<QString, QString> readFile(const QString& path)
{
    QHash<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Splits at the first '=': "Key = a=b" gives "key" and "a=b". Lines without '=' or
        // starting with it are skipped.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString val = line.mid(eq + 1).trimmed();
        // An empty value is not stored, so the default applies. A repeated key keeps its last
        // non-empty value.
        if (!key.isEmpty() && !val.isEmpty())
            out.insert(key, val);
    }
    return out;
}

} // namespace

QString ServiceKey::value() const
{
    return services::value(QString::fromUtf8(key), QString::fromUtf8(defaultValue));
}

QString ServiceKey::base() const
{
    QString v = value();
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

namespace services {

QString filePath() { return Paths::appDataFile(QStringLiteral("services.conf")); }

QString value(const QString& key, const QString& defaultValue)
{
    std::lock_guard lock(g_mutex);
    if (!g_values)
        g_values = readFile(filePath());
    return g_values->value(key.toLower(), defaultValue);
}

void reload()
{
    std::lock_guard lock(g_mutex);
    g_values.reset();
}

QString caBundleFile()
{
    const QString v = value(QStringLiteral("ca-bundle"), QString());
    if (v.isEmpty())
        return {};
    return QDir::isAbsolutePath(v) ? v : QDir(Paths::appDataFolder()).filePath(v);
}

} // namespace services
} // namespace qm
