/*
 * Checks the conversions behind the logbook editor without opening a window: dates and times into
 * field text, typed fields into an entry or an error message, and stored records back into fields.
 * Tests that read dates build a LogDateRule from a locale and a fixed today, so their results
 * don't hang on the machine's clock or default locale. The earlier tests call the conversion
 * functions directly. The EditorStoreTest ones write logbook files through LogStore, turn the
 * records into fields with fieldsFromRecord and, in the last test, turn those back with
 * entryFromFields.
 */
#include "LogFixtures.h"
#include "base/core/DateFields.h"
#include "logbook/core/LogEditor.h"

#include <QTemporaryDir>
#include <QTimeZone>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

QDate day(int y, int m, int d) { return QDate(y, m, d); }

// The default today is the day of the fixed now values used below. A date typed without a year
// depends on it: in en_US "3/4" becomes 4 March 2024, while "12/1" would lie ahead of 10 March and
// so becomes 1 December 2023.
LogDateRule ruleFor(const QLocale& locale, QDate today = QDate(2024, 3, 10))
{
    // The lambda holds its own copy of today, because the rule is used after this function's
    // parameter is gone.
    return LogDateRule(learnDateOrder(locale), [today] { return today; });
}

// A mix of date orders: month first (en_US), day first with different separators (de_DE, en_GB,
// nl_NL), year first (sv_SE, ko_KR, hu_HU), and C, whose short date names the month.
const char* const kLocales[] = {"en_US", "de_DE", "sv_SE", "C", "ko_KR", "hu_HU", "en_GB", "nl_NL"};

// Every date an editor writes must read back to the same day through the
// rule that reads it, whatever the user's short date looks like.
TEST(EditorDateText, ReadsBackThroughTheRuleInEveryLocale)
{
    // 31 December and 29 February can't be read with day and month swapped, so a wrong order is
    // refused. 10 March and 4 July can be swapped into other real days, so for them the comparison
    // with back has to catch it. 1911 is the first year that the Sent and QSL fields show.
    const QDate days[] = {day(2005, 12, 31), day(2024, 2, 29), day(1911, 1, 1), day(2024, 3, 10), day(1980, 7, 4)};
    for (const char* name : kLocales) {
        const QLocale locale{QString::fromLatin1(name)};
        const LogDateRule rule = ruleFor(locale);
        for (const QDate& d : days) {
            const QString text = editorDateText(d, rule, locale);
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(name), text).toStdString());
            QDate back;
            // A refused text ends the test here, as back would hold no day to compare.
            ASSERT_TRUE(rule.ValidDate(text, back, -1));
            EXPECT_EQ(back, d);
        }
    }
    // The user's own short date with four digits where it reads back; digits
    // in the learned order where it names the month.
    const QDate probe = day(2005, 12, 31);
    for (const char* name : {"en_US", "de_DE", "sv_SE"}) {
        const QLocale locale{QString::fromLatin1(name)};
        EXPECT_EQ(editorDateText(probe, ruleFor(locale), locale), qm::dateFieldText(probe, locale)) << name;
    }
    EXPECT_EQ(editorDateText(probe, ruleFor(QLocale("en_US")), QLocale("en_US")), "12/31/2005");
    EXPECT_EQ(editorDateText(probe, ruleFor(QLocale::c()), QLocale::c()), "31/12/2005");
}

TEST(EditorClock, TitleAndTimes)
{
    // 21:07 at UTC-5 is 02:07 UTC.
    const QDateTime local(day(2024, 3, 10), QTime(21, 7), QTimeZone(-5 * 3600));
    EXPECT_EQ(editorClockTitle(local), "Logging Details UTC: 0207");
    // The number is hours times 100 plus minutes, not a count of minutes, and is padded to four
    // digits: 5 is five past midnight and 2359 is 23:59.
    EXPECT_EQ(hhmmText(5), "0005");
    EXPECT_EQ(hhmmText(0), "0000");
    EXPECT_EQ(hhmmText(2359), "2359");
}

