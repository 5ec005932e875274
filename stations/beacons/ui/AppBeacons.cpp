// The application's beacon steps: the start-up import of the beacon list and
// of the beacon log, and the rewrite of the log file.
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "base/platform/Platform.h"
#include "stations/beacons/core/Beacons.h"

void App::TryToImportNDBStations()
{
    // The list's relative name and Application Support are both the
    // application-data folder here; Documents comes after it.
    NDBs.clear();
    const qm::ndb::ImportResult r = qm::ndb::TryToImportNDBStations(
        {qm::Paths::appDataFolder(), qm::Paths::documentsFolder()}, NDBs, &currentNDB);
    const QString message = qm::ndb::importMessage(r);
    if (!message.isEmpty())
        qm::platform().messageBox(message);
}

void App::ReadNDBLogs()
{
    const qm::ndb::LogsLoad load = qm::ndb::ReadNDBLogs(qm::Paths::documentsFile(qm::ndb::kLogFileName), ndbLogs);
    if (load.damaged)
        qm::platform().messageBox(load.message);
}

bool App::WriteNDBLogs()
{
    const QString path = qm::Paths::documentsFile(qm::ndb::kLogFileName);
    QString error;
    if (qm::ndb::WriteNDBLogs(path, ndbLogs, &error)) {
        unsavedFiles().written(path);
        return true;
    }
    // Quit writes it once more, should no change come before.
    unsavedFiles().keep(path, QStringLiteral("The beacon log"), qm::ndb::logFileText(ndbLogs));
    qm::platform().messageBox(error + QStringLiteral(" The beacon log keeps every log in memory and is written again "
                                                     "with the next change or when Quillmere quits."));
    return false;
}
