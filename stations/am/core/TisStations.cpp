#include "TisStations.h"

#include "base/core/BinaryStream.h"
#include "base/core/NumberFormat.h"
#include "base/core/SafeFile.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>

namespace qm::tis {

namespace {
// Smallest records the counts can promise: four empty texts and a count,
// four empty texts and three doubles.
constexpr qsizetype kMinStationBytes = 4 + 4;
constexpr qsizetype kMinSiteBytes = 4 + 24;
} // namespace

QByteArray encodeStations(const TisList& tis)
{
    BinaryWriter w;
    w.u32(static_cast<int64_t>(tis.size()));
    for (const FccTisClass& s : tis) {
        w.text(s.callsign);
        w.text(s.licenseeName);
        w.text(s.licenseeCity);
        w.text(s.licenseeState);
        w.u32(static_cast<int64_t>(s.sites.size()));
        for (const FccTisSiteClass& site : s.sites) {
            w.text(site.address);
            w.text(site.city);
            w.text(site.county);
            w.text(site.state);
            w.f64(site.frequency);
            w.f64(site.latitutde);
            w.f64(site.longitude);
        }
    }
    return w.bytes();
}

std::optional<TisList> decodeStations(const QByteArray& data)
{
    BinaryReader r(data);
    const int64_t n = r.u32();
    if (!r.ok() || n > r.remaining() / kMinStationBytes)
        return std::nullopt;
    TisList out;
    out.reserve(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        FccTisClass s;
        s.callsign = r.text();
        s.licenseeName = r.text();
        s.licenseeCity = r.text();
        s.licenseeState = r.text();
        const int64_t m = r.u32();
        if (!r.ok() || m > r.remaining() / kMinSiteBytes)
            return std::nullopt;
        for (int64_t j = 0; j < m; ++j) {
            FccTisSiteClass site;
            site.address = r.text();
            site.city = r.text();
            site.county = r.text();
            site.state = r.text();
            site.frequency = r.f64();
            site.latitutde = r.f64();
            site.longitude = r.f64();
            s.sites.push_back(site);
        }
        if (!r.ok())
            return std::nullopt;
        out.push_back(std::move(s));
    }
    return out;
}

Load loadStations(const QString& path)
{
    Load load;
    const QFileInfo info(path);
    if (!info.exists()) {
        load.status = LoadStatus::Missing;
        return load;
    }
    QByteArray data;
    std::optional<TisList> list;
    if (readWholeFile(path, data))
        list = decodeStations(data);
    if (!list) {
        load.status = LoadStatus::Unreadable;
        return load;
    }
    load.status = LoadStatus::Ok;
    load.stations = std::move(*list);
    load.modified = info.lastModified();
    return load;
}

bool saveStations(const QString& path, const TisList& tis, QString* error)
{
    QString why;
    if (writeFileAtomically(path, encodeStations(tis), nullptr, &why))
        return true;
    if (error)
        *error = writeErrorMessage() + QStringLiteral(" Nothing was saved (%1): the old file stays in use.").arg(why);
    return false;
}

QString missingFileMessage()
{
    return QStringLiteral(
        "The fcc_tis_stations.dat file does not exist, please click the Update Database button to download it");
}

QString unreadableFileMessage()
{
    return QStringLiteral("The fcc_tis_stations.dat file cannot be read.");
}

QString writeErrorMessage()
{
    return QStringLiteral("Error writing fcc_tis_stations.dat file.");
}

QString searchQuery()
{
    return QStringLiteral(
        "service_select=Select&SVC_LC=LC&SVC_LP=LP&service_selectLC=%25&service_selectLP=%25&accessible=NO&"
        "state_select=&begin_freq=0.53&begin_freq_type=M&end_freq=1.71&end_freq_type=M&polar=B&radio_ch0=P&"
        "lat_ddd=&lat_ddd_cfforminteger=Latitude+degrees+must+be+numeric.&lat_mm=&"
        "lat_mm_cfforminteger=Latitude+minutes+must+be+numeric.&lat_ss=&"
        "lat_ss_cfformnumeric=Latitude+Seconds+must+be+numeric.&ns_radio_ch1=N&lon_ddd=&"
        "lon_ddd_cfforminteger=Longitude+degrees+must+be+numeric.&lon_mm=&"
        "lon_mm_cfforminteger=Longitude+minutes+must+be+numeric.&lon_ss=&"
        "lon_SS_cfformnumeric=Longitude+seconds+must+be+numeric.&ew_radio_ch1=W&radius=&"
        "Radius_cfformnumeric=Radius+must+be+numeric.&distance_type=&lat_ddd2=&lat_mm2=&lat_ss2=&ns_radio_ch2=&"
        "lon_ddd2=&lon_mm2=&lon_ss2=&ew_radio_ch2=&soundex_select=&wild_select=on&begin_grant_date=&"
        "end_grant_date=&begin_expiration_date=&end_expiration_date=&sortstring=%2C+callsign%2C+lic_name&"
        "limit_select=2&excel_format=on");
}

QString searchUrl()
{
    return kEngineeringSearch.base() + QLatin1String(kSearchPath) + QLatin1Char('?') + searchQuery();
}

QString ParseTdField(const QString& line)
{
    const QLatin1String td("<td>");
    const qsizetype start = line.indexOf(td, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    QString part = line.mid(start + td.size());
    const qsizetype next = part.indexOf(td, 0, Qt::CaseInsensitive);
    if (next >= 0)
        part.truncate(next);
    const qsizetype close = part.indexOf(QLatin1String("</td>"), 0, Qt::CaseInsensitive);
    if (close >= 0)
        part.truncate(close);
    while (part.endsWith(QLatin1Char(' ')))
        part.chop(1);
    return part;
}

namespace {
// Lines cut at LF, CR or CR LF, the ends left out.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool isRowLine(const QString& line)
{
    return line.contains(QLatin1String("<tr><td>"), Qt::CaseInsensitive);
}
} // namespace

int ParseFccTisText(const QByteArray& text, TisList& tis)
{
    const QStringList lines = splitLines(QString::fromUtf8(text));
    FccTisClass station;
    FccTisSiteClass site;
    int step = 0;
    int rows = 0;
    double deg = 0, min = 0, sec = 0;
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString& line = lines[i];
        if (isRowLine(line)) {
            ++rows;
            const QString call = ParseTdField(line);
            if (call.compare(station.callsign, Qt::CaseInsensitive) != 0) {
                if (!station.callsign.isEmpty())
                    tis.push_back(std::move(station));
                station = FccTisClass();
                station.callsign = call;
            }
            ++i;   // offset 1, read unseen
            step = 1;
            continue;
        }
        const QString cell = ParseTdField(line);
        switch (step) {
        case 1:
            ++i;   // offset 3, read unseen
            step = 2;
            break;
        case 2:
            station.licenseeName = cell;
            step = 3;
            break;
        case 3:
            station.licenseeCity = cell;
            step = 4;
            break;
        case 4:
            station.licenseeState = cell;
            step = 5;
            break;
        case 9:
            station.service = cell;
            step = 10;
            break;
        case 11:
            ++i;   // offset 14, read unseen
            step = 12;
            break;
        case 12:
            site = FccTisSiteClass();
            site.address = cell;
            step = 13;
            break;
        case 14:
            site.city = cell;
            step = 15;
            break;
        case 15:
            site.state = cell;
            step = 16;
            break;
        case 16:
            site.county = cell;
            step = 17;
            break;
        case 17:
        case 21:
            deg = qm::leadingNumber(cell);
            ++step;
            break;
        case 18:
        case 22:
            min = qm::leadingNumber(cell);
            ++step;
            break;
        case 19:
        case 23:
            sec = qm::leadingNumber(cell);
            ++step;
            break;
        case 20:
            site.latitutde = deg + min / 60 + sec / 3600;
            if (cell.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0)
                site.latitutde = -site.latitutde;
            step = 21;
            break;
        case 24:
            site.longitude = deg + min / 60 + sec / 3600;
            if (cell.compare(QLatin1String("W"), Qt::CaseInsensitive) == 0)
                site.longitude = -site.longitude;
            i += 4;   // offsets 28 to 31, read unseen
            step = 25;
            break;
        case 25:
            site.frequency = 1000 * qm::leadingNumber(cell);
            station.sites.push_back(site);
            step = 26;
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 13:
            ++step;
            break;
        default:   // 0 before the first row, 26 after a row's frequency
            break;
        }
    }
    if (!station.callsign.isEmpty())
        tis.push_back(std::move(station));
    return rows;
}

void RemoveBadEntries(TisList& tis)
{
    std::erase_if(tis, [](const FccTisClass& s) { return !s.service.contains(QLatin1String("PW"), Qt::CaseInsensitive); });
}

void ParseNTIATis(const QByteArray& text, TisList& tis)
{
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("***")))
            ParseNTIATisStation(i, lines, tis);
}

