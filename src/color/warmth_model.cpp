#include "color/warmth_model.h"

#include <algorithm>
#include <cmath>

namespace color {
namespace {

// NaN falls to `lo`; std::clamp would pass it through.
constexpr double Limit(double v, double lo, double hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : v;
}

constexpr double Limit01(double v) { return Limit(v, 0.0, 1.0); }

// Warmth limited to 0..1 first, so a NaN warmth is neutral.
constexpr double NominalKelvin(double warmth) { return (1.0 - Limit01(warmth)) * kReferenceWhiteKelvin; }

}  // namespace

Rgb3 KelvinToLinearRgb(double kelvin) {
    const double t = kelvin != kelvin ? kReferenceWhiteKelvin : std::clamp(kelvin, kLocusMinKelvin, kLocusMaxKelvin);
    const double t2 = t * t;
    const double t3 = t2 * t;

    // Planckian locus in CIE 1931 xy, cubic splines of Kang et al. (2002). Each
    // boundary belongs to the lower branch.
    const double x = t <= 4000.0 ? -266123900.0 / t3 - 234358.9 / t2 + 877.6956 / t + 0.17991
                                 : -3025846900.0 / t3 + 2107037.9 / t2 + 222.6347 / t + 0.24039;
    const double x2 = x * x;
    const double x3 = x2 * x;
    double y;
    if (t <= 2222.0) {
        y = -1.1063814 * x3 - 1.34811020 * x2 + 2.18555832 * x - 0.20219683;
    } else if (t <= 4000.0) {
        y = -0.9549476 * x3 - 1.37418593 * x2 + 2.09137015 * x - 0.16748867;
    } else {
        y = 3.0817580 * x3 - 5.87338670 * x2 + 3.75112997 * x - 0.37001483;
    }

    const double bigX = x / y;
    const double bigY = 1.0;
    const double bigZ = (1.0 - x - y) / y;

    // XYZ to linear sRGB (IEC 61966-2-1), without gamma encoding: the gains scale light.
    return {
        Limit(3.2406 * bigX - 1.5372 * bigY - 0.4986 * bigZ, 0.0, 4.0),
        Limit(-0.9689 * bigX + 1.8758 * bigY + 0.0415 * bigZ, 0.0, 4.0),
        Limit(0.0557 * bigX - 0.2040 * bigY + 1.0570 * bigZ, 0.0, 4.0),
    };
}

Rgb3 RelativeGains(double kelvin) {
    // The reference goes through the same code as the sample, so 6500 K divides
    // to exactly 1 on every compiler.
    const Rgb3 white = KelvinToLinearRgb(kReferenceWhiteKelvin);
    const Rgb3 c = KelvinToLinearRgb(kelvin);
    return {Limit01(c.r / white.r), Limit01(c.g / white.g), Limit01(c.b / white.b)};
}

Rgb3 WarmthToGains(double warmth) {
    const double k = NominalKelvin(warmth);
    if (k > kRedBlendKelvin) {
        const Rgb3 g = RelativeGains(k);
        return {Limit01(g.r), Limit01(g.g), Limit01(g.b)};
    }

    // The locus formula ends at 2000 K; below it the last locus colour fades to
    // pure red along a smoothstep so the slider has no kink at the hand-over.
    const Rgb3 g0 = RelativeGains(kRedBlendKelvin);
    const double t = Limit01(1.0 - k / kRedBlendKelvin);
    const double s = Limit01((3.0 - 2.0 * t) * t * t);
    return {
        Limit01(g0.r + (1.0 - g0.r) * s),
        Limit01(g0.g * (1.0 - s)),
        Limit01(g0.b * (1.0 - s)),
    };
}

int DisplayKelvin(double warmth) { return static_cast<int>(std::lround(NominalKelvin(warmth))); }

}  // namespace color