TEST(EditorNewEntry, UtcComesFromTheZoneRules)
{
    const QLocale us("en_US");
    const LogDateRule rule = ruleFor(us);
    // Each local time carries its own zone, so the UTC day may lie on either side of the local
    // one. 23:30 at UTC-2 is 01:30 the next day, 01:15 at UTC+3 is 22:15 the day before, and on 31
    // December the step also changes the year.
    struct {
        QDateTime local;
        const char* date;
        const char* utc;
    } cases[] = {
        {QDateTime(day(2024, 3, 10), QTime(23, 30), QTimeZone(-2 * 3600)), "3/11/2024", "0130"},
        {QDateTime(day(2024, 3, 10), QTime(1, 15), QTimeZone(3 * 3600)), "3/9/2024", "2215"},
        {QDateTime(day(2024, 12, 31), QTime(23, 30), QTimeZone(-2 * 3600)), "1/1/2025", "0130"},
        // A half-hour zone: 05:15 in Kolkata is 23:45 the day before.
        {QDateTime(day(2024, 3, 10), QTime(5, 15), QTimeZone("Asia/Kolkata")), "3/9/2024", "2345"},
        // After the spring change in New York (UTC-4).
        {QDateTime(day(2024, 3, 10), QTime(12, 0), QTimeZone("America/New_York")), "3/10/2024", "1600"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.local.toString(Qt::ISODateWithMs).toStdString());
        EditorFields f;
        // Filled in beforehand to show that setNewEntryTime leaves a station already in the form
        // alone.
        f.station = "kept";
        setNewEntryTime(f, c.local, rule, us);
        EXPECT_EQ(f.date, c.date);
        EXPECT_EQ(f.utc, c.utc);
        EXPECT_EQ(f.station, "kept");
    }
}

TEST(EditorSave, UnsetDatesKeepTheMomentIn1910)
{
    EXPECT_EQ(unsetDate(at(2024, 3, 10, 14, 5, 9)), at(1910, 3, 10, 14, 5, 9));
    // Month, day and time of day carry over and the year becomes 1910. That is no leap year, so 29
    // February has to fall back to the 28th.
    EXPECT_EQ(unsetDate(at(2024, 2, 29, 23, 59)), at(1910, 2, 28, 23, 59));
}

