#pragma once
// Where the sun stands, by the solar position algorithm of NOAA's solar
// calculator (after Meeus), in double precision: no network, no ephemeris
// file. Times are UTC seconds since 1970; angles are degrees, latitude north
// and longitude east positive. Geometric elevation: no refraction.
#include <cstdint>

namespace schedule {

// Declination and equation of time: what moves slowly, over days.
struct SunGeometry {
    double declination = 0.0;     // degrees
    double equationOfTime = 0.0;  // minutes: true solar time minus mean solar time
};
SunGeometry SunGeometryAt(double utcSeconds);

struct SunPosition {
    double elevation = 0.0;  // degrees above the horizon, geometric
    double hourAngle = 0.0;  // degrees, -180..180: negative before local solar noon
};
SunPosition SunPositionAt(double utcSeconds, double latitude, double longitude);
// The same with the slow part already worked out (within a few minutes of its time).
SunPosition SunPositionAt(double utcSeconds, double latitude, double longitude, const SunGeometry& geometry);

// The moment of solar noon on the UTC day `day` (days since 1970-01-01) at the
// longitude; near the date line it may fall a little outside that day.
double SolarNoon(std::int64_t day, double longitude);

// When the sun's centre passes `altitude` rising (before that day's solar noon)
// or setting (after it). A sun that stays above the altitude all day "passes"
// it at solar midnight, one that stays below it at solar noon; `kind` says which.
struct AltitudeCrossing {
    enum class Kind : std::uint8_t { Crosses, AlwaysAbove, AlwaysBelow };
    Kind kind = Kind::Crosses;
    double utcSeconds = 0.0;
};
AltitudeCrossing CrossAltitude(std::int64_t day, double latitude, double longitude, double altitude, bool rising);

}  // namespace schedule
