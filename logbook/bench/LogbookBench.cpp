// A logbook of 10,000 entries: filling the whole list (query, cells,
// model), a search, and an export.
#include "logbook/core/LogExport.h"
#include "logbook/core/LogListModel.h"
#include "logbook/core/LogSearch.h"
#include "logbook/core/LogStore.h"

#include <QTemporaryDir>
#include <sqlite3.h>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qm::logbook;

namespace {

struct Book {
    QTemporaryDir dir;
    LogStore store{Band::Mediumwave};

    Book()
    {
        store.open(dir.filePath("bench.sqlite"));
        const char* stations[] = {"WABC", "KFI", "Radio Havana", "CFRB", "WOR", "O'Brien FM", "XEW", "KNX"};
        // Building the fixture need not wait for the disk.
        sqlite3_exec(store.handle(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        for (int i = 0; i < 10000; ++i) {
            LogEntry e;
            e.date = QDateTime(QDate(2020, 1, 1).addDays(i % 1500), QTime(0, 0));
            e.utc = (i * 37) % 2400;
            e.end = (e.utc + 130) % 2400;
            e.freq = 530 + (i % 118) * 10;
            e.sio = QStringLiteral("343");
            e.station = QString::fromLatin1(stations[i % 8]) + QString::number(i);
            e.city = QStringLiteral("Springfield");
            e.state = QStringLiteral("Illinois");
            e.country = QStringLiteral("United States");
            e.watts = QString::number(250 * (1 + i % 20));
            e.latitude = QString::number(30 + (i % 20));
            e.longitude = QString::number(-70 - (i % 50));
            e.sent = QDateTime(QDate(i % 3 ? 1910 : 2021, 5, 5), QTime(12, 0));
            e.qsl = QDateTime(QDate(i % 5 ? 1910 : 2022, 6, 6), QTime(12, 0));
            e.details = QStringLiteral("Programme notes, talk and music\r\nline two");
            e.notes = QStringLiteral("heard well");
            store.add(e);
        }
        sqlite3_exec(store.handle(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
};

Book& book()
{
    static Book b;
    return b;
}

const LogDateRule& rule()
{
    static const LogDateRule r(learnDateOrder(QStringLiteral("M/d/yy")), [] { return QDate(2024, 3, 10); });
    return r;
}

void BM_FullFill(benchmark::State& state)
{
    LogStore& s = book().store;
    LogListModel model(Band::Mediumwave);
    for (auto _ : state) {
        FillResult r = fillRows(s, {}, 5000, Home{40, -75}, rule());
        model.setRows(std::move(r.rows));
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_FullFill)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state)
{
    LogStore& s = book().store;
    SearchCriteria c;
    c.station = QStringLiteral("radio");
    c.time = QStringLiteral("2330");
    c.frequency = QStringLiteral("600-1200");
    c.date = QStringLiteral("1/1/2020-12/31/2022");
    size_t rows = 0;
    for (auto _ : state) {
        FillResult r = fillRows(s, c, -1, Home{40, -75}, rule());
        rows = r.rows.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_Export(benchmark::State& state)
{
    LogStore& s = book().store;
    const QString out = book().dir.filePath("export.txt");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(exportLogbook(s, out, us));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond);

} // namespace
