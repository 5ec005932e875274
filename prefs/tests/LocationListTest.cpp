#include "prefs/core/LocationList.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/SyscallShim.h"

#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

using namespace qm::prefs;

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

QStringList names(const LocationList& l)
{
    QStringList out;
    for (const LocationRow& r : l.rows())
        out << r.name;
    return out;
}

QStringList storeNames(const AppState& s)
{
    QStringList out;
    for (int i = 0; i < kLocationSlots; ++i)
        if (!s.LocationNames[size_t(i)].isEmpty())
            out << s.LocationNames[size_t(i)];
    return out;
}

class ImportTest : public ::testing::Test {
protected:
    QString file(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("locs%1.txt").arg(++n));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
    int n = 0;
    AppState store;
    LocationList list;
};

} // namespace

TEST(LocationList, LoadsNamedSlotsInSlotOrderAndCopiesBackSortedAndPacked)
{
    AppState s;
    s.LocationNames[0] = "Tokyo";
    s.LocationLats[0] = 35.68;
    s.LocationLons[0] = 139.77;
    s.LocationLats[1] = 10;   // a free slot keeps no coordinates in the list
    s.LocationNames[2] = "berlin";
    s.LocationLats[2] = 52.5;
    s.LocationLons[2] = 13.4;
    s.LocationNames[999] = "Anchorage";
    LocationList l;
    l.LoadEntries(s, kGerman);
    ASSERT_EQ(names(l), (QStringList{"Tokyo", "berlin", "Anchorage"}));
    EXPECT_EQ(l.rows()[1].lat, QStringLiteral("52,5"));

    l.CopyRowsToApp(s, kGerman);
    EXPECT_EQ(names(l), (QStringList{"Anchorage", "berlin", "Tokyo"}));   // letter case does not count
    EXPECT_EQ(s.LocationNames[1], QStringLiteral("berlin"));
    EXPECT_DOUBLE_EQ(s.LocationLats[1], 52.5);
    EXPECT_DOUBLE_EQ(s.LocationLons[2], 139.77);
    for (int j = 3; j < kLocationSlots; ++j) {
        EXPECT_TRUE(s.LocationNames[size_t(j)].isEmpty());
        EXPECT_EQ(s.LocationLats[size_t(j)], 0);
    }
    EXPECT_TRUE(s.LocationNames[1000].isEmpty());   // beyond the store

    AppState empty;
    l.LoadEntries(empty);
    EXPECT_EQ(l.size(), 0);
}

TEST(LocationList, CellsAsTypedReachTheStoreAsNumbers)
{
    AppState s;
    LocationList l;
    const uint64_t a = *l.append("Zermatt", "52.50", "7.75");
    l.append("", "", "");                     // an Add the editor left blank
    l.append("Quito", "-0,18", "x");
    l.CopyRowsToApp(s, kEnglish);
    EXPECT_EQ(names(l), (QStringList{"", "Quito", "Zermatt"}));
    EXPECT_EQ(l.rows()[2].id, a);
    EXPECT_EQ(l.rows()[2].lat, QStringLiteral("52.50"));   // the text stays until the next load
    EXPECT_DOUBLE_EQ(s.LocationLats[2], 52.5);
    EXPECT_TRUE(s.LocationNames[0].isEmpty());
    EXPECT_EQ(s.LocationLats[0], 0);
    EXPECT_DOUBLE_EQ(s.LocationLats[1], -0.0);   // "-0,18" is not an English number past "-0"
    EXPECT_EQ(s.LocationLons[1], 0);

    l.LoadEntries(s, kEnglish);
    EXPECT_EQ(names(l), (QStringList{"Quito", "Zermatt"}));
    EXPECT_EQ(l.rows()[1].lat, QStringLiteral("52.5"));
}

