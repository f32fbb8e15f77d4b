#pragma once
// The place and the time zone the schedule works with now, kept in
// ScheduleState: read again at the start of a mode, after WM_TIMECHANGE and
// whenever the clock's offset moves.
#include <cstdint>
#include <string>

#include "schedule/local_clock.h"

namespace schedule {

// The place from settings.ini, or else estimated from the user's country and
// the time zone; the zone with its daylight-saving rule either way, which the
// clock reading takes on.
void RefreshPlace(ClockReading& clock);
// The zone's rule as last read; none before the first refresh.
ZoneRule CurrentZoneRule();
// "52.5200, 13.4000 from settings.ini", "5.6000, -0.1900 from the country and
// time zone (GH, Greenwich Standard Time)", "... from the time zone (UTC offset -05:00)".
std::u16string PlaceText();

}  // namespace schedule