bool ParseNTIATisStation(int line, const QStringList& lines, TisList& tis)
{
    if (line < 0 || line + 5 >= lines.size())
        return false;
    FccTisClass station;
    FccTisSiteClass site;
    site.frequency = std::trunc(qm::leadingNumber(lines[line].mid(5)));
    site.power = qm::leadingNumber(lines[line + 1].mid(1));
    station.licenseeState = site.state = lines[line + 2];
    station.licenseeCity = site.city = lines[line + 3];
    const QString pos = lines[line + 4];
    auto part = [&](int from, int count) { return qm::leadingNumber(pos.mid(from - 1, count)); };
    site.latitutde = part(1, 2) + part(3, 2) / 60 + part(5, 2) / 3600;
    site.longitude = -(part(8, 3) + part(11, 2) / 60 + part(13, 2) / 3600);
    QString call = lines[line + 5];
    call.remove(QLatin1Char(' '));
    while (call.size() < 8)
        call += QLatin1Char(' ');
    station.callsign = call;
    station.sites.push_back(site);
    tis.push_back(std::move(station));
    return true;
}

QStringList frequencyRows()
{
    QStringList rows{QStringLiteral("All")};
    for (int f = 530; f <= 1710; f += 10)
        rows << QString::number(f);
    return rows;
}

