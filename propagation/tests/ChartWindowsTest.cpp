#include "propagation/ui/IdealPropPathWindow.h"
#include "propagation/ui/PropPathWindow.h"
#include "propagation/ui/PropTimeWindow.h"
#include "propagation/ui/PropagationChartWindows.h"

#include "base/core/Clock.h"
#include "base/core/Paths.h"
#include "app/ui/App.h"
#include "geo/core/CountriesClass.h"
#include "geo/tests/CountryTableFixture.h"
#include "geo/ui/CountryPopup.h"
#include "propagation/core/ChartFields.h"
#include "propagation/ui/ChartCanvas.h"
#include "propagation/tests/MapTestWindows.h"
#include "propagation/tests/WindowTestBase.h"
#include "tests/support/FakePlatform.h"

#include <QPushButton>
#include "tests/support/QtPrinters.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace qm;
using namespace qm::prop;

namespace {

std::shared_ptr<CountriesClass> countryTable()
{
    // File order differs from name order.
    return qm::test::countryTable({
        {"Monaco", "3A", 43.73, 7.40},   {"Canada", "VE", 44.35, -78.75}, {"Austria", "OE", 47.33, 13.33},
        {"Zambia", "9J", -14.22, 26.73}, {"Japan", "JA", 36.40, 138.38}
    });
}

double field(const QByteArray& b, int offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(b.constData() + offset);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double model(double month, double day, double hour, double flux, double mhz, double latA, double lonA, double latB,
             double lonB, double dbw)
{
    PropagationBlock b;
    b.fill(month, day, hour, flux, mhz, latA, lonA, latB, lonB, dbw);
    int64_t hops = 0;
    return MINIMUFCalcValueQ(b, hops);
}

QStringList rowsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

bool isBlue(QRgb p) { return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 255; }

class ChartWindows : public qm::test::PropagationWindowTest {
protected:
    void SetUp() override
    {
        PropagationWindowTest::SetUp();
        app->countries = countryTable();
        app->LocationNames[0] = QStringLiteral("Cabin");
        app->LocationLats[0] = 45.5;
        app->LocationLons[0] = -73.6;
        // Entry 1 is an unnamed leftover and is not listed.
        app->LocationLats[1] = 11;
        app->LocationLons[1] = 12;
        app->LocationNames[2] = QStringLiteral("Office");
        app->LocationLats[2] = 38.9;
        app->LocationLons[2] = -77.03;
    }
    template <typename W>
    W* open(const char* cls)
    {
        auto* w = qobject_cast<W*>(app->showWindow(QString::fromLatin1(cls)));
        EXPECT_NE(w, nullptr);
        if (w)
            w->waitForCalculation();
        return w;
    }
    void refillPopups()
    {
        emit app->savedLocationsChanged();
    }

};

} // namespace

TEST_F(ChartWindows, NewDayChartStartsAtHomeAndChartsTheEntry)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    EXPECT_EQ(w->windowTitle(), "Propagation Path Estimation for Frequency Calculator");
    EXPECT_EQ(w->windowKind(), 12);
    EXPECT_TRUE(app->isPropPathWindowOpen);
    EXPECT_EQ(w->Canvas1->size(), QSize(560, 230));
    EXPECT_EQ(w->PopupLocA->currentText(), "Home");
    EXPECT_EQ(w->PopupLocB->currentText(), "Home");
    EXPECT_EQ(w->EditLatA->text(), "40");
    EXPECT_EQ(w->EditLonA->text(), "-75.5");
    EXPECT_EQ(w->EditLatB->text(), "40");
    EXPECT_EQ(w->EditLonB->text(), "-75.5");
    // Both places at home: A moved 0.001 degree south and west, the fields unchanged.
    EXPECT_DOUBLE_EQ(w->latA, 39.999);
    EXPECT_DOUBLE_EQ(w->lonA, -75.501);
    EXPECT_EQ(w->latB, 40);
    EXPECT_EQ(w->freq, 14.2);
    EXPECT_DOUBLE_EQ(w->dBtx, 30);
    EXPECT_EQ(w->month, 3);
    EXPECT_EQ(w->day, 7);
    // No current-conditions window yet: "-" reads as a flux of 0.
    EXPECT_EQ(w->EditFlux->text(), "-");
    EXPECT_EQ(w->flux, 0);
    for (int h = 0; h < 24; ++h)
        EXPECT_DOUBLE_EQ(w->dB[size_t(h)], model(3, 7, h, 0, 14.2, 39.999, -75.501, 40, -75.5, 30)) << h;

