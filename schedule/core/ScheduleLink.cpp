#include "ScheduleLink.h"

#include "ScheduleList.h"
#include "base/core/TextUtil.h"
#include "radio/core/RigProtocol.h"

#include <cmath>

namespace qm::sked {

QString asciiName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() < 0x80) {
            out.append(c);
            continue;
        }
        const QString d = c.decomposition();
        if (!d.isEmpty() && d.at(0).unicode() < 0x80 && d.at(0).unicode() >= 0x20)
            out.append(d.at(0));
        else
            out.append(QLatin1Char('?'));
    }
    return out;
}

QString labelFrequencyText(double kHz)
{
    if (!std::isfinite(kHz))
        return QStringLiteral("0");
    if (std::fabs(kHz) >= 1e7)
        return QString::number(static_cast<long long>(std::llround(kHz)));
    return QString::number(kHz, 'g', 7);
}

QString queryHzText(double kHz)
{
    const long long hz = std::isfinite(kHz) ? std::llround(kHz * 1000.0) : 0;
    return QStringLiteral("%1").arg(hz, 9, 10, QLatin1Char('0'));
}

int64_t roundedKHz(double kHz)
{
    if (!std::isfinite(kHz))
        return 0;
    return static_cast<int64_t>(std::fabs(kHz + 0.5));
}

namespace {
bool withinOne(int64_t k, int64_t f)
{
    const int64_t d = k - f;
    return d > -2 && d < 2;
}
} // namespace

FollowResult followFrequency(const ScheduleEntries& e, const CodeTables& tables, int64_t currentUTC, double kHz)
{
    FollowResult r;
    const int64_t k = roundedKHz(kHz);
    r.label = QStringLiteral("label:") + labelFrequencyText(kHz);
    for (size_t i = 0; i < e.size(); ++i) {
        if (!withinOne(k, e.freqArray[i]))
            continue;
        r.entries.push_back(i);
        if (!IsEntryOnNow(e, i, currentUTC))
            continue;
        r.label += QLatin1Char('\t') + asciiName(e.stationArray[i]);
        double lat = 0, lon = 0;
        if (tables.GetTransmitterLatLon(tables.GetTransmitterSite(e.ituArray[i], e.transmitterArray[i]), lat, lon))
            addDistinctPosition(r.lats, r.lons, lat, lon);
    }
    return r;
}

QString queryAnswer(const ScheduleEntries& e, int64_t currentUTC, double kHz)
{
    const int64_t k = roundedKHz(kHz);
    bool on = false;
    for (size_t i = 0; i < e.size() && !on; ++i)
        on = withinOne(k, e.freqArray[i]) && IsEntryOnNow(e, i, currentUTC);
    return QStringLiteral("queryanswer:") + queryHzText(kHz) + (on ? QStringLiteral(",1") : QStringLiteral(",0"));
}

QStringList markerBatch(const ScheduleEntries& e, int64_t currentUTC, int64_t lo, int64_t hi)
{
    QStringList out{QStringLiteral("clrlb:1")};
    QStringList sent;
    for (size_t i = 0; i < e.size(); ++i) {
        if (e.freqArray[i] < lo || e.freqArray[i] > hi || !IsEntryOnNow(e, i, currentUTC))
            continue;
        const QString text = QStringLiteral("mrker:") + QString::number(e.freqArray[i]) + QLatin1Char('\t') +
                             asciiName(e.stationArray[i]);
        if (sent.contains(text, Qt::CaseInsensitive))
            continue;
        out.append(text);
        sent.append(text);
        if (sent.size() == 64)
            break;
    }
    out.append(QStringLiteral("mdone:1"));
    return out;
}

void ScheduleLink::SdrDxDataAvailable(const QString& message)
{
    QStringList keys, values;
    for (const rig::RigItem& item : rig::splitItems(message)) {
        // The message may still carry its NUL and line ends.
        QString key = item.key;
        while (!key.isEmpty() && key.back().unicode() < 33)
            key.chop(1);
        keys << key.trimmed().toLower();
        values << item.value;
    }
    handleItems(keys, values, 0);
}

void ScheduleLink::handleItems(const QStringList& keys, const QStringList& values, qsizetype from)
{
    for (qsizetype i = from; i < keys.size(); ++i) {
        const QString& key = keys[i];
        if (key == QLatin1String("freq")) {
            NewFreqFromSdr(leadingNumber(values[i]) / 1000.0);
        } else if (key == QLatin1String("querydb")) {
            CheckFreqFromSdr(leadingNumber(values[i]) / 1000.0);
        } else if (key == QLatin1String("reqlb")) {
            RequestLabelsForRangeFromSdr(values[i]);
        } else if (key == QLatin1String("reloadsked")) {
            host_.OpenDefaultSchedule();
            // The items after it read the schedule just loaded.
            if (i + 1 < keys.size())
                host_.whenScheduleLoaded([this, keys, values, i] { handleItems(keys, values, i + 1); });
            return;
        }
    }
}

void ScheduleLink::NewFreqFromSdr(double kHz)
{
    const int64_t k = roundedKHz(kHz);
    if (k == lastSetFreq)
        return;
    lastSetFreq = k;
    FollowResult r = followFrequency(host_.linkEntries(), host_.linkTables(), host_.linkCurrentUTC(), kHz);
    host_.showEntries(r.entries);
    host_.SetSdrDxMsg(r.label);
    host_.drawPaths(r.lats, r.lons);
}

void ScheduleLink::CheckFreqFromSdr(double kHz)
{
    const int64_t k = roundedKHz(kHz);
    if (k == lastSetFreq)
        return;
    lastSetFreq = k;
    host_.SetSdrDxMsg(queryAnswer(host_.linkEntries(), host_.linkCurrentUTC(), kHz));
}

void ScheduleLink::SetSdrDxFreq(double kHz)
{
    host_.tuneKHz(kHz);
    lastSetFreq = std::isfinite(kHz) ? static_cast<int64_t>(kHz) : 0;
}

void ScheduleLink::RequestLabelsForRangeFromSdr(const QString& value)
{
    const QStringList parts = value.split(QLatin1Char(' '));
    if (parts.size() != 2)
        return;
    const double lo = leadingNumber(parts[0]);
    const double hi = leadingNumber(parts[1]);
    if (lo == 0 && hi == 0) {
        lastSpectrumLabelFreq1 = 0;
        lastSpectrumLabelFreq2 = 0;
        return;
    }
    if (lo == double(lastSpectrumLabelFreq1) && hi == double(lastSpectrumLabelFreq2))
        return;
    lastSpectrumLabelFreq1 = static_cast<int64_t>(lo);
    lastSpectrumLabelFreq2 = static_cast<int64_t>(hi);
    host_.restartMarkerTimer();
}

void ScheduleLink::SendLabelsForRangeSdr()
{
    for (const QString& m : markerBatch(host_.linkEntries(), host_.linkCurrentUTC(), lastSpectrumLabelFreq1,
                                        lastSpectrumLabelFreq2))
        host_.SetSdrDxMsg(m);
}

} // namespace qm::sked
