// Grid lookup, the per-instant computation, the grid reader and the date
// and right-ascension texts of the window.
#include "jupiter/core/JupiterData.h"

#include "base/core/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qm::jupiter;

namespace {
// Each byte is its own offset modulo 251, so a value read back tells which cell was addressed. 251
// does not divide the row length of 360, so cells above one another differ as well as neighbours
// in a row.
QByteArray modGrid(int size = kGridBytes)
{
    QByteArray g(size, 0);
    for (int k = 0; k < size; ++k)
        g[k] = static_cast<char>(k % 251);
    return g;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file is flushed and closed when f leaves scope, so a read that follows the call finds
    // all of its bytes.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(JupiterGrid, CellOfAnglesAndItsEnds)
{
    // The offset is cml + 360 x (359 - phase) on whole degrees, the row of phase 359 coming first:
    // 168 + 360 x (359 - 219) = 50568.
    EXPECT_EQ(gridOffset(168.942, 219.724), 50568);
    EXPECT_EQ(gridOffset(0.9, 359.9), 0);
    EXPECT_EQ(gridOffset(359.5, 0.5), 129599);
    EXPECT_GE(gridOffset(10, -0.5), 0);        // -0.5 truncates to phase 0
    // -1.5 truncates to -1, which gives 10 + 360 x 360 = 129610, beyond the last offset 129599.
    // The bounds check in gridValue is what turns such an offset into 0.
    EXPECT_GE(gridOffset(10, -1.5), kGridBytes);   // a negative phase runs past the end
    const QByteArray g = modGrid(100);
    EXPECT_EQ(gridValue(g, 99), 99);
    EXPECT_EQ(gridValue(g, 100), 0);
    EXPECT_EQ(gridValue(g, -1), 0);
}

TEST(JupiterGrid, ComputeForDateReadsTheCombinedGrid)
{
    JupiterCalculators calc;
    JupiterMoment m;
    const QDateTime t(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    // The angles lead to cell 50568, and 50568 % 251 is the 117 expected below.
    ASSERT_TRUE(ComputeJupiterForDate(calc, modGrid(), t, 40, -75, m));
    EXPECT_EQ(m.probability, 117);
    EXPECT_NEAR(m.cml, 168.942, 0.0006);
    EXPECT_NEAR(m.phase, 219.724, 0.0006);

    // A short grid: no probability, the out keeps what the caller set.
    m.probability = -7;
    // Cell 50568 lies past the 1000 bytes, so the lookup fails even though the grid is not empty.
    EXPECT_FALSE(ComputeJupiterForDate(calc, modGrid(1000), t, 40, -75, m));
    EXPECT_EQ(m.probability, -7);
    EXPECT_FALSE(ComputeJupiterForDate(calc, QByteArray(), t, 40, -75, m));

    // The same instant given in another zone is the same UT instant.
    JupiterMoment local;
    // Midnight UT is 19:00 on 31 December in New York, so using the local date or hour would give
    // other angles.
    ComputeJupiterForDate(calc, modGrid(), t.toTimeZone(QTimeZone("America/New_York")), 40, -75, local);
    EXPECT_EQ(local.cml, m.cml);
    EXPECT_EQ(local.jupAlt, m.jupAlt);
}

TEST(JupiterGrid, ResourceReadOnceAndEmptyWhenMissing)
{
    QTemporaryDir dir;
    qm::Paths::setTestResources(dir.path());
    writeFile(dir.filePath("IOA.bin"), "abc");
    EXPECT_EQ(gridResource("IOA.bin"), QByteArray("abc"));
    writeFile(dir.filePath("IOA.bin"), "changed");
    EXPECT_EQ(gridResource("IOA.bin"), QByteArray("abc"));   // kept for the run
    EXPECT_TRUE(gridResource("IOB.bin").isEmpty());
    writeFile(dir.filePath("IOB.bin"), "late");
    EXPECT_TRUE(gridResource("IOB.bin").isEmpty());          // stays empty
    // The folder setting is dropped before dir goes out of scope and deletes the folder.
    qm::Paths::setTestResources({});
}

TEST(JupiterGrid, ShippedGridsHoldPercentagesAndTheIoCores)
{
    QByteArray grids[9];
    for (int i = 0; i < 9; ++i) {
        QFile f(QDir(QM_RESOURCES_DIR).filePath(kGridFiles[i]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kGridFiles[i];
        grids[i] = f.readAll();
        ASSERT_EQ(grids[i].size(), kGridBytes) << kGridFiles[i];
        // Without the cast a byte above 127 would be negative where char is signed, and would pass
        // as at most 100.
        for (char c : grids[i])
            ASSERT_LE(static_cast<unsigned char>(c), 100) << kGridFiles[i];
    }
    const QByteArray& combined = grids[8];
    // Cores of Io-A (CML 230-260, phase 220-240) and Io-B (CML 140-170, phase 85-95).
    for (int cml = 230; cml <= 260; cml += 5)
        for (int ph = 220; ph <= 240; ph += 5)
            EXPECT_GE(gridValue(combined, gridOffset(cml, ph)), 55) << cml << " " << ph;
    for (int cml = 140; cml <= 170; cml += 5)
        for (int ph = 85; ph <= 95; ph += 5)
            EXPECT_GE(gridValue(combined, gridOffset(cml, ph)), 55) << cml << " " << ph;
    // Far from every region the combined grid is quiet.
    EXPECT_LT(gridValue(combined, gridOffset(90, 300)), 55);
}

TEST(JupiterText, RightAscensionTruncatesMinutes)
{
    EXPECT_EQ(raText(5.5), "5:30");
    // 0.999 x 60 is 59.94 minutes, cut to 59; rounding would give 60.
    EXPECT_EQ(raText(5.999), "5:59");
    EXPECT_EQ(raText(0.25), "0:15");
    EXPECT_EQ(raText(11.5), "11:30");
    EXPECT_EQ(raText(0.01), "0:00");
}

TEST(JupiterText, DateFieldsRollOverAsACalendar)
{
    // Month 0 is the December before and day 0 the last day of the month before, so 2024/3/0 is 29
    // February. Month 25 is two years and one month on.
    struct Case {
        int y, m, d;
        QDate expected;
    } cases[] = {
        {2024, 13, 5, QDate(2025, 1, 5)},   {2024, 0, 5, QDate(2023, 12, 5)},
        {2024, 3, 0, QDate(2024, 2, 29)},   {2023, 3, 0, QDate(2023, 2, 28)},
        {2024, 1, 32, QDate(2024, 2, 1)},   {2024, -1, 1, QDate(2023, 11, 1)},
        {2024, 25, 1, QDate(2026, 1, 1)},   {2024, 2, 29, QDate(2024, 2, 29)},
        {2024, 12, 31, QDate(2024, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalisedDate(c.y, c.m, c.d), c.expected) << c.y << "/" << c.m << "/" << c.d;
}
