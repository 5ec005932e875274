#include "Alarms.h"

#include "base/core/TextUtil.h"

namespace qm::conditions {

namespace {

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QChar firstUpper(const QString& s) { return s.isEmpty() ? QChar() : s[0].toUpper(); }

// Red for the two highest words, yellow for the two below them, green otherwise.
TileColour byWord(const QString& text, const char* red1, const char* red2, const char* yellow1, const char* yellow2)
{
    if (same(text, red1) || same(text, red2))
        return TileColour::Red;
    if (same(text, yellow1) || same(text, yellow2))
        return TileColour::Yellow;
    return TileColour::Green;
}

TileColour byValue(const QString& text, double redAbove, double yellowAbove)
{
    const double v = leadingNumber(text);
    if (v > redAbove)
        return TileColour::Red;
    if (v > yellowAbove)
        return TileColour::Yellow;
    return TileColour::Green;
}

} // namespace

AlarmCause checkAlarms(const AlarmInputs& in)
{
    if (!in.playAlertSound)
        return AlarmCause::None;
    if (leadingNumber(in.kIndexText) >= double(in.alarmK))
        return AlarmCause::KIndex;
    if (in.bz <= double(in.alarmBz))
        return AlarmCause::Bz;
    const QChar c = firstUpper(in.currentXrayText);
    const bool x = c == QLatin1Char('X');
    const bool m = x || c == QLatin1Char('M');
    const bool cc = m || c == QLatin1Char('C');
    if ((same(in.alarmXray, "C") && cc) || (same(in.alarmXray, "M") && m) || (same(in.alarmXray, "X") && x))
        return AlarmCause::Xray;
    return AlarmCause::None;
}

QString utcClockText(const QDateTime& utc)
{
    const QTime t = utc.toUTC().time();
    return QStringLiteral("UTC: %1%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

Rgb tileRgb(TileColour c)
{
    switch (c) {
    case TileColour::Yellow:
        return {255, 255, 55};
    case TileColour::Red:
        return {255, 75, 75};
    case TileColour::Green:
        break;
    }
    return {75, 255, 75};
}

TileStep tileStep(int64_t state, const TileValues& v)
{
    switch (state) {
    case 1:
        return {QStringLiteral("K"), QStringLiteral("Index"), v.kIndex, byValue(v.kIndex, 6, 3)};
    case 2:
        return {QStringLiteral("SSN"), QString(), QString::number(v.currentSSN), TileColour::Green};
    case 3:
        return {QStringLiteral("Solar"), QStringLiteral("Flux"), v.flux, TileColour::Green};
    case 4: {
        const QChar c = firstUpper(v.currentFlux12);
        const TileColour colour = (c == QLatin1Char('M') || c == QLatin1Char('X')) ? TileColour::Red
                                  : c == QLatin1Char('C')                          ? TileColour::Yellow
                                                                                   : TileColour::Green;
        return {QStringLiteral("GOES12"), QStringLiteral("Flux"), v.currentFlux12, colour};
    }
    case 5:
        return {QStringLiteral("Space"), QStringLiteral("Weather"), v.spaceWeather,
                byWord(v.spaceWeather, "EXTREME", "SEVERE", "MODERATE", "STRONG")};
    case 6:
        return {QStringLiteral("Geo"), QStringLiteral("Storm"), v.geoStorms, byWord(v.geoStorms, "G4", "G5", "G2", "G3")};
    case 7:
        return {QStringLiteral("Solar"), QStringLiteral("Storm"), v.solarStorms,
                byWord(v.solarStorms, "S4", "S5", "S2", "S3")};
    case 8:
        return {QStringLiteral("Radio"), QStringLiteral("Blackout"), v.radioBlackouts,
                byWord(v.radioBlackouts, "R4", "R5", "R2", "R3")};
    case 9:
        return {QStringLiteral("GeoMag"), QStringLiteral("Bz"), numText(v.bz), TileColour::Green};
    default:
        return {QStringLiteral("A"), QStringLiteral("Index"), v.aIndex, byValue(v.aIndex, 49, 15)};
    }
}

int64_t nextTileState(int64_t state)
{
    const int64_t next = state + 1;
    return next > 9 || next < 0 ? 0 : next;
}

} // namespace qm::conditions