TEST(LocationList, AddStopsAt999RowsAndAFullStoreLoads1000)
{
    AppState s;
    for (int i = 0; i < kLocationSlots; ++i)
        s.LocationNames[size_t(i)] = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    LocationList l;
    l.LoadEntries(s);
    EXPECT_EQ(l.size(), 1000);
    EXPECT_FALSE(l.append("more", "", ""));
    l.CopyRowsToApp(s);
    EXPECT_EQ(s.LocationNames[999], QStringLiteral("P0999"));

    l.remove(l.rows()[0].id);
    l.remove(l.rows()[0].id);
    EXPECT_EQ(l.size(), 998);
    EXPECT_TRUE(l.append("a", "", ""));
    EXPECT_EQ(l.size(), 999);
    EXPECT_FALSE(l.append("b", "", ""));
}

TEST(LocationList, HeadingSortOrdersByCellTextAndCopyBackRestoresNameOrder)
{
    AppState s;
    LocationList l;
    l.append("A", "9", "");
    l.append("B", "10", "");
    l.append("C", "-5", "");
    l.sortByColumn(1, true);
    EXPECT_EQ(names(l), (QStringList{"C", "B", "A"}));   // text order: "-5" < "10" < "9"
    l.sortByColumn(1, false);
    EXPECT_EQ(names(l), (QStringList{"A", "B", "C"}));
    l.sortByColumn(0, false);
    l.CopyRowsToApp(s);
    EXPECT_EQ(names(l), (QStringList{"A", "B", "C"}));
}

TEST(LocationList, EditorTargetFollowsItsRowAndNeverHitsAnother)
{
    AppState s;
    LocationList l;
    l.append("Madrid", "40.4", "-3.7");
    l.append("Oslo", "59.9", "10.7");
    l.append("Lima", "-12", "-77");
    const LocationTarget oslo = l.targetAt(1, kEnglish);

    l.sortByColumn(0, true);                   // Lima, Madrid, Oslo
    EXPECT_EQ(l.resolve(oslo, kEnglish), 2);
    l.append("Accra", "5.6", "-0.2");
    l.CopyRowsToApp(s, kEnglish);              // Accra, Lima, Madrid, Oslo
    EXPECT_EQ(l.resolve(oslo, kEnglish), 3);
    l.remove(l.rows()[0].id);
    EXPECT_EQ(l.resolve(oslo, kEnglish), 2);

    const LocationTarget lima = l.targetAt(0, kEnglish);
    l.remove(l.rows()[0].id);
    EXPECT_EQ(l.resolve(lima, kEnglish), -1);  // gone: nothing else is taken

    // A list loaded again from the store finds the same entry by its values.
    l.CopyRowsToApp(s, kEnglish);
    LocationList reopened;
    reopened.LoadEntries(s, kGerman);
    EXPECT_EQ(reopened.resolve(oslo, kGerman), 1);
    EXPECT_EQ(reopened.resolve(lima, kGerman), -1);

    // A blank Add row is gone once the list is loaded again.
    l.append("", "", "");
    const LocationTarget blank = l.targetAt(l.size() - 1);
    l.CopyRowsToApp(s);
    reopened.LoadEntries(s);
    reopened.append("", "", "");
    EXPECT_EQ(reopened.resolve(blank), -1);
    EXPECT_EQ(l.resolve(l.targetAt(99)), -1);
}

TEST(LocationList, NamesAreCutToWhatTheFileHolds)
{
    AppState s;
    LocationList l;
    l.append(QString(300, QChar(0x4E2D)), "1", "2");   // three bytes a character
    l.CopyRowsToApp(s);
    EXPECT_EQ(s.LocationNames[0], QString(85, QChar(0x4E2D)));
    EXPECT_EQ(l.rows()[0].name, s.LocationNames[0]);
}

