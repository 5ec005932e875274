#include "logbook/core/LogDate.h"

#include <QLocale>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <random>

using namespace qm::logbook;

namespace {

QDate day(int y, int m, int d) { return QDate(y, m, d); }

struct LocaleCase {
    const char* name;
    QChar separator;
    int yearPos, monthPos, dayPos;
};

// The four orders the tests write every example in.
const LocaleCase kLocales[] = {
    {"en_US", QLatin1Char('/'), 2, 0, 1},
    {"de_DE", QLatin1Char('.'), 2, 1, 0},
    {"sv_SE", QLatin1Char('-'), 0, 1, 2},
    {"C", QLatin1Char(' '), 2, 1, 0},
};

// Month, day and (optional) year parts written in a locale's order.
QString written(const LocaleCase& lc, const QString& m, const QString& d, const char* y)
{
    QStringList parts(3);
    parts[lc.monthPos] = m;
    parts[lc.dayPos] = d;
    if (y)
        parts[lc.yearPos] = QString::fromLatin1(y);
    else
        parts.removeAt(lc.yearPos);
    return parts.join(lc.separator);
}

TEST(LogDateOrder, LearnedFromTheShortFormatLetters)
{
    for (const LocaleCase& lc : kLocales) {
        SCOPED_TRACE(lc.name);
        const DateOrder o = learnDateOrder(QLocale(QString::fromLatin1(lc.name)));
        EXPECT_EQ(o.yearPos, lc.yearPos);
        EXPECT_EQ(o.monthPos, lc.monthPos);
        EXPECT_EQ(o.dayPos, lc.dayPos);
    }
    // The probe day formatted by the C locale names the month; the letters still give the order.
    EXPECT_EQ(QLocale::c().toString(QDate(2005, 12, 31), QLocale::ShortFormat), QStringLiteral("31 Dec 2005"));
    const DateOrder quoted = learnDateOrder(QStringLiteral("'day' d 'of' MMMM yyyy"));
    EXPECT_EQ(quoted.dayPos, 0);
    EXPECT_EQ(quoted.monthPos, 1);
    EXPECT_EQ(quoted.yearPos, 2);

    const DateOrder missing = learnDateOrder(QStringLiteral("MMMM yyyy"));
    EXPECT_FALSE(missing.learned());
    QDate d(1999, 1, 1);
    EXPECT_FALSE(LogDateRule(missing, [] { return day(2024, 3, 10); }).ValidDate("5/17/2024", d, 0));
    EXPECT_EQ(d, day(1999, 1, 1));
}

struct DateCase {
    const char* m;
    const char* d;
    const char* y;   // nullptr: the year is left out
    int choice;
    QDate expected;  // invalid: refused
};

// The examples of the date rule, today 10 March 2024.
TEST(ValidDate, ExamplesInEveryOrder)
{
    const DateCase cases[] = {
        {"5", "17", "2024", -1, day(2024, 5, 17)}, {"5", "17", "2024", 0, day(2024, 5, 17)},
        {"5", "17", "2024", 1, day(2024, 5, 17)},  {"5", "17", nullptr, -1, day(2023, 5, 17)},
        {"5", "17", nullptr, 0, day(2024, 5, 17)}, {"5", "17", nullptr, 1, day(2024, 5, 17)},
        {"1", "5", nullptr, -1, day(2024, 1, 5)},  {"1", "5", nullptr, 1, day(2025, 1, 5)},
        {"1", "5", nullptr, 0, day(2024, 1, 5)},   {"3", "10", nullptr, -1, day(2024, 3, 10)},
        {"3", "10", nullptr, 0, day(2024, 3, 10)}, {"3", "10", nullptr, 1, day(2024, 3, 10)},
        {"5", "17", "99", -1, day(1999, 5, 17)},   {"5", "17", "99", 0, day(2099, 5, 17)},
        {"5", "17", "24", -1, day(2024, 5, 17)},   {"5", "17", "", -1, day(2000, 5, 17)},
        {"5", "17", "", 0, day(2000, 5, 17)},      {"2", "29", "2023", 0, {}},
        {"4", "31", "2024", 0, {}},                {"2", "29", "2024", -1, day(2024, 2, 29)},
        {"5", "", "2024", 0, {}},                  {"13", "1", "2024", 0, {}},
        {"4", "0", "2024", 0, {}},                 {"03", "004", "2025", 0, day(2025, 3, 4)},
        {"5", "17", "0005", -1, day(2005, 5, 17)},
    };
    for (const LocaleCase& lc : kLocales) {
        const LogDateRule rule(learnDateOrder(QLocale(QString::fromLatin1(lc.name))), [] { return day(2024, 3, 10); });
        for (const DateCase& c : cases) {
            const QString text = written(lc, QString::fromLatin1(c.m), QString::fromLatin1(c.d), c.y);
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(lc.name, text).arg(c.choice).toStdString());
            QDateTime got(QDate(1901, 1, 1), QTime(13, 14));
            const bool ok = rule.ValidDate(text, got, c.choice);
            EXPECT_EQ(ok, c.expected.isValid());
            if (c.expected.isValid()) {
                EXPECT_EQ(got, QDateTime(c.expected, QTime(0, 0)));
            } else {
                EXPECT_EQ(got, QDateTime(QDate(1901, 1, 1), QTime(13, 14)));
            }
        }
    }
}

