#include "FccTables.h"

#include "base/core/BinaryStream.h"
#include "base/core/Moment.h"
#include "base/core/TextUtil.h"
#include "stations/core/StationFiles.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::stations {

// ---- Field rules -----------------------------------------------------------

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool validUtf8(std::string_view s)
{
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString out = d(QByteArrayView(s.data(), qsizetype(s.size())));
    return !d.hasError();
}

// The packed number's digits before the point and the fraction after it.
bool splitNumber(std::string_view f, bool& negative, std::string_view& whole, double& fraction)
{
    size_t i = 0;
    negative = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+'))
        negative = f[i++] == '-';
    const size_t start = i;
    while (i < f.size() && isDigit(f[i]))
        ++i;
    whole = f.substr(start, i - start);
    fraction = 0;
    if (i < f.size() && f[i] == '.' && i + 1 < f.size() && isDigit(f[i + 1])) {
        double scale = 0.1;
        for (++i; i < f.size() && isDigit(f[i]); ++i, scale /= 10)
            fraction += (f[i] - '0') * scale;
    } else if (whole.empty()) {
        return false;
    }
    return true;
}

} // namespace

double fieldNumber(std::string_view f)
{
    size_t i = 0;
    bool negative = false;
    if (i < f.size() && (f[i] == '-' || f[i] == '+'))
        negative = f[i++] == '-';
    // A number starts with a digit, or a point and a digit.
    if (i >= f.size())
        return 0;
    if (!isDigit(f[i]) && !(f[i] == '.' && i + 1 < f.size() && isDigit(f[i + 1])))
        return 0;
    double v = 0;
    const auto r = std::from_chars(f.data() + i, f.data() + f.size(), v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return 0;
    return negative ? -v : v;
}

int64_t fieldInteger(std::string_view f)
{
    // Plain digits, the common case, without a detour through double.
    if (!f.empty() && f.size() <= 18) {
        int64_t v = 0;
        size_t i = 0;
        const bool negative = f[0] == '-';
        if (negative || f[0] == '+')
            ++i;
        const size_t start = i;
        while (i < f.size() && isDigit(f[i]))
            v = v * 10 + (f[i++] - '0');
        if (i > start && (i == f.size() || f[i] != '.'))
            return negative ? -v : v;
    }
    const double d = std::trunc(fieldNumber(f));
    if (d >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return int64_t(d);
}

bool equalsCode(std::string_view f, std::string_view code)
{
    if (f.size() != code.size())
        return false;
    for (size_t i = 0; i < f.size(); ++i) {
        char a = f[i], b = code[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 32);
        if (b >= 'a' && b <= 'z')
            b = char(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

QString fieldText(std::string_view f)
{
    bool ascii = true;
    for (char c : f)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(f.data(), qsizetype(f.size()));
    if (validUtf8(f))
        return QString::fromUtf8(f.data(), qsizetype(f.size()));
    return qm::fromWindows1252(QByteArrayView(f.data(), qsizetype(f.size())));
}

bool MyParseDate(std::string_view text, double& seconds)
{
    const size_t a = text.find('/');
    if (a == std::string_view::npos)
        return false;
    const size_t b = text.find('/', a + 1);
    if (b == std::string_view::npos || text.find('/', b + 1) != std::string_view::npos)
        return false;
    const int64_t month = fieldInteger(text.substr(0, a));
    const int64_t day = fieldInteger(text.substr(a + 1, b - a - 1));
    const int64_t year = fieldInteger(text.substr(b + 1));
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999)
        return false;
    const QDate date{int(year), int(month), int(day)};
    if (!date.isValid())
        return false;
    seconds = qm::momentOf(date);
    return true;
}

bool MyParseDate(const QString& text, double& seconds)
{
    const QByteArray b = text.toUtf8();
    return MyParseDate(std::string_view(b.constData(), size_t(b.size())), seconds);
}

double packedDegrees(std::string_view f)
{
    bool negative;
    std::string_view whole;
    double fraction;
    if (!splitNumber(f, negative, whole, fraction))
        return 0;
    // Degrees, two digits of minutes, two of seconds.
    const int64_t packed = fieldInteger(whole);
    const double v = double(packed / 10000) + double((packed / 100) % 100) / 60.0
                     + (double(packed % 100) + fraction) / 3600.0;
    return negative ? -v : v;
}

void TableLine::split(std::string_view line, int fields)
{
    fields = std::min(fields, kMaxFields);
    count_ = 0;
    // The end marker is no field: a short line stays short.
    if (line.size() >= 3 && line.substr(line.size() - 3) == "|^|")
        line.remove_suffix(2);
    const char* p = line.data();
    const char* end = p + line.size();
    while (count_ < fields) {
        const char* bar = static_cast<const char*>(std::memchr(p, '|', size_t(end - p)));
        if (!bar) {
            f_[size_t(count_++)] = std::string_view(p, size_t(end - p));
            break;
        }
        f_[size_t(count_++)] = std::string_view(p, size_t(bar - p));
        p = bar + 1;
    }
}

// ---- Reading a table file --------------------------------------------------

namespace {
constexpr size_t kBlock = 4 << 20;
}

TableReader::TableReader() = default;

TableReader::~TableReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool TableReader::open(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    // A file smaller than a block fits whole (with a byte to spare, so its
    // last line is never taken for an overlong one).
    struct stat st {};
    const bool small = ::fstat(fd_, &st) == 0 && st.st_size >= 0 && uint64_t(st.st_size) < kBlock;
    buf_.resize(small ? size_t(st.st_size) + 1 : kBlock);
    return true;
}

bool TableReader::next(std::string_view& line)
{
    while (true) {
        const char* start = buf_.data() + begin_;
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        size_t len;
        if (nl) {
            len = size_t(nl - start);
            begin_ += len + 1;
            rawLength_ = len + 1;
        } else if (eof_ || (begin_ == 0 && end_ == buf_.size())) {
            // The end of the file, or a line longer than the whole buffer,
            // which is cut there.
            if (begin_ == end_)
                return false;
            len = end_ - begin_;
            begin_ = end_;
            rawLength_ = len;
        } else {
            std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
            end_ -= begin_;
            begin_ = 0;
            while (end_ < buf_.size()) {
                const ssize_t n = ::read(fd_, buf_.data() + end_, buf_.size() - end_);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0) {
                    failed_ = true;
                    return false;
                }
                if (n == 0) {
                    eof_ = true;
                    break;
                }
                end_ += size_t(n);
                if (std::memchr(buf_.data() + end_ - size_t(n), '\n', size_t(n)))
                    break;
            }
            continue;
        }
        if (len > 0 && start[len - 1] == '\r')
            --len;
        line = std::string_view(start, len);
        return true;
    }
}

// ---- The parse run ---------------------------------------------------------

namespace {

// Records that are no station: a pending or returned application, or an
// archived record, as the commission's own tools read these tables.
bool notCurrent(std::string_view engRecordType)
{
    return equalsCode(engRecordType, "P") || equalsCode(engRecordType, "A") || equalsCode(engRecordType, "R");
}

// A facility still licensed, or one whose status is not kept (foreign ones).
bool licensedOrNoStatus(std::string_view status) { return equalsCode(status, "LICEN") || status.empty(); }

double clampLatitude(double lat) { return std::clamp(lat, -89.0, 89.0); }

} // namespace

FccParseRun::FccParseRun(LineFn line, const std::atomic<bool>* cancel) : line_(std::move(line)), cancel_(cancel) {}

bool FccParseRun::readTable(const QString& path, const char* name, void (FccParseRun::*handle)(std::string_view))
{
    say(QStringLiteral("Reading ") + QLatin1String(name));
    TableReader reader;
    if (!reader.open(path)) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem reading ") + QLatin1String(name));
        return false;
    }
    std::string_view line;
    while (reader.next(line)) {
        if (cancelled())
            return false;
        (this->*handle)(line);
    }
    if (reader.failed()) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem reading ") + QLatin1String(name));
        return false;
    }
    return !cancelled();
}

bool FccParseRun::readAmAntSys(const QString& path)
{
    return readTable(path, "am_ant_sys.dat", &FccParseRun::amAntSysLine);
}

bool FccParseRun::readAmEngData(const QString& path)
{
    return readTable(path, "am_eng_data.dat", &FccParseRun::amEngDataLine);
}

bool FccParseRun::readFacility(const QString& path)
{
    // The indexes exist only once the file opened.
    say(QStringLiteral("Reading facility.dat"));
    if (!QFileInfo(path).isFile()) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem reading facility.dat"));
        return false;
    }
    beginFacility();
    TableReader reader;
    if (!reader.open(path)) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem reading facility.dat"));
        return false;
    }
    std::string_view line;
    while (reader.next(line)) {
        if (cancelled())
            return false;
        facilityLine(line);
    }
    if (reader.failed()) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem reading facility.dat"));
        return false;
    }
    endFacility();
    return !cancelled();
}

