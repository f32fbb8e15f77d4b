#pragma once
// Clock, COM, modules and kernel objects.
#include <cstdint>
#include <string>
#include <string_view>

#include "os/types.h"

namespace os {

// Time.
std::uint64_t GetTickCount64();
LocalTime GetLocalTime();
std::uint64_t GetUtcSecondsSince1970();
// GetSystemTimeAsFileTime in milliseconds since 1970.
std::uint64_t GetUtcMillisecondsSince1970();

// COM; results are HRESULTs.
std::int32_t CoInitializeEx(std::uint32_t coinitFlags);
std::int32_t CoInitializeSecurity(std::int32_t authnServiceCount, std::uint32_t authnLevel,
                                  std::uint32_t impersonationLevel, std::uint32_t capabilities);
void CoUninitialize();

// Modules. Code the program loads at run time is reached through a ProcHandle
// and one typed call per entry point, so a missing library or export can be played.
// LoadLibraryExW without a file handle, and GetLastError right after it.
struct LibraryLoad {
    ModuleHandle module;
    std::int32_t lastError = 0;
};
LibraryLoad LoadLibraryEx(std::u16string_view fileName, std::uint32_t flags);
// SetDefaultDllDirectories: where every later load of the process that names no
// search path of its own looks, the system's DLLs' loads included.
bool SetDefaultDllDirectories(std::uint32_t flags);
bool FreeLibrary(ModuleHandle module);
ModuleHandle GetModuleHandle(std::u16string_view moduleName);
ProcHandle GetProcAddress(ModuleHandle module, std::string_view procName);
// Shcore!SetProcessDpiAwareness; returns its HRESULT.
std::int32_t CallSetProcessDpiAwareness(ProcHandle proc, int awareness);

struct RtlVersion {
    std::int32_t status = -1;  // NTSTATUS, 0 on success
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};
// ntdll!RtlGetVersion with the basic OSVERSIONINFOW.
RtlVersion CallRtlGetVersion(ProcHandle proc);

// GetModuleFileNameW(null) into a buffer of bufferChars characters, with what it
// returned: `copied` is 0 on failure and equals bufferChars when the path did
// not fit, `path` the text as the buffer holds it (cut as Windows cuts it).
struct ModuleFileName {
    std::u16string path;
    std::uint32_t copied = 0;
};
ModuleFileName GetModuleFileName(std::uint32_t bufferChars);

// Kernel objects.
struct MutexResult {
    KernelHandle handle;
    std::int32_t lastError = 0;  // GetLastError right after CreateMutexW
};
MutexResult CreateMutex(bool initialOwner, std::u16string_view name);
bool ReleaseMutex(KernelHandle mutex);
bool CloseHandle(KernelHandle handle);

// Processes and sessions.
std::uint32_t GetCurrentProcessId();
struct SessionQuery {
    bool ok = false;
    std::uint32_t sessionId = 0;
};
// ProcessIdToSessionId: the Remote Desktop Services session the process runs in.
SessionQuery ProcessIdToSessionId(std::uint32_t processId);

// DPI awareness.
bool SetProcessDPIAware();

}  // namespace os
