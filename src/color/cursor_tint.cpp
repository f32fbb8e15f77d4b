#include "color/cursor_tint.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "color/screen_setting.h"
#include "core/app_state.h"
#include "core/event_log.h"
#include "core/monitor_dpi.h"
#include "os/cursors.h"
#include "os/draw.h"
#include "os/gdi_scope.h"
#include "os/win_constants.h"

namespace color {

namespace {

// A cursor drawn into a fresh DIB with its mask chosen: everything a tinted
// copy needs but the tint itself.
struct DrawnCursor {
    os::ScopedBitmap dib;
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t hotspotX = 0;
    std::uint32_t hotspotY = 0;
    os::ScopedBitmap mask;
    std::size_t PixelCount() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};

std::size_t MaskRowBytes(std::int32_t width) { return static_cast<std::size_t>((width + 15) / 16 * 2); }

bool SizeOf(os::BitmapHandle bitmap, os::BitmapInfo& info) { return bitmap && os::GetBitmapInfo(bitmap, info); }

// Colour cursors without a mask and monochrome ones: transparent where nothing
// was drawn, opaque wherever GDI drew colour without alpha.
std::vector<std::uint8_t> BuildMask(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    const std::size_t rowBytes = MaskRowBytes(width);
    std::vector<std::uint8_t> mask(rowBytes * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
            if (p[3] != 0) continue;
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                mask[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80u >> (x % 8));
            } else {
                p[3] = 255;
            }
        }
    }
    return mask;
}

// `info` is the cursor's icon information, whose bitmaps are released here.
std::optional<DrawnCursor> DrawCursor(os::CursorHandle cursor, const os::IconInfo& info) {
    os::ScopedBitmap ownColor(info.color);
    os::ScopedBitmap ownMask(info.mask);

    DrawnCursor drawn;
    drawn.hotspotX = info.hotspotX;
    drawn.hotspotY = info.hotspotY;
    os::BitmapInfo size;
    if (SizeOf(ownColor.get(), size)) {
        drawn.width = size.width;
        drawn.height = size.height;
    } else if (SizeOf(ownMask.get(), size)) {
        drawn.width = size.width;
        drawn.height = size.height / 2;
    } else {
        drawn.width = os::GetSystemMetrics(os::SM_CXCURSOR);
        drawn.height = os::GetSystemMetrics(os::SM_CYCURSOR);
    }
    if (drawn.width < 1 || drawn.height < 1) return std::nullopt;

    {
        const os::ScopedScreenDc screen;
        if (!screen) return std::nullopt;
        const os::DibSection dib = os::CreateDibSection32(screen.get(), drawn.width, drawn.height);
        drawn.dib = os::ScopedBitmap(dib.bitmap);
        if (!drawn.dib || dib.pixels == nullptr) return std::nullopt;
        drawn.pixels = dib.pixels;
        std::memset(drawn.pixels, 0, drawn.PixelCount() * 4);
        const os::ScopedMemoryDc memory(screen.get());
        if (!memory) return std::nullopt;
        const os::ScopedSelection<os::BitmapHandle> selected(memory.get(), drawn.dib.get());
        if (!selected) return std::nullopt;
        if (!os::DrawIconEx(memory.get(), 0, 0, os::AsIcon(cursor), drawn.width, drawn.height, 0, {}, os::DI_NORMAL)) return std::nullopt;
    }
    UnpremultiplyPixels(drawn.pixels, drawn.PixelCount());

    if (ownColor && ownMask) {
        drawn.mask = std::move(ownMask);
        return drawn;
    }
    const std::vector<std::uint8_t> bits = BuildMask(drawn.pixels, drawn.width, drawn.height);
    drawn.mask = os::ScopedBitmap(os::CreateMonochromeBitmap(drawn.width, drawn.height, bits.data()));
    if (!drawn.mask && ownMask) drawn.mask = std::move(ownMask);
    if (!drawn.mask) {
        const std::vector<std::uint8_t> zeros(bits.size(), 0);
        drawn.mask = os::ScopedBitmap(os::CreateMonochromeBitmap(drawn.width, drawn.height, zeros.data()));
    }
    if (!drawn.mask) return std::nullopt;
    return drawn;
}

std::optional<DrawnCursor> DrawCursor(os::CursorHandle cursor) {
    if (!cursor) return std::nullopt;
    os::IconInfo info;
    if (!os::GetIconInfo(cursor, info)) return std::nullopt;
    return DrawCursor(cursor, info);
}

