// Processor, memory, locale, time zone and display devices.
#include "win32/windows_api.h"

#include <cwchar>

#include "os/sysinfo.h"
#include "win32/native.h"

using win32::FromWide;

namespace {

// Fixed-size text fields need not hold a terminator when Windows fills them.
template <std::size_t N>
std::u16string FieldText(const wchar_t (&field)[N]) {
    return FromWide(std::wstring_view(field, ::wcsnlen(field, N)));
}

os::SystemTime ToSystemTime(const SYSTEMTIME& t) {
    return {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace

namespace os {

NativeSystemInfo GetNativeSystemInfo() {
    SYSTEM_INFO native{};
    ::GetNativeSystemInfo(&native);
    return NativeSystemInfo{native.wProcessorArchitecture, native.dwNumberOfProcessors};
}

bool GlobalMemoryStatusEx(std::uint64_t& totalPhysical) {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (::GlobalMemoryStatusEx(&status) == FALSE) return false;
    totalPhysical = status.ullTotalPhys;
    return true;
}

int GetUserDefaultLocaleName(std::u16string& name, int bufferChars) {
    if (bufferChars <= 0) return 0;
    std::wstring buffer(static_cast<std::size_t>(bufferChars), L'\0');
    const int result = ::GetUserDefaultLocaleName(buffer.data(), bufferChars);
    name = FromWide(std::wstring_view(buffer.data(), ::wcsnlen(buffer.data(), buffer.size())));
    return result;
}

std::uint32_t GetTimeZoneInformation(TimeZoneInfo& info) {
    TIME_ZONE_INFORMATION native{};
    const DWORD result = ::GetTimeZoneInformation(&native);
    info.standardName = FieldText(native.StandardName);
    info.daylightName = FieldText(native.DaylightName);
    return result;
}

std::uint32_t GetDynamicTimeZoneInformation(DynamicTimeZoneInfo& info) {
    DYNAMIC_TIME_ZONE_INFORMATION native{};
    const DWORD result = ::GetDynamicTimeZoneInformation(&native);
    info.keyName = FieldText(native.TimeZoneKeyName);
    info.bias = native.Bias;
    info.standardBias = native.StandardBias;
    info.daylightBias = native.DaylightBias;
    info.standardDate = ToSystemTime(native.StandardDate);
    info.daylightDate = ToSystemTime(native.DaylightDate);
    info.dynamicDaylightTimeDisabled = native.DynamicDaylightTimeDisabled != FALSE;
    return result;
}

bool EnumDisplayDevices(std::uint32_t index, DisplayDevice& device) {
    DISPLAY_DEVICEW native{};
    native.cb = sizeof(native);
    if (::EnumDisplayDevicesW(nullptr, index, &native, 0) == FALSE) return false;
    device.deviceName = FieldText(native.DeviceName);
    device.deviceString = FieldText(native.DeviceString);
    device.stateFlags = native.StateFlags;
    return true;
}

}  // namespace os
