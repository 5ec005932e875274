#include "LogDate.h"

#include "base/core/Clock.h"

#include <QStringList>
#include <array>

namespace qm::logbook {

DateOrder learnDateOrder(const QString& format)
{
    DateOrder order;
    order.yearPos = -1;
    int pos[3] = {-1, -1, -1};   // first index of y, M, d
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        const int k = c == QLatin1Char('y') ? 0 : c == QLatin1Char('M') ? 1 : c == QLatin1Char('d') ? 2 : -1;
        if (k >= 0 && pos[k] < 0)
            pos[k] = i;
    }
    if (pos[0] < 0 || pos[1] < 0 || pos[2] < 0)
        return order;
    auto rank = [&](int k) {
        int r = 0;
        for (int j = 0; j < 3; ++j)
            if (pos[j] < pos[k])
                ++r;
        return r;
    };
    order.yearPos = rank(0);
    order.monthPos = rank(1);
    order.dayPos = rank(2);
    return order;
}

DateOrder learnDateOrder(const QLocale& locale) { return learnDateOrder(locale.dateFormat(QLocale::ShortFormat)); }

LogDateRule::LogDateRule(DateOrder order, TodayFn today) : order_(order), today_(std::move(today)) {}

namespace {
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A part's value: its digits read as a whole number, empty is 0; false when
// it is too long to be a date part.
bool partValue(const QString& part, int64_t& value)
{
    if (part.size() > 9)
        return false;
    value = 0;
    for (QChar c : part)
        value = value * 10 + (c.unicode() - '0');
    return true;
}
} // namespace

bool LogDateRule::ValidDate(const QString& text, QDate& date, int64_t pastOrFuture) const
{
    if (!order_.learned())
        return false;

    QString rest;
    for (QChar c : text)
        if (!isAsciiDigit(c))
            rest += c;
    if (!(rest.size() == 1 || (rest.size() == 2 && rest[0] == rest[1])))
        return false;
    const QChar sep = rest[0];

    const QDate today = today_ ? today_() : qm::Clock::nowLocal().date();
    QStringList parts = text.split(sep, Qt::KeepEmptyParts);
    bool supplied = false;
    if (parts.size() == 2) {
        parts.insert(order_.yearPos, QStringLiteral("%1").arg(today.year(), 4, 10, QLatin1Char('0')));
        supplied = true;
    }
    if (parts.size() != 3)
        return false;

    int64_t y = 0, m = 0, d = 0;
    if (!partValue(parts[order_.yearPos], y) || !partValue(parts[order_.monthPos], m)
        || !partValue(parts[order_.dayPos], d))
        return false;

    const int64_t thisYear = today.year();
    if (y < 100) {
        y += (thisYear / 100) * 100;
        if (pastOrFuture < 0 && y > thisYear)
            y -= 100;
        else if (pastOrFuture > 0 && y < thisYear)
            y += 100;
    } else if (supplied) {
        if (pastOrFuture > 0 && (m < today.month() || (m == today.month() && d < today.day())))
            y += 1;
        else if (pastOrFuture < 0 && (m > today.month() || (m == today.month() && d > today.day())))
            y -= 1;
    }

    // The stored form holds four-digit years.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    const QDate result{int(y), int(m), int(d)};
    if (!result.isValid() || result.year() != y || result.month() != m || result.day() != d)
        return false;
    date = result;
    return true;
}

bool LogDateRule::ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture) const
{
    QDate day;
    if (!ValidDate(text, day, pastOrFuture))
        return false;
    date = QDateTime(day, QTime(0, 0));
    return true;
}

const LogDateRule& LogDateRule::system()
{
    static const LogDateRule rule(learnDateOrder(QLocale()));
    return rule;
}

bool ValidDate(const QString& text, QDate& date, int64_t pastOrFuture)
{
    return LogDateRule::system().ValidDate(text, date, pastOrFuture);
}

bool ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture)
{
    return LogDateRule::system().ValidDate(text, date, pastOrFuture);
}

} // namespace qm::logbook