TEST(EditorSave, DatesAreCheckedFirstAndInOrder)
{
    const QLocale us("en_US");
    const LogDateRule rule = ruleFor(us);
    const QDateTime now = at(2024, 3, 10, 9, 41, 7);
    // The checks run in the order entry date, report sent, QSL received, UTC, and the first
    // failure gives the message. The second row shows it: both of its dates are bad, yet the entry
    // date is the one named.
    struct {
        const char* date;
        // Date texts are not trimmed: "1/1/2024 " with its trailing blank is refused.
        const char* sent;
        const char* qsl;
        // "abc" is no number at all, while "99x" and "-5" count as numbers but not as times of
        // day. The twenty-digit text must fail the range check instead of wrapping round to some
        // valid value, and "2359.9" passes because the fraction is dropped before the check.
        const char* utc;
        // An empty message means that the fields were accepted.
        const char* message;
    } cases[] = {
        {"", "", "", "", "Invalid date"},
        {"13/1/2024", "junk", "", "", "Invalid date"},
        {"3/1/2024", "2/30/2024", "", "", "Invalid date report sent"},
        {"3/1/2024", "", "2/30/2024", "", "Invalid date QSL received"},
        {"3/1/2024", "1/1/2024 ", "", "", "Invalid date report sent"},
        {"3/1/2024", "", "", "abc", "UTC: \"abc\" is not a number."},
        {"3/1/2024", "", "", "99x", "UTC: \"99x\" is not a time of day (0000 to 2359)."},
        {"3/1/2024", "", "", "-5", "UTC: \"-5\" is not a time of day (0000 to 2359)."},
        {"3/1/2024", "", "", "2400", "UTC: \"2400\" is not a time of day (0000 to 2359)."},
        {"3/1/2024", "", "", "99999999999999999999", "UTC: \"99999999999999999999\" is not a time of day (0000 to 2359)."},
        {"3/1/2024", "", "", "2359.9", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EditorFields f;
        f.date = c.date;
        f.sent = c.sent;
        f.qsl = c.qsl;
        f.utc = c.utc;
        EXPECT_EQ(entryFromFields(Band::Shortwave, f, now, rule, us).message, c.message);
    }
    // Watts takes whatever text it is given. Latitude and longitude may be empty or have letters
    // after the number, as in "41.5N", but must lie in range. -90 itself is allowed, so that row
    // gets past the latitude and fails on the longitude.
    struct {
        const char* watts;
        const char* latitude;
        const char* longitude;
        const char* message;
    } places[] = {
        {"5 kW x", "41.5N", "-87.6", ""},
        {"", "", "", ""},
        {"kW", "", "", ""},
        {"", "abc", "", "Latitude: \"abc\" is not a number."},
        {"", "91", "", "Latitude: \"91\" is not a latitude (-90 to 90)."},
        {"", "-90", "999", "Longitude: \"999\" is not a longitude (-180 to 180)."},
    };
    for (const auto& p : places) {
        EditorFields f;
        f.date = "3/1/2024";
        f.watts = p.watts;
        f.latitude = p.latitude;
        f.longitude = p.longitude;
        EXPECT_EQ(entryFromFields(Band::Mediumwave, f, now, rule, us).message, p.message) << p.message;
        // Shortwave entries carry no place: those fields are not read.
        EXPECT_EQ(entryFromFields(Band::Shortwave, f, now, rule, us).message, "");
    }
    // -0.5 is here because cutting off its fraction would turn it into 0, which is accepted.
    for (const char* freq : {"-1", "-0.5"}) {
        EditorFields f;
        f.date = "3/1/2024";
        f.frequency = freq;
        EXPECT_EQ(entryFromFields(Band::Shortwave, f, now, rule, us).message,
                  QStringLiteral("Frequency: \"%1\" is not a frequency.").arg(freq));
    }
}

TEST(EditorSave, NumbersAndTextsAsTheyAreStored)
{
    const QLocale us("en_US");
    const LogDateRule rule = ruleFor(us);
    const QDateTime now = at(2024, 3, 10, 9, 41, 7);
    // One set of fields goes through three bands in turn, and each band takes what belongs to it:
    // Mediumwave drops the mode, while Shortwave keeps it and drops city and watts. The blanks
    // around the station name are stored as typed.
    EditorFields f;
    f.date = "3/4";   // this year, up to today
    f.utc = "0930";
    f.until = "12.9";
    f.frequency = "";
    f.sio = "4 4 4";
    f.station = " WXYZ ";
    f.city = "Springfield";
    f.state = "IL";
    f.country = "USA";
    f.watts = "5 kW x";
    f.latitude = "41.5N";
    f.longitude = "";
    f.mode = "ignored";
    f.details = "Météo";
    f.notes = "n";
    const SaveCheck mw = entryFromFields(Band::Mediumwave, f, now, rule, us);
    ASSERT_EQ(mw.message, "");
    const LogEntry& e = mw.entry;
    EXPECT_EQ(e.date, at(2024, 3, 4));
    // The time is stored as a number, so the leading zero of "0930" is gone; hhmmText puts it back
    // for display. "12.9" loses its fraction and becomes 12, that is 00:12.
    EXPECT_EQ(e.utc, 930);
    EXPECT_EQ(e.end, 12);
    EXPECT_EQ(e.freq, 0);
    // An empty Sent or QSL field stores now with the year 1910, which fieldsFromRecord later shows
    // as an empty field again.
    EXPECT_EQ(e.sent, at(1910, 3, 10, 9, 41, 7));
    EXPECT_EQ(e.qsl, at(1910, 3, 10, 9, 41, 7));
    EXPECT_EQ(e.station, " WXYZ ");
    EXPECT_EQ(e.watts, "5 kW x");
    EXPECT_EQ(e.latitude, "41.5N");
    EXPECT_EQ(e.mode, "");
    EXPECT_EQ(e.details, "Météo");

    f.frequency = "98.5";
    f.sent = "12/20/2023";
    f.qsl = "3/4";
    const SaveCheck fm = entryFromFields(Band::Fm, f, now, rule, us);
    ASSERT_EQ(fm.message, "");
    // An exact comparison works here because a double holds 98.5 without rounding.
    EXPECT_EQ(fm.entry.freq, 98.5);
    EXPECT_EQ(fm.entry.sent, at(2023, 12, 20));
    EXPECT_EQ(fm.entry.qsl, at(2024, 3, 4));

    const SaveCheck sw = entryFromFields(Band::Shortwave, f, now, rule, us);
    EXPECT_EQ(sw.entry.mode, "ignored");
    EXPECT_EQ(sw.entry.city, "");
    EXPECT_EQ(sw.entry.watts, "");
}

TEST(QslDayCount, CountsWholeCalendarDays)
{
    const LogDateRule rule = ruleFor(QLocale("en_US"), day(2024, 3, 10));
    // A count is shown when both texts read as dates and the QSL is later than the report. From 1
    // January to 15 February is 31 + 14 = 45 days. Text that is no date, mixed separators as in
    // "1/2-2024", the same day and an earlier QSL all hide it.
    struct {
        const char* sent;
        const char* qsl;
        int64_t days;   // 0: hidden
    } cases[] = {
        {"", "", 0},
        {"1/1/2024", "", 0},
        {"", "1/1/2024", 0},
        {"1/1/2024", "2/15/2024", 45},
        {"1/1/2024", "1/2/2024", 1},
        {"1/1/2024", "1/1/2024", 0},
        {"1/2/2024", "1/1/2024", 0},
        {"abc", "1/1/2024", 0},
        {"1/1/2024", "1/2-2024", 0},
        // Later in the year than today: last year.
        {"12/1", "3/1/2024", 91},
        // Across the spring daylight-saving change.
        {"3/1/2024", "4/1/2024", 31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.sent, c.qsl).toStdString());
        const std::optional<int64_t> n = qslDayCount(c.sent, c.qsl, rule);
        // No value and a value of 0 both count as hidden here, so the test leaves open which of
        // them qslDayCount returns.
        EXPECT_EQ(n.value_or(0), c.days);
    }
}