bool FccParseRun::readFmEngData(const QString& path)
{
    return readTable(path, "fm_eng_data.dat", &FccParseRun::fmEngLine);
}

bool FccParseRun::readDtvChannels(const QString& path)
{
    return readTable(path, "dtv_channel_assignments.dat", &FccParseRun::dtvLine);
}

void FccParseRun::amAntSysLine(std::string_view line)
{
    TableLine& f = fields_;
    f.split(line, 39);
    if (f[39].empty() || f[4].empty() || f[13].empty() || notCurrent(f[28]))
        return;
    const int64_t appId = fieldInteger(f[3]);
    auto [it, isNew] = applications_.try_emplace(appId, int32_t(stations.size()));
    if (isNew)
        stations.emplace_back();
    AMStationClass& s = stations[size_t(it->second)];

    s.antennaMode = fieldText(f[1]);
    s.applicationID = appId;
    s.augmentCount = fieldInteger(f[4]);
    s.directional = equalsCode(f[35], "Y");

    double lat = fieldNumber(f[13]) + fieldNumber(f[15]) / 60 + fieldNumber(f[16]) / 3600;
    if (equalsCode(f[14], "S"))
        lat = -lat;
    double lon = fieldNumber(f[17]) + fieldNumber(f[19]) / 60 + fieldNumber(f[20]) / 3600;
    if (equalsCode(f[18], "W"))
        lon = -lon;
    s.latitude = clampLatitude(lat);
    s.longitude = lon;

    s.operation = fieldText(f[12]);
    s.patternType = fieldText(f[6]);

    const bool day = equalsCode(f[12], "D");
    const double p = fieldNumber(f[23]);
    auto setDay = [&] {
        s.powerDay = p;
        s.rms_augmentedDay = fieldNumber(f[24]);
        s.rms_standardDay = fieldNumber(f[25]);
        s.rms_theoreticalDay = fieldNumber(f[26]);
        s.tower_countDay = fieldInteger(f[27]);
    };
    if (p > 0) {
        if (day) {
            setDay();
        } else {
            s.powerNight = p;
            s.rms_augmentedNight = fieldNumber(f[24]);
            s.rms_standardNight = fieldNumber(f[25]);
            s.rms_theoreticalNight = fieldNumber(f[26]);
            s.tower_countNight = fieldInteger(f[27]);
            if (s.powerDay == 0)
                setDay();
        }
    }

    // The newest change date of its kind; a stored text that is no date
    // gives way to whatever comes.
    QString& stored = day ? s.lastChangeDateDay : s.lastChangeDateNight;
    const std::string_view d = f[39];
    double storedDate = 0;
    if (stored.size() > 2 && MyParseDate(stored, storedDate)) {
        double newDate = 0;
        if (fieldText(d).size() > 2 && MyParseDate(d, newDate) && newDate > storedDate)
            stored = fieldText(d);
    } else {
        stored = fieldText(d);
    }
}

