/*
 * Turns FM and TV station records into popup rows, status lines, titles and call-sign look-ups. A
 * popup text and its saved number convert both ways, with -1 standing for "Logged" and 0 for
 * "All". Frequencies from the receiver are compared only as whole tenths of a MHz, and FmFollowing
 * is the one piece that remembers anything between calls. Each search wraps the caller's list in a
 * source for that single call and passes on the index the station-map core finds.
 */
#include "FmTvStations.h"

#include "base/core/NumberFormat.h"
#include "base/core/TextUtil.h"
#include "geo/core/GreatCircle.h"
#include "radio/core/RigProtocol.h"
#include "stations/map/core/SoundAlike.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace qm::fmtv {

using stations::map::CallsignMatch;

QStringList fmFrequencyRows()
{
    QStringList rows{QStringLiteral("All"), QStringLiteral("Logged")};
    // Counting in whole tenths keeps rounding errors from adding up over the 100 steps: 881 / 10.0
    // prints as 88.1, which fmRowForSaved later matches as text.
    for (int j = 881; j <= 1079; j += 2)
        rows << qm::numText(j / 10.0);
    return rows;
}

QStringList tvChannelRows()
{
    // Exactly two rows stand before channel 2, and tvRowForSaved depends on that when it returns
    // the channel as the row.
    QStringList rows{QStringLiteral("All"), QStringLiteral("Logged")};
    for (int ch = 2; ch <= 83; ++ch)
        rows << QString::number(ch);
    return rows;
}

int fmRowForSaved(double saved)
{
    if (saved < 0)
        return kLoggedRow;
    const QStringList rows = fmFrequencyRows();
    // Rows are matched by text, not by comparing doubles: 100.1 finds row 62, while 0 and 88.2
    // match no text and leave row 0.
    const QString text = qm::numText(saved);
    int row = 0;
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r] == text)
            row = r;
    return row;
}

int tvRowForSaved(int64_t saved)
{
    if (saved < 0)
        return kLoggedRow;
    // Without the lower limit a saved 1 would select row 1, which is "Logged".
    return saved >= 2 && saved <= 83 ? int(saved) : 0;
}

double fmSavedChoice(const QString& rowText)
{
    if (rowText == QLatin1String("Logged"))
        return -1;
    // "All" has no leading number and reads as 0, which fmRowForSaved turns back into row 0.
    return qm::leadingNumber(rowText);
}

int64_t tvSavedChoice(const QString& rowText)
{
    if (rowText == QLatin1String("Logged"))
        return -1;
    return qm::leadingInteger(rowText);
}

int64_t tenthsOf(double mhz)
{
    // std::llround has no defined result for NaN or infinity; the 0 given instead belongs to no
    // popup row.
    if (!std::isfinite(mhz))
        return 0;
    // The nudge takes the sign of x, so it pushes away from zero on both sides: 98.05 becomes 981
    // and -0.05 becomes -1.
    const double x = mhz * 10;
    // 98.05 * 10 gives 980.4999999999999: such a near half is the half.
    return std::llround(x + std::copysign(1e-9, x));
}

QList<double> freqItemsMHz(const QString& message)
{
    QList<double> out;
    for (const rig::RigItem& item : rig::splitItems(message))
        if (item.key == QLatin1String("freq"))
            out << qm::leadingNumber(item.value) / 1000000;
    return out;
}

std::optional<int64_t> FmFollowing::follow(double mhz)
{
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too.
    if (!(mhz >= kFmLowestMHz && mhz <= kFmHighestMHz))
        return std::nullopt;
    const int64_t t = tenthsOf(mhz);
    // Tenths are compared, so 98.1 after 98.07 is a repeat: both are 981. The starting value 0
    // lies off the band, so the first report in range gets through.
    if (t == lastSetTenths_)
        return std::nullopt;
    lastSetTenths_ = t;
    return t;
}

int fmRowForTenths(int64_t tenths)
{
    // Even tenths must go before the division, or 982 would share row 52 with 981.
    if (tenths < 881 || tenths > 1079 || tenths % 2 == 0)
        return -1;
    // For 981 this is 2 + 100 / 2 = 52, the 2 skipping "All" and "Logged".
    return 2 + int(tenths - 881) / 2;
}

double fmLogWatts(const FMStationClass& s)
{
    return 1000 * std::max(s.horz_erp, s.vert_erp);
}

namespace {

QString latitudeText(double lat)
{
    // The pattern prints no minus sign, so the letter alone carries the hemisphere: -33.9 gives
    // 33.90000S, and 0 counts as north.
    return qm::formatNumber(lat, QStringLiteral("##.00000")) + (lat < 0 ? QLatin1String("S") : QLatin1String("N"));
}

QString longitudeText(double lon)
{
    return qm::formatNumber(lon, QStringLiteral("###.00000")) + (lon < 0 ? QLatin1String("W") : QLatin1String("E"));
}

// " 123.4 miles 45 degrees" without the leading blank.
QString distanceAndBearing(double lat, double lon, double homeLat, double homeLon)
{
    double bearing = 0;
    // GreatCircle fills bearing through its last argument, so it has to run before the text is
    // built. The station goes first and home second; a station due north of home reads 360.
    const double km = geo::GreatCircle(lat, lon, homeLat, homeLon, bearing);
    return qm::formatNumber(km * 0.621371, QStringLiteral("####.0")) + QStringLiteral(" miles ") +
           qm::formatNumber(bearing, QStringLiteral("###")) + QStringLiteral(" degrees");
}

} // namespace