// GoogleTest builds a new fixture for each test, so each starts with an empty directory, which
// QTemporaryDir removes afterwards.
class EditorStoreTest : public ::testing::Test {
protected:
    QString path(Band band) { return dir.filePath(logbookFileName(band)); }
    QTemporaryDir dir;
};

TEST_F(EditorStoreTest, StoredEntriesFillTheFields)
{
    const QLocale us("en_US");
    const LogDateRule rule = ruleFor(us);
    LogStore sw(Band::Shortwave);
    ASSERT_EQ(sw.open(path(Band::Shortwave)), LogStore::OpenResult::Created);
    fillShortwave(sw);
    // The result of record is dereferenced unchecked, so the IDs used here must be among the rows
    // that fillShortwave put in.
    const EditorFields one = fieldsFromRecord(Band::Shortwave, *sw.record(1), rule, us);
    EXPECT_EQ(one.date, "3/5/2024");
    EXPECT_EQ(one.utc, "2300");
    EXPECT_EQ(one.until, "0100");
    EXPECT_EQ(one.frequency, "5900");
    EXPECT_EQ(one.sent, "");   // 1910: unset
    EXPECT_EQ(one.qsl, "");
    EXPECT_EQ(one.details, "Café news\r\nthen\tmusic");
    EXPECT_EQ(one.mode, "AM");
    EXPECT_EQ(one.type, "BC");
    const EditorFields two = fieldsFromRecord(Band::Shortwave, *sw.record(2), rule, us);
    // 1 January 1911 is the earliest Sent date that is shown; the 1910 dates of record 1 gave
    // empty fields.
    EXPECT_EQ(two.sent, "1/1/1911");
    EXPECT_EQ(two.qsl, "");
    const EditorFields three = fieldsFromRecord(Band::Shortwave, *sw.record(3), rule, us);
    EXPECT_EQ(three.utc, "0005");
    EXPECT_EQ(three.until, "2359");
    EXPECT_EQ(three.mode, "USB-LONG");
    EXPECT_EQ(fieldsFromRecord(Band::Shortwave, *sw.record(4), rule, us).frequency, "9420.5");

    // Details written as text by an update read the same as the inserted BLOB.
    LogEntry changed = swEntry(at(1910, 1, 2), 0, 0, 6000, "S", "C", at(1910, 1, 1), at(1910, 1, 1));
    changed.details = "Café as text";
    ASSERT_EQ(sw.update(2, changed), LogStore::UpdateResult::Updated);
    const EditorFields updated = fieldsFromRecord(Band::Shortwave, *sw.record(2), rule, us);
    EXPECT_EQ(updated.details, "Café as text");
    EXPECT_EQ(updated.date, "1/2/1910");   // the entry's own date is shown whatever its year

    LogStore mw(Band::Mediumwave);
    ASSERT_EQ(mw.open(path(Band::Mediumwave)), LogStore::OpenResult::Created);
    fillMediumwave(mw);
    const EditorFields wxyz = fieldsFromRecord(Band::Mediumwave, *mw.record(1), rule, us);
    EXPECT_EQ(wxyz.watts, "250.0");
    EXPECT_EQ(wxyz.latitude, "41.5");
    EXPECT_EQ(wxyz.longitude, "-122.33");
    EXPECT_EQ(wxyz.city, "Springfield");
    EXPECT_EQ(wxyz.state, "Illinois");
    EXPECT_EQ(wxyz.sent, "5/1/2021");
    EXPECT_EQ(wxyz.details, "Météo\r\nand\ttraffic");
    EXPECT_EQ(wxyz.mode, "");
    // Watts is shown as text, so a word in that column appears as it stands instead of as 0.
    EXPECT_EQ(fieldsFromRecord(Band::Mediumwave, *mw.record(2), rule, us).watts, "abc");

    // A Date that is no date leaves its field empty.
    sqliteTool(path(Band::Mediumwave), "UPDATE Loggings SET Date='soon', QSL=NULL WHERE ID=3;");
    // The tool changed the file while mw was open, so record has to read the row at the time of
    // the call.
    const EditorFields bad = fieldsFromRecord(Band::Mediumwave, *mw.record(3), rule, us);
    EXPECT_EQ(bad.date, "");
    EXPECT_EQ(bad.qsl, "");
}

