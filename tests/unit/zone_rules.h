#pragma once
// Daylight-saving rules as Windows describes them, for the tests of set times
// across a change of the clock.
#include "os/sysinfo.h"

namespace testdata {

// Central Europe: daylight time from the last Sunday of March, 02:00, to the
// last Sunday of October, 03:00 (2025: March 30 and October 26, 01:00 UTC both).
inline os::DynamicTimeZoneInfo CentralEurope() {
    os::DynamicTimeZoneInfo zone;
    zone.keyName = u"W. Europe Standard Time";
    zone.bias = -60;
    zone.daylightBias = -60;
    zone.daylightDate = {0, 3, 0, 5, 2, 0, 0, 0};
    zone.standardDate = {0, 10, 0, 5, 3, 0, 0, 0};
    return zone;
}

}  // namespace testdata