// The rule's own examples, written in each locale's order, today 3 January 2025.
TEST(ValidDate, TheRulesOwnExamples)
{
    const DateCase cases[] = {
        {"3", "4", "2025", 0, day(2025, 3, 4)},   {"03", "04", "2025", 0, day(2025, 3, 4)},
        {"12", "31", "", -1, day(2000, 12, 31)},  {"12", "31", "", 0, day(2000, 12, 31)},
        {"12", "31", nullptr, -1, day(2024, 12, 31)}, {"1", "3", nullptr, -1, day(2025, 1, 3)},
        {"1", "4", nullptr, -1, day(2024, 1, 4)},  {"12", "31", nullptr, 0, day(2025, 12, 31)},
        {"1", "4", nullptr, 0, day(2025, 1, 4)},   {"1", "1", "05", -1, day(2005, 1, 1)},
        {"1", "1", "25", -1, day(2025, 1, 1)},     {"12", "31", "25", -1, day(2025, 12, 31)},
        {"1", "1", "26", -1, day(1926, 1, 1)},     {"1", "1", "99", -1, day(1999, 1, 1)},
        {"1", "1", "99", 0, day(2099, 1, 1)},      {"1", "1", "24", 1, day(2124, 1, 1)},
        {"1", "1", "25", 1, day(2025, 1, 1)},      {"1", "1", "0005", -1, day(2005, 1, 1)},
        {"2", "29", "2024", 0, day(2024, 2, 29)},  {"2", "29", "2023", 0, {}},
        {"13", "1", "2025", 0, {}},                {"4", "0", "2025", 0, {}},
        {"4", "31", "2025", 0, {}},                {"12", "", "2005", 0, {}},
    };
    for (const char* name : {"en_US", "de_DE", "sv_SE"}) {
        const LocaleCase& lc = *std::find_if(std::begin(kLocales), std::end(kLocales),
                                             [name](const LocaleCase& l) { return qstrcmp(l.name, name) == 0; });
        const LogDateRule rule(learnDateOrder(QLocale(QString::fromLatin1(name))), [] { return day(2025, 1, 3); });
        for (const DateCase& c : cases) {
            const QString text = written(lc, QString::fromLatin1(c.m), QString::fromLatin1(c.d), c.y);
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" %3").arg(name, text).arg(c.choice).toStdString());
            QDate got(1901, 1, 1);
            EXPECT_EQ(rule.ValidDate(text, got, c.choice), c.expected.isValid());
            EXPECT_EQ(got, c.expected.isValid() ? c.expected : day(1901, 1, 1));
        }
    }
}

