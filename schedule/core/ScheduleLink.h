#pragma once
// The schedule's side of the receiver link: the items of a message from the
// SDR program ("freq", "querydb", "reqlb", "reloadsked"), following a
// reported frequency, answering a query, and the spectrum-marker batches.
// The window supplies the schedule and carries out what the link decides
// through ScheduleLinkHost.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace qm::sked {

// A station name as 7-bit ASCII: accents dropped, anything else "?".
QString asciiName(const QString& name);
// kHz as the label message writes it: at most seven significant digits, no
// trailing zeros, no exponent ("9420", "9420.5").
QString labelFrequencyText(double kHz);
// kHz as whole hertz of at least nine digits ("009420000").
QString queryHzText(double kHz);
// Whole kHz of a report, halves up.
int64_t roundedKHz(double kHz);

struct FollowResult {
    std::vector<size_t> entries;    // entries within 1 kHz, in entry order
    QString label;                  // "label:F" + tab + name for each of them on the air
    QList<double> lats, lons;       // distinct site positions of those on the air
};
FollowResult followFrequency(const ScheduleEntries& entries, const CodeTables& tables, int64_t currentUTC, double kHz);
// "queryanswer:H,1" when an entry within 1 kHz is on the air, else ",0".
QString queryAnswer(const ScheduleEntries& entries, int64_t currentUTC, double kHz);
// "clrlb:1", up to 64 distinct "mrker:kHz<tab>name" of on-air entries in
// lo..hi, "mdone:1".
QStringList markerBatch(const ScheduleEntries& entries, int64_t currentUTC, int64_t lo, int64_t hi);

class ScheduleLinkHost {
public:
    virtual ~ScheduleLinkHost() = default;
    virtual const ScheduleEntries& linkEntries() const = 0;
    virtual const CodeTables& linkTables() const = 0;
    virtual int64_t linkCurrentUTC() const = 0;
    // Replaces the list's rows by these entries' rows (filters applied).
    virtual void showEntries(const std::vector<size_t>& entries) = 0;
    // Sends one message to the SDR program (the NUL is added on the way).
    virtual void SetSdrDxMsg(const QString& message) = 0;
    // Hands positions to every open grayline map.
    virtual void drawPaths(const QList<double>& lats, const QList<double>& lons) = 0;
    // (Re)starts the one-second single shot before a marker batch.
    virtual void restartMarkerTimer() = 0;
    // Loads the schedule anew.
    virtual void OpenDefaultSchedule() = 0;
    // Runs f once a load begun by OpenDefaultSchedule has been taken in
    // (at once when the load is done already or none runs).
    virtual void whenScheduleLoaded(std::function<void()> f) { f(); }
    // Tunes the receiver.
    virtual void tuneKHz(double kHz) = 0;
};

class ScheduleLink {
public:
    explicit ScheduleLink(ScheduleLinkHost& host) : host_(host) {}

    int64_t lastSetFreq = 0;
    int64_t lastSpectrumLabelFreq1 = 0;
    int64_t lastSpectrumLabelFreq2 = 0;

    // One receiver-control message: its items in order.
    void SdrDxDataAvailable(const QString& message);
    void NewFreqFromSdr(double kHz);
    void CheckFreqFromSdr(double kHz);
    void SetSdrDxFreq(double kHz);
    void RequestLabelsForRangeFromSdr(const QString& value);
    void SendLabelsForRangeSdr();

private:
    void handleItems(const QStringList& keys, const QStringList& values, qsizetype from);
    ScheduleLinkHost& host_;
};

} // namespace qm::sked
