/*
 * Converts between a date with a time and a count of seconds from one shared epoch; fractions of a
 * second are kept going in and floored coming out.
 */
#include "Moment.h"

#include <cmath>

namespace qm {

namespace {
const QDate kMomentEpoch(1904, 1, 1);
}

double momentOf(const QDate& date, const QTime& time)
{
    if (!date.isValid())
        return 0;
    const QTime t = time.isValid() ? time : QTime(0, 0);
    return double(kMomentEpoch.daysTo(date)) * 86400.0 + t.msecsSinceStartOfDay() / 1000.0;
}

double momentOf(const QDateTime& dateTime) { return momentOf(dateTime.date(), dateTime.time()); }

QDateTime momentDateTime(double moment)
{
    if (!std::isfinite(moment))
        moment = 0;
    // Floor, not truncation, keeps moments before the epoch right: -1 gives day -1 and second
    // 86399, so 1903-12-31 23:59:59.
    const double days = std::floor(moment / 86400.0);
    const int secs = int(std::floor(moment - days * 86400.0));
    return QDateTime(kMomentEpoch.addDays(qint64(days)), QTime(0, 0).addSecs(secs), Qt::UTC);
}

} // namespace qm