    // The user's offset adds to every value; A is not moved a second time.
    app->prefdBOffset = 6;
    w->ReCalc();
    w->waitForCalculation();
    EXPECT_DOUBLE_EQ(w->latA, 39.999);
    for (int h : {0, 12, 23})
        EXPECT_DOUBLE_EQ(w->dB[size_t(h)], model(3, 7, h, 0, 14.2, 39.999, -75.501, 40, -75.5, 30) + 6) << h;
}

TEST_F(ChartWindows, FieldsFollowTheirRulesAndNeverRecalculate)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    const auto before = w->dB;

    w->EditPower->setText(QStringLiteral("0"));
    EXPECT_EQ(w->dBtx, 0);
    EXPECT_EQ(w->EditPower->text(), "0");
    EXPECT_EQ(app->defaultWatts, "0");
    w->EditPower->setText(QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(w->dBtx, 30);

    w->EditFlux->setText(QStringLiteral("152.9"));
    EXPECT_EQ(w->flux, 152);

    w->EditDate->setText(QStringLiteral("not a date"));
    EXPECT_EQ(w->month, 3);
    EXPECT_EQ(w->day, 7);
    w->EditDate->setText(dateFieldText(QDate(2023, 12, 25)));
    EXPECT_EQ(w->month, 12);
    EXPECT_EQ(w->day, 25);

    struct Freq {
        const char* typed;
        const char* shown;
        double freq;
        const char* saved;
    };
    // Text without a number keeps the last frequency and is not saved.
    for (const Freq& f : {Freq{"0.5", "1", 1, "1"}, Freq{"75", "50", 50, "50"}, Freq{"", "", 50, "50"},
                          Freq{"MHz", "MHz", 50, "50"}, Freq{"14.2", "14.2", 14.2, "14.2"}}) {
        w->EditFreq->setText(QString::fromLatin1(f.typed));
        EXPECT_EQ(w->EditFreq->text(), f.shown) << f.typed;
        EXPECT_EQ(w->freq, f.freq) << f.typed;
        EXPECT_EQ(app->defaultMHz, f.saved) << f.typed;
    }

    // A latitude beyond the pole or one without a number keeps the last one.
    w->EditLatB->setText(QStringLiteral("45"));
    w->EditLatB->setText(QStringLiteral("95"));
    EXPECT_EQ(w->latB, 45);
    w->EditLatB->setText(QStringLiteral("north"));
    EXPECT_EQ(w->latB, 45);
    w->EditLatB->setText(QStringLiteral("51.5"));

    // None of this recalculated.
    QCoreApplication::processEvents();
    w->waitForCalculation();
    EXPECT_EQ(w->dB, before);
    w->ReCalc();
    w->waitForCalculation();
    EXPECT_DOUBLE_EQ(w->dB[9], model(12, 25, 9, 152, 14.2, 39.999, -75.501, 51.5, -75.5, 30));
}

