// Speed of the station database update on generated tables of the real
// width: facility.dat (lines cut from the real sample, ids spread over
// 0..999,999) and fm_eng_data.dat (71 columns), together over 200 MB.
//
//   build/stations/bench/stations_bench [--benchmark_filter=...]
//
// The tables are made once in $TMPDIR/qm-fcc-bench and read from the page
// cache (each benchmark reads them once before timing). BM_WcL runs the
// system's `wc -l` over the same two files, for the ratio.
#include "base/core/ZipUnpack.h"
#include "stations/core/FccTables.h"
#include "stations/core/StationFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

using namespace qm::stations;

namespace {

// These are lower limits: the tables are written in whole lines until the size is reached, and a
// file at least this large is used again in later runs.
constexpr int64_t kFacilityBytes = 110'000'000;
constexpr int64_t kFmEngBytes = 110'000'000;

// The path helpers below all come through here, so the directory exists before a file in it is
// opened. mkpath also succeeds when it is already there.
QString benchDir()
{
    const QString d = QDir::tempPath() + QStringLiteral("/qm-fcc-bench");
    QDir().mkpath(d);
    return d;
}
QString facilityPath() { return benchDir() + QStringLiteral("/facility.dat"); }
QString fmEngPath() { return benchDir() + QStringLiteral("/fm_eng_data.dat"); }
QString zipPath() { return benchDir() + QStringLiteral("/fm_eng_data.zip"); }

// The loop runs one step past the last character so that the final field is stored too. Empty
// fields are kept, which holds the column positions: "a||b" gives "a", "" and "b".
std::vector<std::string> cut(const std::string& line)
{
    std::vector<std::string> f;
    size_t b = 0;
    for (size_t i = 0; i <= line.size(); ++i)
        if (i == line.size() || line[i] == '|') {
            f.push_back(line.substr(b, i - b));
            b = i + 1;
        }
    return f;
}

// The real lines, each given a fresh facility id (field 15) per copy.
void makeFacility()
{
    // QFileInfo gives size 0 for a missing file, so a missing table and one cut short are both
    // written anew.
    if (QFileInfo(facilityPath()).size() >= kFacilityBytes)
        return;
    QFile in(QStringLiteral(QM_STATIONS_TEST_DATA "/facility-2020-10-01-sample.dat"));
    if (!in.open(QIODevice::ReadOnly))
        return;
    std::vector<std::vector<std::string>> rows;
    for (const QByteArray& l : in.readAll().split('\n')) {
        std::string s = l.toStdString();
        // The carriage return is taken off because each output line gets its own "\r\n"; left in,
        // it would end up inside the last field.
        if (!s.empty() && s.back() == '\r')
            s.pop_back();
        if (!s.empty())
            rows.push_back(cut(s));
    }
    FILE* out = std::fopen(QFile::encodeName(facilityPath()).constData(), "wb");
    int64_t written = 0, id = 0;
    std::string line;
    while (written < kFacilityBytes) {
        for (const auto& r : rows) {
            line.clear();
            for (size_t i = 0; i < r.size(); ++i) {
                if (i)
                    line += '|';
                // The index counts from 0, so 14 is field 15. The other fields are copied
                // unchanged.
                line += i == 14 ? std::to_string(id) : r[i];
            }
            line += "\r\n";
            // The id runs on across the copies of the sample and goes from 999,999 back to 0, so
            // ids repeat only after a million lines.
            id = (id + 1) % 1000000;
            written += int64_t(std::fwrite(line.data(), 1, line.size(), out));
        }
    }
    std::fclose(out);
}

// 71 columns filled as the engineering table fills them: numbers with
// decimals, short codes, a date at the end.
void makeFmEng()
{
    if (QFileInfo(fmEngPath()).size() >= kFmEngBytes)
        return;
    // The fixed seed gives the same random sequence in each run, so a table made again by the same
    // build has the same contents and timings stay comparable.
    std::mt19937 gen(7);
    auto rnd = [&gen] { return unsigned(gen()); };
    FILE* out = std::fopen(QFile::encodeName(fmEngPath()).constData(), "wb");
    int64_t written = 0;
    char buf[64];
    std::string line;
    static const char* kinds[] = {"C", "L", "P", "A"};
    static const char* classes[] = {"A", "B", "B1", "C", "C0", "C1", "C2", "C3", "D", "L1"};
    while (written < kFmEngBytes) {
        line.clear();
        // Here c counts from 1, so the case labels are column numbers, unlike the index in
        // makeFacility, which starts at 0.
        for (int c = 1; c <= 71; ++c) {
            switch (c) {
            // Adding 1,000,000 to a value below 9,000,000 keeps the number at seven digits.
            case 7: std::snprintf(buf, sizeof buf, "%u", 1000000u + rnd() % 9000000u); break;
            case 20: std::snprintf(buf, sizeof buf, "%s", kinds[rnd() % 4]); break;
            // Gives 0 to 999,999, the same range as the ids makeFacility writes.
            case 21: std::snprintf(buf, sizeof buf, "%u", rnd() % 1000000u); break;
            case 22: std::snprintf(buf, sizeof buf, "%s", "LICEN"); break;
            case 31: std::snprintf(buf, sizeof buf, "%u", 20 + rnd() % 50); break;
            case 32: std::snprintf(buf, sizeof buf, "N"); break;
            case 35: std::snprintf(buf, sizeof buf, "%u", 65 + rnd() % 100); break;
            case 36: std::snprintf(buf, sizeof buf, "W"); break;
            case 33: case 34: case 37: case 38: std::snprintf(buf, sizeof buf, "%u", rnd() % 60); break;
            case 50: std::snprintf(buf, sizeof buf, "%s", classes[rnd() % 10]); break;
            case 63: std::snprintf(buf, sizeof buf, "%u", 200 + rnd() % 101); break;
            case 71:
                // Days stop at 28 so that the date exists in any month; the years run from 1980 to
                // 2019.
                std::snprintf(buf, sizeof buf, "%02u/%02u/%u", 1 + rnd() % 12, 1 + rnd() % 28, 1980 + rnd() % 40);
                break;
            case 2: case 3: case 6: case 9: case 14: case 16: case 23: case 39: case 51: case 55: case 58:
            case 65: case 66: case 69: case 70:
                // buf still holds the previous column's text, so it has to be emptied for the
                // column to come out blank.
                buf[0] = 0;   // columns mostly empty in the real table
                break;
            // A draw of 12345 is written as 12.345000; the largest value is 99.999000.
            default: std::snprintf(buf, sizeof buf, "%.6f", double(rnd() % 100000) / 1000.0); break;
            }
            if (c > 1)
                line += '|';
            line += buf;
        }
        // Closes the line after column 71 with one more field holding a caret.
        line += "|^|\r\n";
        written += int64_t(std::fwrite(line.data(), 1, line.size(), out));
    }
    std::fclose(out);
}

// Reads the file to its end in 1 MiB pieces and returns the byte count, which the benchmarks use
// for their throughput. A file that cannot be opened counts as 0, and a read error ends the loop
// as the end of file does.
int64_t warm(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    std::vector<char> b(1 << 20);
    int64_t n = 0;
    for (qint64 r; (r = f.read(b.data(), qint64(b.size()))) > 0;)
        n += r;
    return n;
}

void makeTables()
{
    makeFacility();
    makeFmEng();
}

void BM_ParseFacilityAndFmEng(benchmark::State& state)
{
    makeTables();
    // Done before the timed loop, so neither making the tables nor the first read from disk is
    // measured.
    const int64_t bytes = warm(facilityPath()) + warm(fmEngPath());
    size_t fm = 0;
    for (auto _ : state) {
        // A new run object for each iteration means that no stations carry over; building and
        // destroying it is part of the measured time.
        FccParseRun run;
        if (!run.readFacility(facilityPath()) || !run.readFmEngData(fmEngPath())) {
            state.SkipWithError("tables cannot be read");
            return;
        }
        fm = run.fmStations.size();
        // Keeps the optimizer from dropping the parsed result as unused.
        benchmark::DoNotOptimize(run.fmStations.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["MB"] = double(bytes) / 1e6;
    // The station count of the last iteration, which shows next to the speed how much the parser
    // really found.
    state.counters["fmStations"] = double(fm);
}
BENCHMARK(BM_ParseFacilityAndFmEng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WcL(benchmark::State& state)
{
    makeTables();
    const int64_t bytes = warm(facilityPath()) + warm(fmEngPath());
    const QByteArray cmd = "wc -l " + QFile::encodeName(facilityPath()) + ' ' + QFile::encodeName(fmEngPath())
                           + " > /dev/null";
    // The time includes starting a shell and the wc process.
    for (auto _ : state)
        if (std::system(cmd.constData()) != 0)
            state.SkipWithError("wc -l failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
// wc works in a child process, whose processor time is not counted as this one's, so wall-clock
// time is needed for a fair ratio.
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void makeZip()
{
    if (QFileInfo::exists(zipPath()))
        return;
    makeFmEng();
    // The archive is written under a temporary name and renamed at the end. An interrupted run
    // leaves only the .tmp file, which the existence test above does not take for a finished
    // archive.
    const QString tmp = zipPath() + QStringLiteral(".tmp");
    zipFile z = zipOpen64(QFile::encodeName(tmp).constData(), APPEND_STATUS_CREATE);
    zip_fileinfo zi{};
    // The final argument asks for the zip64 form of the entry.
    zipOpenNewFileInZip64(z, "fm_eng_data.dat", &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 1);
    QFile in(fmEngPath());
    in.open(QIODevice::ReadOnly);
    std::vector<char> b(1 << 20);
    for (qint64 r; (r = in.read(b.data(), qint64(b.size()))) > 0;)
        zipWriteInFileInZip(z, b.data(), unsigned(r));
    // The entry has to be closed before the archive, and zipClose writes the central directory,
    // without which the file cannot be read as a zip; both come before the rename.
    zipCloseFileInZip(z);
    zipClose(z, nullptr);
    QFile::rename(tmp, zipPath());
}

void BM_Unpack(benchmark::State& state)
{
    makeZip();
    warm(zipPath());
    const int64_t bytes = QFileInfo(fmEngPath()).size();
    for (auto _ : state) {
        // Each iteration unpacks into a new, empty directory that is deleted at the end of the
        // loop body, so creating and removing it is timed as well.
        QTemporaryDir dir(benchDir() + QStringLiteral("/unpack-XXXXXX"));
        if (!qm::unpackZip(zipPath(), dir.path()).ok()) {
            state.SkipWithError("unpacking failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);   // uncompressed bytes
    state.counters["zipMB"] = double(QFileInfo(zipPath()).size()) / 1e6;
}
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Makes n records with distinct call signs and ids, while the other values repeat in cycles. The
// frequency takes 100 steps of 0.2: record 0 gets 88.1, record 99 gets 107.9 and record 100 is
// back at 88.1.
std::vector<FMStationClass> fmRecords(int n)
{
    std::vector<FMStationClass> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        FMStationClass& s = v[size_t(i)];
        s.callsign = QStringLiteral("W%1FM").arg(i);
        s.city = QStringLiteral("SPRINGFIELD");
        s.state = QStringLiteral("PA");
        s.country = QStringLiteral("US");
        s.facilityID = i;
        s.frequency = 88.1 + (i % 100) * 0.2;
        s.latitude = 40 + (i % 1000) / 1000.0;
        s.longitude = -75 - (i % 1000) / 1000.0;
        s.horz_erp = 6;
        s.vert_erp = 6;
    }
    return v;
}

void BM_WriteStationRecords(benchmark::State& state)
{
    const auto fm = fmRecords(int(state.range(0)));
    // The directory is shared by the iterations, so from the second one on the files of the one
    // before are already there.
    QTemporaryDir dir(benchDir() + QStringLiteral("/write-XXXXXX"));
    for (auto _ : state)
        if (writeStationFiles(dir.path(), {}, fm, {}, {}) != StationWriteOutcome::Written)
            state.SkipWithError("writing failed");
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
// Arg supplies the record count read through state.range(0). With no fixed iteration count, the
// benchmark library chooses how often to repeat.
BENCHMARK(BM_WriteStationRecords)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadStationRecords(benchmark::State& state)
{
    const auto fm = fmRecords(int(state.range(0)));
    QTemporaryDir dir(benchDir() + QStringLiteral("/read-XXXXXX"));
    // The file is written once, outside the timed loop, so that only reading is measured.
    writeStationFiles(dir.path(), {}, fm, {}, {});
    const QString path = dir.filePath(QString::fromLatin1(kFMStationsFile));
    for (auto _ : state) {
        auto load = readFMStationFile(path);
        // Comparing the count as well catches a load that reports Ok but returns fewer or more
        // records than were written.
        if (load.status != StationFileStatus::Ok || load.stations.size() != fm.size())
            state.SkipWithError("reading failed");
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadStationRecords)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
