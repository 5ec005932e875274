/*
 * Drives whole licence updates against a local FTP server and checks the database, the files and
 * the status lines they leave. UpdateRun holds what a run needs: the server, the data folder and
 * the lines gathered once run has waited for an end. A test serves archives, often beside an old
 * database, starts the run for the categories chosen with only, then looks at the result. A failed
 * run must leave the old database byte for byte as it was. The last test checks the position
 * fields alone.
 */
#include "LicenceFixtures.h"
#include "stations/vhfuhf/core/LicenceDatabase.h"
#include "stations/vhfuhf/core/LicenceUpdate.h"
#include "base/core/Paths.h"
#include "base/net/Transfer.h"
#include "tests/kit/TestServers.h"

#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>

using namespace qm::vhfuhf;
using namespace vhfuhftest;
using qm::test::waitFor;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct UpdateRun {
    qm::test::TestRoot root;
    qm::test::FtpServer ftp;
    Status status;
    QString data = qm::Paths::appDataFolder();
    QStringList lines;

    UpdateRun() { root.writeServices({{"licence-archives", ftp.url("")}}); }

    void serve(const QString& name, const QString& fixture)
    {
        ftp.serve("/pub/uls/complete/" + name, readFile(fixtures() + "/" + fixture));
    }
    QString dbPath() const { return data + "/vhfuhf.sqlite"; }
    // The text is no SQLite file, just bytes to compare: a failed run must leave them, a good one
    // replaces them with a database that cli can query.
    void writeOldDatabase()
    {
        QDir().mkpath(data);
        QFile f(dbPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old database");
    }
    // Runs until the loader is done or the run fails; false when neither came.
    bool run(LicenceUpdate& u, std::array<bool, kCategoryCount> checked, int timeoutMs = qm::test::kWaitMs)
    {
        u.start(checked, 40, -75, 50);
        const bool ended = waitFor([&] { return u.loaderDone() || u.state() == LicenceUpdate::State::Failed; },
                                   timeoutMs);
        // Taken even after a timeout, so a caller can print how far the run came. A true result
        // means that the run ended, well or badly.
        lines = status.lines.takeAll();
        return ended;
    }
    QString failureLine() const
    {
        for (const QString& l : lines)
            if (l.startsWith("Download of") || l.startsWith("The entry") || l.startsWith("The archive"))
                return l;
        return {};
    }
};

// The braces start every category as false. An index must lie from 0 to kCategoryCount - 1; in
// these tests 2 stands for l_LMpriv and 4 for l_paging.
std::array<bool, kCategoryCount> only(std::initializer_list<int> indices)
{
    std::array<bool, kCategoryCount> a{};
    for (int i : indices)
        a[size_t(i)] = true;
    return a;
}

} // namespace

TEST(LicenceUpdate, TwoCategoriesAreDownloadedUnpackedAndLoaded)
{
    UpdateRun r;
    r.writeOldDatabase();
    r.serve("l_LMpriv.zip", "l_LMpriv.zip");
    r.serve("l_paging.zip", "l_paging.zip");
    LicenceUpdate u(r.data, r.status.sink());
    ASSERT_TRUE(r.run(u, only({2, 4})));
    ASSERT_TRUE(u.loaderSucceeded()) << r.lines.join('\n').toStdString();
    EXPECT_EQ(u.loaderFolders(), (QStringList{"l_LMpriv", "l_paging"}));
    EXPECT_EQ(cli(r.dbPath(), "SELECT count(*) FROM Frequencies"), QStringList{"8"});
    EXPECT_FALSE(QFile::exists(r.dbPath() + ".new"));

    // One archive's unpacking: the count, four lines per entry, the end.
    const int from = r.lines.indexOf("FileCount: 4");
    const int to = r.lines.indexOf("Finished unzipping");
    // indexOf gives -1 for a line that is absent, and the slice below would then start at the
    // wrong line. The 18 lines are 1 for the count, 4 entries of 4 lines and 1 for the end.
    ASSERT_GE(from, 0);
    EXPECT_EQ(to - from + 1, 18);
    EXPECT_EQ(r.lines.mid(from + 1, 2),
              (QStringList{"CurrentFileName: LO.dat",
                           QString("uncompressedSize: %1").arg(QFileInfo(fixtures() + "/l_LMpriv/LO.dat").size())}));
    const QFileInfo lo(r.data + "/l_LMpriv/LO.dat");
    EXPECT_EQ(lo.lastModified(), QDateTime(QDate(2015, 8, 24), QTime(3, 15, 42)));
    EXPECT_EQ(readFile(lo.filePath()), readFile(fixtures() + "/l_LMpriv/LO.dat"));
    EXPECT_TRUE(QFileInfo::exists(r.data + "/l_LMpriv.zip"));
    EXPECT_FALSE(QFileInfo::exists(r.data + "/l_LMpriv.unpacking"));

    for (const QString& line : {QString("skip 0 %1/pub/uls/complete/l_LMbcast.zip").arg(r.ftp.url("")),
                                QString("Download complete"), QString("allDoneDownloading")})
        EXPECT_TRUE(r.lines.contains(line)) << line.toStdString();
    const auto retrieved = r.ftp.requests();
    // Just the two ticked archives were asked for, in category order. The size is asserted because
    // the next line reads index 1.
    ASSERT_EQ(retrieved.size(), 2u);
    EXPECT_EQ(retrieved[1].path, "/pub/uls/complete/l_paging.zip");
}