// An entry opened and saved unchanged stores what it held, in every locale.
TEST_F(EditorStoreTest, OpenedAndSavedUnchangedStoresTheSameEntry)
{
    LogStore mw(Band::Mediumwave);
    ASSERT_EQ(mw.open(path(Band::Mediumwave)), LogStore::OpenResult::Created);
    fillMediumwave(mw);
    const QDateTime now = at(2024, 3, 10, 9, 41, 7);
    // Nothing is written back to the store in this loop, so each locale starts from the same four
    // records.
    for (const char* name : kLocales) {
        SCOPED_TRACE(name);
        const QLocale locale{QString::fromLatin1(name)};
        const LogDateRule rule = ruleFor(locale);
        for (int64_t id = 1; id <= 4; ++id) {
            const LogRecord before = *mw.record(id);
            const EditorFields f = fieldsFromRecord(Band::Mediumwave, before, rule, locale);
            const SaveCheck c = entryFromFields(Band::Mediumwave, f, now, rule, locale);
            ASSERT_EQ(c.message, "") << f.date.toStdString();
            // Compared in the stored text form, so a changed time of day would show as well as a
            // changed day.
            EXPECT_EQ(dateTimeText(c.entry.date), before.date);
            EXPECT_EQ(c.entry.utc, before.utc);
            EXPECT_EQ(c.entry.end, before.end);
            EXPECT_EQ(c.entry.freq, before.freq);
            // Unset dates are left out: they come back as 1910 dates built from now, not from the
            // stored moment.
            if (storedDay(before.sent).year() > 1910) {
                EXPECT_EQ(dateTimeText(c.entry.sent), before.sent);
            }
            if (storedDay(before.qsl).year() > 1910) {
                EXPECT_EQ(dateTimeText(c.entry.qsl), before.qsl);
            }
        }
    }
}

} // namespace
