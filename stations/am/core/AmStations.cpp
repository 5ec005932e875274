#include "AmStations.h"

#include "base/core/LocaleNumber.h"
#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"

#include <QLocale>
#include <QUrlQuery>
#include <cmath>

namespace qm::am {

namespace {
constexpr double kMilesPerKm = 0.621371;
}

QStringList frequencyRows()
{
    QStringList rows{QStringLiteral("All"), QStringLiteral("Logged")};
    for (int64_t f = kLowestAmKhz; f <= kHighestAmKhz; f += 10)
        rows << QString::number(f);
    return rows;
}

double rowValueFor(double kHz)
{
    return std::round(kHz / 10) * 10;
}

QString title(const std::optional<QDateTime>& updateDate)
{
    QString t = QStringLiteral("AM Radio Stations  ");
    if (updateDate && updateDate->isValid()) {
        const QLocale loc;
        t += QStringLiteral(" Updated: ") + loc.toString(updateDate->date(), QLocale::ShortFormat) + QLatin1Char(' ') +
             loc.toString(updateDate->time(), QLocale::LongFormat);
    }
    return t;
}

QString antennaModeText(const QString& code)
{
    static const std::pair<const char*, const char*> kModes[] = {
        {"DA", "Directional "},
        {"DA1", "Directional same day/night "},
        {"DA2", "Directional diff day/night "},
        {"DA3", "Directional w/critical hours "},
        {"DAD", "Directional daytime only "},
        {"DAN", "Directional night only "},
        {"N/A", "Not Applicable "},
        {"ND", "Non directional "},
        {"ND1", "Non directional same day/night "},
        {"ND2", "Non directional diff day/night "},
        {"ND3", "Non directional w/critical hours "},
        {"NDD", "Non directional daytime only "},
        {"NDN", "Non directional night only "},
    };
    for (const auto& [c, text] : kModes)
        if (code.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(text);
    return {};
}

QString stationLine(const AMStationClass& s, double homeLat, double homeLon)
{
    double bearing = 0;
    const double miles = qm::geo::GreatCircle(s.latitude, s.longitude, homeLat, homeLon, bearing) * kMilesPerKm;
    QString line = s.callsign + ' ' + s.city + ' ' + s.state + ' ' + s.country + ' ' + s.antennaMode + ' ';
    line += antennaModeText(s.antennaMode) + ' ';
    line += qm::formatNumber(s.frequency, QStringLiteral("####")) + QStringLiteral(" kHz ");
    line += qm::formatNumber(s.latitude, QStringLiteral("##.00000")) + (s.latitude < 0 ? "S " : "N ");
    line += qm::formatNumber(s.longitude, QStringLiteral("###.00000")) + (s.longitude < 0 ? "W " : "E ");
    line += QStringLiteral("Day: ") + qm::formatNumber(s.powerDay, QStringLiteral("###.000")) + QStringLiteral(" kW ");
    line += QStringLiteral("Night: ") + qm::formatNumber(s.powerNight, QStringLiteral("###.000")) +
            QStringLiteral(" kW ");
    line += qm::formatNumber(miles, QStringLiteral("####.0")) + QStringLiteral(" miles ");
    line += qm::formatNumber(bearing, QStringLiteral("###")) + QStringLiteral(" degrees");
    line += QStringLiteral(" ID:") + QString::number(s.applicationID);
    return line;
}

namespace {
bool noTime(double hours)
{
    return !std::isfinite(hours) || qm::geo::IsNoSunriseSunset(hours);
}

QString join(long long h, long long m)
{
    return qm::formatNumber(double(h), QStringLiteral("00")) + qm::formatNumber(double(m), QStringLiteral("00"));
}

// Whole hours and minutes rounded half up.
std::pair<long long, long long> split(double hours)
{
    const long long h = static_cast<long long>(std::trunc(hours));
    const long long m = static_cast<long long>(std::floor((hours - double(h)) * 60 + 0.5));
    return {h, m};
}
} // namespace

QString hhmm(double hours)
{
    if (noTime(hours))
        return QStringLiteral("----");
    auto [h, m] = split(hours);
    if (m == 60) {
        m = 0;
        ++h;
    }
    return join(h, m);
}

QString hhmmQuarter(double hours)
{
    if (noTime(hours))
        return QStringLiteral("----");
    auto [h, m] = split(hours);
    if (m >= 53) {
        m = 0;
        ++h;
    } else if (m <= 7) {
        m = 0;
    } else if (m <= 22) {
        m = 15;
    } else if (m <= 37) {
        m = 30;
    } else {
        m = 45;
    }
    return join(h, m);
}

QString sunTimesLine(const AMStationClass& s, double homeLat, double homeLon, const QDate& today)
{
    const int y = today.year(), mo = today.month(), d = today.day();
    using qm::geo::CalculateSunriseSunset;
    QString line = QStringLiteral("Local sunrise/sunset: ") + hhmm(CalculateSunriseSunset(y, mo, d, homeLat, homeLon, false)) +
                   QStringLiteral(" / ") + hhmm(CalculateSunriseSunset(y, mo, d, homeLat, homeLon, true)) +
                   QStringLiteral(" UTC.  ");
    line += QStringLiteral("Station sunrise/sunset: ") +
            hhmm(CalculateSunriseSunset(y, mo, d, s.latitude, s.longitude, false)) + QStringLiteral(" / ") +
            hhmm(CalculateSunriseSunset(y, mo, d, s.latitude, s.longitude, true)) + QStringLiteral(" UTC.  ");
    line += QStringLiteral("Estimated FCC sunrise/sunset: ") +
            hhmmQuarter(CalculateSunriseSunset(y, mo, 15, s.latitude, s.longitude, false)) + QStringLiteral(" / ") +
            hhmmQuarter(CalculateSunriseSunset(y, mo, 15, s.latitude, s.longitude, true)) + QStringLiteral(" UTC.  ");
    return line;
}

QString fuzzyDescription(const AMStationClass& s, double homeLat, double homeLon)
{
    double bearing = 0;
    const double miles = qm::geo::GreatCircle(s.latitude, s.longitude, homeLat, homeLon, bearing) * kMilesPerKm;
    return qm::numText(s.frequency) + QStringLiteral(" kHz ") + s.city + QStringLiteral(", ") + s.state +
           QStringLiteral(", ") + s.country + QLatin1Char(' ') + qm::formatNumber(miles, QStringLiteral("####.0")) +
           QStringLiteral(" miles ") + qm::formatNumber(bearing, QStringLiteral("###")) + QStringLiteral(" degrees");
}

std::vector<double> freqItemsKHz(const QString& message)
{
    std::vector<double> out;
    for (const QString& item : message.split(QLatin1Char('|'))) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts[0].compare(QLatin1String("freq"), Qt::CaseInsensitive) != 0)
            continue;
        out.push_back(qm::leadingNumber(parts.size() > 1 ? parts[1] : QString()) / 1000);
    }
    return out;
}

