#pragma once
// The 16 standard system cursors, replaced while the filter is on by copies
// whose colour pixels carry the screen's channel factors.
//   TintCursors        after every successful application of the filter;
//   RestoreCursors     the user's cursors again (filter off, colour effect refused);
//   ReleaseCursorTint  restore, then free the base copies (session end, exit).
// Start-up calls ResetCursorsAtStartup to drop a tint an earlier run left behind.
// When Windows loads other cursors (the user's pointer scheme, size or colour,
// a new DPI of the primary display) the base copies are of cursors no longer
// in force: FollowSystemCursors and FollowPrimaryDpi drop them, so that the
// next tint captures the new ones, and put a tint that was on back at once.
#include <array>
#include <cstddef>
#include <cstdint>

#include "color/warmth_model.h"
#include "os/cursors.h"

namespace color {

// Resource ids of the standard cursors, each also the system-cursor id it replaces.
inline constexpr std::array<std::uint32_t, 16> kStandardCursorIds = {
    32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
    32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651,
};
// Changes smaller than this in both values leave the cursors in force.
inline constexpr double kRetintThreshold = 0.002;

void TintCursors();
void RestoreCursors();
void ReleaseCursorTint();
void ResetCursorsAtStartup();

enum class CursorChange { Scheme, Size };
// WM_SETTINGCHANGE for the pointer scheme (SPI_SETCURSORS) or size; a notice of
// our own SPI_SETCURSORS is ignored, so following a change never loops.
void FollowSystemCursors(CursorChange change);
// Whenever the primary display's DPI may have changed: follows it when it differs
// from the one the base copies were taken at.
void FollowPrimaryDpi();

// A tinted copy of `cursor`, or null; the caller owns it.
os::CursorHandle BuildTintedCursor(os::CursorHandle cursor, double warmth, double brightness);

// The result of every channel value for one set of factors: v x factor,
// rounded and limited to 0..255, for blue, green and red.
struct TintTable {
    std::uint8_t blue[256];
    std::uint8_t green[256];
    std::uint8_t red[256];
};
TintTable MakeTintTable(const Rgb3& factors);
// The per-pixel work: blue, green and red of each pixel through the table;
// alpha as it was. `source` and `target` may be the same buffer.
void TintPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t pixelCount, const TintTable& table);
void TintPixels(const std::uint8_t* source, std::uint8_t* target, std::size_t pixelCount, const Rgb3& factors);
// DrawIconEx into a zeroed DIB leaves premultiplied colour; the new cursor reads
// straight alpha, so every partly transparent pixel is divided back.
void UnpremultiplyPixels(std::uint8_t* pixels, std::size_t pixelCount);

}  // namespace color
