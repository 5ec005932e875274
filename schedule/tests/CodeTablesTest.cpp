// Country, language and site tables from code files with CR LF and with LF
// line ends, and from the real code lists shipped in the resources.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include "tests/support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>
#include <cmath>

using namespace qm::sked;

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

QString fixture(const char* name) { return readText(QStringLiteral(QM_SCHEDULE_TEST_DATA "/codes/") + QLatin1String(name)); }

class CodeTablesTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // The same files with LF line ends must read the same.
        auto text = [&](const char* n) {
            QString s = fixture(n);
            if (GetParam())
                s.remove(QLatin1Char('\r'));
            return s;
        };
        t.ParseCodeFiles(text("COUNTRY.txt"), text("LANGUAGE.txt"), text("TRANSMITTER.txt"));
    }
    CodeTables t;
};

} // namespace

TEST_P(CodeTablesTest, CountryAndLanguageNames)
{
    EXPECT_EQ(t.GetCountry(""), "");
    EXPECT_EQ(t.GetCountry("XYZ"), "XYZ");
    EXPECT_EQ(t.GetCountry("abc"), "Abcland ");      // blank before "(" kept, any case
    EXPECT_EQ(t.GetCountry("B"), "Brazil");           // one-letter code
    EXPECT_EQ(t.GetCountry("CAB"), "Cabinda ");
    EXPECT_EQ(t.GetCountry("REU"), QString::fromUtf8("La Réunion"));
    EXPECT_EQ(t.GetLanguage(""), "");
    EXPECT_EQ(t.GetLanguage("E"), "English");
    EXPECT_EQ(t.GetLanguage("R"), "Romanian");
    EXPECT_EQ(t.GetLanguage("g"), "Greek");
    EXPECT_EQ(t.GetLanguage("-TS"), "Time Signal Station");
    EXPECT_EQ(t.GetLanguage("vn"), "Vietnamese");     // Vn and VN collide: the later wins
    EXPECT_EQ(t.GetLanguage("E,F"), "E,F");
}

TEST_P(CodeTablesTest, SitesAndKeys)
{
    EXPECT_EQ(t.GetTransmitterSite("ABC", "k"), "Kappa 33s45-070w06");
    EXPECT_EQ(t.GetTransmitterSite("ABC", ""), "Abc default 12N30-045E15 ");
    EXPECT_EQ(t.GetTransmitterSite("ABC", "q"), "q");
    EXPECT_EQ(t.GetTransmitterSite("XYZ", ""), "");
    EXPECT_EQ(t.GetTransmitterSite("GRC", "/ROU-t"), "Tiganesti 44N45-26E05");
    EXPECT_EQ(t.GetTransmitterSite("GRC", "/ABC"), "Abc default 12N30-045E15 ");
    EXPECT_EQ(t.GetTransmitterSite("GRC", "/XYZ"), "");
    EXPECT_EQ(t.GetTransmitterSite("GRC", "/XYZ-k"), "k");
    EXPECT_EQ(t.GetTransmitterSite("USA", "-pr"), "-pr");
    EXPECT_EQ(t.GetTransmitterSite("B", "E"), "lower e 02N00-002E00");   // later of B-E and B-e
    EXPECT_EQ(t.GetTransmitterSite("", "k"), "Orphan site 10N00-010E00");
    EXPECT_EQ(t.GetTransmitterSite("ABC", "ex"), "except: first word 01N00-001E00");
    EXPECT_EQ(t.GetTransmitterSite("ABC", "cx"), "Cut here ");
    // The file's final line end adds no empty line over the last site.
    EXPECT_EQ(t.transmitterDictionary.values().back(), QString::fromUtf8("tr2-Trenton Receiver Site ON 44N01'56\"-77W33'02\""));
    EXPECT_EQ(t.GetTransmitterSite("USA", ""), QString::fromUtf8("tr2-Trenton Receiver Site ON 44N01'56\"-77W33'02\""));
}