bool callsignPasses(const QString& callsign, const CallBoxes& boxes)
{
    for (int p = 0; p < 7; ++p) {
        const QString box = boxes[static_cast<size_t>(p)].left(1).toUpper();
        const QString letter = callsign.mid(p, 1).toUpper();
        if (!box.isEmpty() && !letter.isEmpty() && box != letter)
            return false;
    }
    return true;
}

std::vector<Row> DisplayRows(const TisList& tis, const QString& freqRow, const CallBoxes& boxes, double homeLat,
                             double homeLon)
{
    const double f = std::trunc(qm::leadingNumber(freqRow));
    std::vector<Row> rows;
    for (const FccTisClass& s : tis) {
        if (!callsignPasses(s.callsign, boxes))
            continue;
        for (const FccTisSiteClass& site : s.sites) {
            if (f > 0 && site.frequency != f)
                continue;
            Row r;
            r[0] = s.callsign;
            r[1] = qm::numText(site.frequency);
            r[2] = site.city;
            r[3] = site.county;
            r[4] = site.state;
            if (site.latitutde != 0 && site.longitude != 0) {
                r[5] = qm::formatNumber(site.latitutde, QStringLiteral("-##.0000"));
                r[6] = qm::formatNumber(site.longitude, QStringLiteral("-##.0000"));
                double bearing = 0;
                const double km = qm::geo::GreatCircle(site.latitutde, site.longitude, homeLat, homeLon, bearing);
                r[7] = QString::number(std::llround(km));
                r[8] = QString::number(std::llround(bearing));
            }
            rows.push_back(r);
        }
    }
    return rows;
}

QString title(size_t stationCount, const std::optional<QDateTime>& updateDate)
{
    QString t = QStringLiteral("Travelers' Information Stations (%1)").arg(stationCount);
    if (updateDate && updateDate->isValid()) {
        const QLocale loc;
        t += QStringLiteral(" Updated: ") + loc.toString(updateDate->date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             loc.toString(updateDate->time(), QLocale::LongFormat);
    }
    return t;
}

} // namespace qm::tis
