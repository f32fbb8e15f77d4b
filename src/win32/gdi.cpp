// GDI objects, icons and cursors.
#include "win32/windows_api.h"

#include <cwchar>
#include <string_view>

#include "os/gdi.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace os {

BrushHandle CreateSolidBrush(ColorRef color) {
    return FromNative<BrushHandle>(::CreateSolidBrush(color));
}

bool DeleteObject(BrushHandle brush) {
    return ::DeleteObject(ToNative<HBRUSH>(brush)) != FALSE;
}

FontHandle CreateFont(const FontSpec& spec) {
    return FromNative<FontHandle>(::CreateFontW(spec.height, 0, 0, 0, spec.weight, FALSE, FALSE, FALSE, spec.charSet,
                                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, spec.quality,
                                                spec.pitchAndFamily, win32::ToWide(spec.face).c_str()));
}

bool DeleteObject(FontHandle font) {
    return ::DeleteObject(ToNative<HFONT>(font)) != FALSE;
}

bool GetFontSpec(FontHandle font, FontSpec& spec) {
    LOGFONTW native{};
    if (::GetObjectW(ToNative<HFONT>(font), sizeof native, &native) != static_cast<int>(sizeof native)) return false;
    spec.height = native.lfHeight;
    spec.weight = native.lfWeight;
    spec.charSet = native.lfCharSet;
    spec.quality = native.lfQuality;
    spec.pitchAndFamily = native.lfPitchAndFamily;
    spec.face = win32::FromWide(std::wstring_view(native.lfFaceName, ::wcsnlen(native.lfFaceName, LF_FACESIZE)));
    return true;
}

IconHandle LoadIcon(ModuleHandle instance, int resourceId) {
    return FromNative<IconHandle>(::LoadIconW(ToNative<HINSTANCE>(instance), MAKEINTRESOURCEW(resourceId)));
}

IconHandle LoadImageIcon(ModuleHandle instance, int resourceId, std::int32_t cx, std::int32_t cy) {
    return FromNative<IconHandle>(
        ::LoadImageW(ToNative<HINSTANCE>(instance), MAKEINTRESOURCEW(resourceId), IMAGE_ICON, cx, cy, 0));
}

bool DestroyIcon(IconHandle icon) {
    return ::DestroyIcon(ToNative<HICON>(icon)) != FALSE;
}

CursorHandle LoadArrowCursor() {
    return FromNative<CursorHandle>(::LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace os