void FccParseRun::amEngDataLine(std::string_view line)
{
    TableLine& f = fields_;
    f.split(line, 5);
    const int64_t app = fieldInteger(f[2]);
    const int64_t facility = fieldInteger(f[5]);
    if (facility < 0 || facility >= kFacilityLimit)
        return;
    if (auto it = applications_.find(app); it != applications_.end())
        stations[size_t(it->second)].facilityID = facility;
    facilities_[facility].push_back(app);
}

// The indexes grow to the largest id read, so a short table costs no
// index over the whole id range.
namespace {

void setIndex(std::vector<int32_t>& index, int64_t id, size_t pos)
{
    if (size_t(id) >= index.size())
        index.resize(size_t(id) + 1, -1);
    index[size_t(id)] = int32_t(pos);
}

int32_t findIndex(const std::vector<int32_t>& index, int64_t id)
{
    return id >= 0 && size_t(id) < index.size() ? index[size_t(id)] : -1;
}

} // namespace

void FccParseRun::beginFacility()
{
    fmIndex_.clear();
    tvIndex_.clear();
}

void FccParseRun::facilityLine(std::string_view line)
{
    TableLine& f = fields_;
    f.split(line, 29);
    const std::string_view service = f[11];
    const bool fm = equalsCode(service, "FM") || equalsCode(service, "FL");
    const bool tv = equalsCode(service, "DT");
    const bool am = equalsCode(service, "AM");
    if (!fm && !tv && !am)
        return;
    const int64_t id = fieldInteger(f[15]);
    if (id < 0 || id >= kFacilityLimit)
        return;

    if (fm) {
        if (!licensedOrNoStatus(f[17]))
            return;
        FMStationClass& s = fmStations.emplace_back();
        s.callsign = fieldText(f[6]);
        s.facilityID = id;
        s.state = fieldText(f[2]);
        s.country = fieldText(f[9]);
        s.city = fieldText(f[1]);
        s.frequency = fieldNumber(f[10]);
        setIndex(fmIndex_, id, fmStations.size() - 1);
        return;
    }
    if (tv) {
        if (!licensedOrNoStatus(f[17]))
            return;
        TVStationClass& s = tvStations.emplace_back();
        s.callsign = fieldText(f[6]);
        s.facilityID = id;
        s.state = fieldText(f[2]);
        s.rf_channel = fieldInteger(f[7]);
        s.country = fieldText(f[9]);
        s.city = fieldText(f[1]);
        s.frequency = fieldNumber(f[10]);
        s.status = fieldText(f[17]);
        s.type = fieldText(f[20]);
        s.network = fieldText(f[27]);
        s.serviceArea = fieldText(f[28]);
        s.virtual_channel = fieldInteger(f[29]);
        setIndex(tvIndex_, id, tvStations.size() - 1);
        return;
    }

    const auto apps = facilities_.find(id);
    if (apps == facilities_.end())
        return;
    const QString callsign = fieldText(f[6]), state = fieldText(f[2]), country = fieldText(f[9]),
                  city = fieldText(f[1]), status = fieldText(f[17]);
    const double frequency = fieldNumber(f[10]);

    // The newest day and the newest night record; none until a record has a
    // date after 1904.
    int32_t dayPos = -1, nightPos = -1, firstPos = -1;
    double dayTime = 0, nightTime = 0;
    for (int64_t app : apps->second) {
        const auto at = applications_.find(app);
        if (at == applications_.end())
            continue;
        const int32_t pos = at->second;
        AMStationClass& s = stations[size_t(pos)];
        s.facilityID = id;
        s.callsign = callsign;
        s.state = state;
        s.country = country;
        s.city = city;
        s.frequency = frequency;
        s.facStatus = status;
        if (firstPos < 0)
            firstPos = pos;
        double t;
        if (MyParseDate(s.lastChangeDateDay, t) && t > dayTime) {
            dayPos = pos;
            dayTime = t;
        }
        if (MyParseDate(s.lastChangeDateNight, t) && t > nightTime) {
            nightPos = pos;
            nightTime = t;
        }
    }
    // Without any date the first record reached stands for the facility.
    const int32_t keepA = (dayPos < 0 && nightPos < 0) ? firstPos : dayPos;
    const int32_t keepB = nightPos;
    for (int64_t app : apps->second) {
        const auto at = applications_.find(app);
        if (at == applications_.end())
            continue;
        if (at->second != keepA && at->second != keepB)
            stations[size_t(at->second)].facilityID = 0;
    }
    if (dayPos >= 0 && nightPos >= 0 && dayPos != nightPos) {
        AMStationClass& d = stations[size_t(dayPos)];
        AMStationClass& n = stations[size_t(nightPos)];
        if (d.callsign.compare(n.callsign, Qt::CaseInsensitive) == 0) {
            d.lastChangeDateNight = n.lastChangeDateNight;
            d.tower_countNight = n.tower_countNight;
            d.powerNight = n.powerNight;
            d.rms_augmentedNight = n.rms_augmentedNight;
            d.rms_standardNight = n.rms_standardNight;
            d.rms_theoreticalNight = n.rms_theoreticalNight;
            n.facilityID = 0;
        }
    }
}

