/*
 * Draws the probability map at two pixels a degree, with CML running right and Io phase running
 * down. A grid becomes a 360 x 360 picture through a colour table, and paintMap stretches it and
 * lays the hourly track, its altitude labels and the marker on top. Track geometry and label text
 * are computed apart from the painting, in functions that need no painter. mapView follows the
 * same conditions as paintMap, so the two must change together.
 */
#include "JupiterMap.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace qm::jupiter {

// The value is shifted by 10, clamped to 0..100 and mapped to a wavelength-like L from 380 to 655.
// Neighbouring bands agree where they meet, so the order of the tests doesn't matter there. A
// value of 40 gives L = 517.5, hence R = 7.5 / 70 and full green: (27, 255, 0).
QColor ValueToColor(double value)
{
    double v = value + 10;
    if (v < 0)
        v = 0;
    if (v > 100)
        v = 100;
    const double L = 2.75 * v + 380;
    double R = 0, G = 0, B = 0;
    if (L >= 380 && L <= 440) {
        R = -(L - 440) / 60;
        G = 0;
        B = 1;
    }
    if (L >= 440 && L <= 490) {
        R = 0;
        G = (L - 440) / 50;
        B = 1;
    }
    if (L >= 490 && L <= 510) {
        R = 0;
        G = 1;
        B = -(L - 510) / 20;
    }
    if (L >= 510 && L <= 580) {
        R = (L - 510) / 70;
        G = 1;
        B = 0;
    }
    if (L >= 580 && L < 645) {
        R = 1;
        G = -(L - 645) / 65;
        B = 0;
    }
    if (L >= 645 && L <= 780) {
        R = 1;
        G = 0;
        B = 0;
    }
    return QColor(static_cast<int>(255 * R), static_cast<int>(255 * G), static_cast<int>(255 * B));
}

QImage mapPicture(const QByteArray& grid)
{
    // A byte has 256 values, so the colours are worked out once and each of the 129600 cells is
    // just a lookup.
    QRgb ramp[256];
    for (int i = 0; i < 256; ++i)
        ramp[i] = ValueToColor(i).rgb();
    QImage pic(kGridSide, kGridSide, QImage::Format_RGB32);
    for (int y = 0; y < kGridSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(pic.scanLine(y));
        // Grid rows run from high phase to low, so the row is flipped to put phase 0 at the top.
        // Cells missing from a short grid get the colour of 0.
        for (int x = 0; x < kGridSide; ++x)
            line[x] = ramp[gridValue(grid, x + kGridSide * (359 - y))];
    }
    return pic;
}

namespace {

TrackMark mark(const QDateTime& t, double cml, double phase)
{
    TrackMark m;
    // The factor 2 matches the 720-pixel map of a 360-cell picture; the label sits one pixel right
    // of the dot and one above.
    m.dot = QPointF(2 * cml, 2 * phase);
    m.labelX = static_cast<int>(2 * cml + 1);
    m.labelY = static_cast<int>(2 * phase - 1);
    const QDate d = t.date();
    m.year = d.year();
    m.month = d.month();
    m.day = d.day();
    m.hour = t.time().hour();
    m.label = QString::number(m.day) + QLatin1Char('/') + QString::number(m.hour);
    return m;
}

TrackMark segment(const QDateTime& t, double prevCml, double prevPhase, double cml, double phase)
{
    TrackMark m = mark(t, cml, phase);
    m.hasLine = true;
    m.from = QPointF(2 * prevCml, 2 * prevPhase);
    m.to = QPointF(2 * cml, 2 * phase);
    return m;
}

} // namespace

// Adds one mark for each hour, plus a copy for each axis that passes 360 during it, so the line
// leaves one edge and enters at the opposite one.
std::vector<TrackMark> trackMarks(const QDate& date, const HourPosition& position)
{
    std::vector<TrackMark> marks;
    QDateTime t(date, QTime(0, 0), Qt::UTC);
    double prevCml = 0, prevPhase = 0;
    position(t, prevCml, prevPhase);
    marks.push_back(mark(t, prevCml, prevPhase));
    for (int i = 1; i <= 36; ++i) {
        t = t.addSecs(3600);
        double cml = 0, phase = 0;
        position(t, cml, phase);
        bool cmlWrap = false, phaseWrap = false;
        // A smaller value than an hour before means the angle passed 360. Going from 340 to 16,
        // the first line runs from 340 to 376, off the right edge.
        if (cml < prevCml) {
            cml += 360;
            cmlWrap = true;
        }
        if (phase < prevPhase) {
            phase += 360;
            phaseWrap = true;
        }
        marks.push_back(segment(t, prevCml, prevPhase, cml, phase));
        if (cmlWrap) {
            // Both ends move by the same turn, which keeps the slope: 340 to 376 becomes -20 to
            // 16.
            cml -= 360;
            prevCml -= 360;
            marks.push_back(segment(t, prevCml, prevPhase, cml, phase));
        }
        // Runs after the CML shift, so when both axes wrap this third copy is moved on both and
        // lands inside the map.
        if (phaseWrap) {
            phase -= 360;
            prevPhase -= 360;
            marks.push_back(segment(t, prevCml, prevPhase, cml, phase));
        }
        const auto wrap = [](double a) { return a >= 360 ? a - 360 : (a < 0 ? a + 360 : a); };
        prevCml = wrap(cml);
        prevPhase = wrap(phase);
    }
    return marks;
}

