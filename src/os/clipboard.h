#pragma once
// The clipboard and the movable global memory it takes its data in.
#include <cstddef>
#include <cstdint>

#include "os/types.h"

namespace os {

using GlobalMemoryHandle = Handle<struct GlobalMemoryTag>;

bool OpenClipboard(WindowHandle owner);
bool EmptyClipboard();
// On success the clipboard owns the memory: the caller must not free it then.
bool SetClipboardData(std::uint32_t format, GlobalMemoryHandle memory);
bool CloseClipboard();

// GlobalAlloc; null on failure.
GlobalMemoryHandle GlobalAlloc(std::uint32_t flags, std::size_t bytes);
// GlobalLock; null on failure. The block is at least as large as allocated.
void* GlobalLock(GlobalMemoryHandle memory);
// GlobalUnlock: true while the block stays locked, false once unlocked (or on error).
bool GlobalUnlock(GlobalMemoryHandle memory);
// GlobalFree: true when the block was freed.
bool GlobalFree(GlobalMemoryHandle memory);

}  // namespace os
