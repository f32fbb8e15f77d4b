// WM_COPYDATA between two copies of the program.
#include "win32/windows_api.h"

#include "os/copy_data.h"
#include "win32/native.h"

using win32::ToNative;

namespace os {

CopyDataSend SendCopyData(WindowHandle to, WindowHandle from, std::uintptr_t tag, std::span<const std::uint8_t> bytes,
                          std::uint32_t timeoutMs) {
    COPYDATASTRUCT data{};
    data.dwData = tag;
    data.cbData = static_cast<DWORD>(bytes.size());
    // Windows only reads the bytes, to copy them into the receiver.
    data.lpData = const_cast<std::uint8_t*>(bytes.data());
    DWORD_PTR answer = 0;
    const LRESULT sent = ::SendMessageTimeoutW(ToNative<HWND>(to), WM_COPYDATA, static_cast<WPARAM>(from.value),
                                               reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, timeoutMs, &answer);
    if (sent == 0) return {false, 0, static_cast<std::int32_t>(::GetLastError())};
    return {true, static_cast<std::intptr_t>(answer), 0};
}

CopyData ReadCopyData(std::intptr_t lParam) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
    return {data->dwData, bytes != nullptr ? std::span<const std::uint8_t>(bytes, data->cbData)
                                           : std::span<const std::uint8_t>()};
}

}  // namespace os
