// The display-I/O thread and its events.
#include "win32/windows_api.h"

#include <new>

#include "os/thread.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;

namespace {

// The core's entry has the plain calling convention; the thread's start
// routine is WINAPI, so one hop in between.
struct Start {
    os::ThreadEntry entry;
    void* context;
};

DWORD WINAPI RunThread(LPVOID parameter) {
    const Start start = *static_cast<Start*>(parameter);
    delete static_cast<Start*>(parameter);
    start.entry(start.context);
    return 0;
}

}  // namespace

namespace os {

ThreadStart CreateThread(ThreadEntry entry, void* context) {
    auto* start = new (std::nothrow) Start{entry, context};
    if (start == nullptr) return {{}, ERROR_NOT_ENOUGH_MEMORY};
    const HANDLE thread = ::CreateThread(nullptr, 0, RunThread, start, 0, nullptr);
    if (thread == nullptr) {
        const auto error = static_cast<std::int32_t>(::GetLastError());
        delete start;
        return {{}, error};
    }
    return {FromNative<KernelHandle>(thread), 0};
}

KernelHandle CreateEvent(bool manualReset, bool initiallySet) {
    return FromNative<KernelHandle>(
        ::CreateEventW(nullptr, manualReset ? TRUE : FALSE, initiallySet ? TRUE : FALSE, nullptr));
}

bool SetEvent(KernelHandle event) { return ::SetEvent(ToNative<HANDLE>(event)) != FALSE; }

std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) {
    return ::WaitForSingleObject(ToNative<HANDLE>(handle), milliseconds);
}

}  // namespace os
