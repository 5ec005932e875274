#pragma once
// The satellite dialogs and the upcoming-passes window, and how they reach
// the tracking window's data.
#include <memory>

namespace qm::sat {

class SatelliteTrackingData;
class SatelliteClass;

// The data of the tracking window that App::sharedWindow("SatellliteTrackingWindow")
// returns (creating and opening it when none is open); nullptr when there is
// no such window class or the window holds no data object.
SatelliteTrackingData* trackingData();

// A new upcoming-passes window on a copy of the satellite's orbit model;
// nothing when the satellite or its model is missing.
void MakeUpcomingPassesWindow(const SatelliteTrackingData& data, const std::shared_ptr<SatelliteClass>& satellite);

} // namespace qm::sat

// Registers SatellliteTrackingWindow, SatelliteSettingsWindow, SatellitesToTrackWindow and WindowUpcomingPasses.
void registerSatelliteWindows();
