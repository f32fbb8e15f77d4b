#pragma once
// The drawing part of the simulated machine, one member of detail::Machine.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fake_os/fake_draw.h"

namespace fake::detail {

struct DcState {
    bool memory = false;
    os::WindowHandle window;  // a paint DC's window
    std::uintptr_t pen = 0;
    std::uintptr_t brush = 0;
    std::uintptr_t font = 0;
    std::uintptr_t bitmap = 0;
    int mapMode = 1;
    os::Size windowExtent{1, 1};
    os::Size viewportExtent{1, 1};
    os::Point viewportOrigin;
    int bkMode = 2;
    os::ColorRef textColor = 0;
    os::Point position;
    bool clipped = false;
    RegionShape clip;
};

struct DrawState {
    std::unordered_map<std::uintptr_t, DcState> dcs;
    std::unordered_map<std::uintptr_t, PenState> pens;
    std::unordered_map<std::uintptr_t, RegionShape> regions;
    std::unordered_map<std::uintptr_t, os::Size> bitmaps;
    std::vector<DrawCall> calls;
    std::vector<RegionCreation> regionCreations;
    std::vector<BitmapCreation> bitmapCreations;
    std::size_t paints = 0;
    std::size_t endPaints = 0;
    bool failBeginPaint = false;
    bool failCompatibleDc = false;
    bool failCompatibleBitmap = false;
    bool failRegions = false;
    bool failPens = false;
    bool failTextExtent = false;
    std::int32_t unitsPerCharacter = 9;
};

// A brush may not be deleted while a DC still has it selected.
bool BrushSelectedAnywhere(std::uintptr_t value);

}  // namespace fake::detail
