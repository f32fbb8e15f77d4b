#include "schedule/solar_position.h"

#include <algorithm>
#include <cmath>

namespace schedule {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSecondsPerDegree = 240.0;  // the earth turns one degree in four minutes
// cos(latitude) is 0 at the poles; a hair off them the formulas stay finite and
// the answers are the pole's.
constexpr double kLatitudeLimit = 89.9999;
constexpr int kCrossingIterations = 4;

double Radians(double degrees) { return degrees * (kPi / 180.0); }
double Degrees(double radians) { return radians * (180.0 / kPi); }

double ClampedLatitude(double latitude) { return std::clamp(latitude, -kLatitudeLimit, kLatitudeLimit); }

// Solar noon of the UTC day from `midnight`, for the equation of time (minutes)
// at or near that noon.
double NoonWith(double midnight, double longitude, double equationOfTime) {
    return midnight + (720.0 - 4.0 * longitude - equationOfTime) * 60.0;
}

}  // namespace

SunGeometry SunGeometryAt(double utcSeconds) {
    // Julian centuries since J2000.0.
    const double t = (utcSeconds / kSecondsPerDay + 2440587.5 - 2451545.0) / 36525.0;
    const double meanLongitude = std::fmod(280.46646 + t * (36000.76983 + t * 0.0003032), 360.0);
    const double meanAnomaly = Radians(357.52911 + t * (35999.05029 - 0.0001537 * t));
    const double eccentricity = 0.016708634 - t * (0.000042037 + 0.0000001267 * t);
    const double centre = std::sin(meanAnomaly) * (1.914602 - t * (0.004817 + 0.000014 * t)) +
                          std::sin(2.0 * meanAnomaly) * (0.019993 - 0.000101 * t) +
                          std::sin(3.0 * meanAnomaly) * 0.000289;
    const double omega = Radians(125.04 - 1934.136 * t);
    const double apparentLongitude = Radians(meanLongitude + centre - 0.00569 - 0.00478 * std::sin(omega));
    const double meanObliquity = 23.0 + (26.0 + (21.448 - t * (46.815 + t * (0.00059 - t * 0.001813))) / 60.0) / 60.0;
    const double obliquity = Radians(meanObliquity + 0.00256 * std::cos(omega));

    SunGeometry g;
    g.declination = Degrees(std::asin(std::sin(obliquity) * std::sin(apparentLongitude)));
    const double y = std::tan(obliquity / 2.0) * std::tan(obliquity / 2.0);
    const double l0 = Radians(meanLongitude);
    g.equationOfTime = 4.0 * Degrees(y * std::sin(2.0 * l0) - 2.0 * eccentricity * std::sin(meanAnomaly) +
                                     4.0 * eccentricity * y * std::sin(meanAnomaly) * std::cos(2.0 * l0) -
                                     0.5 * y * y * std::sin(4.0 * l0) -
                                     1.25 * eccentricity * eccentricity * std::sin(2.0 * meanAnomaly));
    return g;
}

SunPosition SunPositionAt(double utcSeconds, double latitude, double longitude, const SunGeometry& g) {
    const double minutesOfDay = (utcSeconds - std::floor(utcSeconds / kSecondsPerDay) * kSecondsPerDay) / 60.0;
    const double trueSolarMinutes = minutesOfDay + g.equationOfTime + 4.0 * longitude;
    double hourAngle = std::fmod(trueSolarMinutes / 4.0 - 180.0, 360.0);
    if (hourAngle < -180.0) hourAngle += 360.0;
    if (hourAngle >= 180.0) hourAngle -= 360.0;
    const double phi = Radians(latitude);
    const double delta = Radians(g.declination);
    const double sinElevation =
        std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(Radians(hourAngle));
    return {Degrees(std::asin(std::clamp(sinElevation, -1.0, 1.0))), hourAngle};
}

SunPosition SunPositionAt(double utcSeconds, double latitude, double longitude) {
    return SunPositionAt(utcSeconds, latitude, longitude, SunGeometryAt(utcSeconds));
}

double SolarNoon(std::int64_t day, double longitude) {
    const double midnight = static_cast<double>(day) * kSecondsPerDay;
    double noon = midnight + kSecondsPerDay / 2.0 - longitude * kSecondsPerDegree;
    for (int i = 0; i < 2; ++i) noon = NoonWith(midnight, longitude, SunGeometryAt(noon).equationOfTime);
    return noon;
}

AltitudeCrossing CrossAltitude(std::int64_t day, double latitude, double longitude, double altitude, bool rising) {
    const double phi = Radians(ClampedLatitude(latitude));
    const double midnight = static_cast<double>(day) * kSecondsPerDay;
    AltitudeCrossing crossing;
    // Declination and equation of time are taken at the crossing itself, which
    // the first pass only estimates; a few passes settle it well below a second.
    double t = SolarNoon(day, longitude);
    for (int i = 0; i < kCrossingIterations; ++i) {
        const SunGeometry g = SunGeometryAt(t);
        const double delta = Radians(g.declination);
        const double x =
            (std::sin(Radians(altitude)) - std::sin(phi) * std::sin(delta)) / (std::cos(phi) * std::cos(delta));
        double hourAngle = 0.0;
        if (x <= -1.0) {
            crossing.kind = AltitudeCrossing::Kind::AlwaysAbove;
            hourAngle = 180.0;
        } else if (x >= 1.0) {
            crossing.kind = AltitudeCrossing::Kind::AlwaysBelow;
            hourAngle = 0.0;
        } else {
            crossing.kind = AltitudeCrossing::Kind::Crosses;
            hourAngle = Degrees(std::acos(x));
        }
        t = NoonWith(midnight, longitude, g.equationOfTime) + (rising ? -hourAngle : hourAngle) * kSecondsPerDegree;
    }
    crossing.utcSeconds = t;
    return crossing;
}

}  // namespace schedule
