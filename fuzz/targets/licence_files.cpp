// The licence tables of one category, cut from the input at its NUL bytes
// (LO, EN, EM and FR), loaded into a fresh database as an update loads them.
#include "fuzz/FuzzInput.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceLoader.h"

#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString root = qm::fuzz::scratchFolder() + QStringLiteral("/licences");
    QDir(root).removeRecursively();
    QDir().mkpath(root + QStringLiteral("/cat"));
    const QList<QByteArray> parts = qm::fuzz::bytes(data, size).split('\0');
    const char* names[] = {"LO.dat", "EN.dat", "EM.dat", "FR.dat"};
    for (int i = 0; i < 4; ++i) {
        QFile f(root + QStringLiteral("/cat/") + QLatin1String(names[i]));
        if (f.open(QIODevice::WriteOnly))
            f.write(i < parts.size() ? parts[i] : QByteArray());
    }
    const QString db = root + QStringLiteral("/vhfuhf.sqlite");
    QString error;
    if (!qm::vhfuhf::createDatabaseFile(db, &error))
        return 0;
    qm::vhfuhf::AddRecordsToDbThreadClass loader(qm::vhfuhf::UpdateStatus{});
    loader.dbToProcess = {QStringLiteral("cat")};
    loader.dataFolder = root;
    loader.databaseFile = db;
    loader.myLat = 40;
    loader.myLong = -75;
    loader.myMilesRadius = 12000;
    loader.Event_Run();
    return 0;
}