TEST_F(ImportTest, LinesBecomeRowsSortedByName)
{
    const QString path = file("Paris,48.85,2.35\r\n"
                              "Name,Latitude,Longitude\r\n"
                              "\r\n"
                              ",10,20\n"
                              "Sydney,-33.87S,151.2E,extra\n"
                              "\"Rome\",\"41.9\",12.5\n"
                              "Paris,1,2\n"
                              "Only a name\r"
                              "Far,95,10\n"
                              "Wide,10,-999\n"
                              "Reykjav\xC3\xADk,64.1,-21.9");
    const ImportResult r = importLocationFile(path, list, store, kGerman);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.added, 4);
    // The heading, the nameless line, the quoted number, the bare name and
    // the two out of range; the blank line is not counted.
    EXPECT_EQ(r.skipped, 6);
    EXPECT_EQ(r.firstSkippedLine, 2);
    EXPECT_EQ(names(list), (QStringList{"Paris", "Paris", "Reykjavík", "Sydney"}));
    EXPECT_EQ(storeNames(store), names(list));
    auto at = [&](int i) { return list.rows()[size_t(i)]; };
    EXPECT_EQ(at(0).lat, QStringLiteral("48,85"));
    EXPECT_EQ(at(3).lat, QStringLiteral("-33,87"));   // hemisphere letter ignored, sign kept
    EXPECT_EQ(at(3).lon, QStringLiteral("151,2"));
    EXPECT_DOUBLE_EQ(store.LocationLats[3], -33.87);
    EXPECT_DOUBLE_EQ(store.LocationLons[2], -21.9);
    const QString report = importReport(r);
    EXPECT_TRUE(report.contains("6 lines were skipped")) << report.toStdString();
    EXPECT_TRUE(report.contains("line 2")) << report.toStdString();
}

// A file that is no locations list adds nothing at 0, 0.
TEST_F(ImportTest, BinaryAndTabSeparatedFilesAddNothing)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary += char((i * 37 + 11) % 256);
    ImportResult r = importLocationFile(file(binary), list, store);
    EXPECT_EQ(r.added, 0);
    EXPECT_GT(r.skipped, 0);
    EXPECT_EQ(r.firstSkippedLine, 1);
    r = importLocationFile(file("Paris\t48.85\t2.35\nRome\t41.9\t12.5\n"), list, store);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.skipped, 2);
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(storeNames(store).isEmpty());
    EXPECT_TRUE(importReport(importLocationFile(file("Oslo,59.9,10.7\n"), list, store)).isEmpty());
}

TEST_F(ImportTest, StopsAtTheRowLimitAndToleratesOtherEncodings)
{
    QByteArray big;
    for (int i = 0; i < 1200; ++i)
        big += QByteArray("L") + QByteArray::number(10000 + i) + ",1,2\n";
    ImportResult r = importLocationFile(file(big), list, store);
    EXPECT_EQ(r.added, 999);
    EXPECT_EQ(list.size(), 999);
    EXPECT_EQ(store.LocationNames[998], QStringLiteral("L10998"));
    EXPECT_TRUE(store.LocationNames[999].isEmpty());
    EXPECT_EQ(r.full, 201);
    r = importLocationFile(file("more,1,2\n"), list, store);
    EXPECT_EQ(r.added, 0);
    EXPECT_TRUE(importReport(r).contains("1 location was not added")) << importReport(r).toStdString();

    LocationList other;
    AppState s2;
    r = importLocationFile(file("\xEF\xBB\xBFM\xFCnchen,48.1,11.6\n"), other, s2, kEnglish);
    EXPECT_EQ(names(other), (QStringList{"München"}));

    r = importLocationFile(dir.filePath("missing.txt"), other, s2);
    EXPECT_FALSE(r.opened);
}

// A file whose read fails on the way is not a shorter list: nothing of it
// is added.
TEST_F(ImportTest, AFileThatCannotBeReadToItsEndAddsNothing)
{
    qm::test::shim::ResetAtEnd resetAtEnd;
    const QString path = file("Oslo,59.9,10.7\nRome,41.9,12.5\nParis,48.85,2.35\n");
    qm::test::shim::failReadsFrom(path.toStdString(), 20, EIO);
    const ImportResult r = importLocationFile(path, list, store);
    EXPECT_FALSE(r.opened);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(list.size(), 0);
    EXPECT_TRUE(storeNames(store).isEmpty());
}

TEST(LocationList, ClearFreesEverySlot)
{
    AppState s;
    s.LocationNames[5] = "x";
    s.LocationLats[5] = 1;
    s.LocationLons[999] = 3;
    clearStore(s);
    EXPECT_TRUE(s.LocationNames[5].isEmpty());
    EXPECT_EQ(s.LocationLats[5], 0);
    EXPECT_EQ(s.LocationLons[999], 0);
}