os::CursorHandle CreateCursor(std::uint32_t hotspotX, std::uint32_t hotspotY, os::BitmapHandle mask,
                              os::BitmapHandle color) {
    os::IconInfo info;
    info.isIcon = false;
    info.hotspotX = hotspotX;
    info.hotspotY = hotspotY;
    info.mask = mask;
    info.color = color;
    return os::CreateIconIndirect(info);
}

void ReleaseSource(core::CursorTintSource& source) {
    if (source.mask) os::DeleteObject(source.mask);
    if (source.canvas) os::DeleteObject(source.canvas);
    source = core::CursorTintSource{};
}

// The base copies and what was taken from them, gone: the next tint captures again.
void ForgetBaseCursors() {
    core::AppState& s = core::State();
    for (std::size_t i = 0; i < kStandardCursorIds.size(); ++i) {
        if (s.baseCursors[i]) os::DestroyCursor(s.baseCursors[i]);
        s.baseCursors[i] = {};
        ReleaseSource(s.cursorTintSources[i]);
    }
    s.baseCursorsCaptured = false;
    s.baseCursorsDpi = 0;
}

// Takes a base copy apart once; a failure leaves the row to be tried again at
// the next tint, as a failed build would.
void PrepareSource(os::CursorHandle base, core::CursorTintSource& source) {
    os::IconInfo info;
    if (!os::GetIconInfo(base, info)) return;
    if (!info.color) {
        if (info.mask) os::DeleteObject(info.mask);
        source.monochrome = true;
        return;
    }
    std::optional<DrawnCursor> drawn = DrawCursor(base, info);
    if (!drawn) return;
    source.hotspotX = drawn->hotspotX;
    source.hotspotY = drawn->hotspotY;
    source.pixels.assign(drawn->pixels, drawn->pixels + drawn->PixelCount() * 4);
    source.canvasPixels = drawn->pixels;
    source.canvas = drawn->dib.release();
    source.mask = drawn->mask.release();
    source.ready = true;
}

// `primaryDpi`: the primary display's DPI as the caller has just read it, or
// nothing for it to be read here.
void CaptureBaseCursors(std::optional<std::uint32_t> primaryDpi) {
    core::AppState& s = core::State();
    for (std::size_t i = 0; i < kStandardCursorIds.size(); ++i) {
        const int id = static_cast<int>(kStandardCursorIds[i]);
        os::CursorHandle shared = os::LoadSharedCursor(id);
        if (!shared) shared = os::LoadCursor(id);
        if (!shared) continue;
        os::CursorHandle copy = os::CopyCursorFromResource(shared);
        if (!copy) copy = os::CopyIcon(shared);
        s.baseCursors[i] = copy;
        if (copy) PrepareSource(copy, s.cursorTintSources[i]);
    }
    s.baseCursorsCaptured = true;
    s.baseCursorsDpi = primaryDpi ? *primaryDpi : core::PrimaryMonitorDpi();
}

// The user's cursors again, and no tint remembered: the next one always rebuilds.
void ReloadUntintedCursors() {
    core::AppState& s = core::State();
    // A system that announces the reload calls back into the window procedure
    // from inside this call; that notice is our own and must not be followed.
    s.reloadingCursors = true;
    os::ReloadSystemCursors();
    s.reloadingCursors = false;
    s.lastTintWarmth = -1.0;
    s.lastTintBrightness = -1.0;
    s.cursorsTinted = false;
}

bool CloseToLastTint(const ScreenSetting& shown) {
    const core::AppState& s = core::State();
    return s.cursorsTinted && std::fabs(s.lastTintWarmth - shown.warmth) < kRetintThreshold &&
           std::fabs(s.lastTintBrightness - shown.brightness) < kRetintThreshold;
}

// `primaryDpi` as for CaptureBaseCursors, should the base copies be taken first.
void TintFromBaseCursors(std::optional<std::uint32_t> primaryDpi) {
    core::AppState& s = core::State();
    const ScreenSetting shown = ScreenSettingOf(s.filter);
    if (CloseToLastTint(shown)) return;
    if (!s.baseCursorsCaptured) CaptureBaseCursors(primaryDpi);
    const TintTable table = MakeTintTable(ChannelFactors(shown));
    bool replaced = false;
    for (std::size_t i = 0; i < kStandardCursorIds.size(); ++i) {
        core::CursorTintSource& source = s.cursorTintSources[i];
        if (!s.baseCursors[i] || source.monochrome) continue;
        if (!source.ready) PrepareSource(s.baseCursors[i], source);
        if (!source.ready) continue;
        TintPixels(source.pixels.data(), source.canvasPixels, source.pixels.size() / 4, table);
        const os::CursorHandle tinted = CreateCursor(source.hotspotX, source.hotspotY, source.mask, source.canvas);
        if (!tinted) continue;
        if (os::SetSystemCursor(tinted, kStandardCursorIds[i])) {
            replaced = true;
        } else {
            os::DestroyCursor(tinted);
        }
    }
    if (!replaced) return;
    s.lastTintWarmth = shown.warmth;
    s.lastTintBrightness = shown.brightness;
    s.cursorsTinted = true;
}

