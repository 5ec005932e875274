#pragma once
// The shortwave broadcast schedule as other subsystems use it (the lookup
// and reminder windows): the entry arrays (ScheduleEntries), the code tables
// with the site positions (CodeTables: GetCountry, GetLanguage,
// GetTransmitterSite, GetTransmitterLatLon), the on-now test
// (IsEntryOnNow) and the loaders. Everything here is display-free; the
// schedule window EIBIWIndow (schedule/ui) holds one loaded copy of each.
#include "schedule/core/CodeTables.h"
#include "schedule/core/ScheduleEntries.h"
#include "schedule/core/ScheduleList.h"
#include "schedule/core/Utes.h"