TEST(LicenceUpdate, AFailedArchiveEndsTheRunAndKeepsTheOldDatabase)
{
    // Each case spoils l_LMpriv, the first of two categories. A bad CRC shows only when the entry
    // is unpacked, after the received archive has taken the old one's place, so that case alone
    // does not keep the last archive.
    struct Case {
        const char* what;
        const char* fixture;   // nullptr: not on the server
        bool stall;
        const char* line;
        bool archiveKept;   // the archive of the last run stays
    } cases[] = {
        {"550", nullptr, false, "Download of l_LMpriv.zip failed: ", true},
        {"stall", "l_LMpriv.zip", true, "Download of l_LMpriv.zip failed: ", true},
        {"not a zip", "notzip.zip", false,
         "Download of l_LMpriv.zip failed: The file received is not a zip archive: l_LMpriv.zip was not replaced.",
         true},
        {"cut", "l_LMpriv.zip", false,
         "Download of l_LMpriv.zip failed: The file received is not a zip archive: it was cut short before the list "
         "of its entries, so l_LMpriv.zip was not replaced.",
         true},
        {"bad CRC", "damaged.zip", false, "The entry EN.dat of l_LMpriv.zip is damaged: its CRC check failed.", false},
    };
    for (const Case& c : cases) {
        UpdateRun r;
        r.writeOldDatabase();
        // A real archive with other contents than the one served, so comparing the bytes tells
        // kept from replaced.
        const QByteArray lastArchive = readFile(fixtures() + "/l_paging.zip");
        {
            QFile f(r.data + "/l_LMpriv.zip");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(lastArchive);
        }
        // A zip file's list of entries stands near its end, closed by a record of at least 22
        // bytes, so cutting off 40 bytes takes that record away.
        if (c.stall) {
            r.ftp.serveStall("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/" + c.fixture));
            qm::net::setStallTimeoutForTest(r.ftp.url("/pub/uls/complete/l_LMpriv.zip"), 1);
        }
        else if (c.what == std::string("cut"))   // sent whole, but it ends before the archive's directory
            r.ftp.serve("/pub/uls/complete/l_LMpriv.zip", readFile(fixtures() + "/" + c.fixture).chopped(40));
        else if (c.fixture)
            r.serve("l_LMpriv.zip", c.fixture);
        // The second archive is there to fetch, so its absence from the requests means that the
        // run stopped, not that the server lacked it.
        r.serve("l_paging.zip", "l_paging.zip");
        LicenceUpdate u(r.data, r.status.sink());
        int failed = 0;
        QObject::connect(&u, &LicenceUpdate::failed, [&] { ++failed; });
        ASSERT_TRUE(r.run(u, only({2, 4}))) << c.what;
        EXPECT_EQ(u.state(), LicenceUpdate::State::Failed) << c.what;
        EXPECT_EQ(failed, 1) << c.what;
        EXPECT_TRUE(r.failureLine().startsWith(c.line)) << c.what << ": " << r.lines.join('\n').toStdString();
        EXPECT_EQ(readFile(r.dbPath()), "old database") << c.what;
        EXPECT_EQ(readFile(r.data + "/l_LMpriv.zip") == lastArchive, c.archiveKept) << c.what;
        EXPECT_TRUE(u.loaderFolders().isEmpty()) << c.what;
        for (const auto& req : r.ftp.requests())   // the paging archive is never fetched
            EXPECT_FALSE(req.path.endsWith("l_paging.zip")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(r.data + "/l_LMpriv/EN.dat")) << c.what;
    }
    qm::net::setTimeoutsForTest(0, 0);
}