QByteArray searchBody(int64_t kHz)
{
    const std::pair<const char*, QString> pairs[] = {
        {"freq", QString::number(kHz)},
        {"B4", QStringLiteral("Show All Stations")},
        {"class", QStringLiteral("button")},
        {"value", QStringLiteral("Show All Stations")},
        {"pwrant", QStringLiteral("on")},
        {"lowpwr", QStringLiteral("on")},
    };
    QByteArray body;
    for (const auto& [name, value] : pairs) {
        if (!body.isEmpty())
            body += '&';
        body += QByteArray(name) + '=' + value.toUtf8().toPercentEncoding(" ").replace(' ', '+');
    }
    return body;
}

std::optional<int64_t> fieldFrequency(const QString& text)
{
    if (const std::optional<double> v = qm::typedNumber(text))
        return qm::wholeNumber(*v);
    return std::nullopt;
}

QString GetTextBetweenTags(const QString& text, int n)
{
    const QStringList fragments = text.split(QLatin1Char('<'));
    if (n < 0 || n >= fragments.size())
        return {};
    const QStringList halves = fragments[n].split(QLatin1Char('>'));
    return halves.size() == 2 ? halves[1] : QString();
}

std::vector<WebRow> ParseContents(const QString& page)
{
    std::vector<WebRow> rows;
    const QStringList pieces = page.split(QStringLiteral("<tr bgcolor=#87CEFA><th>"));
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        QString piece = pieces[i];
        const QLatin1String open("<font color=red>"), close("</font>");
        qsizetype at = piece.indexOf(open);
        if (at >= 0)
            piece.remove(at, open.size());
        at = piece.indexOf(close);
        if (at >= 0)
            piece.remove(at, close.size());
        WebRow r;
        for (int n = 0; n < 10; ++n)
            r[static_cast<size_t>(n)] = GetTextBetweenTags(piece, n);
        rows.push_back(r);
    }
    return rows;
}

} // namespace qm::am
