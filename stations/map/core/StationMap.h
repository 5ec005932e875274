#pragma once
// The station maps of the AM, FM and TV windows, without the windows: the
// view (centre and scale) with its pan and zoom, the Mercator projection the
// base map uses, the picture, and picking a station by its drawn mark. What
// differs between the bands (the range of the popup rows, the order of the
// last two drawings, how a call sign is looked up) is a BandPolicy.
//
// A station list is read through a StationSource, so one routine serves
// every record type:
//
//     auto src = qm::stations::map::listSource(app->amStations,
//                                              [](const AMStationClass& s) { return s.frequency; });
//     QImage pic = DrawStationMap(view, w, h, counties, kAMBand, popup->currentText(), *src, ...);
#include "geo/core/MapFiles.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qm::stations::map {

// Scale: width in pixels of 360 degrees of longitude. Zooming stays within
// these bounds, where the picture and its lines can still be drawn.
inline constexpr double kMinScale = 360;
inline constexpr double kMaxScale = 4'000'000;
inline constexpr double kDefaultScale = 30000;
inline constexpr double kStationZoomScale = 50000;
inline constexpr double kZoomStep = 1.3;
// The open square around a station's position in which a double-click picks it.
inline constexpr double kPickReach = 8;

// kDefaultScale for a scale that is not a number, not above 0 (nothing saved)
// or beyond the drawable range's bounds cut to them.
double drawableScale(double scale);

struct MapView {
    double centerLat = 0;
    double centerLon = 0;
    double mapScale = kDefaultScale;

    void zoomIn();
    void zoomOut();
    // The mouse moved from (fromX, fromY) to (x, y) with the button held: the
    // map follows it, both axes at the degrees per pixel of longitude.
    void drag(double fromX, double fromY, double x, double y);
};

// The projection of a picture w by h pixels of the view, as the base map
// draws it.
struct Projection {
    double k = 0;         // pixels per degree of longitude
    double yScale = 0;    // scale / 2 pi
    double originX = 0;   // world coordinates of the top-left corner
    double originY = 0;

    static Projection of(const MapView& view, double w, double h);
    QPointF at(double latitude, double longitude) const;
};

// How lookups by call sign match a record's call sign (both upper-cased).
enum class CallsignMatch {
    Exact,              // the whole call sign
    FirstFour,          // its first four characters
    ExactOrTvSuffix,    // the whole call sign, or the call sign before "-TV"
};

struct BandPolicy {
    double allLow;            // range of the rows "All" and "Logged"
    double allHigh;
    double halfWidth;         // a row v draws v - halfWidth .. v + halfWidth
    bool frameBeforeHome;     // the home dot lies over the frame
    CallsignMatch match;
};
inline constexpr BandPolicy kAMBand{0, 2000, 5, false, CallsignMatch::Exact};
inline constexpr BandPolicy kFMBand{88.1, 107.9, 0.1, false, CallsignMatch::FirstFour};
inline constexpr BandPolicy kTVBand{2, 83, 0, true, CallsignMatch::ExactOrTvSuffix};

// Which stations a popup row draws: key in low..high (both ends included),
// and only logged ones for "Logged".
struct Selection {
    double low = 0;
    double high = 0;
    bool loggedOnly = false;
    bool accepts(double key, bool logged) const { return key >= low && key <= high && (!loggedOnly || logged); }
};
// rowText is the popup's text: "All", "Logged" or a number; a text that does
// not begin with a number counts as 0, the whole band.
Selection selectionFor(const BandPolicy& band, const QString& rowText);

// A station list as the maps read it. size() is read again on every pass,
// so a list that grows meanwhile is read to its new end.
class StationSource {
public:
    virtual ~StationSource() = default;
    virtual size_t size() const = 0;
    virtual double key(size_t i) const = 0;   // frequency or channel
    virtual bool logged(size_t i) const = 0;
    virtual double latitude(size_t i) const = 0;
    virtual double longitude(size_t i) const = 0;
    virtual QString callsign(size_t i) const = 0;
};

template <class T, class KeyFn>
class ListSource : public StationSource {
public:
    ListSource(const std::vector<std::shared_ptr<T>>& list, KeyFn key) : list_(list), key_(std::move(key)) {}
    size_t size() const override { return list_.size(); }
    double key(size_t i) const override { return static_cast<double>(key_(*list_[i])); }
    bool logged(size_t i) const override { return list_[i]->logged; }
    double latitude(size_t i) const override { return list_[i]->latitude; }
    double longitude(size_t i) const override { return list_[i]->longitude; }
    QString callsign(size_t i) const override { return list_[i]->callsign; }

private:
    const std::vector<std::shared_ptr<T>>& list_;
    KeyFn key_;
};

template <class T, class KeyFn>
std::unique_ptr<StationSource> listSource(const std::vector<std::shared_ptr<T>>& list, KeyFn key)
{
    return std::make_unique<ListSource<T, KeyFn>>(list, std::move(key));
}

struct MapLayers {
    const geo::MapLines* stateLines = nullptr;
    const geo::MapLines* countyLines = nullptr;
    bool counties = false;
};

class MarkStamps;
// The whole map picture, w by h: white, the base map, every selected station
// inside the picture as a red dot with its call sign (red when logged, else
// black), home as a green dot, a black frame. The station marks are stamped
// from the masks of `stamps`, each at its nearest whole pixel; a window keeps
// its stamps from paint to paint, and a picture made with kept stamps equals
// one made with new stamps.
QImage DrawStationMap(const MapView& view, int w, int h, const MapLayers& layers, const BandPolicy& band,
                      const QString& rowText, const StationSource& stations, double homeLat, double homeLon,
                      MarkStamps& stamps);
// The same with stamps made for this picture alone.
QImage DrawStationMap(const MapView& view, int w, int h, const MapLayers& layers, const BandPolicy& band,
                      const QString& rowText, const StationSource& stations, double homeLat, double homeLon);

// The index of the first station the picture of that size draws whose
// position lies less than kPickReach pixels from (x, y) on both axes; -1
// for none.
int64_t PickStation(const MapView& view, int w, int h, const BandPolicy& band, const QString& rowText,
                    const StationSource& stations, double x, double y);

} // namespace qm::stations::map
