#pragma once
// The product-URL table (App.urlList): the addresses of the space-weather
// products, bulletins and images that windows download by index. Each
// endpoint's scheme and host is a services.conf setting; the paths are fixed.
#include "base/net/Services.h"

#include <QString>
#include <vector>

namespace qm::conditions {

// The space-weather agency's data service (bulletins, JSON, images).
inline constexpr ServiceKey kSpaceWeatherData{"space-weather-data", "https://services.swpc.noaa.gov"};
// The agency's older file area (the alerts list).
inline constexpr ServiceKey kSpaceWeatherLegacy{"space-weather-legacy", "http://www.swpc.noaa.gov"};
// The aurora and MUF map site, which answers under two host names.
inline constexpr ServiceKey kAuroraMapSite{"aurora-map-site", "http://www.spacew.com"};
inline constexpr ServiceKey kMufMapSite{"muf-map-site", "http://spacew.com"};
// HF ionospheric maps.
inline constexpr ServiceKey kIonosphericMaps{"ionospheric-maps", "http://www.sws.bom.gov.au"};
// Solar image servers.
inline constexpr ServiceKey kSohoImages{"soho-images", "https://soho.nascom.nasa.gov"};
inline constexpr ServiceKey kSdoImages{"sdo-images", "https://sdo.gsfc.nasa.gov"};
inline constexpr ServiceKey kStereoImages{"stereo-images", "https://stereo-ssc.nascom.nasa.gov"};

// Indices the current-conditions window reads.
enum ProductIndex : int {
    kUrlAceSolarWindPlot = 2,
    kUrlAceMagFieldPlot = 3,
    kUrlProtonFluxPlot = 4,
    kUrlElectronFluxPlot = 5,
    kUrlPlanetaryKpPlot = 6,
    kUrlAceSolarWindList = 7,
    kUrlAceMagnetometerList = 8,
    kUrlGeophysicalAlert = 9,
    kUrlDailySolarIndices = 50,
};

// Stores every product address at its index; all other entries are left
// empty. The table is grown to 2001 entries when it is shorter.
void SetWindowURLs(std::vector<QString>& urlList);

// An address on the agency's data service for a path that is not in the table.
QString spaceWeatherUrl(const char* path);

} // namespace qm::conditions