QString fmDetailsLine(const FMStationClass& s, double homeLat, double homeLon)
{
    // The separators stay even when a part is empty, so a record without city, state, country and
    // class shows five blanks after the call sign.
    const QString sp = QStringLiteral(" ");
    return s.callsign + sp + s.city + sp + s.state + sp + s.country + sp + s.stationClass + sp +
           qm::formatNumber(s.frequency, QStringLiteral("###.#")) + QStringLiteral(" MHz ") +
           latitudeText(s.latitude) + sp + longitudeText(s.longitude) + sp + QStringLiteral("horz_erp: ") +
           qm::formatNumber(s.horz_erp, QStringLiteral("###.000")) + QStringLiteral(" kW ") +
           QStringLiteral("vert_erp: ") + qm::formatNumber(s.vert_erp, QStringLiteral("###.000")) +
           QStringLiteral(" kW ") + distanceAndBearing(s.latitude, s.longitude, homeLat, homeLon) +
           QStringLiteral(" ID:") + QString::number(s.facilityID);
}

QString tvDetailsLine(const TVStationClass& s, double homeLat, double homeLon)
{
    const QString sp = QStringLiteral(" ");
    // The frequency uses numText here, not the FM pattern with one decimal, so 587 stays 587 and
    // 177.25 keeps both decimals.
    return s.callsign + sp + s.city + sp + s.state + sp + s.country + sp + QStringLiteral("RF: ") +
           QString::number(s.rf_channel) + sp + qm::numText(s.frequency) + QStringLiteral(" MHz") +
           QStringLiteral(" Virtual:") + QString::number(s.virtual_channel) + QStringLiteral("  ") +
           latitudeText(s.latitude) + sp + longitudeText(s.longitude) + sp + QStringLiteral("erp: ") +
           qm::formatNumber(s.erp, QStringLiteral("###.000")) + QStringLiteral(" kW ") + QStringLiteral("haat: ") +
           qm::formatNumber(s.haat, QStringLiteral("###.000")) + QStringLiteral(" m ") +
           distanceAndBearing(s.latitude, s.longitude, homeLat, homeLon);
}

QString fmFuzzyDescription(const FMStationClass& s, double homeLat, double homeLon)
{
    return qm::numText(s.frequency) + QStringLiteral(" MHz ") + s.city + QStringLiteral(", ") + s.state +
           QStringLiteral(", ") + s.country + QStringLiteral(" ") +
           distanceAndBearing(s.latitude, s.longitude, homeLat, homeLon);
}

QString tvFuzzyDescription(const TVStationClass& s, double homeLat, double homeLon)
{
    return QStringLiteral("RF: ") + QString::number(s.rf_channel) + QStringLiteral("  Virtual: ") +
           QString::number(s.virtual_channel) + QStringLiteral("  ") + s.city + QStringLiteral(", ") + s.state +
           QStringLiteral(", ") + s.country + QStringLiteral(" ") +
           distanceAndBearing(s.latitude, s.longitude, homeLat, homeLon);
}

namespace {
QString titleWith(const QString& head, const std::optional<QDateTime>& updated)
{
    // An invalid date is treated like a missing one, and the head keeps its two trailing blanks.
    if (!updated || !updated->isValid())
        return head;
    const QLocale locale;
    return head + QStringLiteral(" Updated: ") + locale.toString(updated->date(), QLocale::ShortFormat) +
           QStringLiteral(" ") + locale.toString(updated->time(), QLocale::LongFormat);
}
} // namespace

QString fmTitle(const std::optional<QDateTime>& updated)
{
    return titleWith(QStringLiteral("FM Radio Stations  "), updated);
}

QString tvTitle(const std::optional<QDateTime>& updated)
{
    return titleWith(QStringLiteral("TV Stations  "), updated);
}

std::unique_ptr<stations::map::StationSource> fmSource(const FmList& list)
{
    return stations::map::listSource(list, [](const FMStationClass& s) { return s.frequency; });
}

std::unique_ptr<stations::map::StationSource> tvSource(const TvList& list)
{
    return stations::map::listSource(list, [](const TVStationClass& s) { return double(s.rf_channel); });
}

int64_t fmSearchIndex(const FmList& list, const QString& text)
{
    // The text is cut but not trimmed: " WXYZ" becomes " WXY" and finds nothing. The temporary
    // source lives until the whole call has returned.
    return stations::map::StationIndexForCallsign(*fmSource(list), CallsignMatch::FirstFour,
                                                  text.toUpper().left(4));
}

int64_t tvSearchIndex(const TvList& list, const QString& text)
{
    return stations::map::StationIndexForCallsign(*tvSource(list), CallsignMatch::ExactOrTvSuffix, text);
}

int64_t fmZoomIndex(const FmList& list, const QString& callsign)
{
    // Only four characters count here too, so WXYZ goes to WXYZ-FM if that comes earlier in the
    // list.
    return fmSearchIndex(list, callsign);
}

int64_t tvZoomIndex(const TvList& list, const QString& callsign)
{
    // Exact leaves out the "-TV" alternative, so WXYZ passes over an earlier WXYZ-TV.
    return stations::map::StationIndexForCallsign(*tvSource(list), CallsignMatch::Exact, callsign);
}

} // namespace qm::fmtv
