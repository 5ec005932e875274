#include "UpdateStatus.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace qm::conditions {

void UpdateStatus::succeeded(Feed f, const QDateTime& atUtc)
{
    state_[f].failing = false;
    state_[f].problem.clear();
    state_[f].lastGood = atUtc;
}

void UpdateStatus::failed(Feed f, const QString& problem)
{
    state_[f].failing = true;
    state_[f].problem = problem;
}

QString UpdateStatus::feedName(Feed f)
{
    switch (f) {
    case Bulletin: return QStringLiteral("bulletin");
    case SunspotNumber: return QStringLiteral("sunspot number");
    case SolarWind: return QStringLiteral("solar wind");
    case MagneticField: return QStringLiteral("magnetic field");
    case XrayFlares: return QStringLiteral("X-ray flares");
    case FeedCount: break;
    }
    return {};
}

QString UpdateStatus::text(const QDateTime& nowUtc) const
{
    QStringList problems;
    // Failing products grouped by the age of what they show, in feed order.
    std::vector<std::pair<QString, QStringList>> groups;
    for (int i = 0; i < FeedCount; ++i) {
        const State& s = state_[size_t(i)];
        if (!s.failing)
            continue;
        if (!problems.contains(s.problem))
            problems << s.problem;
        QString age;
        if (!s.lastGood.isValid()) {
            age = QStringLiteral("not received yet");
        } else {
            const QDateTime t = s.lastGood.toUTC();
            const bool today = nowUtc.isValid() && t.date() == nowUtc.toUTC().date();
            age = QStringLiteral("shown as of %1 UTC")
                      .arg(t.toString(today ? QStringLiteral("HH:mm") : QStringLiteral("yyyy-MM-dd HH:mm")));
        }
        auto g = groups.begin();
        while (g != groups.end() && g->first != age)
            ++g;
        if (g == groups.end())
            groups.push_back({age, {feedName(Feed(i))}});
        else
            g->second << feedName(Feed(i));
    }
    if (groups.empty())
        return {};
    QStringList parts;
    for (const auto& [age, names] : groups)
        parts << names.join(QStringLiteral(", ")) + QLatin1Char(' ') + age;
    return QStringLiteral("Update failed (%1): %2.").arg(problems.join(QStringLiteral("; ")), parts.join(QStringLiteral("; ")));
}

} // namespace qm::conditions
