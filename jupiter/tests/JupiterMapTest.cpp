// The probability map: colour ramp, picture, track with wrap copies, hour
// labels, axes and the mouse readout.
#include "jupiter/core/JupiterMap.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace qm::jupiter;

namespace {
// The value names the cell it came from: offset % 251. The tests below work out an expected cell
// by hand and compare its remainder.
QByteArray modGrid(int size = kGridBytes)
{
    QByteArray g(size, 0);
    for (int k = 0; k < size; ++k)
        g[k] = static_cast<char>(k % 251);
    return g;
}
} // namespace

TEST(JupiterMap, ColourRamp)
{
    // Both ends of the ramp are flat: 90, 100 and 255, the largest value a byte holds, share one
    // red, and the negative values share one magenta.
    struct Case {
        double v;
        QColor c;
    } cases[] = {
        {0, QColor(138, 0, 255)},  {30, QColor(0, 255, 255)}, {50, QColor(127, 255, 0)},
        {70, QColor(255, 176, 0)}, {90, QColor(255, 0, 0)},   {100, QColor(255, 0, 0)},
        {255, QColor(255, 0, 0)},  {-10, QColor(255, 0, 255)}, {-50, QColor(255, 0, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValueToColor(c.v), c.c) << c.v;
}

TEST(JupiterMap, PictureAndReadoutAddressTheSameCells)
{
    const QByteArray g = modGrid();
    const QImage pic = mapPicture(g);
    ASSERT_EQ(pic.size(), QSize(360, 360));
    // Offset 129240 is 360 x 359, the grid's last row. The grid is stored with phase 359 first, so
    // the picture turns it over: picture row y is phase y, and phase 0 is at the top.
    EXPECT_EQ(pic.pixel(0, 0), ValueToColor(129240 % 251).rgb());
    EXPECT_EQ(pic.pixel(359, 359), ValueToColor(359 % 251).rgb());

    // The canvas has two pixels per degree, so 719 / 2 gives 359 on both axes, which is cell 359
    // in the grid's first row.
    Readout r = readoutAt(g, 719, 719);
    EXPECT_EQ(r.cml, "CMI: 359");
    EXPECT_EQ(r.phase, "Io Phase: 359");
    EXPECT_EQ(r.probability, QString("Probability: %1%").arg(359 % 251));
    r = readoutAt(g, 0, 0);
    EXPECT_EQ(r.cml, "CMI: 0");
    EXPECT_EQ(r.probability, QString("Probability: %1%").arg(129240 % 251));
    // Off the canvas the angles show as they are, the cell is clamped.
    r = readoutAt(g, 730, -4);
    // 730 / 2 is 365 and -4 / 2 is -2. For the cell they are clamped to 359 and 0, which is the
    // last offset, 129599.
    EXPECT_EQ(r.cml, "CMI: 365");
    EXPECT_EQ(r.phase, "Io Phase: -2");
    EXPECT_EQ(r.probability, QString("Probability: %1%").arg((359 + 360 * 359) % 251));
    // A short grid reads 0 past its end, in the picture and the readout.
    const QByteArray shortGrid = modGrid(1000);
    // The top left corner needs offset 129240, far beyond the 1000 bytes.
    EXPECT_EQ(readoutAt(shortGrid, 0, 0).probability, "Probability: 0%");
    EXPECT_EQ(mapPicture(shortGrid).pixel(0, 0), ValueToColor(0).rgb());
    EXPECT_EQ(mapPicture(QByteArray()).pixel(200, 200), ValueToColor(0).rgb());
}

TEST(JupiterMap, TrackWrapsAtTheEdges)
{
    // CML 350 at the start, 26 an hour later; the phase climbs 8 a step.
    const auto position = [](const QDateTime& t, double& cml, double& phase) {
        // secsTo() runs from t back to midnight and is negative, so dividing by -3600 gives the
        // hours passed since the start.
        const int h = static_cast<int>(t.secsTo(QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)) / -3600);
        cml = h == 0 ? 350 : std::fmod(26 + 36.0 * (h - 1), 360);
        phase = 100 + 8 * h;
    };
    const auto marks = trackMarks(QDate(2024, 3, 5), position);
    ASSERT_GE(marks.size(), 3u);
    EXPECT_FALSE(marks[0].hasLine);
    EXPECT_EQ(marks[0].label, "5/0");
    // From 350 to 26 the track goes forward through 360, so the end is drawn as 26 + 360 = 386: x
    // 700 to 772, off the right edge. The second copy lies 720 pixels to the left, from -20 to 52,
    // and brings the rest in at the left edge.
    EXPECT_EQ(marks[1].from.x(), 700);
    EXPECT_EQ(marks[1].to.x(), 772);
    EXPECT_EQ(marks[2].from.x(), -20);
    EXPECT_EQ(marks[2].to.x(), 52);
    EXPECT_EQ(marks[2].label, "5/1");
    // The label stands one pixel to the right of its dot at 52.
    EXPECT_EQ(marks[2].labelX, 53);
    EXPECT_EQ(marks[3].from.x(), 52);   // the next hour starts from the wrapped point
}

TEST(JupiterMap, TrackRunsThirtySixHoursAcrossTheYear)
{
    JupiterClass jc;
    const auto marks = trackMarks(QDate(2024, 12, 31), jc);
    QStringList labels;
    // A step across an edge yields two marks with the same label, so repeats in a row are dropped
    // before counting.
    for (const auto& m : marks)
        if (labels.isEmpty() || labels.last() != m.label)
            labels << m.label;
    // Hours 0 to 36 with both ends included make 37 labels. The part after the slash is the hour
    // of its own day, so hour 24 becomes 1/0 and hour 36 becomes 1/12.
    ASSERT_EQ(labels.size(), 37);
    EXPECT_EQ(labels.first(), "31/0");
    EXPECT_EQ(labels[23], "31/23");
    EXPECT_EQ(labels[24], "1/0");
    EXPECT_EQ(labels.last(), "1/12");
    // The first of January's points are that day's positions.
    double cml = 0, phase = 0;
    // The label alone would not show that the year moved on too, so the position is computed for
    // 2025 and looked up among the marks, at two pixels per degree.
    jc.ComputePositions(2025, 1, 1, 5, 0, 0, cml, phase);
    bool found = false;
    for (const auto& m : marks)
        if (m.year == 2025 && m.hour == 5 && std::fabs(m.dot.x() - 2 * cml) < 1e-9)
            found = true;
    EXPECT_TRUE(found);
}

TEST(JupiterMap, HourLabelColourFollowsTheAltitude)
{
    // An altitude of exactly 0 counts as down. Above it the altitude is added, rounded half up:
    // 0.4 gives 0 and 23.5 gives 24.
    struct Case {
        double alt;
        QString text;
        QColor colour;
    } cases[] = {
        {0, "5/3", QColor(0, 0, 0)},
        {0.4, "5/3 (0)", QColor(255, 255, 255)},
        {23.5, "5/3 (24)", QColor(255, 255, 255)},
        {-12, "5/3", QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        QColor colour;
        EXPECT_EQ(hourLabel(c.alt, "5/3", colour), c.text) << c.alt;
        EXPECT_EQ(colour, c.colour) << c.alt;
    }

    // Find an hour with Jupiter up and one with it down for this observer.
    JupiterCalculators calc;
    int up = -1, down = -1;
    for (int h = 0; h < 24; ++h) {
        // The margin of one degree on either side keeps the chosen hours away from the horizon,
        // where rounding could decide the case.
        const double alt = jupiterAltitudeAt(calc, 2024, 3, 5, h, 40, -75);
        if (alt > 1 && up < 0)
            up = h;
        if (alt < -1 && down < 0)
            down = h;
    }
    ASSERT_GE(up, 0);
    ASSERT_GE(down, 0);
    const double altUp = jupiterAltitudeAt(calc, 2024, 3, 5, up, 40, -75);
    for (int h : {up, down}) {
        QImage img(300, 40, QImage::Format_RGB32);
        // Blue is neither of the label colours, so every pixel that is no longer blue belongs to
        // the text.
        img.fill(QColor(0, 0, 255));
        QPainter g(&img);
        DrawJupiterHour(g, calc, 40, -75, 2024, 3, 5, h, QStringLiteral("5/%1").arg(h), 2, 30);
        // The pen is black again after either label, so a white one does not colour what is drawn
        // next.
        EXPECT_EQ(g.pen().color(), QColor(0, 0, 0));
        g.end();
        bool white = false, black = false;
        int right = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 300; ++x) {
                const QRgb p = img.pixel(x, y);
                if (p == qRgb(255, 255, 255)) white = true;
                if (p == qRgb(0, 0, 0)) black = true;
                if (p != qRgb(0, 0, 255)) right = std::max(right, x);
            }
        EXPECT_EQ(white, h == up);
        EXPECT_EQ(black, h == down);
        if (h == up) {
            QImage ref(300, 40, QImage::Format_RGB32);
            QPainter r(&ref);
            const QString expected = QStringLiteral("5/%1 (%2)").arg(h).arg(static_cast<int>(std::floor(altUp + 0.5)));
            // The rightmost ink shows that the altitude was part of the drawn text. Three pixels
            // are allowed because the ink of a glyph need not end at its advance width. The second
            // image is there for its painter's font metrics.
            EXPECT_NEAR(right, 2 + r.fontMetrics().horizontalAdvance(expected), 3);
        }
    }
}

TEST(JupiterMap, OffscreenRenderShowsAxesTrackAndMarker)
{
    JupiterCalculators calc;
    // A grid of zeros gives one flat colour, so the track, the labels and the marker stand out
    // against it.
    const QImage pic = mapPicture(QByteArray(kGridBytes, 0));
    QImage marker(20, 20, QImage::Format_ARGB32);
    marker.fill(QColor(0, 200, 0));
    MapScene scene;
    scene.picture = &pic;
    scene.hasGrid = true;
    scene.trackDate = QDate(2024, 3, 5);
    scene.marker = &marker;
    scene.cml = 100;
    scene.phase = 150;
    QImage map(720, 720, QImage::Format_RGB32);
    map.fill(Qt::white);
    {
        QPainter g(&map);
        paintMap(g, calc, 40, -75, scene);
    }
    // At two pixels per degree cml 100 and phase 150 fall on (200, 300).
    EXPECT_EQ(map.pixel(200, 300), qRgb(0, 200, 0));   // the marker centre
    const auto start = trackMarks(scene.trackDate, calc.jc).front();
    EXPECT_EQ(map.pixelColor(start.dot.toPoint()), QColor(0, 0, 0));   // a track dot
    EXPECT_EQ(map.pixelColor(700, 5), ValueToColor(0));               // the map elsewhere

    // Without a grid only the picture is drawn.
    QImage bare(720, 720, QImage::Format_RGB32);
    // The scene keeps its track date and marker, so it is this flag alone that suppresses both.
    scene.hasGrid = false;
    {
        QPainter g(&bare);
        paintMap(g, calc, 40, -75, scene);
    }
    EXPECT_EQ(bare.pixelColor(start.dot.toPoint()), ValueToColor(0));
    EXPECT_EQ(bare.pixelColor(200, 300), ValueToColor(0));

    QImage axis(720, 40, QImage::Format_RGB32);
    axis.fill(Qt::white);
    {
        QPainter g(&axis);
        paintCmlAxis(g);
    }
    // The ticks are 20 degrees apart from 10 on, at the map's scale of two pixels per degree.
    for (int v = 10; v <= 350; v += 20)
        EXPECT_EQ(axis.pixel(2 * v, 2), qRgb(0, 0, 0)) << v;
    QImage yaxis(40, 720, QImage::Format_RGB32);
    yaxis.fill(Qt::white);
    {
        QPainter g(&yaxis);
        paintPhaseAxis(g);
    }
    // Phase 170 is at y 340. The tick is looked for at x 38, near the right edge of the 40 pixel
    // strip.
    EXPECT_EQ(yaxis.pixel(38, 2 * 170), qRgb(0, 0, 0));
    bool titleInk = false;
    // Smoothed glyphs may have no fully black pixel, so anything but white counts as ink of the
    // title.
    for (int y = 320; y < 500; ++y)
        for (int x = 0; x < 12; ++x)
            if (yaxis.pixel(x, y) != qRgb(255, 255, 255)) titleInk = true;
    EXPECT_TRUE(titleInk);
}
