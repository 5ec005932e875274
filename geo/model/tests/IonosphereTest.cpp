// The CCIR map series and the IGRF modified dip against values computed by
// independent code (data/fof2-check.csv: lat, lon, month, UT, R12, modip at
// 300 km from the 2020 field on the 15th of the month, foF2, M(3000)F2), and
// the reader's refusal of damaged files.
#include "geo/model/Ionosphere.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <random>
#include <stdexcept>

using namespace qm::prop::iono;

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct CheckRow {
    double lat, lon;
    int month;
    double ut, r12, modip, foF2, m3000;
};

std::vector<CheckRow> checkRows()
{
    std::vector<CheckRow> rows;
    QFile file(QStringLiteral(QM_MODEL_TESTDATA "/fof2-check.csv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return rows;
    file.readLine();
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).trimmed().split(',');
        if (f.size() != 8)
            continue;
        rows.push_back({f[0].toDouble(), f[1].toDouble(), f[2].toInt(), f[3].toDouble(), f[4].toDouble(),
                        f[5].toDouble(), f[6].toDouble(), f[7].toDouble()});
    }
    return rows;
}

double decimalYear2020(int month)
{
    static constexpr int kDaysBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};
    return 2020.0 + (kDaysBefore[month - 1] + 14) / 366.0; // 00 UT on the 15th, leap year
}

