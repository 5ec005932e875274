/*
 * Steps through a period minute by minute and reports the stretches in which both Jupiter's
 * probability and its altitude reach their minimums. ComputeUpcoming does the scan and depends on
 * nothing but its arguments, a cancel flag and a progress counter. UpcomingSearch runs it as a
 * background task, reads the counter for progress and passes the outcome on as signals. One search
 * runs at a time.
 */
#include "JupiterSearch.h"

#include "base/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace qm::jupiter {

namespace {
QString stamp(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime tm = t.time();
    return qm::formatNumber(d.year(), QStringLiteral("0000")) + QLatin1Char('-')
           + qm::formatNumber(d.month(), QStringLiteral("00")) + QLatin1Char('-')
           + qm::formatNumber(d.day(), QStringLiteral("00")) + QLatin1Char(' ')
           + qm::formatNumber(tm.hour(), QStringLiteral("00")) + qm::formatNumber(tm.minute(), QStringLiteral("00"))
           + QStringLiteral("Z ");
}

// The altitude's sign matters, so its pattern shows a minus.
QString values(double prob, double alt)
{
    return qm::formatNumber(prob, QStringLiteral("##")) + QStringLiteral("% ")
           + qm::formatNumber(alt, QStringLiteral("-##"));
}
} // namespace

QString eventLine(const QDateTime& start, double startProb, double startAlt, const QDateTime& end, double endProb,
                  double endAlt)
{
    return stamp(start) + values(startProb, startAlt) + QStringLiteral(" deg      -      ") + stamp(end)
           + values(endProb, endAlt) + QStringLiteral(" deg");
}

// The scan includes both ends of the period, hence the extra minute: one day gives 1441. This has
// to match the loop in ComputeUpcoming, or progress would be off.
int64_t searchMinutes(int64_t days)
{
    return days < 0 ? 0 : days * 1440 + 1;
}

SearchResult ComputeUpcoming(const QByteArray& combined, const SearchSettings& s, const std::atomic<bool>* cancel,
                             std::atomic<int64_t>* minutesDone)
{
    SearchResult result;
    JupiterCalculators calc;
    QDateTime t = s.startUtc.toUTC();
    // Dropping the seconds puts each step on a whole minute, as the printed times show no seconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), 0));
    const QDateTime end = t.addDays(s.days);

    bool inside = false;
    QDateTime start;
    double startProb = 0, startAlt = 0;
    QDateTime last;
    JupiterMoment moment;
    const auto addEvent = [&](const QDateTime& stop, double prob, double alt) {
        result.lines << eventLine(start, startProb, startAlt, stop, prob, alt);
        // The midpoint of the event in epoch seconds; dividing by 2.0 keeps a half.
        result.times.push_back((start.toSecsSinceEpoch() + stop.toSecsSinceEpoch()) / 2.0);
    };
    while (t <= end) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            // Events found so far stay in the result, but one still open isn't added.
            result.cancelled = true;
            return result;
        }
        // A minute whose cell lies outside the grid keeps the last probability.
        ComputeJupiterForDate(calc, combined, t, s.lat, s.lon, moment);
        const double prob = moment.probability;
        const double alt = moment.jupAlt;
        const bool qualifies = prob >= s.minProb && alt >= s.minAlt;
        if (!inside && qualifies) {
            inside = true;
            start = t;
            startProb = prob;
            startAlt = alt;
        } else if (inside && !qualifies) {
            // The end is the first minute that fails, with that minute's values: if 02:10 to 02:14
            // qualify, the event reads 02:10 to 02:15.
            addEvent(t, prob, alt);
            inside = false;
        }
        // Needed after the loop, when t is already past the end. A run that begins in the final
        // minute has start equal to last and gives no event.
        last = t;
        t = t.addSecs(60);
        if (minutesDone)
            minutesDone->fetch_add(1, std::memory_order_relaxed);
    }
    // Still running when the period ends: it ends at the last minute examined.
    if (inside && start < last)
        addEvent(last, moment.probability, moment.jupAlt);
    return result;
}

UpcomingSearch::UpcomingSearch(QObject* parent) : QObject(parent) {}

double UpcomingSearch::progress() const
{
    // Also keeps an empty period, with total_ 0, from dividing by zero.
    if (!running() || !done_ || total_ <= 0)
        return 0;
    return std::min(1.0, double(done_->load(std::memory_order_relaxed)) / double(total_));
}

bool UpcomingSearch::start(const QByteArray& combined, const SearchSettings& settings)
{
    if (running())
        return false;
    // A new counter for each search, shared with the task, so it stays alive for as long as either
    // side uses it.
    done_ = std::make_shared<std::atomic<int64_t>>(0);
    total_ = searchMinutes(settings.days);
    // The task works on its own copies of the grid and settings, so later changes by the caller
    // don't reach a running search.
    search_.start<SearchResult>(
        [combined, settings, done = done_](const std::atomic<bool>& cancel) {
            return ComputeUpcoming(combined, settings, &cancel, done.get());
        },
        [this](SearchResult& r) { emit finished(r.lines, r.times); },
        [this](const QString& why) { emit failed(why); });
    return true;
}

} // namespace qm::jupiter
