#pragma once
// WM_COPYDATA: a few bytes handed to a window of another process, which
// Windows copies into the receiver for the time the message is handled.
#include <cstdint>
#include <span>

#include "os/types.h"

namespace os {

struct CopyDataSend {
    bool ok = false;             // SendMessageTimeoutW returned non-zero: the receiver answered
    std::intptr_t result = 0;    // the receiver's answer
    std::int32_t lastError = 0;  // GetLastError when it did not (0 or 1460 for a time-out)
};
// SendMessageTimeoutW(to, WM_COPYDATA, from, COPYDATASTRUCT{tag, bytes}) with
// SMTO_ABORTIFHUNG, waiting at most timeoutMs.
CopyDataSend SendCopyData(WindowHandle to, WindowHandle from, std::uintptr_t tag, std::span<const std::uint8_t> bytes,
                          std::uint32_t timeoutMs);

// The COPYDATASTRUCT a received WM_COPYDATA's lParam points to; the bytes are
// valid only while the message is being handled. lParam must not be null.
struct CopyData {
    std::uintptr_t tag = 0;  // dwData
    std::span<const std::uint8_t> bytes;
};
CopyData ReadCopyData(std::intptr_t lParam);

}  // namespace os
