#pragma once
// ValidDate: the one reader of dates typed for a logbook (list search,
// entry editors). Day, month and year come in the order of the user's short
// date format, joined by any one separator character; the year may be left
// out or written with two digits, and is then completed toward the past
// (pastOrFuture < 0), the future (> 0) or the current year (0). A result is
// accepted only when it is a real calendar day.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>

namespace qm::logbook {

// Positions (0, 1, 2) of year, month and day among the three parts of a
// typed date; negative while not learned.
struct DateOrder {
    int yearPos = -9;
    int monthPos = -9;
    int dayPos = -9;
    bool learned() const { return yearPos >= 0 && monthPos >= 0 && dayPos >= 0; }
};

// The order of the pattern letters d, M and y in a date format ("M/d/yy" ->
// month, day, year). Formatting a probe day and looking for its numbers
// fails where the month is written as a word (Qt's C locale gives "31 Dec
// 2005"); the letters give the same answer wherever the probe works, and an
// answer there too. A format lacking one of the letters leaves it unlearned.
DateOrder learnDateOrder(const QString& dateFormat);
// From the locale's short date format.
DateOrder learnDateOrder(const QLocale& locale);

class LogDateRule {
public:
    using TodayFn = std::function<QDate()>;
    // today empty: the local date of qm::Clock at each call.
    explicit LogDateRule(DateOrder order, TodayFn today = {});

    // True when text names a real day; date then holds it (a QDateTime at
    // 00:00:00 local time). On false date is left as it was.
    bool ValidDate(const QString& text, QDate& date, int64_t pastOrFuture) const;
    bool ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture) const;

    const DateOrder& order() const { return order_; }

    // The rule of this run: the order learned once, at first use, from the
    // user's short date format; today from qm::Clock.
    static const LogDateRule& system();

private:
    DateOrder order_;
    TodayFn today_;
};

// LogDateRule::system().ValidDate(...)
bool ValidDate(const QString& text, QDate& date, int64_t pastOrFuture);
bool ValidDate(const QString& text, QDateTime& date, int64_t pastOrFuture);

} // namespace qm::logbook
