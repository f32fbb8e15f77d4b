#pragma once
// The arithmetic behind the warmth slider: warmth becomes three channel gains by
// way of a black-body colour temperature, and the three presets are recognised
// from the warmth alone. Every backend and the cursor tint apply exactly these
// gains; nothing here keeps state. (The brightness floor is core's.)
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace color {

// Unnormalised linear RGB, or channel gains in 0..1.
struct Rgb3 {
    double r;
    double g;
    double b;
};

inline constexpr double kReferenceWhiteKelvin = 6500.0;  // warmth 0, gains (1, 1, 1)
inline constexpr double kRedBlendKelvin = 2000.0;        // at and below it the gains fade to pure red
inline constexpr double kLocusMinKelvin = 2000.0;
inline constexpr double kLocusMaxKelvin = 25000.0;
inline constexpr double kPresetTolerance = 0.02;

// Black-body colour at `kelvin` (limited to 2000..25000 K) as linear sRGB with
// Y = 1, each component limited to 0..4. A NaN temperature counts as reference
// white.
Rgb3 KelvinToLinearRgb(double kelvin);

// The colour at `kelvin` divided channel by channel by the colour at 6500 K,
// each quotient limited to 0..1.
Rgb3 RelativeGains(double kelvin);

// The gains for a warmth intensity: 0 is neutral, 1 is pure red; values outside
// 0..1 act as the nearest end and a NaN acts as 0, so the screen never sees NaN.
Rgb3 WarmthToGains(double warmth);

// The nominal temperature shown to the user: (1 - w) x 6500 with w limited to
// 0..1, rounded half away from zero. A NaN warmth shows 6500.
int DisplayKelvin(double warmth);

enum class Preset { Day, Evening, Night };

struct PresetInfo {
    Preset preset;
    double warmth;
    double brightness;
    std::u16string_view reportLabel;
};

// In recognition order: the first preset within tolerance wins.
inline constexpr std::array<PresetInfo, 3> kPresets{{
    {Preset::Day, 0.3846153846153846, 1.0, u"DAY (~4000K)"},            // 1 - 4000/6500
    {Preset::Evening, 0.5846153846153845, 0.85, u"EVENING (~2700K)"},   // 1 - 2700/6500
    {Preset::Night, 1.0, 0.7, u"NIGHT (0K, pure red)"},
}};

constexpr const PresetInfo& PresetEntry(Preset preset) {
    return kPresets[static_cast<std::size_t>(preset)];
}

// Brightness is deliberately not compared: a dimmed DAY is still DAY.
constexpr bool IsPresetActive(Preset preset, double warmth) {
    const double d = warmth - PresetEntry(preset).warmth;
    return (d < 0.0 ? -d : d) < kPresetTolerance;
}

constexpr std::optional<Preset> ActivePreset(double warmth) {
    for (const PresetInfo& entry : kPresets) {
        if (IsPresetActive(entry.preset, warmth)) return entry.preset;
    }
    return std::nullopt;
}

}  // namespace color