TEST(LicenceUpdate, HostileEntriesStayInTheCategoryFolder)
{
    UpdateRun r;
    r.serve("l_LMpriv.zip", "hostile.zip");
    LicenceUpdate u(r.data, r.status.sink());
    ASSERT_TRUE(r.run(u, only({2})));
    ASSERT_TRUE(u.loaderSucceeded()) << r.lines.join('\n').toStdString();
    const QString cat = r.data + "/l_LMpriv";
    EXPECT_EQ(readFile(cat + "/sub/dir/x.dat"), "inside\n");
    EXPECT_TRUE(QFileInfo(cat + "/docs").isDir());
    EXPECT_EQ(readFile(cat + "/abs.dat"), "absolute\n");   // the leading "/" is dropped
    // exists follows a link and is false for one whose target is missing, so isSymLink is asked as
    // well.
    EXPECT_FALSE(QFileInfo(cat + "/link.dat").exists());
    EXPECT_FALSE(QFileInfo(cat + "/link.dat").isSymLink());
    for (const QString& outside : {r.data + "/evil.dat", r.data + "/b.dat", QString("/abs.dat"),
                                   r.root.path() + "/evil.dat", r.root.path() + "/b.dat"})
        EXPECT_FALSE(QFileInfo::exists(outside)) << outside.toStdString();
    EXPECT_EQ(cli(r.dbPath(), "SELECT count(*) FROM Frequencies"), QStringList{"7"});
}

// A run that goes while its loader puts the new file in place waits for
// nothing: the loader ends on a worker, the run's claim held until it has,
// and the old database stays whole when the new one cannot take its place.
TEST(LicenceUpdate, ARunThatGoesWaitsForNoLoader)
{
    qm::test::shim::ResetAtEnd resetShim;
    UpdateRun r;
    r.writeOldDatabase();
    r.serve("l_LMpriv.zip", "l_LMpriv.zip");
    // The loader's rename of the finished file waits here until release, then fails with EIO.
    auto hold = qm::test::holdRename("/vhfuhf.sqlite.new", EIO);
    qm::UpdateSlot slot;
    auto* u = new LicenceUpdate(r.data, r.status.sink());
    ASSERT_TRUE(u->start(only({2}), 40, -75, 50, slot.claim("licences")));
    ASSERT_TRUE(waitFor([&] { return hold->held(); }));
    // The rename is let go only further down, so a destructor that waited for the loader would
    // find it still blocked.
    delete u;
    EXPECT_TRUE(hold->stillHeld()) << "the run waited for its loader";
    EXPECT_EQ(slot.holder(), "licences");
    hold->release();
    // The claim is freed once the worker has ended, so the files are settled before they are read,
    // and slot and r outlive the worker.
    ASSERT_TRUE(waitFor([&] { return slot.holder().isEmpty(); }));
    EXPECT_EQ(readFile(r.dbPath()), "old database");
    EXPECT_FALSE(QFileInfo::exists(r.dbPath() + ".new"));
}

// checkPosition returns the message, empty when all is well, and takes the radius by reference.
// 15000 is cut to 12000 without a message, while 0 is refused and stays 0.
TEST(LicenceUpdate, PositionFieldsAreChecked)
{
    struct Case {
        double lat, lon, radius;
        const char* error;
        double radiusAfter;
    } cases[] = {
        {40, -75, 50, "", 50},
        {90.5, -75, 50, "Latitude must lie from -90 to 90.", 50},
        {40, -180.5, 50, "Longitude must lie from -180 to 180.", 50},
        {40, -75, 0, "Miles radius must be more than 0.", 0},
        {40, -75, 15000, "", 12000},
    };
    for (const Case& c : cases) {
        double radius = c.radius;
        EXPECT_EQ(checkPosition(c.lat, c.lon, radius), c.error);
        EXPECT_EQ(radius, c.radiusAfter);
    }
}