void FccParseRun::endFacility()
{
    std::erase_if(stations, [](const AMStationClass& s) { return s.facilityID == 0; });
}

void FccParseRun::fmEngLine(std::string_view line)
{
    TableLine& f = fields_;
    f.split(line, 71);
    const int64_t id = fieldInteger(f[21]);
    if (notCurrent(f[20]))
        return;
    const int32_t pos = findIndex(fmIndex_, id);
    if (pos < 0)
        return;
    FMStationClass& s = fmStations[size_t(pos)];
    double t;
    if (MyParseDate(f[71], t) && t > s.lastChangeTimestamp) {
        s.lastChangeTimestamp = t;
        s.horz_erp = fieldNumber(f[30]);
        s.vert_erp = fieldNumber(f[53]);
        s.channel = fieldInteger(f[63]);
        s.stationClass = fieldText(f[50]);
        double lat = fieldNumber(f[31]) + fieldNumber(f[33]) / 60 + fieldNumber(f[34]) / 3600;
        double lon = fieldNumber(f[35]) + fieldNumber(f[37]) / 60 + fieldNumber(f[38]) / 3600;
        if (equalsCode(f[32], "S"))
            lat = -lat;
        s.latitude = clampLatitude(lat);
        if (equalsCode(f[36], "W"))
            lon = -lon;
        s.longitude = lon;
    }
    const double h = fieldNumber(f[30]), v = fieldNumber(f[53]);
    if (h > 0)
        s.horz_erp = h;
    if (v > 0)
        s.vert_erp = v;
}