// Calculate names each typed field that holds no value it can mean and
// puts its last good text back; text the program wrote is not questioned.
TEST_F(ChartWindows, CalculateRefusesTypedFieldsItCannotUse)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    const auto type = [](QLineEdit* e, const char* text) {
        e->selectAll();
        e->insert(QString::fromLatin1(text));
    };
    w->EditLonB->setText(QStringLiteral("10"));
    type(w->EditLatB, "north");
    type(w->EditLonB, "999");
    type(w->EditDate, "someday");
    type(w->EditPower, "12abc");
    w->CalcButton->click();
    ASSERT_EQ(platform.messages.size(), 1);
    const QStringList lines = platform.messages[0].split('\n');
    ASSERT_EQ(lines.size(), 3) << platform.messages[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Location B Latitude: \"north\" is not a latitude from -90 to 90. It stays 40."));
    EXPECT_EQ(lines[1], QStringLiteral("Location B Longitude: \"999\" is not a longitude from -180 to 180. It stays 10."));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Date: \"someday\" is not a date.")));
    EXPECT_EQ(w->EditLatB->text(), "40");
    EXPECT_EQ(w->EditLonB->text(), "10");
    EXPECT_EQ(w->latB, 40);
    EXPECT_EQ(w->lonB, 10);
    EXPECT_DOUBLE_EQ(w->dBtx, 10 * std::log10(12.0));   // "12abc" reads 12

    // The flux label's "-" is the program's text: nothing to say.
    platform.messages.clear();
    w->SetFluxText(QStringLiteral("-"));
    w->CalcButton->click();
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('\n').toStdString();
}

TEST_F(ChartWindows, SavedPowerThatGivesNoLevelOpensAsAHundredWatts)
{
    app->defaultWatts = QStringLiteral("0");
    auto* w = open<PropTimeWindow>("PropTimeWindow");
    EXPECT_EQ(w->EditPower->text(), "100");
    EXPECT_DOUBLE_EQ(w->dBtx, 20);
    EXPECT_EQ(app->defaultWatts, "100");
}

TEST_F(ChartWindows, FrequencyChartTakesItsHourAndChartsEachFrequency)
{
    auto* w = open<PropTimeWindow>("PropTimeWindow");
    EXPECT_EQ(w->windowTitle(), "Propagation Path Estimation for Time Calculator");
    EXPECT_EQ(w->windowKind(), 11);
    EXPECT_TRUE(app->isPropTimeWindowOpen);
    EXPECT_EQ(w->EditTime->text(), "13");
    EXPECT_EQ(w->time, 13);
    EXPECT_DOUBLE_EQ(w->dB[0], model(3, 7, 13, 0, 0.5, 39.999, -75.501, 40, -75.5, 30));
    for (int i : {1, 14, 40})
        EXPECT_DOUBLE_EQ(w->dB[size_t(i)], model(3, 7, 13, 0, i, 39.999, -75.501, 40, -75.5, 30)) << i;

    struct Hour {
        const char* typed;
        const char* shown;
        int hour;
    };
    for (const Hour& h : {Hour{"24", "23", 23}, Hour{"-3", "0", 0}, Hour{"7.9", "7.9", 7}, Hour{"noon", "noon", 7},
                          Hour{"", "", 7}, Hour{"07", "07", 7}}) {
        w->EditTime->setText(QString::fromLatin1(h.typed));
        EXPECT_EQ(w->EditTime->text(), h.shown) << h.typed;
        EXPECT_EQ(w->time, h.hour) << h.typed;
    }
    w->ReCalc();
    w->waitForCalculation();
    EXPECT_DOUBLE_EQ(w->dB[20], model(3, 7, 7, 0, 20, 39.999, -75.501, 40, -75.5, 30));
}

