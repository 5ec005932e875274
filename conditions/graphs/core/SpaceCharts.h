#pragma once
// The chart windows' products and charts, display-free:
//  - GOES X-ray flux (JSON records of time_tag, flux, energy),
//  - the Boulder and planetary K index (JSON records of time_tag and
//    k_index or estimated_kp),
//  - the 10.7 cm solar flux archive page of one year (HTML rows),
// each read into chart times (base/chart) and built into a qm::chart::XYChart.
#include "base/chart/Chart.h"
#include "base/net/Services.h"
#include "conditions/current/core/GoesXrayClass.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace qm::graphs {

// The 10.7 cm solar flux archive (queried by year).
inline constexpr ServiceKey kSolarFluxArchive{"solar-flux-archive", "https://www.spaceweather.gc.ca"};

// ------------------------------------------------------------------ X-ray flux

// Chart time of a time tag "YYYY-MM-DDThh:mm:ss..." (anything after each
// field's leading number, such as ".999Z", is ignored); 0 unless the tag
// splits into a date and a time of three fields each.
double TimeStampFromString(const QString& tag);

enum class XrayRead {
    NotRead,     // not a JSON array: nothing was changed
    Stopped,     // an element was not a record: the series hold those before it
    Complete,    // every element was read
};

// Reads a product into data's four arrays (emptied first unless the body is
// not a JSON array) and sets lastTimestamp to the time of each record read.
XrayRead readXrayProduct(const QByteArray& body, GoesXrayClass& data, QDateTime& lastTimestamp);

// "GOES X-Ray Flux 1/15/24 1234 UTC" (the locale's short date), or the bare
// title without a time.
QString xrayTitle(const QDateTime& lastTimestamp, const QLocale& locale = QLocale());
// The X-ray chart at size: red "Long", blue "Short" on the flare-class scale.
chart::XYChart xrayChart(const GoesXrayClass& data, const QString& title, QSize size);

// ------------------------------------------------------------------ K index

struct KSample {
    double time = 0;    // chart time
    double value = 0;
    QDateTime stamp;    // the record's time as written (UTC)
};

// The samples of a K-index product, in text order: one per record with a
// time_tag; its value is the later of k_index and estimated_kp (0 with
// neither). Not a JSON array of records: none.
std::vector<KSample> readKIndexProduct(const QByteArray& body);

// Product kind 1 (Boulder) or 2 (planetary): its path on the agency's data
// service, title prefix and Y-axis title; empty for other kinds.
QString kIndexPath(int kind);
QString kIndexPrefix(int kind);
QString kIndexAxisTitle(int kind);
// prefix + "YYYY-MM-DD hh:mm:ss" of the stamp.
QString kIndexTitle(int kind, const QDateTime& stamp);
// The chart, or nothing with fewer than two samples.
std::optional<chart::XYChart> kIndexChart(int kind, const std::vector<double>& times,
                                          const std::vector<double>& values, const QString& title, QSize size);

// The K-index window's picture, drawn again only when the size, the title
// or the samples have changed (the window asks for it on every paint).
class KIndexPicture {
public:
    // The chart for the samples at size; a null picture with fewer than two.
    const QImage& update(int kind, const std::vector<double>& times, const std::vector<double>& values,
                         const QString& title, QSize size);
    void samplesChanged() { dirty_ = true; }
    const QImage& picture() const { return picture_; }

private:
    QImage picture_;
    QSize size_;
    QString title_;
    bool dirty_ = true;
};

// ------------------------------------------------------------------ 10.7 cm flux

struct JulianDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;     // 0..24
};

// Meeus's Julian Day to calendar date (Gregorian), the time of day rounded
// to a whole hour.
JulianDate julianToCalendar(double jd);
// The chart time of a Julian Day (hour 24 is 00:00 of the next day).
double JulianToDate(double jd);

struct SolarFluxPage {
    std::vector<double> timestamps;   // chart times, one per day
    std::vector<double> solarFlux;    // the day's lowest reading
    QString lastLabel;                // time label of the page's last row
    int64_t lastFlux = 0;             // that row's flux, truncated
};

// Reads the archive page's rows (marker line, time, Julian Day, two lines
// passed over, flux), keeping each day's lowest reading.
SolarFluxPage readSolarFluxPage(const QByteArray& page);

QString solarFluxUrl(int64_t year);
QString solarFluxTitle(const SolarFluxPage& page);
// The next year the arrow keys show: back from 2005 wraps to currentYear,
// forward past currentYear wraps to 2005.
int64_t stepYear(int64_t year, int64_t currentYear, bool forward);
std::optional<chart::XYChart> solarFluxChart(const std::vector<double>& timestamps,
                                             const std::vector<double>& flux, int64_t year, QSize size);

// ------------------------------------------------------------------ plots

// The four geospace model plots, 3 hours, 1 day, 3 days, 7 days.
QString geospacePath(int picNum);
int nextPicNum(int picNum);

} // namespace qm::graphs
