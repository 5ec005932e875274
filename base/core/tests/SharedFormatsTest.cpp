// The small formats every window shares: number patterns, list widths,
// time-of-day spans, typed numbers, date fields and stored moments.
#include "base/core/DateFields.h"
#include "base/core/ListWidths.h"
#include "base/core/LocaleNumber.h"
#include "base/core/Moment.h"
#include "base/core/NumberFormat.h"
#include "base/core/TimeOfDay.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberFormat, Patterns)
{
    struct Case { double v; const char* pattern; const char* text; };
    const Case cases[] = {
        {-10.7, "-###", "-11"},      {10.5, "-###", "11"},        {-0.4, "-##", "0"},
        {12345.6, "#####", "12346"}, {1234567, "##", "1234567"},  {5, "00", "05"},
        {5, "0000", "0005"},         {9580, "#####.0", "9580.0"}, {0.5, "#####.0", ".5"},
        {0, "##.0", ".0"},           {-0.25, "-#.000", "-.250"},  {0, "#", "0"},
        {0.04, "#", "0"},            {-3.14159, "-###.#", "-3.1"}, {3.14159, "###.#", "3.1"},
        {-3.14159, "###.#", "3.1"},  {2.5, "+#.0", "+2.5"},       {0, "+#.0", "+.0"},
        {-2.5, "+#.0", "-2.5"},      {1600, "#,###", "1,600"},    {1234567.5, "#,###.0", "1,234,567.5"},
        {813, "#,###", "813"},       {5.55, "#.#", "5.6"},        {1.5, "#.##", "1.5"},
        {1.5, "0.00", "1.50"},       {9420, "#####.0 kHz", "9420.0 kHz"}, {-0.0001, "-#.0", ".0"},
        {47.382151, "##.#####", "47.38215"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::formatNumber(c.v, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text))
            << c.v << " " << c.pattern;
}

TEST(ListWidths, PixelsPercentsAndShares)
{
    EXPECT_EQ(qm::columnWidths("0,90,50,50,70,50,50,3*,2*,70,40", 1000),
              (QVector<int>{0, 90, 50, 50, 70, 50, 50, 318, 212, 70, 40}));
    EXPECT_EQ(qm::columnWidths("80,80,60,*,50,50,120,*", 640), (QVector<int>{80, 80, 60, 100, 50, 50, 120, 100}));
    EXPECT_EQ(qm::columnWidths("25%,0%,*", 400), (QVector<int>{100, 0, 300}));
    // Fixed columns wider than the list leave nothing to share, never a negative width.
    EXPECT_EQ(qm::columnWidths("300,*", 200), (QVector<int>{300, 0}));
    // Columns past the string get no width.
    EXPECT_EQ(qm::columnWidths("50", 200, 3), (QVector<int>{50, 0, 0}));
}

TEST(ListWidths, WideningRaisesOnlyNarrowPixelColumns)
{
    // Hidden, share and percentage columns stay; a wider column stays as written.
    EXPECT_EQ(qm::widenColumns("0,90,50,50,50,3*,25%,60", {40, 0, 0, 0, 58, 90, 90, 58}), "0,90,50,50,58,3*,25%,60");
    // Fewer minimums than columns leave the rest alone.
    EXPECT_EQ(qm::widenColumns("50,50", {70}), "70,50");
}

TEST(TimeOfDay, SpansIncludeBothEndsAlsoAcrossMidnight)
{
    struct Case { int t, s, e; bool in; };
    const Case cases[] = {
        {2300, 2300, 100, true}, {100, 2300, 100, true}, {2330, 2300, 100, true}, {30, 2300, 100, true},
        {2259, 2300, 100, false}, {101, 2300, 100, false}, {1800, 1800, 1900, true}, {1900, 1800, 1900, true},
        {1901, 1800, 1900, false}, {0, 0, 2400, true}, {2400, 0, 2400, true}, {1200, 1200, 0, true},
        {0, 1200, 0, true}, {600, 1200, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::TimeIsBetweenTwoTimes(c.t, c.s, c.e), c.in) << c.t << " in " << c.s << "-" << c.e;
}

TEST(TypedNumber, RefusesTextWithoutALeadingNumber)
{
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(qm::typedNumber("7300.9", en), 7300.9);
    EXPECT_EQ(qm::typedNumber("12abc", en), 12);
    EXPECT_EQ(qm::typedNumber("  -5 ", en), -5);
    EXPECT_EQ(qm::typedNumber("51,5", de), 51.5);
    EXPECT_EQ(qm::typedNumber("14.2", de), 14.2);
    EXPECT_EQ(qm::typedNumber("1.234", de), 1234);
    for (const char* bad : {"", "abc", "-", "not a host!", " .", "Q9"})
        EXPECT_FALSE(qm::typedNumber(QString::fromLatin1(bad), en).has_value()) << bad;
}

// "15" typed over 3 where at most 12 reads: "1" reads on the way, but the
// refused edit goes back to 3; a text the program writes or the user
// leaves while it reads is what the next edit goes back to.
TEST(TypedEdit, ARefusedEditGoesBackToTheTextFromBeforeIt)
{
    qm::TypedEdit rule([](const QString& t) { return qm::typedNumber(t).value_or(99) <= 12; }, "3");
    EXPECT_EQ(rule.valueText("1", true), "1");
    EXPECT_TRUE(rule.refused("15", true));
    EXPECT_EQ(rule.valueText("15", true), "3");
    EXPECT_FALSE(rule.finish("15", true));
    EXPECT_EQ(rule.textBeforeEdit(), "3");
    EXPECT_FALSE(rule.refused("15", false));   // the program's text is not questioned
    EXPECT_TRUE(rule.finish("7", true));
    rule.changed("8", true);
    EXPECT_EQ(rule.valueText("80", true), "7");
    rule.changed("10", false);
    EXPECT_EQ(rule.textBeforeEdit(), "10");
}

TEST(DateFields, FourDigitYearsReadBack)
{
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::Swedish, QLocale::Sweden), QLocale::c()}) {
        const QDate d(2031, 1, 1);
        const QString t = qm::dateFieldText(d, l);
        EXPECT_TRUE(t.contains("2031")) << t.toStdString();
        EXPECT_EQ(qm::readDateField(t, l), d) << t.toStdString();
    }
    EXPECT_FALSE(qm::readDateField("not a date").has_value());
}

TEST(Moment, SecondsSince1904)
{
    EXPECT_EQ(qm::momentOf(QDate(1904, 1, 2)), 86400.0);
    const double m = qm::momentOf(QDate(2024, 3, 14), QTime(21, 0, 1));
    EXPECT_EQ(qm::momentDateTime(m), QDateTime(QDate(2024, 3, 14), QTime(21, 0, 1), Qt::UTC));
    EXPECT_EQ(qm::momentOf(QDateTime(QDate(1904, 1, 1), QTime(0, 1), Qt::UTC)), 60.0);
}

} // namespace
