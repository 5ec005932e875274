// The station records are plain fields; this unit anchors the library.
#include "AMStationClass.h"
#include "FMStationClass.h"
#include "TVStationClass.h"
