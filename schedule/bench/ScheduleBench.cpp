// The schedule's hot paths on a generated 12,000-line schedule built from
// the shipped season's lines: load (decode, split, parse, classify),
// FindUtes, a full list rebuild (every row's cells and code-table lookups),
// and one frequency report (follow with label and paths).
#include "BenchSchedule.h"
#include "schedule/core/Schedule.h"
#include "schedule/core/ScheduleLink.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace qm::sked;

namespace {

// 12,000 entry lines: the shipped season's, repeated with shifted frequencies.
const QByteArray& bigSchedule()
{
    static const QByteArray bytes = bench::generatedSchedule(12000);
    return bytes;
}

const CodeTables& tables() { return bench::shippedTables(); }

void BM_Load(benchmark::State& state)
{
    const QByteArray& bytes = bigSchedule();
    for (auto _ : state) {
        ScheduleEntries e = parseMainSchedule(bytes);
        benchmark::DoNotOptimize(e.freqArray.data());
    }
    state.counters["entries"] = double(parseMainSchedule(bytes).size());
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_FindUtes(benchmark::State& state)
{
    ScheduleEntries e = parseMainSchedule(bigSchedule());
    for (auto _ : state) {
        FindUtes(e);
        benchmark::DoNotOptimize(e.uteArray.size());
    }
}
BENCHMARK(BM_FindUtes)->Unit(benchmark::kMillisecond);

void BM_CodeTables(benchmark::State& state)
{
    const QString dir = QStringLiteral(QM_RESOURCES_DIR "/");
    const QString c = bench::readText(dir + "COUNTRY.txt"), l = bench::readText(dir + "LANGUAGE.txt"),
                  t = bench::readText(dir + "TRANSMITTER.txt");
    for (auto _ : state) {
        CodeTables tables;
        tables.ParseCodeFiles(c, l, t);
        benchmark::DoNotOptimize(tables.transmitterDictionary.size());
    }
}
BENCHMARK(BM_CodeTables)->Unit(benchmark::kMillisecond);

void BM_FullListRebuild(benchmark::State& state)
{
    const ScheduleEntries e = parseMainSchedule(bigSchedule());
    for (auto _ : state) {
        auto rows = allRows(e, tables(), 1200, {});
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FullListRebuild)->Unit(benchmark::kMillisecond);

void BM_FrequencyReport(benchmark::State& state)
{
    const ScheduleEntries e = parseMainSchedule(bigSchedule());
    for (auto _ : state) {
        FollowResult r = followFrequency(e, tables(), 1200, 9420.0);
        auto rows = std::vector<ScheduleRow>();
        for (size_t i : r.entries)
            if (auto row = entryRow(e, tables(), i, 1200, {}))
                rows.push_back(std::move(*row));
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(r.label.size());
    }
}
BENCHMARK(BM_FrequencyReport)->Unit(benchmark::kMicrosecond);

void BM_SearchByFrequency(benchmark::State& state)
{
    const ScheduleEntries e = parseMainSchedule(bigSchedule());
    for (auto _ : state) {
        SearchResult r = runSearch(e, tables(), 1200, {QString(), SearchField::Freq}, {QString(), SearchField::None});
        benchmark::DoNotOptimize(r.lats.size());
    }
}
BENCHMARK(BM_SearchByFrequency)->Unit(benchmark::kMillisecond);

} // namespace
