/*
 * Tests the path from stored preferences to the texts of a dialog and back. fillPrefsForm turns
 * state into text, a test edits some fields, and applyPrefsForm reads them into the state and
 * returns one sentence for each refusal. A form is filled before it is applied, so fields a test
 * leaves alone carry their stored values and raise no complaint. The number tests cover the parts
 * underneath: reading and writing in a given locale, the plain reader, and the length limit for
 * text.
 */
#include "prefs/core/LocaleNumber.h"
#include "prefs/core/PrefsForm.h"

#include "base/core/TextUtil.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace qm::prefs;

namespace {

// The two locales swap the roles of "," and ".", so each text can be tried under both readings.
// They are passed explicitly, which keeps the results independent of the machine's own locale.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// State and receiver settings at their defaults. Tests with a table make a new one for each case,
// so no case sees values stored by the one before.
struct Fresh {
    AppState s;
    RigPrefs rig;
};

} // namespace

TEST(LocaleNumber, ReadsTheLocalesSeparatorsAndStopsWhereTheNumberEnds)
{
    struct Case {
        const QLocale* locale;
        const char* text;
        double value;
        // True only if the number takes up the whole text, apart from blanks around it.
        bool whole;
    };
    // Reading keeps the number up to the first character that does not fit: "45,5" in English
    // gives 45 and is not whole, while "1,234.5" is whole because the comma groups three digits.
    // Text with no number gives 0, and so does "1e999", which is too large for a double; neither
    // counts as whole.
    const Case cases[] = {
        {&kGerman, "45,5", 45.5, true},
        {&kGerman, "  -12,25  ", -12.25, true},
        {&kGerman, "1.234,5", 1234.5, true},       // digit grouping
        {&kGerman, "51.5", 51, false},             // "." is no decimal point here
        {&kGerman, "1e-05", 1e-05, true},
        {&kEnglish, "45.5", 45.5, true},
        {&kEnglish, "45,5", 45, false},
        {&kEnglish, "1,234.5", 1234.5, true},
        {&kEnglish, "+7", 7, true},
        {&kEnglish, ".5", 0.5, true},
        {&kEnglish, "45.5N", 45.5, false},
        {&kEnglish, "abc", 0, false},
        {&kEnglish, "", 0, false},
        {&kEnglish, "-", 0, false},
        {&kEnglish, "1e999", 0, false},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check below fails if localeNumber
        // never sets the flag.
        bool whole = !c.whole;
        EXPECT_DOUBLE_EQ(localeNumber(QString::fromUtf8(c.text), *c.locale, &whole), c.value) << c.text;
        EXPECT_EQ(whole, c.whole) << c.text;
    }
}

TEST(LocaleNumber, WritesWithTheLocalesDecimalSeparatorAndReadsItBack)
{
    EXPECT_EQ(localeNumberText(51.5, kGerman), QStringLiteral("51,5"));
    EXPECT_EQ(localeNumberText(-0.125, kGerman), QStringLiteral("-0,125"));
    EXPECT_EQ(localeNumberText(12345.5, kGerman), QStringLiteral("12345,5"));   // no grouping
    EXPECT_EQ(localeNumberText(51.5, kEnglish), QStringLiteral("51.5"));
    EXPECT_EQ(localeNumberText(0, kGerman), QStringLiteral("0"));
    // The values cover a sign, an exponent and many digits: 0.1 + 0.2 is not exactly 0.3. Both
    // sides are compared as numText prints them.
    for (double v : {52.5, -33.8688, 0.1 + 0.2, 1e-7, 179.999999})
        for (const QLocale* l : {&kGerman, &kEnglish})
            EXPECT_EQ(qm::numText(localeNumber(localeNumberText(v, *l), *l)), qm::numText(v));
}

// The limit is counted in bytes of UTF-8, not in characters, and a text of exactly 255 bytes is
// left whole. It gives the same 127 characters as the writer does in
// LongTextIsCutOnACharacterBoundary.
TEST(LocaleNumber, LongTextsAreCutToWhatTheFileHolds)
{
    EXPECT_EQ(limitText(QStringLiteral("DL1ABC")), QStringLiteral("DL1ABC"));
    const QString ascii(300, QLatin1Char('a'));
    EXPECT_EQ(limitText(ascii), QString(255, QLatin1Char('a')));
    // Two-byte characters: 127 of them fill 254 bytes; the 128th would split.
    const QString umlauts(200, QChar(0x00FC));
    EXPECT_EQ(limitText(umlauts), QString(127, QChar(0x00FC)));
    EXPECT_EQ(limitText(QString(255, QLatin1Char('x'))).size(), 255);
}

