#pragma once
// Reading the government broadcast tables of the unpacked archive
// (am_ant_sys.dat, am_eng_data.dat, facility.dat, fm_eng_data.dat,
// dtv_channel_assignments.dat) into AM, FM and TV station records.
//
// Table lines are cut at every "|" into fields counted from 1 (a field past
// the last piece is empty); real lines end in "|^|" and CR LF, which changes
// none of the fields read. A field's number value is the signed decimal
// number its text begins with (0 when none), its integer value that number
// truncated; codes compare as whole texts ignoring letter case. Text that is
// not UTF-8 is read as Windows-1252.
#include "stations/core/AMStationClass.h"
#include "stations/core/FMStationClass.h"
#include "stations/core/TVStationClass.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm::stations {

// ---- Field rules -----------------------------------------------------------

double fieldNumber(std::string_view field);
int64_t fieldInteger(std::string_view field);
bool equalsCode(std::string_view field, std::string_view code);
// UTF-8 when the bytes are UTF-8, otherwise Windows-1252.
QString fieldText(std::string_view field);
// A month/day/year text (exactly two "/") as seconds since 1904-01-01 00:00
// of that calendar day. The year is taken as written (03 is the year 3); a
// month or day outside the calendar is refused. seconds is left alone when
// the text is refused.
bool MyParseDate(std::string_view text, double& seconds);
bool MyParseDate(const QString& text, double& seconds);
// The packed degrees-minutes-seconds of the channel table ("392915" is
// 39° 29′ 15″, seconds may carry decimals, "-" in front) as degrees.
double packedDegrees(std::string_view field);

// One table line cut into its first fields.
class TableLine {
public:
    static constexpr int kMaxFields = 72;
    // Cuts line into at most `fields` fields (fields past that are not needed).
    void split(std::string_view line, int fields);
    // Field n, counted from 1; empty past the last piece.
    std::string_view operator[](int n) const { return n >= 1 && n <= count_ ? f_[size_t(n - 1)] : std::string_view(); }

private:
    std::array<std::string_view, kMaxFields> f_{};
    int count_ = 0;
};

// Reads a table file line by line in large blocks; line ends (LF or CR LF)
// are taken off.
class TableReader {
public:
    TableReader();
    ~TableReader();
    TableReader(const TableReader&) = delete;
    TableReader& operator=(const TableReader&) = delete;

    bool open(const QString& path);
    // The next line; false at the end of the file (or a read error, see failed()).
    bool next(std::string_view& line);
    bool failed() const { return failed_; }
    // Bytes of the last line with its line end, for progress reports.
    size_t rawLength() const { return rawLength_; }

private:
    int fd_ = -1;
    std::vector<char> buf_;
    size_t begin_ = 0, end_ = 0, rawLength_ = 0;
    bool eof_ = false;
    bool failed_ = false;
};

// ---- The parse run ---------------------------------------------------------

class FccParseRun {
public:
    using LineFn = std::function<void(const QString&)>;
    static constexpr int64_t kFacilityLimit = 1000000;   // ids 0..999,999

    explicit FccParseRun(LineFn line = {}, const std::atomic<bool>* cancel = nullptr);

    // The table steps, each over one file: its reading line, then every line.
    // False when the run must stop: the file cannot be opened or read (the
    // two error lines are written), or the run was cancelled.
    bool readAmAntSys(const QString& path);
    bool readAmEngData(const QString& path);
    bool readFacility(const QString& path);
    bool readFmEngData(const QString& path);
    bool readDtvChannels(const QString& path);

    // One line of each table (the steps above call these).
    void amAntSysLine(std::string_view line);
    void amEngDataLine(std::string_view line);
    void beginFacility();
    void facilityLine(std::string_view line);
    void endFacility();
    void fmEngLine(std::string_view line);
    void dtvLine(std::string_view line);

    // Keeps the AM records whose facility status is "LICEN" or empty.
    void selectAM();
    // One line per TV station of MD, PA, VA and DC, in list order.
    QStringList tvListing() const;
    static QString tvListingLine(const TVStationClass& s);

    bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }

    std::vector<AMStationClass> stations;
    std::vector<FMStationClass> fmStations;
    std::vector<TVStationClass> tvStations;

private:
    bool readTable(const QString& path, const char* name, void (FccParseRun::*handle)(std::string_view));
    void say(const QString& line) const
    {
        if (line_)
            line_(line);
    }

    LineFn line_;
    const std::atomic<bool>* cancel_;
    TableLine fields_;
    std::unordered_map<int64_t, int32_t> applications_;            // application id -> position in stations
    std::unordered_map<int64_t, std::vector<int64_t>> facilities_; // facility id -> application ids, table order
    std::vector<int32_t> fmIndex_;                                 // facility id -> position in fmStations, -1 none
    std::vector<int32_t> tvIndex_;
};

enum class ParseOutcome { Completed, Stopped, Cancelled };

// The whole parse run over the tables in dataFolder/FCC, writing the three
// station files into dataFolder. Status lines go to line; Completed only when
// all three files were written (the caller stamps the time of the update).
ParseOutcome ParseFiles(const QString& dataFolder, const FccParseRun::LineFn& line,
                        const std::atomic<bool>* cancel = nullptr);

} // namespace qm::stations