TEST_P(CodeTablesTest, Coordinates)
{
    struct Case {
        const char* key;
        bool has;
        double lat, lon;
    } cases[] = {
        {"ABC-", true, 12.5, 45.25},     {"abc-k", true, -33.75, -70.1}, {"ABC-d", true, 51.5, -0.5},
        {"ABC-z", false, 0, 0},          {"ABC-2p", true, 20, 20},       {"B-e", true, 2, 2},
        {"USA-n", false, 0, 0},          {"USA-x", true, 12.3, 45.6},    {"-k", true, 10, 10},
        {"GRC-a", true, 38 + 23 / 60.0, 23.6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t.hasPosition(c.key), c.has) << c.key;
        EXPECT_NEAR(t.GetTransmitterSiteLat(c.key), c.lat, 1e-9) << c.key;
        EXPECT_NEAR(t.GetTransmitterSiteLon(c.key), c.lon, 1e-9) << c.key;
    }
    double lat = 99, lon = 99;
    EXPECT_TRUE(t.GetTransmitterLatLon("KAPPA 33S45-070W06", lat, lon));
    EXPECT_DOUBLE_EQ(lat, -33.75);
    EXPECT_DOUBLE_EQ(lon, -70.1);
    lat = lon = 99;
    EXPECT_FALSE(t.GetTransmitterLatLon("", lat, lon));
    EXPECT_FALSE(t.GetTransmitterLatLon("k", lat, lon));
    EXPECT_FALSE(t.GetTransmitterLatLon("No such site", lat, lon));
    // A site without coordinates has no position: no path to 0 N 0 E.
    EXPECT_FALSE(t.GetTransmitterLatLon("Nowhere Town", lat, lon));
    EXPECT_EQ(lat, 99);
    EXPECT_EQ(lon, 99);
    EXPECT_EQ(t.siteKeyForDescription("nowhere town"), "USA-n");
}

INSTANTIATE_TEST_SUITE_P(LineEnds, CodeTablesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LF" : "CRLF"; });

TEST(CoordinateWordTest, Words)
{
    struct Case {
        const char* word;
        bool ok;
        double lat, lon;
    } cases[] = {
        {"12N30-045E15", true, 12.5, 45.25},          {"33S45-070W06", true, -33.75, -70.1},
        {"51N30-000W30", true, 51.5, -0.5},           {"00N00-010E00", false, 0, 0},
        {"34S37'19\"-58W21'18\"", true, -(34 + 37 / 60.0), -(58 + 21 / 60.0)},
        {"TOWN-ON-SEA", false, 0, 0},                 {"-33S41'55\"-151E03'20\"", false, 0, 0},
        {"20S05'06\"146E15'34\"", false, 0, 0},
    };
    for (const Case& c : cases) {
        double lat = 0, lon = 0;
        EXPECT_EQ(parseCoordinateWord(c.word, lat, lon), c.ok) << c.word;
        if (c.ok) {
            EXPECT_NEAR(lat, c.lat, 1e-9) << c.word;
            EXPECT_NEAR(lon, c.lon, 1e-9) << c.word;
        }
    }
}

TEST(RealCodeListsTest, ShippedTablesCoverTheSeason)
{
    CodeTables t;
    const QString dir = QStringLiteral(QM_RESOURCES_DIR "/");
    t.ParseCodeFiles(readText(dir + "COUNTRY.txt"), readText(dir + "LANGUAGE.txt"), readText(dir + "TRANSMITTER.txt"));
    EXPECT_EQ(t.GetCountry("AFS"), "South Africa");
    EXPECT_EQ(t.GetLanguage("-CW"), "Morse Station");
    EXPECT_EQ(t.GetTransmitterSite("AFS", ""), "Meyerton 26S35-28E08 ");
    EXPECT_NEAR(t.GetTransmitterSiteLat("AFG-k"), 34 + 32 / 60.0, 1e-9);
    EXPECT_NEAR(t.GetTransmitterSiteLon("AFG-k"), 69 + 20 / 60.0, 1e-9);
    // The last site of the list keeps its own description.
    EXPECT_EQ(t.GetTransmitterSite("ZWE", ""), "Gweru/Guinea Fowl 19S26-29E51");
    for (const QString& d : t.countryDictionary.values())
        EXPECT_FALSE(d.contains(QLatin1Char('\r')));

    QFile f(QStringLiteral(QM_SCHEDULE_TEST_DATA "/sked-a25.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ScheduleEntries e = parseMainSchedule(f.readAll());
    size_t positioned = 0;
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_TRUE(t.countryDictionary.hasKey(e.ituArray[i])) << e.ituArray[i].toStdString();
        double lat = 0, lon = 0;
        if (t.GetTransmitterLatLon(t.GetTransmitterSite(e.ituArray[i], e.transmitterArray[i]), lat, lon)) {
            ++positioned;
            EXPECT_TRUE(std::fabs(lat) <= 90 && std::fabs(lon) <= 180) << i;
        }
    }
    EXPECT_GT(positioned, e.size() / 2);
}
