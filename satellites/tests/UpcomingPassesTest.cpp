// The upcoming-passes rows and file.
#include "satellites/core/UpcomingPasses.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace qm::sat;

TEST(UpcomingPasses, RowsAndFileByteForByte)
{
    const double t0 = QDateTime(QDate(2024, 5, 3), QTime(10, 0, 0), Qt::UTC).toSecsSinceEpoch() + kUnixToDateSeconds;
    PassesClass p;
    p.start = {t0, t0 + 3600, t0 + 7200};
    p.stop = {t0 + 612, t0 + 3600 + 300.9, t0 + 7200 + 45};
    p.maxEl = {7.04, 30, 0.4};
    p.maxTime = p.start;
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    const auto all = upcomingPassRows(p, 0, c);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (QStringList{"5/3/2024 10:00:00", "5/3/2024 10:10:12", "612", "7.0"}));
    EXPECT_EQ(all[1][2], "300");
    EXPECT_EQ(all[2][3], ".4");
    const auto steep = upcomingPassRows(p, 30, c);
    ASSERT_EQ(steep.size(), 1u);
    EXPECT_EQ(steep[0][3], "30.0");

    const QByteArray file = passesFileText("NOAA-19", steep);
    const QByteArray want = "Upcoming passes for NOAA-19\n"
                            "\n"
                            "AOS                 LOS                 Seconds   Max Elevation\n"
                            "5/3/2024 11:00:00   5/3/2024 11:05:00   300       30.0\n";
    EXPECT_EQ(file, want);
    EXPECT_EQ(QByteArray("AOS                 LOS                 Seconds   Max Elevation").size(), 63);
    // A 17-character time is padded to 20 (above); a cell as wide as its column is not.
    const QByteArray odd = passesFileText("X", {{"AOS", "LOS", "1234567890", "1.0"}});
    EXPECT_TRUE(odd.endsWith("LOS                 12345678901.0\n"));
    EXPECT_EQ(passesFileText("X", {}), "Upcoming passes for X\n\nAOS                 LOS                 Seconds   Max Elevation\n");
}
