#pragma once
// The search for upcoming Jupiter events: minute by minute from a start,
// each uninterrupted run of minutes with enough probability and altitude is
// one event, listed as one text line with the timestamp of its middle.
#include "base/core/BackgroundLoad.h"
#include "jupiter/core/JupiterData.h"

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace qm::jupiter {

struct SearchResult {
    QStringList lines;
    std::vector<double> times;   // middle of each event, seconds since 1970 UTC
    bool cancelled = false;
};

// The longest period a search may cover (about a century); the window
// refuses more.
inline constexpr int64_t kMaxSearchDays = 36500;

struct SearchSettings {
    QDateTime startUtc;          // seconds are dropped
    double minProb = 55;
    double minAlt = 5;
    int64_t days = 14;
    double lat = 0, lon = 0;
};

// "2024-03-05 1423Z 61% 12 deg      -      2024-03-05 1611Z 40% 20 deg"
QString eventLine(const QDateTime& start, double startProb, double startAlt, const QDateTime& end, double endProb,
                  double endAlt);

// How many minutes a search examines: days x 1440 + 1, none for a negative count.
int64_t searchMinutes(int64_t days);

// Runs the whole search on the caller's thread with its own calculators
// and the given combined grid; stops early (cancelled) when cancel is set.
// An event still running at the last minute examined, begun before it, ends
// there with that minute's values. minutesDone, when given, counts the
// minutes examined so far.
SearchResult ComputeUpcoming(const QByteArray& combined, const SearchSettings& settings,
                             const std::atomic<bool>* cancel = nullptr,
                             std::atomic<int64_t>* minutesDone = nullptr);

// The search on a worker thread. finished() or, should the search throw,
// failed() with the words for it arrives on the owner's thread; destroying
// the object tells a running search to stop and never waits for it.
class UpcomingSearch : public QObject {
    Q_OBJECT
public:
    explicit UpcomingSearch(QObject* parent = nullptr);

    // False when a search is already running.
    bool start(const QByteArray& combined, const SearchSettings& settings);
    bool running() const { return search_.running(); }
    // The share of the running search's minutes examined, 0 to 1.
    double progress() const;

signals:
    void finished(const QStringList& lines, const std::vector<double>& times);
    void failed(const QString& why);

private:
    std::shared_ptr<std::atomic<int64_t>> done_;
    int64_t total_ = 0;
    BackgroundLoad search_;
};

} // namespace qm::jupiter
