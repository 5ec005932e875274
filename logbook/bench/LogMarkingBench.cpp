// One marking run: 2,000 logbook rows against 20,000 AM stations. The
// worker's read of the rows and the GUI thread's marking are timed apart.
#include "logbook/core/LogMarking.h"
#include "logbook/core/LogStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

using namespace qm::logbook;

namespace {

QString callsign(std::mt19937& gen)
{
    std::uniform_int_distribution<int> letter(0, 25);
    QString s = QStringLiteral("K");
    for (int i = 0; i < 3; ++i)
        s += QChar('A' + letter(gen));
    return s;
}

struct Marking {
    AMStationList stations;
    std::vector<LoggedStationRow> rows;
    QTemporaryDir dir;
    QString path;

    Marking()
    {
        std::mt19937 gen(17);
        std::uniform_int_distribution<int> channel(0, 116);
        for (int i = 0; i < 20000; ++i) {
            auto s = std::make_shared<AMStationClass>();
            s->callsign = callsign(gen);
            s->frequency = 530 + 10 * channel(gen);
            stations.push_back(s);
        }
        // Three in four rows name a listed station (any letter case), the rest a missing one.
        for (int i = 0; i < 2000; ++i) {
            LoggedStationRow r;
            if (i % 4) {
                const AMStationClass& s = *stations[size_t(i) * 9 % stations.size()];
                r.station = i % 2 ? s.callsign.toLower() : s.callsign;
                r.freq = s.frequency + 0.5;
            } else {
                r.station = QStringLiteral("X%1").arg(i % 300);
                r.freq = 1000;
            }
            r.watts = 5000;
            rows.push_back(r);
        }
        path = dir.filePath("mw.sqlite");
        LogStore store(Band::Mediumwave);
        store.open(path);
        sqlite3_exec(store.handle(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        for (const LoggedStationRow& r : rows) {
            LogEntry e;
            e.date = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
            e.freq = r.freq;
            e.station = r.station;
            e.watts = QStringLiteral("5000");
            e.sent = e.qsl = QDateTime(QDate(1910, 1, 1), QTime(0, 0));
            e.details = QStringLiteral("Programme notes");
            store.add(e);
        }
    }
};

Marking& marking()
{
    static Marking m;
    return m;
}

// The GUI thread's share of a run: clear, match, append.
void BM_MarkOnGuiThread(benchmark::State& state)
{
    Marking& m = marking();
    AMStationList list = m.stations;
    for (auto _ : state) {
        state.PauseTiming();
        list.resize(m.stations.size());   // drop the records the last run appended
        state.ResumeTiming();
        markLoggedStations(list, m.rows);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["appended"] = double(list.size() - m.stations.size());
}
BENCHMARK(BM_MarkOnGuiThread)->Unit(benchmark::kMillisecond);

// The worker's share: its own read-only connection and every row.
void BM_ReadRowsOnWorker(benchmark::State& state)
{
    Marking& m = marking();
    std::vector<LoggedStationRow> rows;
    for (auto _ : state) {
        readLoggedStationRows(Band::Mediumwave, m.path, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_ReadRowsOnWorker)->Unit(benchmark::kMillisecond);

} // namespace