std::vector<TrackMark> trackMarks(const QDate& date, JupiterClass& jc)
{
    // jc is held by reference and overwritten for each hour; afterwards it holds the last hour's
    // values.
    return trackMarks(date, [&jc](const QDateTime& t, double& cml, double& phase) {
        const QDate d = t.date();
        jc.ComputePositions(d.year(), d.month(), d.day(), t.time().hour(), 0, 0, cml, phase);
    });
}

QString hourLabel(double altitude, const QString& text, QColor& colour)
{
    if (altitude > 0) {
        colour = QColor(255, 255, 255);
        // Rounded to the nearest degree, so an altitude of 0.3 is still white and reads " (0)".
        return text + QStringLiteral(" (") + QString::number(static_cast<int64_t>(std::floor(altitude + 0.5)))
               + QLatin1Char(')');
    }
    colour = QColor(0, 0, 0);
    return text;
}

void DrawJupiterHour(QPainter& g, JupiterCalculators& calc, double lat, double lon, int year, int month, int day,
                     int hour, QString text, int x, int y)
{
    QColor colour;
    const QString shown = hourLabel(jupiterAltitudeAt(calc, year, month, day, hour, lat, lon), text, colour);
    g.setPen(colour);
    g.drawText(x, y, shown);
    g.setPen(QColor(0, 0, 0));
}

void paintMap(QPainter& g, JupiterCalculators& calc, double lat, double lon, const MapScene& scene)
{
    if (!scene.picture || scene.picture->isNull())
        return;
    g.drawImage(QRect(0, 0, 720, 720), *scene.picture);
    if (!scene.hasGrid)
        return;
    // The brush fills the dots.
    g.setPen(QColor(0, 0, 0));
    g.setBrush(QColor(0, 0, 0));
    for (const TrackMark& m : trackMarks(scene.trackDate, calc.jc)) {
        g.setPen(QColor(0, 0, 0));
        if (m.hasLine)
            g.drawLine(m.from, m.to);
        g.drawEllipse(QRectF(m.dot.x() - 2, m.dot.y() - 2, 5, 5));
        DrawJupiterHour(g, calc, lat, lon, m.year, m.month, m.day, m.hour, m.label, m.labelX, m.labelY);
    }
    // Drawn last, so that the track doesn't cover it.
    if (scene.marker && !scene.marker->isNull())
        g.drawImage(markerPixel(scene.cml, scene.phase), *scene.marker);
}

QPoint markerPixel(double cml, double phase)
{
    // Rounded to whole pixels: CML 100.3 and phase 50 give (190.6, 90), hence (191, 90).
    return QPointF(2 * cml - 10, 2 * phase - 10).toPoint();
}

// Fields that paintMap wouldn't use stay at their defaults, so a change in them causes no repaint.
// CML and phase enter only as the rounded marker pixel, or else each small movement would count as
// a change.
MapView mapView(const MapScene& scene, double lat, double lon)
{
    MapView v;
    if (!scene.picture || scene.picture->isNull())
        return v;
    v.hasGrid = scene.hasGrid;
    if (!v.hasGrid)
        return v;
    v.trackDate = scene.trackDate;
    v.lat = lat;
    v.lon = lon;
    v.marker = scene.marker && !scene.marker->isNull();
    if (v.marker)
        v.markerAt = markerPixel(scene.cml, scene.phase);
    return v;
}

void paintCmlAxis(QPainter& g)
{
    g.setPen(QColor(0, 0, 0));
    for (int v = 10; v <= 350; v += 20) {
        g.drawText(2 * v - 10, 20, QString::number(v));
        g.drawLine(2 * v, 0, 2 * v, 5);
    }
    g.drawText(275, 35, QStringLiteral("Central Meridian Longitude"));
}

void paintPhaseAxis(QPainter& g)
{
    g.setPen(QColor(0, 0, 0));
    for (int v = 10; v <= 350; v += 20) {
        // Text is placed by its baseline, so 4 pixels down brings the digits level with the tick.
        g.drawText(10, 2 * v + 4, QString::number(v));
        g.drawLine(35, 2 * v, 40, 2 * v);
    }
    // One character a line, reading downwards.
    const QString title = QStringLiteral("Io Phase");
    const int lineHeight = g.fontMetrics().height();
    // The ascent turns the intended top edge, 320, into the first baseline.
    int y = 320 + g.fontMetrics().ascent();
    for (QChar c : title) {
        g.drawText(0, y, QString(c));
        y += lineHeight;
    }
}

Readout readoutAt(const QByteArray& grid, int x, int y)
{
    int c = x / 2;
    int p = y / 2;
    Readout r;
    r.cml = QStringLiteral("CMI: ") + QString::number(c);
    r.phase = QStringLiteral("Io Phase: ") + QString::number(p);
    // Clamped for the lookup after the texts are made. Unclamped, x = 720 would give column 360,
    // which is the first cell of the next grid row.
    c = std::clamp(c, 0, 359);
    p = std::clamp(p, 0, 359);
    r.probability = QStringLiteral("Probability: ") + QString::number(gridValue(grid, c + 360 * (359 - p)))
                    + QLatin1Char('%');
    return r;
}

} // namespace qm::jupiter