// After Windows loaded other cursors: the copies of the old ones go, and a tint
// that was on is built again from the new ones; `primaryDpi` as for CaptureBaseCursors.
void RetakeBaseCursors(std::optional<std::uint32_t> primaryDpi) {
    const core::AppState& s = core::State();
    const bool tintWasOn = s.cursorsTinted;
    // A new scheme has replaced every system cursor, ours too, but a size or
    // DPI change may not have: the user's own go back first, so that the
    // capture takes theirs and not our tinted copies of the old ones.
    if (tintWasOn) ReloadUntintedCursors();
    ForgetBaseCursors();
    if (tintWasOn && s.filter.enabled) TintFromBaseCursors(primaryDpi);
}

}  // namespace

void UnpremultiplyPixels(std::uint8_t* pixels, std::size_t pixelCount) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint8_t* p = pixels + i * 4;
        const unsigned alpha = p[3];
        if (alpha == 0 || alpha == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const unsigned v = (static_cast<unsigned>(p[c]) * 255u + alpha / 2) / alpha;
            p[c] = static_cast<std::uint8_t>(v > 255u ? 255u : v);
        }
    }
}

TintTable MakeTintTable(const Rgb3& factors) {
    TintTable table;
    std::uint8_t* const rows[3] = {table.blue, table.green, table.red};
    const double factor[3] = {factors.b, factors.g, factors.r};
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            const double product = static_cast<double>(v) * factor[c];
            rows[c][v] = product <= 0.0 ? 0 : product >= 255.0 ? 255 : static_cast<std::uint8_t>(product + 0.5);
        }
    }
    return table;
}

void TintPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t pixelCount, const TintTable& table) {
    // Each channel value maps to one result, so the products are worked out
    // once per retint instead of once per pixel.
    for (std::size_t i = 0; i < pixelCount; ++i) {
        std::uint32_t pixel;
        std::memcpy(&pixel, source + i * 4, 4);
        const std::uint32_t tinted = static_cast<std::uint32_t>(table.blue[pixel & 0xFF]) |
                                     static_cast<std::uint32_t>(table.green[(pixel >> 8) & 0xFF]) << 8 |
                                     static_cast<std::uint32_t>(table.red[(pixel >> 16) & 0xFF]) << 16 |
                                     (pixel & 0xFF000000u);
        std::memcpy(target + i * 4, &tinted, 4);
    }
}

void TintPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t pixelCount, const Rgb3& factors) {
    TintPixels(source, target, pixelCount, MakeTintTable(factors));
}

os::CursorHandle BuildTintedCursor(os::CursorHandle cursor, double warmth, double brightness) {
    std::optional<DrawnCursor> drawn = DrawCursor(cursor);
    if (!drawn) return {};
    TintPixels(drawn->pixels, drawn->pixels, drawn->PixelCount(), ChannelFactors({warmth, brightness}));
    return CreateCursor(drawn->hotspotX, drawn->hotspotY, drawn->mask.get(), drawn->dib.get());
}

void TintCursors() { TintFromBaseCursors(std::nullopt); }

void RestoreCursors() {
    if (core::State().cursorsTinted) ReloadUntintedCursors();
}

void ReleaseCursorTint() {
    RestoreCursors();
    ForgetBaseCursors();
}

void FollowSystemCursors(CursorChange change) {
    const core::AppState& s = core::State();
    if (s.reloadingCursors || !s.baseCursorsCaptured) return;
    core::LogEvent(u"System cursors changed (%s) - taking the tint's base cursors again",
                   change == CursorChange::Scheme ? u"pointer scheme" : u"pointer size");
    RetakeBaseCursors(std::nullopt);
}

void FollowPrimaryDpi() {
    const core::AppState& s = core::State();
    // Nothing captured, nothing to follow: the next capture sees the DPI as it is then.
    if (!s.baseCursorsCaptured || s.reloadingCursors) return;
    const std::uint32_t dpi = core::PrimaryMonitorDpi();
    if (dpi == 0 || s.baseCursorsDpi == 0 || dpi == s.baseCursorsDpi) return;
    core::LogEvent(u"System cursors changed (primary display at %u dpi) - taking the tint's base cursors again", dpi);
    RetakeBaseCursors(dpi);
}

void ResetCursorsAtStartup() { ReloadUntintedCursors(); }

}  // namespace color