void FccParseRun::dtvLine(std::string_view line)
{
    TableLine& f = fields_;
    f.split(line, 10);
    const int64_t id = fieldInteger(f[1]);
    const int32_t pos = findIndex(tvIndex_, id);
    if (pos < 0)
        return;
    TVStationClass& s = tvStations[size_t(pos)];
    s.erp = fieldNumber(f[6]);
    s.haat = fieldNumber(f[7]);
    s.latitude = clampLatitude(packedDegrees(f[9]));
    // West counts positive in the table.
    s.longitude = -packedDegrees(f[10]);
}

void FccParseRun::selectAM()
{
    std::erase_if(stations, [](const AMStationClass& s) {
        const QByteArray st = s.facStatus.toUtf8();
        return !licensedOrNoStatus(std::string_view(st.constData(), size_t(st.size())));
    });
}

QString FccParseRun::tvListingLine(const TVStationClass& s)
{
    const QChar sp(QLatin1Char(' '));
    QString l;
    l += s.callsign + sp + QString::number(s.facilityID) + sp + s.city + sp + s.state + sp + s.country + sp;
    l += numText(s.latitude) + sp + numText(s.longitude) + sp + QString::number(s.rf_channel) + sp
         + QString::number(s.virtual_channel) + sp + numText(s.frequency) + sp + numText(s.erp) + sp
         + numText(s.haat) + sp;
    l += s.status + sp + s.type + sp + s.network + sp + s.serviceArea + sp;
    return l;
}

QStringList FccParseRun::tvListing() const
{
    QStringList out;
    for (const TVStationClass& s : tvStations) {
        const QString st = s.state.toUpper();
        if (st == QLatin1String("MD") || st == QLatin1String("PA") || st == QLatin1String("VA")
            || st == QLatin1String("DC"))
            out << tvListingLine(s);
    }
    return out;
}

ParseOutcome ParseFiles(const QString& dataFolder, const FccParseRun::LineFn& line, const std::atomic<bool>* cancel)
{
    auto say = [&](const QString& l) {
        if (line)
            line(l);
    };
    FccParseRun run(line, cancel);
    auto stopped = [&] { return run.cancelled() ? ParseOutcome::Cancelled : ParseOutcome::Stopped; };

    say(QStringLiteral("Parsing FCC Files"));
    QDir().mkpath(dataFolder);
    const QString fcc = QDir(dataFolder).filePath(QStringLiteral("FCC"));
    if (!QFileInfo(fcc).isDir()) {
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("The FCC database files do not seem to exist, please download them"));
        return ParseOutcome::Stopped;
    }
    const QDir dir(fcc);
    if (!run.readAmAntSys(dir.filePath(QStringLiteral("am_ant_sys.dat")))
        || !run.readAmEngData(dir.filePath(QStringLiteral("am_eng_data.dat")))
        || !run.readFacility(dir.filePath(QStringLiteral("facility.dat")))
        || !run.readFmEngData(dir.filePath(QStringLiteral("fm_eng_data.dat")))
        || !run.readDtvChannels(dir.filePath(QStringLiteral("dtv_channel_assignments.dat"))))
        return stopped();

    say(QStringLiteral("Done parsing FCC Files"));
    run.selectAM();
    QString failed, why;
    switch (writeStationFiles(dataFolder, run.stations, run.fmStations, run.tvStations, line, cancel, &failed, &why)) {
    case StationWriteOutcome::Written:
        break;
    case StationWriteOutcome::Cancelled:
        return ParseOutcome::Cancelled;
    case StationWriteOutcome::Failed:
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem writing ") + failed);
        say(QStringLiteral("Nothing was saved (%1): the old station files stay in use.").arg(why));
        return ParseOutcome::Stopped;
    case StationWriteOutcome::NotPutBack:
        say(QStringLiteral("Error parsing FCC Files"));
        say(QStringLiteral("There was a problem writing ") + failed);
        say(why);
        return ParseOutcome::Stopped;
    case StationWriteOutcome::NotSynced:
        say(QStringLiteral("Could not make sure that the new station files are safely on the disk (%1): they are in "
                           "place, but a power cut could still bring back the old ones.")
                .arg(why));
        return ParseOutcome::Stopped;
    }
    for (const QString& l : run.tvListing()) {
        if (run.cancelled())
            return ParseOutcome::Cancelled;
        say(l);
    }
    say(QStringLiteral("Done parsing FCC Files"));
    return ParseOutcome::Completed;
}

} // namespace qm::stations
