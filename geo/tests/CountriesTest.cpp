#include "geo/core/CountriesClass.h"

#include "TestFiles.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

// One header line from its eight fields, each padded with blanks to its
// column width (26, 5, 5, 5, 9, 10, 9, 6); a shorter list leaves the line short.
QByteArray header(std::initializer_list<const char*> fields)
{
    static const int widths[] = {26, 5, 5, 5, 9, 10, 9, 6};
    QByteArray out;
    int i = 0;
    for (const char* f : fields) {
        QByteArray piece(f);
        EXPECT_LE(piece.size(), widths[i]) << f;
        out += piece.leftJustified(widths[i], ' ');
        ++i;
    }
    return out;
}

QByteArray fixtureText(const char* eol)
{
    QList<QByteArray> lines = {
        header({"Alpha Land:", "15:", "28:", "EU:", " 41.90:", "    30.50:", "    -2.0:", "  AL:"}),
        "    AL,AL1,=AL2/P;",
        header({"Beta::", "   14", " 3 : ", "NA:", "  -10.5:", "  -120.25:", "     5.5:", "*BX:"}),
        QByteArray(26, 'x') + ": 1: 2: 3:",  // first colon at column 27
        "",
        "Gamma:",
        header({"alpha land:", "14:", "27:", "EU:", "1:", "2:", "3:", "AL2:"}).trimmed(),
    };
    return lines.join(eol) + eol;
}

} // namespace

TEST(CountriesClass, RemoveJunkCutsTrailingBlanksThenOneColon)
{
    CountriesClass c;
    const struct { const char* in; const char* out; } cases[] = {
        {"Monaco:                   ", "Monaco"}, {"  14:", "  14"}, {"x::", "x:"},
        {"x :", "x "}, {"  AL", "  AL"}, {"", ""}, {":", ""}, {"   ", ""}, {"a: b", "a: b"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.RemoveJunk(QString::fromLatin1(k.in)), QString::fromLatin1(k.out)) << k.in;
}

TEST(CountriesClass, HeaderLinesBecomeEntriesFromOne)
{
    for (const char* eol : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::Message() << "line end " << QByteArray(eol).toHex().constData());
        CountriesClass c;
        c.LoadFromText(fixtureText(eol));
        ASSERT_EQ(c.numCountries, 4);
        for (auto* v : {&c.CountryName, &c.CQZone, &c.ITUZone, &c.Continent, &c.PrimaryPrefix})
            ASSERT_EQ(v->size(), 5u);
        for (auto* v : {&c.Latitude, &c.Longtitude, &c.UTCOffset})
            ASSERT_EQ(v->size(), 5u);
        EXPECT_EQ(c.CountryName[0], QString());

        EXPECT_EQ(c.CountryName[1], "Alpha Land");
        EXPECT_EQ(c.CQZone[1], "15");
        EXPECT_EQ(c.ITUZone[1], "28");
        EXPECT_EQ(c.Continent[1], "EU");
        EXPECT_DOUBLE_EQ(c.Latitude[1], 41.9);
        EXPECT_DOUBLE_EQ(c.Longtitude[1], -30.5);  // west in the file
        EXPECT_DOUBLE_EQ(c.UTCOffset[1], -2.0);    // sign kept
        EXPECT_EQ(c.PrimaryPrefix[1], "  AL");

        EXPECT_EQ(c.CountryName[2], "Beta:");
        EXPECT_EQ(c.CQZone[2], "   14");
        EXPECT_EQ(c.ITUZone[2], " 3 ");
        EXPECT_DOUBLE_EQ(c.Latitude[2], -10.5);
        EXPECT_DOUBLE_EQ(c.Longtitude[2], 120.25);
        EXPECT_DOUBLE_EQ(c.UTCOffset[2], 5.5);
        EXPECT_EQ(c.PrimaryPrefix[2], "*BX");

        // A header cut short: empty texts and zero numbers, still an entry.
        EXPECT_EQ(c.CountryName[3], "Gamma");
        EXPECT_EQ(c.CQZone[3], QString());
        EXPECT_EQ(c.PrimaryPrefix[3], QString());
        EXPECT_EQ(c.Latitude[3], 0.0);
        EXPECT_EQ(c.Longtitude[3], 0.0);

        EXPECT_EQ(c.CountryName[4], "alpha land");
        EXPECT_EQ(c.PrimaryPrefix[4], "AL2");
    }
}

TEST(CountriesClass, TextWithoutHeadersGivesEmptyTable)
{
    CountriesClass c;
    c.LoadFromText(fixtureText("\n"));
    c.LoadFromText("    AL,AL1;\n" + QByteArray(26, 'x') + ": 1:\n\n");
    EXPECT_EQ(c.numCountries, 0);
    EXPECT_EQ(c.CountryName.size(), 1u);
}

class CountriesFiles : public TempFolders {};

TEST_F(CountriesFiles, WorkingCopyIsRewrittenFromShippedFileAndRead)
{
    const QByteArray shipped = fixtureText("\n");
    writeBytes(resources + "/cty.dat", shipped);
    qm::Paths::ensureFolder(qm::Paths::appSupportFolder());
    writeBytes(CountriesClass::workingCopyPath(), header({"Stale:", "1:"}) + "\n");

    CountriesClass c;
    c.ReadCTYDAT();
    EXPECT_EQ(readBytes(CountriesClass::workingCopyPath()), shipped);
    EXPECT_EQ(QFileInfo(CountriesClass::workingCopyPath()).dir().absolutePath(),
              QDir(qm::Paths::appSupportFolder()).absolutePath());
    ASSERT_EQ(c.numCountries, 4);
    EXPECT_EQ(c.CountryName[1], "Alpha Land");
}

