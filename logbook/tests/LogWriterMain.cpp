// A child for the kill test: adds and updates entries in a mediumwave
// logbook without end, reporting on stdout each one that was stored:
// "A id" after an insert, "U id k" after the update that set Notes to k.
// With "create" after the path it only creates the logbook and ends.
#include "logbook/core/LogStore.h"

#include <cstdio>
#include <cstring>

using namespace qm::logbook;

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    LogStore store(Band::Mediumwave);
    const LogStore::OpenResult r = store.open(QString::fromLocal8Bit(argv[1]));
    if (r != LogStore::OpenResult::Created && r != LogStore::OpenResult::Opened)
        return 1;
    if (argc > 2 && std::strcmp(argv[2], "create") == 0)
        return 0;
    int64_t last = 0;
    for (int64_t k = 1; k < 1000000; ++k) {
        LogEntry e;
        e.date = QDateTime(QDate(2024, 1, 1).addDays(k % 365), QTime(0, 0));
        e.sent = e.qsl = QDateTime(QDate(1910, 1, 1), QTime(12, 0));
        e.station = QStringLiteral("W%1").arg(k);
        e.watts = QString::number(k);
        e.details = QString(200, QLatin1Char('d'));
        if (k % 2 == 1 || last == 0) {
            const std::optional<int64_t> id = store.add(e);
            if (!id)
                return 3;
            last = *id;
            std::printf("A %lld\n", static_cast<long long>(*id));
        } else {
            const int64_t id = 1 + (k * 7919) % last;
            e.notes = QString::number(k);
            if (store.update(id, e) != LogStore::UpdateResult::Updated)
                return 4;
            std::printf("U %lld %lld\n", static_cast<long long>(id), static_cast<long long>(k));
        }
        std::fflush(stdout);
    }
    return 0;
}
