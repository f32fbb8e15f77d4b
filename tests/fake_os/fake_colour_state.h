#pragma once
// The simulated colour hardware's state; one member of detail::Machine.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "fake_os/fake_colour.h"

namespace fake::detail {

// Every member starts at its value after Reset(); the standard cursors and the
// identity ramp are put in on first use.
struct ColourState {
    bool installed = false;

    std::int32_t magInitError = 0;
    std::deque<std::int32_t> effectRefusals;
    std::vector<ColorEffectCall> effects;
    int magInitCalls = 0;
    int magUninitCalls = 0;
    int magInitSuccesses = 0;

    bool failScreenDc = false;
    bool refuseRamps = false;
    bool failReadBack = false;
    std::map<std::size_t, std::int32_t> distortion;  // on every display
    std::vector<GammaRampCall> rampSets;
    int rampReads = 0;
    // The ramp a display has before anything set one on it.
    os::GammaRamp firstRamp{};
    struct DisplayGamma {
        os::GammaRamp ramp{};
        os::GammaRamp held{};  // what the device reads back
        bool refuse = false;
        bool failDc = false;
        std::map<std::size_t, std::int32_t> distortion;
    };
    std::map<std::u16string, DisplayGamma> displays;  // by folded device name

    std::map<std::uint32_t, CursorImage> standardCursors;
    std::map<std::uint32_t, std::uintptr_t> sharedCursorIds;
    std::set<std::uint32_t> failSharedLoad;
    std::set<std::uint32_t> failLoadCursor;
    bool failCopyFromResource = false;
    bool failCopyIcon = false;
    std::set<std::uint32_t> failIconInfoIds;
    bool failIconInfo = false;
    bool failDib = false;
    bool failDraw = false;
    bool failMonochrome = false;
    int failCreateIcon = 0;
    bool failSetSystemCursor = false;
    struct LiveCursor {
        CursorImage image;
        std::uint32_t originId = 0;  // the standard cursor it was copied from, 0 when built
    };
    std::unordered_map<std::uintptr_t, LiveCursor> cursors;  // shared and owned
    std::vector<SetSystemCursorCall> setSystemCursorCalls;
    std::map<std::uint32_t, CursorImage> replaced;
    int reloadCalls = 0;
    bool announceReloads = false;
    int createIconCalls = 0;
    int drawCalls = 0;

    std::vector<ShellExecuteCall> shellCalls;
    std::deque<std::intptr_t> shellResults;
    std::function<void(const ShellExecuteCall&)> shellHook;
};

// The machine's colour state with its defaults in place.
ColourState& Colour();

// The gamma state of a display by its device name ("" and the screen's DC: the
// primary display), made on first use.
ColourState::DisplayGamma& GammaOf(std::u16string_view display);
// The device name the screen's DC reaches: the primary display's.
std::u16string PrimaryDisplayName();

// DrawIconEx given a cursor (shared or owned) rather than an icon: its image
// goes into the 32-bit DIB selected in `dc`.
bool IsCursorId(std::uintptr_t value);
bool DrawCursor(os::DcHandle dc, std::int32_t x, std::int32_t y, std::uintptr_t cursor, std::int32_t width,
                std::int32_t height, std::uint32_t flags);

}  // namespace fake::detail