TEST(ValidDate, SeparatorsAndRefusedShapes)
{
    const LogDateRule mdy(learnDateOrder(QStringLiteral("M/d/yy")), [] { return day(2024, 3, 10); });
    struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"5/17/2024", true}, {"5 17 2024", true},   {"5-17-2024", true},  {"5x17x2024", true},
        {"5/17-2024", false}, {" 5/17/2024", false}, {"5/17/2024 ", false}, {"05172024", false},
        {"", false},          {"   ", false},        {"5/17/2024/1", false}, {"5//2024", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QDate d;
        EXPECT_EQ(mdy.ValidDate(QString::fromLatin1(c.text), d, 0), c.ok);
        if (c.ok) {
            EXPECT_EQ(d, day(2024, 5, 17));
        }
    }
    // Year-month-day: a two-part text is month and day, the year goes in front.
    const LogDateRule ymd(learnDateOrder(QStringLiteral("yyyy-MM-dd")), [] { return day(2024, 3, 10); });
    QDate d;
    EXPECT_TRUE(ymd.ValidDate("5-17", d, 0));
    EXPECT_EQ(d, day(2024, 5, 17));
    EXPECT_TRUE(ymd.ValidDate("2025-3-4", d, 0));
    EXPECT_EQ(d, day(2025, 3, 4));
}

TEST(ValidDate, CenturyAndLeapDaysAroundTheTurnOfTheYear)
{
    const DateOrder mdy = learnDateOrder(QStringLiteral("M/d/yy"));
    struct {
        QDate today;
        const char* text;
        int choice;
        QDate expected;
    } cases[] = {
        {day(2025, 1, 3), "12/31", -1, day(2024, 12, 31)}, {day(2025, 1, 3), "1/3", -1, day(2025, 1, 3)},
        {day(2025, 1, 3), "1/4", -1, day(2024, 1, 4)},     {day(2025, 1, 3), "12/31", 0, day(2025, 12, 31)},
        {day(2025, 6, 1), "1/1/05", -1, day(2005, 1, 1)},   {day(2025, 6, 1), "12/31/25", -1, day(2025, 12, 31)},
        {day(2025, 6, 1), "1/1/26", -1, day(1926, 1, 1)},   {day(2025, 6, 1), "1/1/99", -1, day(1999, 1, 1)},
        {day(2025, 6, 1), "1/1/99", 0, day(2099, 1, 1)},    {day(2025, 6, 1), "1/1/24", 1, day(2124, 1, 1)},
        {day(2025, 6, 1), "1/1/25", 1, day(2025, 1, 1)},    {day(2025, 1, 10), "2/29", -1, day(2024, 2, 29)},
        {day(2024, 3, 1), "2/29", -1, day(2024, 2, 29)},    {day(2026, 1, 10), "2/29", -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.text, c.today.toString(Qt::ISODate)).toStdString());
        const QDate today = c.today;
        const LogDateRule rule(mdy, [today] { return today; });
        QDate d;
        EXPECT_EQ(rule.ValidDate(QString::fromLatin1(c.text), d, c.choice), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(d, c.expected);
        }
    }
}

// Generated texts: the rule accepts exactly the real calendar days.
TEST(ValidDate, AgreesWithTheCalendarOracle)
{
    std::mt19937 gen(20240310);
    std::uniform_int_distribution<int> year(100, 9999), month(0, 14), dayOf(0, 33);
    for (const LocaleCase& lc : kLocales) {
        const LogDateRule rule(learnDateOrder(QLocale(QString::fromLatin1(lc.name))), [] { return day(2024, 3, 10); });
        for (int i = 0; i < 4000; ++i) {
            const int y = year(gen), m = month(gen), d = dayOf(gen);
            const QByteArray yText = QByteArray::number(y).rightJustified(4, '0');
            const QString text = written(lc, QString::number(m), QString::number(d), yText.constData());
            const std::chrono::year_month_day ymd{std::chrono::year(y), std::chrono::month(unsigned(m)),
                                                  std::chrono::day(unsigned(d))};
            QDate got;
            ASSERT_EQ(rule.ValidDate(text, got, 0), ymd.ok()) << lc.name << " " << text.toStdString();
            if (ymd.ok()) {
                ASSERT_EQ(got, QDate(y, m, d));
            }
        }
    }
}

} // namespace