// QApplication takes the C library's number format from the environment;
// the plain reader must still take "." as the decimal point.
TEST(LocaleNumber, PlainReaderIgnoresAGermanCLocale)
{
    // The German locale is built in a temporary folder, so the test does not need one installed on
    // the machine.
    QTemporaryDir dir;
    QProcess def;
    def.start(QStringLiteral("localedef"), {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")});
    // waitForFinished also returns false if localedef could not be started. The folder is checked
    // as well, because a normal exit does not prove that a locale was written.
    if (!def.waitForFinished(qm::test::kWaitMs) || def.exitStatus() != QProcess::NormalExit
        || !QDir(dir.filePath("de_DE.UTF-8")).exists())
        GTEST_SKIP() << "no German locale can be built here";
    // LOCPATH has to be set before setlocale is called, as that is where the C library looks for
    // the new locale. An empty old value means it is unset again afterwards.
    const QByteArray oldPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", dir.path().toLocal8Bit());
    // Copied into a string because the next setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string old = setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(setlocale(LC_NUMERIC, "de_DE.UTF-8"), nullptr);
    // A reader built on the C library's number format would stop at the "." here and give 2 and
    // 14.
    const double gain = qm::leadingNumber(QStringLiteral("2.5"));
    const double mhz = qm::leadingNumber(QStringLiteral("14.2"));
    // The old format is restored before the results are checked, so a failed check cannot leave
    // the German one on for later tests.
    setlocale(LC_NUMERIC, old.c_str());
    if (oldPath.isEmpty())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);
    EXPECT_DOUBLE_EQ(gain, 2.5);
    EXPECT_DOUBLE_EQ(mhz, 14.2);
}

TEST(PrefsForm, FillsLocaleFieldsWithTheLocaleAndOthersPlain)
{
    Fresh f;
    f.s.myLat = 51.5;
    f.s.myLong = -0.125;
    f.s.prefdBOffset = 2.5;
    f.s.myAltitude = 1200.5;
    f.s.prefsAlertRemindTime = -1;
    // The stored value is a number, not a flag: 2 shows as on, while -3 below shows as off, so a
    // plain test for nonzero would be wrong.
    f.s.prefsUseLoopback = 2;
    // Stored the other way round from the box on the form, so true here means the box is off.
    f.s.noUpdateCheck = true;
    f.s.UTCoffset = -5;
    f.rig.prefSdrDxMode = 4;
    f.rig.prefsEladSw2Address = QStringLiteral("192.168.1.9");
    const PrefsForm form = fillPrefsForm(f.s, f.rig, kGerman);
    EXPECT_EQ(form.latitude, QStringLiteral("51,5"));
    EXPECT_EQ(form.longitude, QStringLiteral("-0,125"));
    EXPECT_EQ(form.utcOffset, QStringLiteral("-5"));
    // Only the coordinates use the locale's comma. Gain and altitude are written with "." even for
    // a German user.
    EXPECT_EQ(form.gainOffset, QStringLiteral("2.5"));
    EXPECT_EQ(form.altitude, QStringLiteral("1200.5"));
    EXPECT_EQ(form.remindMinutes, QStringLiteral("-1"));
    EXPECT_TRUE(form.loopback);
    EXPECT_FALSE(form.updateCheck);
    EXPECT_EQ(form.interfaceRow, 4);
    EXPECT_EQ(form.address, QStringLiteral("192.168.1.9"));

    Fresh zero;
    zero.s.prefsUseLoopback = -3;
    zero.rig.prefSdrDxMode = 9;   // not a row of the popup
    const PrefsForm z = fillPrefsForm(zero.s, zero.rig, kGerman);
    EXPECT_EQ(z.gainOffset, QStringLiteral("0"));
    EXPECT_FALSE(z.loopback);
    EXPECT_TRUE(z.updateCheck);
    EXPECT_EQ(z.interfaceRow, -1);
    // OK keeps the stored interface then.
    applyPrefsForm(z, zero.s, zero.rig, kGerman);
    // Row -1 stands for no choice. Storing it would lose the 9, a value the popup cannot show.
    EXPECT_EQ(zero.rig.prefSdrDxMode, 9);
}

TEST(PrefsForm, OkReadsClampsAndWholeParts)
{
    struct Case {
        const QLocale* locale;
        const char* lat;
        const char* lon;
        const char* k;
        const char* bz;
        const char* gain;
        const char* altitude;
        const char* proxyPort;
        const char* remind;
        double wantLat, wantLon;
        int64_t wantK, wantBz;
        double wantGain, wantAltitude;
        int64_t wantProxyPort, wantRemind;
    };
    // Latitude is limited to 90 and longitude to 180 either way, so "95" gives 90 and "-200" gives
    // -180. Whole-number fields drop the fraction towards zero: "-2.5" gives -2, not -3. Letters
    // after a number are ignored, so "3128abc" gives 3128. In German, localeNumber alone would
    // stop at -7 in "-7.25", so the reading with "." has to be tried too.
    const Case cases[] = {
        {&kEnglish, "95", "190", "4.7", "-1.5", "2.5", "1200.5", "80.9", "-1", 90, 180, 4, -1, 2.5, 1200.5, 80, -1},
        {&kEnglish, "-95", "-200", "7.9", "-2.5", "0", "-3", "8080", "0", -90, -180, 7, -2, 0, -3, 8080, 0},
        {&kEnglish, "90", "-180", "9", "12abc", "3dB", "12 m", "3128abc", "30.9", 90, -180, 9, 12, 3, 12, 3128, 30},
        // The user's separator and the program's "." both read.
        {&kGerman, "45,5", "-7.25", "4,7", "-10", "2,5", "1200.5", "80.9", "15", 45.5, -7.25, 4, -10, 2.5, 1200.5, 80,
         15},
    };
    for (const Case& c : cases) {
        Fresh f;
        PrefsForm form = fillPrefsForm(f.s, f.rig, *c.locale);
        form.latitude = QString::fromUtf8(c.lat);
        form.longitude = QString::fromUtf8(c.lon);
        form.alarmK = QString::fromUtf8(c.k);
        form.alarmBz = QString::fromUtf8(c.bz);
        form.gainOffset = QString::fromUtf8(c.gain);
        form.altitude = QString::fromUtf8(c.altitude);
        form.proxyPort = QString::fromUtf8(c.proxyPort);
        form.remindMinutes = QString::fromUtf8(c.remind);
        // Out-of-range coordinates and trailing letters are corrected quietly; none of them may
        // produce a refusal.
        EXPECT_TRUE(applyPrefsForm(form, f.s, f.rig, *c.locale).isEmpty()) << c.lat;
        EXPECT_DOUBLE_EQ(f.s.myLat, c.wantLat) << c.lat;
        EXPECT_DOUBLE_EQ(f.s.myLong, c.wantLon) << c.lon;
        EXPECT_EQ(f.s.alarmK, c.wantK) << c.k;
        EXPECT_EQ(f.s.alarmBz, c.wantBz) << c.bz;
        EXPECT_DOUBLE_EQ(f.s.prefdBOffset, c.wantGain) << c.gain;
        EXPECT_DOUBLE_EQ(f.s.myAltitude, c.wantAltitude) << c.altitude;
        EXPECT_EQ(f.s.proxyPort, c.wantProxyPort) << c.proxyPort;
        EXPECT_EQ(f.s.prefsAlertRemindTime, c.wantRemind) << c.remind;
    }
}

TEST(PrefsForm, OkCopiesEveryControlWhateverInterfaceIsChosen)
{
    Fresh f;
    PrefsForm form = fillPrefsForm(f.s, f.rig, kGerman);
    form.latitude = "1";
    form.longitude = "2";
    // Read with the German comma, then cut to its whole part, giving 3 and not 4.
    form.utcOffset = "3,9";
    form.autoUtc = true;
    // Blanks are trimmed and the letter is made upper case before it is checked, so this is stored
    // as "M".
    form.alarmXray = "m ";
    form.callsign = "DL1ABC";
    form.countryPrefix = true;
    form.useProxy = true;
    form.proxyAddress = "proxy.example";
    form.proxyPort = "3128";
    form.interfaceRow = 0;        // the port fields are hidden, and still stored
    form.rcvPort = "7000";
    form.sendPort = "7001";
    form.tcpPort = "7002";
    // Turning the box on stores 1; other positive numbers come only from existing settings.
    form.loopback = true;
    form.address = "10.0.0.2";
    form.updateCheck = false;
    EXPECT_EQ(applyPrefsForm(form, f.s, f.rig, kGerman), QStringList());
    EXPECT_EQ(f.s.UTCoffset, 3);
    EXPECT_TRUE(f.s.autoSetUTCOffset);
    EXPECT_EQ(f.s.alarmXray, QStringLiteral("M"));
    EXPECT_EQ(f.s.callsign, QStringLiteral("DL1ABC"));
    EXPECT_TRUE(f.s.CountryMenuPrefix);
    EXPECT_TRUE(f.s.useProxy);
    EXPECT_EQ(f.s.proxyAddress, QStringLiteral("proxy.example"));
    EXPECT_EQ(f.rig.prefSdrDxMode, 0);
    EXPECT_EQ(f.rig.prefSdrDxUdpRxPort, 7000);
    EXPECT_EQ(f.rig.prefSdrDxUdpTxPort, 7001);
    EXPECT_EQ(f.rig.prefsSdrDxTcpPort, 7002);
    EXPECT_EQ(f.s.prefsUseLoopback, 1);
    EXPECT_EQ(f.rig.prefsEladSw2Address, QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(f.s.noUpdateCheck);

    // Text that is too long is shortened without a refusal. 300 one-byte letters become 255, and
    // 300 two-byte letters become 127, as a 128th would pass the limit.
    form.callsign = QString(300, QLatin1Char('C'));
    form.address = QString(300, QChar(0x00E9));
    applyPrefsForm(form, f.s, f.rig, kGerman);
    EXPECT_EQ(f.s.callsign.toUtf8().size(), 255);
    EXPECT_EQ(f.rig.prefsEladSw2Address, QString(127, QChar(0x00E9)));
}

TEST(PrefsForm, BadCoordinatesAndPortsAreRefusedAndKeepTheirValues)
{
    Fresh f;
    f.s.myLat = 51.5;
    f.s.myLong = -0.125;
    f.s.proxyPort = 0;                 // never set: an untouched 0 passes
    f.rig.prefSdrDxUdpRxPort = 58083;
    f.rig.prefSdrDxUdpTxPort = 58084;
    f.rig.prefsSdrDxTcpPort = 58085;
    PrefsForm form = fillPrefsForm(f.s, f.rig, kEnglish);
    form.latitude = "abc";
    form.longitude = "";
    // Refused although proxyPort also holds 0: this text differs from the stored 58083, while the
    // proxy's is unchanged and the proxy is off.
    form.rcvPort = "0";
    form.sendPort = "70000";
    form.tcpPort = "";
    form.alarmK = "5";
    const QStringList refused = applyPrefsForm(form, f.s, f.rig, kEnglish);
    // Five bad fields give five sentences, in the fixed order checked below. ASSERT is needed
    // because the next lines index the list.
    ASSERT_EQ(refused.size(), 5) << refused.join('\n').toStdString();
    EXPECT_EQ(refused[0], QStringLiteral("Latitude: \"abc\" is not a number. It stays 51.5."));
    EXPECT_TRUE(refused[1].startsWith("Longitude:"));
    EXPECT_EQ(refused[2], QStringLiteral("Rcv Port: \"0\" is not a port from 1 to 65535. It stays 58083."));
    EXPECT_TRUE(refused[3].startsWith("Send Port: \"70000\""));
    EXPECT_TRUE(refused[4].startsWith("TCP Port: \"\""));
    EXPECT_DOUBLE_EQ(f.s.myLat, 51.5);
    EXPECT_DOUBLE_EQ(f.s.myLong, -0.125);
    EXPECT_EQ(f.rig.prefSdrDxUdpRxPort, 58083);
    EXPECT_EQ(f.rig.prefSdrDxUdpTxPort, 58084);
    EXPECT_EQ(f.rig.prefsSdrDxTcpPort, 58085);
    EXPECT_EQ(f.s.proxyPort, 0);
    // One refusal does not cancel the rest. Each field is judged by itself, so good values are
    // stored beside refused ones.
    EXPECT_EQ(f.s.alarmK, 5);          // the other fields are stored

    // The "." the program writes reads in a German locale too.
    form = fillPrefsForm(f.s, f.rig, kGerman);
    form.latitude = "51.25";
    // 1 and 65535 are the two ends of the accepted range, both included. The form was filled
    // afresh above, so none of the earlier bad texts remain.
    form.rcvPort = "1";
    form.sendPort = "65535";
    EXPECT_EQ(applyPrefsForm(form, f.s, f.rig, kGerman), QStringList());
    EXPECT_DOUBLE_EQ(f.s.myLat, 51.25);
    EXPECT_EQ(f.rig.prefSdrDxUdpRxPort, 1);
    EXPECT_EQ(f.rig.prefSdrDxUdpTxPort, 65535);
}

// Text without a number, and values a field cannot mean, are refused with a
// sentence naming the field; the old value stays.
TEST(PrefsForm, EveryTypedFieldRefusesWhatItCannotMean)
{
    struct Case {
        const char* field;
        const char* text;
        const char* label;
    };
    // K takes 9 in the test above but not 10. The reminder takes -1 but not -5, so -1 is a value
    // of its own and not the start of a negative range. "M5" is refused on the form, although the
    // file reader accepts it.
    const Case cases[] = {
        {"altitude", "abc", "Altitude:"},
        {"altitude", "", "Altitude:"},
        {"k", "high", "K:"},
        {"k", "10", "K:"},
        {"k", "-1", "K:"},
        {"bz", "south", "Bz:"},
        {"gain", "loud", "Gain Offset:"},
        {"remind", "soon", "Minutes before Alert:"},
        {"remind", "-5", "Minutes before Alert:"},
        {"remind", "1440", "Minutes before Alert:"},
        {"xray", "Q9", "X-Ray:"},
        {"xray", "M5", "X-Ray:"},
        {"latitude", "north", "Latitude:"},
        {"longitude", "-", "Longitude:"},
    };
    for (const Case& c : cases) {
        Fresh f;
        // Valid values other than the defaults, so a refused text that was stored as 0 or as empty
        // would show.
        f.s.myAltitude = 120;
        f.s.alarmK = 5;
        f.s.alarmBz = -10;
        f.s.prefdBOffset = 3;
        f.s.prefsAlertRemindTime = 10;
        f.s.alarmXray = "M";
        f.s.myLat = 51.5;
        f.s.myLong = -0.125;
        PrefsForm form = fillPrefsForm(f.s, f.rig, kEnglish);
        // A copy taken before the form is applied, to compare with afterwards.
        const AppState before = f.s;
        const QString text = QString::fromUtf8(c.text);
        const QString field = QString::fromUtf8(c.field);
        // Puts the text into the field named by the case. A misspelt name would change nothing,
        // and the check for exactly one refusal would then fail.
        if (field == "altitude") form.altitude = text;
        if (field == "k") form.alarmK = text;
        if (field == "bz") form.alarmBz = text;
        if (field == "gain") form.gainOffset = text;
        if (field == "remind") form.remindMinutes = text;
        if (field == "xray") form.alarmXray = text;
        if (field == "latitude") form.latitude = text;
        if (field == "longitude") form.longitude = text;
        const QStringList refused = applyPrefsForm(form, f.s, f.rig, kEnglish);
        ASSERT_EQ(refused.size(), 1) << c.field << " " << c.text << ": " << refused.join('|').toStdString();
        EXPECT_TRUE(refused[0].startsWith(QString::fromUtf8(c.label))) << refused[0].toStdString();
        // All eight fields are compared, not just the edited one, so a refusal that disturbs its
        // neighbours is caught too.
        EXPECT_DOUBLE_EQ(f.s.myAltitude, before.myAltitude) << c.field;
        EXPECT_EQ(f.s.alarmK, before.alarmK) << c.field;
        EXPECT_EQ(f.s.alarmBz, before.alarmBz) << c.field;
        EXPECT_DOUBLE_EQ(f.s.prefdBOffset, before.prefdBOffset) << c.field;
        EXPECT_EQ(f.s.prefsAlertRemindTime, before.prefsAlertRemindTime) << c.field;
        EXPECT_EQ(f.s.alarmXray, before.alarmXray) << c.field;
        EXPECT_DOUBLE_EQ(f.s.myLat, before.myLat) << c.field;
        EXPECT_DOUBLE_EQ(f.s.myLong, before.myLong) << c.field;
    }
}

TEST(PrefsForm, AProxySwitchedOnNeedsAHostAndAPort)
{
    Fresh f;
    PrefsForm form = fillPrefsForm(f.s, f.rig, kEnglish);
    form.useProxy = true;
    form.proxyAddress = "not a host!";
    // A 0 passes while the proxy is off, but with it switched on a usable port is required.
    form.proxyPort = "0";
    QStringList refused = applyPrefsForm(form, f.s, f.rig, kEnglish);
    ASSERT_EQ(refused.size(), 3) << refused.join('|').toStdString();
    EXPECT_TRUE(refused[0].startsWith("Proxy Address:"));
    EXPECT_TRUE(refused[1].startsWith("Proxy Port:"));
    // The third sentence covers the switch itself: with a bad host or port the proxy is not turned
    // on, and the bad address is not stored.
    EXPECT_EQ(refused[2], QStringLiteral("Use Proxy stays off."));
    EXPECT_FALSE(f.s.useProxy);
    EXPECT_TRUE(f.s.proxyAddress.isEmpty());

    // The blanks at both ends are removed before the host is checked and stored. useProxy is still
    // on from above.
    form.proxyAddress = " proxy.example.org ";
    form.proxyPort = "3128";
    EXPECT_EQ(applyPrefsForm(form, f.s, f.rig, kEnglish), QStringList());
    EXPECT_TRUE(f.s.useProxy);
    EXPECT_EQ(f.s.proxyAddress, QStringLiteral("proxy.example.org"));
    EXPECT_EQ(f.s.proxyPort, 3128);

    // A host may be a name or an address, may have a scheme in front, and may be IPv6 with or
    // without brackets.
    for (const char* ok : {"10.0.0.1", "http://proxy", "[::1]", "fe80::1", "a-b.c"})
        EXPECT_TRUE(isProxyHost(QString::fromUtf8(ok))) << ok;
    // Refused are an empty text, blanks inside, a leading hyphen, an empty part between dots, and
    // a scheme with no host after it.
    for (const char* bad : {"", "not a host!", "-x.org", "a..b", "http://"})
        EXPECT_FALSE(isProxyHost(QString::fromUtf8(bad))) << bad;

    // Switched off, the proxy fields are kept as typed.
    form.useProxy = false;
    form.proxyAddress = "later";
    EXPECT_EQ(applyPrefsForm(form, f.s, f.rig, kEnglish), QStringList());
    EXPECT_FALSE(f.s.useProxy);
    EXPECT_EQ(f.s.proxyAddress, QStringLiteral("later"));
}

// The flags only say which controls go with a row. They do not limit what is stored, as
// applyPrefsForm copies the ports even for row 0.
TEST(PrefsForm, ReceiverControlsFollowTheInterface)
{
    using C = InterfaceControls;
    //                                 rcv    send   tcp    loop   address
    EXPECT_EQ(interfaceControls(0), (C{false, false, false, false, false}));
    EXPECT_EQ(interfaceControls(1), (C{false, false, true, false, false}));
    EXPECT_EQ(interfaceControls(2), (C{true, true, false, false, false}));
    EXPECT_EQ(interfaceControls(3), (C{false, false, false, true, false}));
    EXPECT_EQ(interfaceControls(4), (C{false, false, false, false, true}));
    EXPECT_EQ(interfaceControls(5), (C{false, false, false, false, true}));
    // fillPrefsForm gives -1 for a stored interface that is not in the popup, so this row must
    // yield a result as well.
    EXPECT_EQ(interfaceControls(-1), (C{}));
    EXPECT_EQ(interfaceRowText(5), QStringLiteral("SDR# NetRemote"));
}