TEST_F(ChartWindows, HourByFrequencyChartHoldsTheEntrysTableAndDrawsIt)
{
    auto* w = open<IdealPropPathWindow>("IdealPropPathWindow");
    EXPECT_EQ(w->windowTitle(), "MUF / LUF Calculator");
    EXPECT_EQ(w->windowKind(), 10);
    EXPECT_TRUE(app->isIdealPropPathWindowOpen);
    EXPECT_EQ(w->Canvas1->size(), QSize(535, 230));
    EXPECT_EQ(w->Canvas2->size(), QSize(250, 70));
    for (int h : {0, 13, 23})
        for (int f : {2, 14, 50})
            EXPECT_DOUBLE_EQ(w->table.dBs[size_t(h)][size_t(f)], model(3, 7, h, 0, f, 39.999, -75.501, 40, -75.5, 30));
    for (int h = 0; h < 24; ++h) {
        const double luf = w->table.LUF[size_t(h)], muf = w->table.MUF[size_t(h)];
        if (muf == 0) {
            EXPECT_EQ(luf, 0);
            continue;
        }
        EXPECT_GE(luf, 2);
        EXPECT_LE(luf, muf);
        EXPECT_LE(muf, 50);
        EXPECT_GT(w->table.dBs[size_t(h)][size_t(luf)], -2);
        EXPECT_GT(w->table.dBs[size_t(h)][size_t(muf)], -2);
    }

    // A known table: 20 dB from 5 to 25 MHz in the morning hours, nothing after.
    w->setPredictorForTest([](const QByteArray& b) {
        const double hour = field(b, PropagationBlock::Hour), mhz = field(b, PropagationBlock::FreqMHz);
        return hour < 12 && mhz >= 5 && mhz <= 25 ? 20.0 : -50.0;
    });
    w->ReCalc();
    w->waitForCalculation();
    EXPECT_EQ(w->table.LUF[3], 5);
    EXPECT_EQ(w->table.MUF[3], 25);
    EXPECT_EQ(w->table.LUF[15], 0);
    EXPECT_EQ(w->table.MUF[15], 0);

    // 25 MHz at the top: 6 pixels per MHz. 10 MHz of hour 3 lies at x 100..115, y 147..153.
    const QImage chart = w->Canvas1->render();
    const Rgb cell = ValueToColor(20);
    EXPECT_EQ(chart.pixel(105, 150), qRgb(cell.r, cell.g, cell.b));
    EXPECT_EQ(chart.pixel(345, 100), qRgb(220, 220, 220));    // hour 15: an empty grey column
    EXPECT_EQ(chart.pixel(298, 100), qRgb(0, 0, 0));          // the frame around 13 UTC
    EXPECT_EQ(chart.pixel(20, 209), qRgb(0, 0, 0));           // the 0 MHz line

    const QImage scale = w->Canvas2->render();
    const Rgb at20 = ValueToColor(20);
    EXPECT_EQ(scale.pixel(85, 15), qRgb(at20.r, at20.g, at20.b));
    EXPECT_EQ(scale.pixel(25, 15), qRgb(255, 0, 255));
    EXPECT_EQ(scale.pixel(225, 15), qRgb(255, 0, 0));
    EXPECT_EQ(scale.pixel(153, 51), qRgb(0, 0, 0));           // the S9 tick
}

TEST_F(ChartWindows, DayChartDrawsBarsGridAndTheCurrentHour)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    w->setPredictorForTest([](const QByteArray&) { return 0.0; });
    w->ReCalc();
    w->waitForCalculation();
    // 0 dB on a -10 .. 30 scale: bars 50 pixels high standing on y = 210.
    const QImage img = w->Canvas1->render();
    EXPECT_TRUE(isBlue(img.pixel(45, 200)));
    EXPECT_TRUE(isBlue(img.pixel(45, 161)));
    EXPECT_FALSE(isBlue(img.pixel(45, 150)));
    EXPECT_EQ(img.pixel(30, 159), qRgb(0, 0, 0));             // 0 dB line
    EXPECT_EQ(img.pixel(30, 184), qRgb(150, 150, 150));       // -5 dB line
    EXPECT_EQ(img.pixel(298, 100), qRgb(0, 0, 0));            // frame around 13 UTC
    // The frame follows the clock at the next paint.
    Clock::setForTest([] { return QDateTime(QDate(2024, 3, 7), QTime(23, 40), Qt::UTC); });
    EXPECT_EQ(w->Canvas1->render().pixel(498, 100), qRgb(0, 0, 0));
    Clock::setForTest([] { return QDateTime(QDate(2024, 3, 8), QTime(0, 5), Qt::UTC); });
    const QImage midnight = w->Canvas1->render();
    EXPECT_EQ(midnight.pixel(38, 100), qRgb(0, 0, 0));
    EXPECT_NE(midnight.pixel(498, 100), qRgb(0, 0, 0));

    // Levels that are not numbers draw no bar and break nothing.
    w->setPredictorForTest([](const QByteArray& b) {
        return field(b, PropagationBlock::Hour) < 12 ? std::numeric_limits<double>::quiet_NaN()
                                                      : std::numeric_limits<double>::infinity();
    });
    w->ReCalc();
    w->waitForCalculation();
    const QImage bad = w->Canvas1->render();
    EXPECT_FALSE(isBlue(bad.pixel(45, 200)));
    EXPECT_FALSE(isBlue(bad.pixel(45 + 20 * 15, 200)));
}

