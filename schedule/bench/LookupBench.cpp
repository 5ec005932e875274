// One broadcast lookup over a 20,000-entry schedule built from the shipped
// season's lines: the scan alone (frequency, station, country and
// language lookups), and the station lookup with the lookup list filled
// and laid out in an offscreen window.
#include "base/ui/ListColumns.h"
#include "BenchSchedule.h"
#include "schedule/core/Lookups.h"
#include "schedule/core/Schedule.h"
#include "schedule/ui/ScheduleListModel.h"

#include <QApplication>
#include <QFile>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace qm::sked;

namespace {

const ScheduleEntries& entries()
{
    static const ScheduleEntries e = parseMainSchedule(bench::generatedSchedule(20000));
    return e;
}

const CodeTables& tables() { return bench::shippedTables(); }

void BM_Lookup(benchmark::State& state, LookupKind kind, QString argument)
{
    const ScheduleEntries& e = entries();
    size_t rows = 0;
    for (auto _ : state) {
        auto m = runLookup(e, tables(), kind, argument, 1200);
        rows = m.size();
        benchmark::DoNotOptimize(m);
    }
    state.counters["entries"] = double(e.size());
    state.counters["rows"] = double(rows);
}
BENCHMARK_CAPTURE(BM_Lookup, frequency, LookupKind::Frequency, QStringLiteral("9420"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lookup, station, LookupKind::Station, QStringLiteral("radio"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lookup, country, LookupKind::Country, QStringLiteral("china"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Lookup, language, LookupKind::Language, QStringLiteral("english"))->Unit(benchmark::kMillisecond);

// The lookup window's work: scan, rows, the model reset and the list laid out.
void BM_LookupListFilled(benchmark::State& state)
{
    const ScheduleEntries& e = entries();
    QTreeView view;
    ScheduleListModel model;
    view.setModel(&model);
    view.setUniformRowHeights(true);
    view.resize(1010, 256);
    view.show();
    qm::setColumnWidths(&view, lookupWidths(LookupKind::Station));
    for (auto _ : state) {
        model.setRows(lookupRows(e, tables(), runLookup(e, tables(), LookupKind::Station, QStringLiteral("radio"), 1200)));
        view.doItemsLayout();
        view.viewport()->repaint();
    }
    state.counters["rows"] = double(model.rowCount());
}
BENCHMARK(BM_LookupListFilled)->Unit(benchmark::kMillisecond);

} // namespace
