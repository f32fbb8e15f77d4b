// The clipboard and movable global memory.
#include "win32/windows_api.h"

#include "os/clipboard.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace os {

bool OpenClipboard(WindowHandle owner) {
    return ::OpenClipboard(ToNative<HWND>(owner)) != FALSE;
}

bool EmptyClipboard() {
    return ::EmptyClipboard() != FALSE;
}

bool SetClipboardData(std::uint32_t format, GlobalMemoryHandle memory) {
    return ::SetClipboardData(format, ToNative<HANDLE>(memory)) != nullptr;
}

bool CloseClipboard() {
    return ::CloseClipboard() != FALSE;
}

GlobalMemoryHandle GlobalAlloc(std::uint32_t flags, std::size_t bytes) {
    return FromNative<GlobalMemoryHandle>(::GlobalAlloc(flags, bytes));
}

void* GlobalLock(GlobalMemoryHandle memory) {
    return ::GlobalLock(ToNative<HGLOBAL>(memory));
}

bool GlobalUnlock(GlobalMemoryHandle memory) {
    return ::GlobalUnlock(ToNative<HGLOBAL>(memory)) != FALSE;
}

bool GlobalFree(GlobalMemoryHandle memory) {
    // GlobalFree gives back null when it freed the block.
    return ::GlobalFree(ToNative<HGLOBAL>(memory)) == nullptr;
}

}  // namespace os