TEST_F(ChartWindows, FrequencyChartDrawsItsBars)
{
    auto* w = open<PropTimeWindow>("PropTimeWindow");
    w->setPredictorForTest([](const QByteArray& b) { return field(b, PropagationBlock::FreqMHz) == 10 ? 20.0 : -20.0; });
    w->ReCalc();
    w->waitForCalculation();
    const QImage img = w->Canvas1->render();
    // Only the 10 MHz bar (x 160..169) stands: 150 * 30 / 30 = 150 pixels.
    EXPECT_TRUE(isBlue(img.pixel(165, 100)));
    EXPECT_TRUE(isBlue(img.pixel(165, 62)));
    EXPECT_FALSE(isBlue(img.pixel(177, 200)));
}

TEST_F(ChartWindows, PlacePopupsListHomeSavedLocationsAndCountries)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    EXPECT_EQ(rowsOf(w->PopupLocA),
              (QStringList{"Home", "Cabin", "Office", "Austria", "Canada", "Japan", "Monaco", "Zambia"}));
    EXPECT_EQ(rowsOf(w->PopupLocB), rowsOf(w->PopupLocA));
    EXPECT_EQ(w->numLocations, 2);

    // A saved location: its own position, skipping the unnamed entry.
    w->PopupLocB->setCurrentIndex(2);
    w->waitForCalculation();
    EXPECT_EQ(w->EditLatB->text(), "38.9");
    EXPECT_EQ(w->EditLonB->text(), "-77.03");
    EXPECT_DOUBLE_EQ(w->dB[4], model(3, 7, 4, 0, 14.2, 39.999, -75.501, 38.9, -77.03, 30));

    // A country: the table's position, north and east positive.
    w->PopupLocA->setCurrentIndex(w->PopupLocA->findText("Japan"));
    w->waitForCalculation();
    EXPECT_EQ(w->EditLatA->text(), "36.4");
    EXPECT_EQ(w->EditLonA->text(), "138.38");
    EXPECT_DOUBLE_EQ(w->dB[4], model(3, 7, 4, 0, 14.2, 36.4, 138.38, 38.9, -77.03, 30));
    for (int row = 3; row < w->PopupLocA->count(); ++row) {
        const int64_t entry = qm::geo::CountryEntryForRow(w->PopupLocA, row);
        ASSERT_GE(entry, 1);
        EXPECT_EQ(app->countries->CountryName[size_t(entry)], w->PopupLocA->itemText(row));
    }
}

TEST_F(ChartWindows, RefillKeepsEachPopupsChoiceAndFollowsTheSavedLocations)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    w->PopupLocB->setCurrentIndex(w->PopupLocB->findText("Office"));
    w->PopupLocA->setCurrentIndex(w->PopupLocA->findText("Canada"));
    // A place typed or set from outside is replaced by its popup's row at a refill.
    w->EditLatB->setText(QStringLiteral("12"));
    w->EditLatA->setText(QStringLiteral("13"));
    app->LocationNames[5] = QStringLiteral("Lighthouse");
    app->LocationLats[5] = 44.1;
    app->LocationLons[5] = -68.2;
    refillPopups();
    w->waitForCalculation();
    EXPECT_EQ(w->PopupLocB->currentText(), "Office");
    EXPECT_EQ(w->EditLatB->text(), "38.9");
    EXPECT_EQ(w->PopupLocA->currentText(), "Canada");
    EXPECT_EQ(w->EditLatA->text(), "44.35");
    EXPECT_EQ(w->numLocations, 3);
    EXPECT_EQ(w->PopupLocB->itemText(3), "Lighthouse");
    EXPECT_DOUBLE_EQ(w->dB[8], model(3, 7, 8, 0, 14.2, 44.35, -78.75, 38.9, -77.03, 30));

    // The chosen location renamed: back to Home, at home.
    app->LocationNames[2] = QStringLiteral("Bureau");
    refillPopups();
    EXPECT_EQ(w->PopupLocB->currentText(), "Home");
    EXPECT_EQ(w->EditLatB->text(), "40");

    // A saved name equal to a country's (letter case aside): the later country row wins.
    app->LocationNames[2] = QStringLiteral("canada");
    app->LocationLats[2] = 1;
    refillPopups();
    w->PopupLocB->setCurrentIndex(w->PopupLocB->findText("canada", Qt::MatchFixedString | Qt::MatchCaseSensitive));
    EXPECT_EQ(w->EditLatB->text(), "1");
    refillPopups();
    EXPECT_EQ(w->PopupLocB->currentText(), "Canada");
    EXPECT_EQ(w->EditLatB->text(), "44.35");

    // A saved "HOME" follows a popup that showed Home.
    w->PopupLocB->setCurrentIndex(0);
    app->LocationNames[0] = QStringLiteral("HOME");
    refillPopups();
    EXPECT_EQ(w->PopupLocB->currentIndex(), 1);
    EXPECT_EQ(w->EditLatB->text(), "45.5");
}

