#pragma once
// The program's display-I/O thread and the kernel events it is woken and
// waited for with. Handles are kernel handles, closed with CloseHandle.
#include <cstdint>

#include "os/types.h"

namespace os {

using ThreadEntry = void (*)(void* context);

struct ThreadStart {
    KernelHandle handle;         // null when the thread could not be created
    std::int32_t lastError = 0;  // GetLastError right after CreateThread
};
// CreateThread with the default security and stack size, running entry(context) at once.
ThreadStart CreateThread(ThreadEntry entry, void* context);

// CreateEventW without security attributes or a name; null on failure.
KernelHandle CreateEvent(bool manualReset, bool initiallySet);
bool SetEvent(KernelHandle event);

// WaitForSingleObject on an event or a thread: WAIT_OBJECT_0, WAIT_TIMEOUT or
// WAIT_FAILED. Milliseconds may be INFINITE.
std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds);

}  // namespace os