QByteArray resourceBytes(const char* name)
{
    QFile f(QStringLiteral(QM_MODEL_RESOURCES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string refusal(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST(Ionosphere, MapSeriesReproduceTheIndependentCheckTable)
{
    const auto rows = checkRows();
    ASSERT_EQ(rows.size(), 198u);
    const IonosphereData& data = IonosphereData::shared();
    for (const CheckRow& r : rows) {
        const F2Values v = f2At(data, r.month, r.ut, r.r12, r.modip, r.lat, r.lon);
        EXPECT_NEAR(v.foF2, r.foF2, 0.01) << r.lat << "," << r.lon << " m" << r.month << " ut" << r.ut << " R" << r.r12;
        EXPECT_NEAR(v.m3000, r.m3000, 0.001) << r.lat << "," << r.lon << " m" << r.month << " ut" << r.ut;
    }
}

TEST(Ionosphere, ModifiedDipMatchesTheIndependentCheckTable)
{
    const IonosphereData& data = IonosphereData::shared();
    for (const CheckRow& r : checkRows()) {
        const double modip = modipDeg(data.igrf(), decimalYear2020(r.month), r.lat, r.lon);
        EXPECT_NEAR(modip, r.modip, 0.1) << r.lat << "," << r.lon << " month " << r.month;
    }
}

TEST(Ionosphere, PlaceSeriesAndHourSeriesAgree)
{
    // The ways of reducing the maps (per hour for a map, with or without the
    // functions stored, per place for a day's curve) are the same sum in
    // another order.
    const IonosphereData& data = IonosphereData::shared();
    auto mixed = std::make_unique<MixedMonth>();
    mixSolarLevel(data.month(6), 80, *mixed);
    GeoFunctions g;
    geoFunctions(30, 20, 77, g);
    PlaceSeries place;
    reduceToPlace(*mixed, g, place);
    for (double ut : {0.0, 5.5, 12.0, 18.0, 23.0}) {
        HourSeries hour;
        reduceToHour(*mixed, ut, hour);
        double terms[kF2Harmonics];
        diurnalTerms(ut, terms, kF2Harmonics);
        const F2Values a = evaluate(hour, g), b = evaluate(place, terms);
        EXPECT_NEAR(a.foF2, b.foF2, 1e-9);
        EXPECT_NEAR(a.m3000, b.m3000, 1e-9);
        const F2Values c = evaluate(hour, std::sin(30 * kDeg), std::cos(20 * kDeg), std::cos(77 * kDeg),
                                    std::sin(77 * kDeg));
        EXPECT_NEAR(a.foF2, c.foF2, 1e-9);
        EXPECT_NEAR(a.m3000, c.m3000, 1e-9);
    }
}

TEST(Ionosphere, LayerSaturatesAboveR12Of150)
{
    const IonosphereData& data = IonosphereData::shared();
    const F2Values at140 = f2At(data, 3, 14, 140, 50, 40, -75);
    const F2Values at150 = f2At(data, 3, 14, 150, 50, 40, -75);
    const F2Values at250 = f2At(data, 3, 14, 250, 50, 40, -75);
    EXPECT_GT(at150.foF2, at140.foF2);
    EXPECT_DOUBLE_EQ(at150.foF2, at250.foF2);
    EXPECT_DOUBLE_EQ(at150.m3000, at250.m3000);
}

TEST(Ionosphere, ModipGridStaysCloseToTheDirectValue)
{
    const IonosphereData& data = IonosphereData::shared();
    std::mt19937 rng(15);
    std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 180);
    double worst = 0;
    for (int i = 0; i < 4000; ++i) {
        const double la = lat(rng), lo = lon(rng);
        worst = std::max(worst, std::abs(modipDegFromDip(data.gridAt(la, lo).dipRad, la) - modipDeg(data.igrf(), kFieldEpoch, la, lo)));
    }
    EXPECT_LT(worst, 0.05);
    // Longitudes past 180 wrap.
    EXPECT_NEAR(data.gridAt(10, 190).dipRad, data.gridAt(10, -170).dipRad, 1e-9);
    // Gyrofrequency at 300 km: about 0.8 MHz at the dip equator, 1.3-1.6 near the poles.
    EXPECT_GT(data.gridAt(0, -50).gyroMHz, 0.5);
    EXPECT_LT(data.gridAt(0, -50).gyroMHz, 1.0);
    EXPECT_GT(data.gridAt(80, -70).gyroMHz, 1.2);
}

TEST(Ionosphere, ReaderRefusesShortOrDamagedFiles)
{
    const QByteArray ccir = resourceBytes("ccir11.asc");
    const QByteArray igrf = resourceBytes("IGRF14.shc");
    ASSERT_FALSE(ccir.isEmpty());
    ASSERT_FALSE(igrf.isEmpty());
    EXPECT_NO_THROW(parseCcir(ccir, "ccir11.asc"));
    EXPECT_NO_THROW(parseIgrf(igrf, "IGRF14.shc"));

    QByteArray garbled = ccir;
    garbled[200] = 'x';
    const struct {
        const char* what;
        QByteArray text;
        bool isCcir;
        const char* says;
    } cases[] = {
        {"ccir cut short", ccir.left(ccir.size() / 2), true, "numbers, 2858 expected"},
        {"ccir empty", QByteArray(), true, "0 numbers"},
        {"ccir with a letter", garbled, true, "no number at line"},
        {"ccir with a number too many", ccir + " 0.1E+01\n", true, "2859 numbers"},
        {"ccir with nan", ccir.left(ccir.size() - 20) + " nan\n", true, "no number"},
        {"igrf cut short", igrf.left(igrf.size() - 300), false, "expected"},
        {"igrf without header", QByteArray("# nothing\n"), false, "no header"},
        {"igrf with a huge degree", QByteArray("1 33333e45 2 0 5 1900 1905\n"), false, "header"},
        {"igrf with a fractional count", QByteArray("1 13 2.5 0 5 1900 1905\n"), false, "header"},
    };
    for (const auto& c : cases) {
        const std::string message = refusal([&] {
            if (c.isCcir)
                parseCcir(c.text, "ionosphere/ccir11.asc");
            else
                parseIgrf(c.text, "ionosphere/IGRF14.shc");
        });
        EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("ionosphere/"), std::string::npos) << c.what;
    }
}

TEST(Ionosphere, LoadRefusesAMissingOrAlteredFile)
{
    QTemporaryDir dir;
    for (const char* name : {"ccir11.asc", "ccir12.asc", "ccir13.asc", "ccir14.asc", "ccir15.asc", "ccir16.asc",
                             "ccir17.asc", "ccir18.asc", "ccir19.asc", "ccir20.asc", "ccir21.asc", "ccir22.asc",
                             "IGRF14.shc"})
        QFile::copy(QStringLiteral(QM_MODEL_RESOURCES "/") + name, dir.filePath(name));
    EXPECT_NO_THROW(IonosphereData::load(dir.path()));

    // A changed digit still parses; the checksum refuses it.
    QByteArray altered = resourceBytes("ccir15.asc");
    altered[5] = altered[5] == '5' ? '6' : '5';
    QFile f(dir.filePath("ccir15.asc"));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(altered);
    f.close();
    std::string message = refusal([&] { IonosphereData::load(dir.path()); });
    EXPECT_NE(message.find("ccir15.asc is damaged"), std::string::npos) << message;

    QFile::remove(dir.filePath("IGRF14.shc"));
    QFile::remove(dir.filePath("ccir15.asc"));
    QFile::copy(QStringLiteral(QM_MODEL_RESOURCES "/ccir15.asc"), dir.filePath("ccir15.asc"));
    message = refusal([&] { IonosphereData::load(dir.path()); });
    EXPECT_NE(message.find("IGRF14.shc is missing"), std::string::npos) << message;
}
