#pragma once
// The flat-layer MUF calculator: the maximum usable frequency of a one-hop
// path and its take-off angle by the secant law over a flat earth under a
// flat layer reflecting at mid-path, and the downloaded foF2 and hmF2 maps.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace qm::prop::mufcalc {

struct MufResult {
    double muf = 0;     // MHz
    double angle = 0;   // degrees
};

// foF2 f (MHz), layer height h (km), ground distance D (km):
// MUF = f sqrt(1 + (D / 2h)^2), angle = atan(h / (D / 2)) in degrees (with
// pi taken as 3.1415927). No value is refused: zero and negative numbers go
// through the formulas.
MufResult calcMuf(double f, double h, double D);

// A result as shown: "##.0", or "-" when it is not a number or infinite.
QString resultText(double v);
// A typed field: its leading number, 0 when it begins with none.
double fieldValue(const QString& text);

// Rows at the top of every downloaded map (its title band) that are dropped.
constexpr int kTitleRows = 118;
// The addresses of the foF2 and hmF2 maps on the image site, in download order.
QStringList mapUrls(const QString& siteBase);
// A downloaded map without its title band; nothing when the body is no
// picture or has no rows below the band.
std::optional<QImage> croppedMap(const QByteArray& body);
// The size a picture is drawn at in a canvas: one factor for both
// directions, touching the right or the bottom edge.
QSizeF fitPicture(double canvasWidth, double canvasHeight, double pictureWidth, double pictureHeight);

} // namespace qm::prop::mufcalc
