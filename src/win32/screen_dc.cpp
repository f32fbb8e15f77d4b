// The screen's device context and its gamma ramp.
#include "win32/windows_api.h"

#include "os/screen_dc.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace os {

DcHandle GetScreenDc() {
    return FromNative<DcHandle>(::GetDC(nullptr));
}

bool ReleaseScreenDc(DcHandle dc) {
    return ::ReleaseDC(nullptr, ToNative<HDC>(dc)) == 1;
}

DcHandle CreateDisplayDc(std::u16string_view deviceName) {
    return FromNative<DcHandle>(::CreateDCW(L"DISPLAY", win32::ToWide(deviceName).c_str(), nullptr, nullptr));
}

bool SetDeviceGammaRamp(DcHandle dc, const GammaRamp& ramp) {
    // The API takes a non-const pointer but only reads the ramp.
    GammaRamp copy = ramp;
    return ::SetDeviceGammaRamp(ToNative<HDC>(dc), copy.data()) != FALSE;
}

bool GetDeviceGammaRamp(DcHandle dc, GammaRamp& ramp) {
    return ::GetDeviceGammaRamp(ToNative<HDC>(dc), ramp.data()) != FALSE;
}

}  // namespace os
