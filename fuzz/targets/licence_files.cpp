// The licence tables of one category, cut from the input at its NUL bytes
// (LO, EN, EM and FR), loaded into a fresh database as an update loads them.
#include "fuzz/FuzzInput.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceLoader.h"

#include <QDir>
#include <QFile>

namespace {

QString root() { return qm::fuzz::scratchFolder() + QStringLiteral("/licences"); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// Creating the database syncs it to disk: done once, and every input starts
// from a copy of the empty file's bytes.
const QByteArray& emptyDatabase()
{
    static const QByteArray bytes = [] {
        QDir().mkpath(root() + QStringLiteral("/cat"));
        const QString path = root() + QStringLiteral("/empty.sqlite");
        QString error;
        QFile f(path);
        if (!qm::vhfuhf::createDatabaseFile(path, &error) || !f.open(QIODevice::ReadOnly)) {
            qFatal("cannot create the empty licence database: %s", qPrintable(error));
        }
        return f.readAll();
    }();
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray& empty = emptyDatabase();
    const QList<QByteArray> parts = qm::fuzz::bytes(data, size).split('\0');
    const char* names[] = {"LO.dat", "EN.dat", "EM.dat", "FR.dat"};
    for (int i = 0; i < 4; ++i)
        writeFile(root() + QStringLiteral("/cat/") + QLatin1String(names[i]), i < parts.size() ? parts[i] : QByteArray());
    const QString db = root() + QStringLiteral("/vhfuhf.sqlite");
    writeFile(db, empty);
    qm::vhfuhf::AddRecordsToDbThreadClass loader(qm::vhfuhf::UpdateStatus{});
    loader.dbToProcess = {QStringLiteral("cat")};
    loader.dataFolder = root();
    loader.databaseFile = db;
    loader.myLat = 40;
    loader.myLong = -75;
    loader.myMilesRadius = 12000;
    loader.Event_Run();
    return 0;
}
