#include "prefs/core/PrefsForm.h"

#include "base/core/TextUtil.h"
#include "prefs/core/LocaleNumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

namespace qm::prefs {

namespace {

QString intText(int64_t v) { return QString::number(v); }

QString notANumber(const QString& label, const QString& text, const QString& kept)
{
    return QStringLiteral("%1: \"%2\" is not a number. It stays %3.").arg(label, text, kept);
}

// A typed number: refused (the old value stays) when the text holds no
// number at its start; "12abc" reads 12.
std::optional<double> typed(const QString& label, const QString& text, const QString& kept, const QLocale& locale,
                            QStringList& refused)
{
    const std::optional<double> v = typedNumber(text, locale);
    if (!v)
        refused << notANumber(label, text, kept);
    return v;
}

// Latitude and longitude: numbers beyond the poles or the date line are
// held there.
void applyCoordinate(const QString& label, const QString& text, double limit, double& target,
                     const QLocale& locale, QStringList& refused)
{
    if (const auto v = typed(label, text, localeNumberText(target, locale), locale, refused))
        target = std::clamp(*v, -limit, limit);
}

void applyNumber(const QString& label, const QString& text, double& target, const QLocale& locale,
                 QStringList& refused)
{
    if (const auto v = typed(label, text, numText(target), locale, refused))
        target = *v;
}

// A whole number within lo..hi (the fraction cut off).
void applyWhole(const QString& label, const QString& text, int64_t lo, int64_t hi, const QString& range,
                int64_t& target, const QLocale& locale, QStringList& refused)
{
    const auto v = typed(label, text, intText(target), locale, refused);
    if (!v)
        return;
    const double whole = std::trunc(*v);
    if (whole < double(lo) || whole > double(hi)) {
        refused << QStringLiteral("%1: \"%2\" is not %3. It stays %4.").arg(label, text, range, intText(target));
        return;
    }
    target = int64_t(whole);
}

// A port outside 1..65535 would open the wrong port; it is refused unless
// it is the value already stored (an unset port shows as 0) and may stay so.
void applyPort(const QString& label, const QString& text, int64_t& target, bool mayKeepStored,
               const QLocale& locale, QStringList& refused)
{
    const std::optional<double> typedValue = typedNumber(text, locale);
    const double whole = typedValue ? std::trunc(*typedValue) : -1;
    const int64_t v = whole >= 0 && whole <= 65535 ? int64_t(whole) : -1;
    if ((v >= 1 && v <= 65535) || (typedValue && mayKeepStored && v == target)) {
        target = v;
        return;
    }
    refused << QStringLiteral("%1: \"%2\" is not a port from 1 to 65535. It stays %3.")
                   .arg(label, text, intText(target));
}

} // namespace

bool isProxyHost(const QString& text)
{
    QString host = text.trimmed();
    for (const char* scheme : {"http://", "https://"})
        if (host.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            host = host.mid(int(qstrlen(scheme)));
    if (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty() || host.size() > 253)
        return false;
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[?[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*:[0-9A-Fa-f:.]*\\]?$"));
    return name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

QString interfaceRowText(int row)
{
    static const char* const kRows[kInterfaceRows] = {
        "No Control Interface", "SdrDx TCP", "SdrDx UDP", "SDRuno Plugin", "Elad FDM-SW2", "SDR# NetRemote",
    };
    return row >= 0 && row < kInterfaceRows ? QString::fromLatin1(kRows[row]) : QString();
}

PrefsForm fillPrefsForm(const AppState& s, const RigPrefs& rig, const QLocale& locale)
{
    PrefsForm f;
    f.longitude = localeNumberText(s.myLong, locale);
    f.latitude = localeNumberText(s.myLat, locale);
    f.utcOffset = localeNumberText(double(s.UTCoffset), locale);
    f.alarmK = intText(s.alarmK);
    f.alarmBz = intText(s.alarmBz);
    f.alarmXray = s.alarmXray;
    f.callsign = s.callsign;
    f.countryPrefix = s.CountryMenuPrefix;
    f.useProxy = s.useProxy;
    f.proxyAddress = s.proxyAddress;
    f.proxyPort = intText(s.proxyPort);
    f.autoUtc = s.autoSetUTCOffset;
    f.gainOffset = numText(s.prefdBOffset);
    f.rcvPort = intText(rig.prefSdrDxUdpRxPort);
    f.sendPort = intText(rig.prefSdrDxUdpTxPort);
    f.tcpPort = intText(rig.prefsSdrDxTcpPort);
    f.interfaceRow = rig.prefSdrDxMode >= 0 && rig.prefSdrDxMode < kInterfaceRows ? int(rig.prefSdrDxMode) : -1;
    f.remindMinutes = intText(s.prefsAlertRemindTime);
    f.altitude = numText(s.myAltitude);
    f.updateCheck = !s.noUpdateCheck;
    f.loopback = s.prefsUseLoopback > 0;
    f.address = rig.prefsEladSw2Address;
    return f;
}

QStringList applyPrefsForm(const PrefsForm& f, AppState& s, RigPrefs& rig, const QLocale& locale)
{
    QStringList refused;
    applyCoordinate(QStringLiteral("Latitude"), f.latitude, 90, s.myLat, locale, refused);
    applyCoordinate(QStringLiteral("Longitude"), f.longitude, 180, s.myLong, locale, refused);
    // The hidden offset field only carries back what it was filled with.
    s.UTCoffset = wholePart(localeNumber(f.utcOffset, locale));
    applyWhole(QStringLiteral("K"), f.alarmK, 0, 9, QStringLiteral("a K index from 0 to 9"), s.alarmK, locale,
               refused);
    applyWhole(QStringLiteral("Bz"), f.alarmBz, INT32_MIN, INT32_MAX, QStringLiteral("a number the file can hold"),
               s.alarmBz, locale, refused);
    // Only the flare classes C, M and X sound the alarm; empty switches it off.
    const QString xray = f.alarmXray.trimmed().toUpper();
    if (xray.isEmpty() || xray == QLatin1String("C") || xray == QLatin1String("M") || xray == QLatin1String("X"))
        s.alarmXray = xray;
    else
        refused << QStringLiteral("X-Ray: \"%1\" is not a flare class. Type C, M or X, or leave it empty to switch "
                                  "the X-ray alarm off. It stays \"%2\".")
                       .arg(f.alarmXray, s.alarmXray);
    s.callsign = limitText(f.callsign);
    s.CountryMenuPrefix = f.countryPrefix;
    // A proxy that is switched on needs a host and a port it can reach.
    const bool proxyHostOk = !f.useProxy || isProxyHost(f.proxyAddress);
    if (proxyHostOk)
        s.proxyAddress = limitText(f.proxyAddress.trimmed());
    else
        refused << QStringLiteral("Proxy Address: \"%1\" is not a host name or address. It stays \"%2\".")
                       .arg(f.proxyAddress, s.proxyAddress);
    const int64_t oldProxyPort = s.proxyPort;
    const int before = int(refused.size());
    applyPort(QStringLiteral("Proxy Port"), f.proxyPort, s.proxyPort, !f.useProxy, locale, refused);
    const bool proxyPortOk = int(refused.size()) == before;
    if (f.useProxy && (!proxyHostOk || !proxyPortOk)) {
        refused << QStringLiteral("Use Proxy stays %1.").arg(s.useProxy ? QStringLiteral("on") : QStringLiteral("off"));
        s.proxyPort = oldProxyPort;
    } else {
        s.useProxy = f.useProxy;
    }
    s.autoSetUTCOffset = f.autoUtc;
    applyNumber(QStringLiteral("Gain Offset"), f.gainOffset, s.prefdBOffset, locale, refused);
    // A stored interface outside the popup's rows stays as it is.
    if (f.interfaceRow >= 0 && f.interfaceRow < kInterfaceRows)
        rig.prefSdrDxMode = f.interfaceRow;
    applyPort(QStringLiteral("Rcv Port"), f.rcvPort, rig.prefSdrDxUdpRxPort, true, locale, refused);
    applyPort(QStringLiteral("Send Port"), f.sendPort, rig.prefSdrDxUdpTxPort, true, locale, refused);
    applyPort(QStringLiteral("TCP Port"), f.tcpPort, rig.prefsSdrDxTcpPort, true, locale, refused);
    applyWhole(QStringLiteral("Minutes before Alert"), f.remindMinutes, -1, 1439,
               QStringLiteral("a lead time from 0 to 1439 minutes, or -1 to switch reminders off"),
               s.prefsAlertRemindTime, locale, refused);
    applyNumber(QStringLiteral("Altitude"), f.altitude, s.myAltitude, locale, refused);
    s.noUpdateCheck = !f.updateCheck;
    s.prefsUseLoopback = f.loopback ? 1 : 0;
    rig.prefsEladSw2Address = limitText(f.address);
    return refused;
}

InterfaceControls interfaceControls(int row)
{
    InterfaceControls c;
    switch (row) {
    case 1:
        c.tcpPort = true;
        break;
    case 2:
        c.rcvPort = c.sendPort = true;
        break;
    case 3:
        c.loopback = true;
        break;
    case 4:
    case 5:
        c.address = true;
        break;
    default:
        break;
    }
    return c;
}

} // namespace qm::prefs