TEST_F(ChartWindows, PrefixRowsPointAtTheirCountries)
{
    auto* w = open<PropTimeWindow>("PropTimeWindow");
    w->PopupLocA->setCurrentIndex(w->PopupLocA->findText("Zambia"));
    app->CountryMenuPrefix = true;
    refillPopups();
    EXPECT_EQ(rowsOf(w->PopupLocA), (QStringList{"Home", "Cabin", "Office", "3A", "VE", "OE", "9J", "JA"}));
    // The remembered name is no row any more.
    EXPECT_EQ(w->PopupLocA->currentText(), "Home");
    w->PopupLocB->setCurrentIndex(w->PopupLocB->findText("VE"));
    EXPECT_EQ(w->EditLatB->text(), "44.35");
    EXPECT_EQ(w->EditLonB->text(), "-78.75");
    // Another window filled with names meanwhile leaves these rows right.
    app->CountryMenuPrefix = false;
    auto* other = open<PropPathWindow>("PropPathWindow");
    EXPECT_EQ(other->PopupLocA->itemText(3), "Austria");
    w->PopupLocB->setCurrentIndex(w->PopupLocB->findText("JA"));
    EXPECT_EQ(w->EditLatB->text(), "36.4");
}

TEST_F(ChartWindows, AllThousandSavedLocationsAreListed)
{
    for (int i = 0; i < 1000; ++i)
        app->LocationNames[size_t(i)] = QStringLiteral("Place %1").arg(i);
    auto* w = open<IdealPropPathWindow>("IdealPropPathWindow");
    EXPECT_EQ(w->numLocations, 1000);
    EXPECT_EQ(w->PopupLocA->itemText(1000), "Place 999");
    EXPECT_EQ(w->PopupLocA->itemText(1001), "Austria");
}

TEST_F(ChartWindows, FluxPushReachesOpenChartsWithoutRecalculating)
{
    auto* w = open<PropPathWindow>("PropPathWindow");
    const auto before = w->dB;
    UpdateChartWindowsFlux(QStringLiteral("150"));
    EXPECT_EQ(w->EditFlux->text(), "150");
    EXPECT_EQ(w->flux, 150);
    QCoreApplication::processEvents();
    w->waitForCalculation();
    EXPECT_EQ(w->dB, before);
    // Closed chart windows stay closed.
    EXPECT_EQ(app->existingWindow(QStringLiteral("PropTimeWindow")), nullptr);
    w->ReCalc();
    w->waitForCalculation();
    EXPECT_DOUBLE_EQ(w->dB[6], model(3, 7, 6, 150, 14.2, 39.999, -75.501, 40, -75.5, 30));
}

