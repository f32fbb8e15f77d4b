// Cursors, their bitmaps, memory device contexts and DIB sections.
#include "win32/windows_api.h"

#include "os/cursors.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace os {

CursorHandle LoadSharedCursor(int id) {
    return FromNative<CursorHandle>(
        ::LoadImageW(nullptr, MAKEINTRESOURCEW(id), IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

CursorHandle LoadCursor(int id) {
    return FromNative<CursorHandle>(::LoadCursorW(nullptr, MAKEINTRESOURCEW(id)));
}

CursorHandle CopyCursorFromResource(CursorHandle cursor) {
    return FromNative<CursorHandle>(::CopyImage(ToNative<HANDLE>(cursor), IMAGE_CURSOR, 0, 0, LR_COPYFROMRESOURCE));
}

CursorHandle CopyIcon(CursorHandle cursor) {
    return FromNative<CursorHandle>(::CopyIcon(ToNative<HICON>(cursor)));
}

bool DestroyCursor(CursorHandle cursor) {
    return ::DestroyCursor(ToNative<HCURSOR>(cursor)) != FALSE;
}

bool GetIconInfo(CursorHandle cursor, IconInfo& info) {
    ICONINFO native{};
    if (!::GetIconInfo(ToNative<HICON>(cursor), &native)) return false;
    info.isIcon = native.fIcon != FALSE;
    info.hotspotX = native.xHotspot;
    info.hotspotY = native.yHotspot;
    info.mask = FromNative<BitmapHandle>(native.hbmMask);
    info.color = FromNative<BitmapHandle>(native.hbmColor);
    return true;
}

CursorHandle CreateIconIndirect(const IconInfo& info) {
    ICONINFO native{};
    native.fIcon = info.isIcon ? TRUE : FALSE;
    native.xHotspot = info.hotspotX;
    native.yHotspot = info.hotspotY;
    native.hbmMask = ToNative<HBITMAP>(info.mask);
    native.hbmColor = ToNative<HBITMAP>(info.color);
    return FromNative<CursorHandle>(::CreateIconIndirect(&native));
}

bool GetBitmapInfo(BitmapHandle bitmap, BitmapInfo& info) {
    BITMAP native{};
    if (::GetObjectW(ToNative<HBITMAP>(bitmap), sizeof native, &native) == 0) return false;
    info.width = native.bmWidth;
    info.height = native.bmHeight;
    info.bitsPerPixel = native.bmBitsPixel;
    return true;
}

BitmapHandle CreateMonochromeBitmap(std::int32_t width, std::int32_t height, const std::uint8_t* bits) {
    return FromNative<BitmapHandle>(::CreateBitmap(width, height, 1, 1, bits));
}

DibSection CreateDibSection32(DcHandle dc, std::int32_t width, std::int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    DibSection dib;
    dib.bitmap = FromNative<BitmapHandle>(::CreateDIBSection(ToNative<HDC>(dc), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    dib.pixels = dib.bitmap ? static_cast<std::uint8_t*>(bits) : nullptr;
    return dib;
}

bool SetSystemCursor(CursorHandle cursor, std::uint32_t id) {
    return ::SetSystemCursor(ToNative<HCURSOR>(cursor), id) != FALSE;
}

bool ReloadSystemCursors() {
    return ::SystemParametersInfoW(SPI_SETCURSORS, 0, nullptr, 0) != FALSE;
}

std::int32_t GetSystemMetrics(int index) {
    return ::GetSystemMetrics(index);
}

}  // namespace os
