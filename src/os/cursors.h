#pragma once
// Cursors, their bitmaps and the DIB sections the core draws them into.
#include <cstdint>

#include "os/types.h"

namespace os {

// LoadImageW(null, id, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE): a shared
// cursor, never destroyed.
CursorHandle LoadSharedCursor(int id);
// LoadCursorW(null, id): shared as well.
CursorHandle LoadCursor(int id);
// CopyImage(IMAGE_CURSOR, 0, 0, LR_COPYFROMRESOURCE): a private copy to destroy.
CursorHandle CopyCursorFromResource(CursorHandle cursor);
// CopyIcon: a private copy to destroy.
CursorHandle CopyIcon(CursorHandle cursor);
bool DestroyCursor(CursorHandle cursor);

// ICONINFO; GetIconInfo hands the caller new bitmaps to delete.
struct IconInfo {
    bool isIcon = false;
    std::uint32_t hotspotX = 0;
    std::uint32_t hotspotY = 0;
    BitmapHandle mask;
    BitmapHandle color;
};
bool GetIconInfo(CursorHandle cursor, IconInfo& info);
// CreateIconIndirect: copies the bitmaps, which stay the caller's.
CursorHandle CreateIconIndirect(const IconInfo& info);

// GetObjectW on a bitmap (BITMAP).
struct BitmapInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitsPerPixel = 0;
};
bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo& info);
// CreateBitmap(width, height, 1 plane, 1 bit, bits): rows padded to 16-bit words.
// Bitmaps are deleted, selected and drawn on through os/draw.h.
BitmapHandle CreateMonochromeBitmap(std::int32_t width, std::int32_t height, const std::uint8_t* bits);

// CreateDIBSection of a 32-bit top-down BI_RGB bitmap (BITMAPINFOHEADER with
// the negative height) against `dc`; pixels are blue, green, red, alpha, row
// after row without padding, and stay valid until the bitmap is deleted.
struct DibSection {
    BitmapHandle bitmap;
    std::uint8_t* pixels = nullptr;
};
DibSection CreateDibSection32(DcHandle dc, std::int32_t width, std::int32_t height);

// An HCURSOR is an HICON to the icon calls (DrawIconEx of os/draw.h draws either).
inline IconHandle AsIcon(CursorHandle cursor) { return IconHandle{cursor.value}; }

// SetSystemCursor: on success the system owns the cursor.
bool SetSystemCursor(CursorHandle cursor, std::uint32_t id);
// SystemParametersInfoW(SPI_SETCURSORS, 0, null, 0): the user's cursors again.
bool ReloadSystemCursors();
std::int32_t GetSystemMetrics(int index);

}  // namespace os