// A chart drawn while the current-conditions window has no flux yet ("-")
// says so over the chart, until a chart is drawn with a flux.
TEST_F(ChartWindows, AChartDrawnWithoutAFluxSaysSo)
{
    for (const char* cls : {"PropPathWindow", "PropTimeWindow", "IdealPropPathWindow"}) {
        SCOPED_TRACE(cls);
        auto* w = open<PropChartWindow>(cls);
        ASSERT_TRUE(w);
        const QLabel* note = w->LabelNoFlux;
        EXPECT_EQ(w->EditFlux->text(), "-");
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->text(), "No solar flux given: drawn for the quietest sun. Type the flux and press Calculate.");
        EXPECT_LE(note->geometry().right(), w->Canvas1->width());
        // A pushed flux draws nothing, so the chart shown still has none.
        UpdateChartWindowsFlux(QStringLiteral("150"));
        EXPECT_FALSE(note->isHidden());
        w->CalcButton->click();
        w->waitForCalculation();
        EXPECT_TRUE(note->isHidden());
        // Typed text without a number gives way to the flux from before the edit.
        w->EditFlux->selectAll();
        w->EditFlux->insert(QStringLiteral("abc"));
        w->CalcButton->click();
        EXPECT_TRUE(note->isHidden());
        w->SetFluxText(QString());
        w->ReCalc();
        EXPECT_FALSE(note->isHidden());
        w->waitForCalculation();
        w->close();
    }
}

TEST_F(ChartWindows, FluxAnnouncedByTheConditionsWindowReachesTheCharts)
{
    auto* w = open<PropTimeWindow>("PropTimeWindow");
    emit app->solarFluxPushed(163);
    EXPECT_EQ(w->EditFlux->text(), "163");
}

// Each chart opened while the current-conditions window is closed opens it
// again and takes the flux its label shows.
TEST_F(ChartWindows, AChartOpenedWithCurrentConditionsClosedReopensItAndTakesItsFlux)
{
    qm::test::registerFakeCurrentWindow(QStringLiteral("142"));
    for (const char* cls : {"PropPathWindow", "PropTimeWindow", "IdealPropPathWindow"}) {
        SCOPED_TRACE(cls);
        if (QmWindow* current = app->existingWindow(QStringLiteral("CurrentWindow")))
            current->close();
        QCoreApplication::processEvents();
        ASSERT_EQ(app->existingWindow(QStringLiteral("CurrentWindow")), nullptr);
        auto* w = open<PropChartWindow>(cls);
        ASSERT_TRUE(w);
        QmWindow* current = app->existingWindow(QStringLiteral("CurrentWindow"));
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(current->isVisible());
        EXPECT_EQ(w->EditFlux->text(), "142");
        EXPECT_EQ(w->flux, 142);
        EXPECT_TRUE(w->LabelNoFlux->isHidden());
        EXPECT_EQ(app->frontWindow(), w);
        w->close();
    }
}

TEST_F(ChartWindows, ClosingClearsTheOpenFlagAndStoresTheBounds)
{
    auto* w = open<IdealPropPathWindow>("IdealPropPathWindow");
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->isIdealPropPathWindowOpen);
    EXPECT_GT(app->windowDisplayPositionWidth[10], 0);
    EXPECT_EQ(app->existingWindow(QStringLiteral("IdealPropPathWindow")), nullptr);
    UpdateChartWindowsFlux(QStringLiteral("99"));
    EXPECT_EQ(app->existingWindow(QStringLiteral("IdealPropPathWindow")), nullptr);
}

TEST_F(ChartWindows, PointerSweepCostsAtMostOneCalculationInFlightAndOneWaiting)
{
    auto* w = open<IdealPropPathWindow>("IdealPropPathWindow");
    std::atomic<int> calls{0};
    w->setPredictorForTest([&calls](const QByteArray& b) {
        ++calls;
        return field(b, PropagationBlock::LatB);
    });
    // A map passes place B on with every pointer move.
    for (int i = 1; i <= 200; ++i) {
        w->EditLatB->setText(QString::number(i * 0.25));
        w->ReCalc();
    }
    w->waitForCalculation();
    EXPECT_LE(calls.load(), 2 * 24 * 49);
    EXPECT_EQ(w->table.dBs[7][30], 50);
}
