#pragma once
// The drawing part of the simulated machine, one member of detail::Machine.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fake_os/fake_draw.h"

namespace fake::detail {

// Every DC of the machine: paint DCs, memory DCs and the screen's DC, which the
// drawing and the colour pipeline (gamma ramps, cursor DIBs) share.
struct DcState {
    bool memory = false;
    bool screen = false;      // GetDC(null)
    bool display = false;     // CreateDC of one display device
    std::u16string deviceName;  // screen and display DCs: the display device they reach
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

// Compatible bitmaps keep only their size; DIB sections, icon bitmaps and
// monochrome bitmaps their bytes too (32-bit: B, G, R, A; 1-bit: word-padded rows).
struct BitmapState {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 32;
    std::vector<std::uint8_t> bytes;
};

struct DrawState {
    std::unordered_map<std::uintptr_t, DcState> dcs;
    std::unordered_map<std::uintptr_t, PenState> pens;
    std::unordered_map<std::uintptr_t, RegionShape> regions;
    std::unordered_map<std::uintptr_t, BitmapState> bitmaps;
    std::vector<DrawCall> calls;
    std::vector<RegionCreation> regionCreations;
    std::vector<BitmapCreation> bitmapCreations;
    std::size_t paints = 0;
    std::size_t endPaints = 0;
    std::size_t textMeasurements = 0;
    bool failBeginPaint = false;
    std::optional<os::Rect> paintArea;  // rcPaint; the whole client area when unset
    bool failCompatibleDc = false;
    bool failCompatibleBitmap = false;
    bool failRegions = false;
    bool failPens = false;
    bool failTextExtent = false;
    TextFace textFace = TextFace::LiberationSans;
    std::int32_t unitsPerCharacter = 0;  // 0: measured in textFace
};

// A brush may not be deleted while a DC still has it selected.
bool BrushSelectedAnywhere(std::uintptr_t value);
// The DC's record when `dc` is an open DC (a bad use is recorded otherwise).
DcState* FindDc(os::DcHandle dc, const char* operation);
// The screen's DC, as GetDC(null) hands it out, and the DC of one display device.
os::DcHandle NewScreenDc();
os::DcHandle NewDisplayDc(std::u16string_view deviceName);
// Width and height of a line of text in a font (null: the DC's own) under a mapping.
os::Size MeasureText(std::u16string_view text, const std::optional<os::FontSpec>& font, int mapMode,
                     os::Size windowExtent, os::Size viewportExtent);
// The description of the font selected into the DC, none for its own system font.
std::optional<os::FontSpec> SelectedFontSpec(const DcState& dc);

}  // namespace fake::detail
