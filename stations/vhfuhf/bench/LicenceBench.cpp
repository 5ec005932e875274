// One run each: the loader end to end on a generated category of 200,000
// licences (LO, EN, EM and two FR lines each, all in range) against the
// sqlite3 program importing the same rows as CSV into the same table;
// unpacking a 300 MB entry; a search over 100,000 rows.
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceLoader.h"
#include "base/core/ZipUnpack.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <string>

using namespace qm::vhfuhf;

namespace {

// Shared by every benchmark: created on the first call and removed with all its contents when the
// program exits, so files made by one benchmark are still there for the next.
QTemporaryDir& work()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds one record of n fields split by '|' and ended by CR LF. Fields not named in values stay
// empty, so bar({{0, "EN"}, {2, "x"}}, 4) gives "EN||x|" plus the line end. Indexes are not
// checked: each must be below n.
std::string bar(std::initializer_list<std::pair<int, std::string>> values, int n)
{
    std::vector<std::string> f(static_cast<size_t>(n));
    for (const auto& [i, v] : values)
        f[size_t(i)] = v;
    std::string out;
    for (int i = 0; i < n; ++i) {
        if (i)
            out += '|';
        out += f[size_t(i)];
    }
    out += "\r\n";
    return out;
}

// A category folder of `licences` licences around 40 N 75 W, and the rows
// the loader makes of it as CSV (17 columns) for the sqlite3 program.
void makeCategory(const QString& folder, int licences, const QString& csvPath)
{
    QDir().mkpath(folder);
    auto open = [&](const char* name) { return std::fopen(QFile::encodeName(folder + "/" + name).constData(), "wb"); };
    FILE* lo = open("LO.dat");
    FILE* en = open("EN.dat");
    FILE* em = open("EM.dat");
    FILE* fr = open("FR.dat");
    FILE* csv = csvPath.isEmpty() ? nullptr : std::fopen(QFile::encodeName(csvPath).constData(), "wb");
    int64_t row = 0;
    for (int i = 0; i < licences; ++i) {
        // The id ties a licence's LO, EN, EM and FR lines together, so it must be the same in all
        // four and differ between licences.
        const std::string id = std::to_string(3000000 + i);
        const std::string call = "WQ" + std::to_string(100000 + i);
        // Walks a grid of one-minute steps that repeats after 3600 licences. For i = 3725, latMin
        // is 5 and lonMin is 62 % 60 = 2, which puts the licence at 40 degrees 5 minutes N, 75
        // degrees 2 minutes W.
        const int latMin = i % 60, lonMin = (i / 60) % 60;
        const std::string line = bar({{0, "LO"}, {1, id}, {4, call}, {7, "T"}, {8, "1"}, {11, "1 MAIN ST"},
                                      {12, "SPRINGFIELD"}, {13, "DELAWARE"}, {14, "PA"}, {18, "120.5"},
                                      {19, "40"}, {20, std::to_string(latMin)}, {21, "12.5"}, {22, "N"},
                                      {23, "75"}, {24, std::to_string(lonMin)}, {25, "30.2"}, {26, "W"}},
                                     51);
        std::fputs(line.c_str(), lo);
        std::fputs(bar({{0, "EN"}, {1, id}, {4, call}, {5, "L"}, {7, "Licensee " + std::to_string(i) + ", LLC"},
                        {17, "PHILADELPHIA"}, {18, "PA"}},
                       30).c_str(),
                   en);
        std::fputs(bar({{0, "EM"}, {1, id}, {4, call}, {5, "1"}, {9, "11K2F3E"}}, 16).c_str(), em);
        for (int k = 0; k < 2; ++k) {
            // Frequencies run from 150 to 169.995 MHz. With i = 3001 and k = 1 this is 150 + 0.005
            // + 5, written as "155.005000". The search benchmark's limits depend on this span.
            const std::string mhz = std::to_string(150 + (i % 3000) * 0.005 + k * 5);
            std::fputs(bar({{0, "FR"}, {1, id}, {4, call}, {6, "1"}, {8, "FB2"}, {10, mhz}, {15, "50"}, {16, "100"}},
                           30).c_str(),
                       fr);
            if (csv) {
                // The CSV import does no conversion, so degrees, minutes and seconds become signed
                // decimal degrees here, west negative.
                const double lat = 40 + latMin / 60.0 + 12.5 / 3600;
                const double lon = -(75 + lonMin / 60.0 + 30.2 / 3600);
                // The licensee is quoted because its name holds a comma, which would otherwise
                // shift the later columns. %.17g keeps the full precision of a double.
                std::fprintf(csv, "%lld,%s,%s,1,L,\"Licensee %d, LLC\",FB2,%s,50,100,SPRINGFIELD,DELAWARE,PA,120.5,%.17g,%.17g,11K2F3E\n",
                             (long long)++row, id.c_str(), call.c_str(), i, mhz.c_str(), lat, lon);
            }
        }
    }
    for (FILE* f : {lo, en, em, fr, csv})
        if (f)
            std::fclose(f);
}

// Generated once, on the first call. Callers ignore the returned path and call it before their
// timing loop, so that making the files is not measured.
const QString& category()
{
    static const QString folder = [] {
        const QString f = work().filePath("l_bench");
        makeCategory(f, 200000, work().filePath("rows.csv"));
        return f;
    }();
    return folder;
}

void BM_LoaderEndToEnd(benchmark::State& state)
{
    category();
    int64_t rows = 0;
    for (auto _ : state) {
        const QString db = work().filePath("loaded.sqlite");
        createDatabaseFile(db, nullptr);
        AddRecordsToDbThreadClass loader({});
        loader.dataFolder = work().path();
        loader.databaseFile = db;
        loader.dbToProcess = {"l_bench"};
        loader.myLat = 40.5;
        loader.myLong = -75.5;
        // The generated sites lie within one degree north and west of 40 N 75 W, at most about
        // half a degree from this centre either way, so 200 miles takes in all of them.
        loader.myMilesRadius = 200;
        loader.Event_Run();
        rows = loader.rowsWritten();
    }
    state.counters["rows"] = double(rows);
}
// Wall-clock time is used for both this and the CSV import, since the CPU time of this process
// would leave out the work of the sqlite3 child process.
BENCHMARK(BM_LoaderEndToEnd)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3ProgramCsvImport(benchmark::State& state)
{
    category();
    const QString csv = work().filePath("rows.csv");
    for (auto _ : state) {
        const QString db = work().filePath("imported.sqlite");
        state.PauseTiming();
        // The table has to exist before the import: .import then takes the first CSV line as data,
        // where for a new table it would use it up as column names.
        createDatabaseFile(db, nullptr);
        state.ResumeTiming();
        QProcess p;
        p.start(QStringLiteral(QM_SQLITE3_CLI), {db, ".import --csv " + csv + " Frequencies"});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError(p.readAllStandardError().constData());
    }
}
BENCHMARK(BM_Sqlite3ProgramCsvImport)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident size of this process so far, in kilobytes on Linux. It never goes down.
long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_Unpack300MBEntry(benchmark::State& state)
{
    // One stored-deflate entry of 300 MB of licence-like lines, made by Python.
    const QString zip = work().filePath("big.zip");
    // The archive is made only once and outside the timed loop.
    if (!QFile::exists(zip)) {
        QProcess p;
        p.start("/usr/bin/python3", {"-c",
                                      "import zipfile,sys\n"
                                      "line=b'LO|1043231|||WPNH805||F|T|1|||N OF 60 FREEWAY|MORENO VALLEY|RIVERSIDE|CA||||937.3|33|57|42.1|N|117|16|49.1|W|||||||||N|||36.6|36.6|GTOWER||BOX SPRINGS||||||||\\r\\n'\n"
                                      "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED,compresslevel=1)\n"
                                      "w=z.open('LO.dat','w',force_zip64=True)\n"
                                      "n=300*1024*1024//len(line)\n"
                                      "chunk=line*10000\n"
                                      "for i in range(n//10000): w.write(chunk)\n"
                                      "w.close(); z.close()\n",
                                      zip});
        p.waitForFinished(-1);
    }
    // Only growth above the earlier peak shows up, so the counter stays at 0 if a previous
    // benchmark already used more memory than the unpacking does.
    const long before = maxRssKb();
    int64_t bytes = 0;
    for (auto _ : state) {
        const QString out = work().filePath("unpacked");
        // Clears an earlier result, so the size read below belongs to this pass.
        QDir(out).removeRecursively();
        const qm::ZipUnpackResult r = qm::unpackZip(zip, out);
        if (!r.ok())
            state.SkipWithError(r.message("big.zip").toUtf8().constData());
        bytes = QFileInfo(out + "/LO.dat").size();
    }
    // The library expects the total over all iterations; the size of one pass is right because the
    // benchmark is fixed at one iteration.
    state.SetBytesProcessed(bytes);
    // Decimal megabytes: the script aims at 300 * 1024 * 1024 bytes and drops the last partial
    // chunk, so this reads slightly under 314.6.
    state.counters["entryMB"] = double(bytes) / 1e6;
    state.counters["maxRssGrowthMB"] = double(maxRssKb() - before) / 1024;
}
BENCHMARK(BM_Unpack300MBEntry)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Search100k(benchmark::State& state)
{
    // The function is entered again for each argument and while the library settles the iteration
    // count; the static builds the database just once. 50,000 licences with two FR lines each give
    // the 100,000 rows, and the empty path skips the CSV.
    static const QString db = [] {
        const QString folder = work().filePath("l_search");
        makeCategory(folder, 50000, {});
        const QString file = work().filePath("search.sqlite");
        createDatabaseFile(file, nullptr);
        AddRecordsToDbThreadClass loader({});
        loader.dataFolder = work().path();
        loader.databaseFile = file;
        loader.dbToProcess = {"l_search"};
        loader.myLat = 40.5;
        loader.myLong = -75.5;
        loader.myMilesRadius = 200;
        loader.Event_Run();
        return file;
    }();
    LicenceDb conn;
    conn.openReadOnly(db);
    SearchFields f;
    // 150 to 170 spans every generated frequency. 152 to 152.1 matches only k = 0 with i % 3000
    // from 400 to 420: 21 steps of 17 licences each, at most 357 rows.
    f.freq1 = state.range(0) ? QStringLiteral("150") : QStringLiteral("152");
    f.freq2 = state.range(0) ? QStringLiteral("170") : QStringLiteral("152.1");
    f.order = SortBy::Miles;
    size_t rows = 0;
    for (auto _ : state)
        rows = runSearch(conn.handle(), f, 40, -75)->size();
    state.counters["rows"] = double(rows);
}
// 0: a 0.1 MHz slice of the 100,000 rows; 1: every row listed.
BENCHMARK(BM_Search100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
