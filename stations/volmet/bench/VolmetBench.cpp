// The VOLMET list's rebuild (once a second) with 1,000 entries in each
// table, and the CB scanner's work on one 9,999-bin spectrum (four a second).
#include "stations/volmet/core/CbScanner.h"
#include "stations/volmet/core/VolmetTables.h"

#include <benchmark/benchmark.h>

using namespace qm::volmet;

static void BM_VolmetRebuild(benchmark::State& state)
{
    QString volmetText, maritimeText;
    // Minutes run through 0 to 59, so each minute of the hour gets 16 or 17 entries, and hours of
    // 0000-2400 let all of them pass the time test.
    for (int i = 0; i < 1000; ++i) {
        volmetText += QStringLiteral("%1,%2,CALL%3,Country,City,,52 30 0,-8 55 0,0000-2400\n")
                          .arg(3000 + i)
                          .arg(i % 60)
                          .arg(i);
        maritimeText += QStringLiteral("<tr> %1 </td><td>  City (C%2) </td><td>  4426,6501 </td><td>  USA </td>"
                                       "<td>  notes </td></tr>\n")
                            .arg((i % 24) * 100 + (i * 7) % 60, 4, 10, QLatin1Char('0'))
                            .arg(i);
    }
    VolmetTable v;
    MaritimeTable m;
    CreateList(volmetText, v);
    ParseMaritime(maritimeText, m);
    // Declared outside the timed loop, so the rows grow in the first pass and later passes reuse
    // them.
    std::vector<Row> rows;
    const QDateTime t(QDate(2026, 3, 7), QTime(10, 15), Qt::UTC);
    size_t n = 0;
    for (auto _ : state) {
        n = BuildRows(v, m, t, rows);
        benchmark::DoNotOptimize(n);
    }
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_VolmetRebuild)->Unit(benchmark::kMillisecond);

static void BM_CbSpectrum(benchmark::State& state)
{
    CbScanner s;
    s.open();
    s.squelch = 15;
    s.squelchDelay = 8;
    // Strong bins 37 apart put a 40 into both the carrier window and the side bins of each
    // channel. The difference is 0, below the squelch of 15, so no channel opens and the loop
    // times the measuring, not a tuning.
    QByteArray bins(9999, char(100));
    for (int i = 0; i < bins.size(); i += 37) bins[i] = char(40);
    for (auto _ : state) {
        s.accept(bins.size(), bins);
        benchmark::DoNotOptimize(s.ProcessNewSpectrumData());
    }
}
BENCHMARK(BM_CbSpectrum)->Unit(benchmark::kMicrosecond);