TEST_F(CountriesFiles, WorkingCopyFolderIsCreatedOnFirstStart)
{
    writeBytes(resources + "/cty.dat", fixtureText("\n"));
    CountriesClass c;
    c.ReadCTYDAT();
    EXPECT_TRUE(QFileInfo::exists(CountriesClass::workingCopyPath()));
    EXPECT_EQ(c.numCountries, 4);
}

TEST_F(CountriesFiles, UsersFileTakesPrecedence)
{
    writeBytes(resources + "/cty.dat", fixtureText("\n"));
    qm::Paths::ensureFolder(qm::Paths::appDataFolder());
    writeBytes(CountriesClass::userFilePath(), header({"Users Own:", "5:"}) + "\n");

    CountriesClass c;
    c.ReadCTYDAT();
    ASSERT_EQ(c.numCountries, 1);
    EXPECT_EQ(c.CountryName[1], "Users Own");
    EXPECT_FALSE(QFileInfo::exists(CountriesClass::workingCopyPath()));

    // A stale working copy is left as it is.
    writeBytes(CountriesClass::workingCopyPath(), "old");
    CountriesClass again;
    again.ReadCTYDAT();
    EXPECT_EQ(readBytes(CountriesClass::workingCopyPath()), QByteArray("old"));
}

TEST_F(CountriesFiles, NoShippedFileWritesEmptyCopyAndEmptyTable)
{
    CountriesClass c;
    c.ReadCTYDAT();
    EXPECT_EQ(c.numCountries, 0);
    EXPECT_TRUE(QFileInfo::exists(CountriesClass::workingCopyPath()));
    EXPECT_TRUE(readBytes(CountriesClass::workingCopyPath()).isEmpty());
}

// A working copy that cannot be written costs only the fresh copy: the copy
// already there is read, else the shipped text, and the reason is kept for
// the user.
TEST_F(CountriesFiles, UnwritableWorkingCopyStillGivesATableAndSaysWhy)
{
    const QByteArray shipped = fixtureText("\n");
    const QByteArray old = header({"Old Copy:", "1:"}) + "\n";
    const QString folder = qm::Paths::appSupportFolder();
    const QString copy = CountriesClass::workingCopyPath();
    const struct {
        const char* name;
        std::function<void()> arrange;
        const char* why;
        int64_t countries;   // 4: the shipped text; 1: the old copy
    } cases[] = {
        {"a folder in the copy's place", [&] { QDir().mkpath(copy); }, "Is a directory", 4},
        {"a file in the data folder's place",
         [&] {
             QDir().mkpath(QFileInfo(folder).absolutePath());
             writeBytes(folder, "x");
         },
         "Not a directory", 4},
        {"a full disk, with an old copy",
         [&] {
             QDir().mkpath(folder);
             writeBytes(copy, old);
             qm::test::shim::failWritesFrom(folder.toStdString(), 10, ENOSPC);
         },
         "No space left on device", 1},
        {"a full disk, no copy yet",
         [&] {
             QDir().mkpath(folder);
             qm::test::shim::failWritesFrom(folder.toStdString(), 10, ENOSPC);
         },
         "No space left on device", 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        qm::test::shim::ResetAtEnd reset;
        QDir(tmp.path() + "/data").removeRecursively();
        writeBytes(resources + "/cty.dat", shipped);
        qm::geo::forgetResourceTextsForTest();
        k.arrange();
        CountriesClass c;
        ASSERT_NO_THROW(c.ReadCTYDAT());
        qm::test::shim::reset();
        EXPECT_EQ(c.numCountries, k.countries);
        EXPECT_EQ(c.CountryName[1], k.countries == 1 ? "Old Copy" : "Alpha Land");
        EXPECT_EQ(c.workingCopyError, k.why);
        const QString message = c.workingCopyMessage();
        EXPECT_TRUE(message.contains(folder)) << message.toStdString();
        EXPECT_TRUE(message.contains(k.why)) << message.toStdString();
        // Nothing half-written is left in the copy's place.
        if (k.countries == 1) {
            EXPECT_EQ(readBytes(copy), old);
        }
    }

    // Written: nothing to say.
    QDir(tmp.path() + "/data").removeRecursively();
    CountriesClass c;
    c.ReadCTYDAT();
    EXPECT_TRUE(c.workingCopyError.isEmpty());
    EXPECT_TRUE(c.workingCopyMessage().isEmpty());
}

TEST_F(CountriesFiles, ShippedCountryFileLoads)
{
    qm::Paths::setTestResources(QStringLiteral(GEO_RESOURCES));
    qm::geo::forgetResourceTextsForTest();
    CountriesClass c;
    c.ReadCTYDAT();
    ASSERT_GT(c.numCountries, 300);
    EXPECT_EQ(readBytes(CountriesClass::workingCopyPath()), readBytes(QStringLiteral(GEO_RESOURCES "/cty.dat")));
    bool monaco = false;
    for (int64_t i = 1; i <= c.numCountries; ++i) {
        EXPECT_FALSE(c.CountryName[size_t(i)].isEmpty()) << i;
        EXPECT_LE(std::abs(c.Latitude[size_t(i)]), 90.0) << i;
        EXPECT_LE(std::abs(c.Longtitude[size_t(i)]), 180.0) << i;
        if (c.CountryName[size_t(i)] == "Monaco") {
            monaco = true;
            EXPECT_DOUBLE_EQ(c.Latitude[size_t(i)], 43.73);
            EXPECT_DOUBLE_EQ(c.Longtitude[size_t(i)], 7.40);
            EXPECT_EQ(c.PrimaryPrefix[size_t(i)], "3A");
            EXPECT_EQ(c.CQZone[size_t(i)], "14");
        }
    }
    EXPECT_TRUE(monaco);
}
