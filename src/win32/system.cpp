// Clock, COM, modules and kernel objects.
#include "win32/windows_api.h"

#include <cwchar>
#include <string>

#include "os/system.h"
#include "win32/native.h"

using win32::FromNative;
using win32::ToNative;
using win32::ToWide;

namespace os {

std::uint64_t GetTickCount64() {
    return ::GetTickCount64();
}

LocalTime GetLocalTime() {
    SYSTEMTIME time{};
    ::GetLocalTime(&time);
    return LocalTime{time.wHour, time.wMinute, time.wSecond, time.wMilliseconds, time.wYear, time.wMonth, time.wDay};
}

namespace {

// FILETIME counts 100 ns intervals since 1601-01-01.
constexpr std::uint64_t kTicksPerMillisecond = 10'000;
constexpr std::uint64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;

std::uint64_t TicksSince1970() {
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks < kTicksFrom1601To1970 ? 0 : ticks - kTicksFrom1601To1970;
}

}  // namespace

std::uint64_t GetUtcSecondsSince1970() {
    return TicksSince1970() / (kTicksPerMillisecond * 1000);
}

std::uint64_t GetUtcMillisecondsSince1970() {
    return TicksSince1970() / kTicksPerMillisecond;
}

std::int32_t CoInitializeEx(std::uint32_t coinitFlags) {
    return ::CoInitializeEx(nullptr, coinitFlags);
}

std::int32_t CoInitializeSecurity(std::int32_t authnServiceCount, std::uint32_t authnLevel,
                                  std::uint32_t impersonationLevel, std::uint32_t capabilities) {
    return ::CoInitializeSecurity(nullptr, authnServiceCount, nullptr, nullptr, authnLevel, impersonationLevel,
                                  nullptr, capabilities, nullptr);
}

void CoUninitialize() {
    ::CoUninitialize();
}

LibraryLoad LoadLibraryEx(std::u16string_view fileName, std::uint32_t flags) {
    LibraryLoad load;
    load.module = FromNative<ModuleHandle>(::LoadLibraryExW(ToWide(fileName).c_str(), nullptr, flags));
    load.lastError = static_cast<std::int32_t>(::GetLastError());
    return load;
}

bool SetDefaultDllDirectories(std::uint32_t flags) {
    return ::SetDefaultDllDirectories(flags) != FALSE;
}

bool FreeLibrary(ModuleHandle module) {
    return ::FreeLibrary(ToNative<HMODULE>(module)) != FALSE;
}

ModuleHandle GetModuleHandle(std::u16string_view moduleName) {
    // No name means the executable itself, as GetModuleHandleW(null) has it.
    const std::wstring name = ToWide(moduleName);
    return FromNative<ModuleHandle>(::GetModuleHandleW(name.empty() ? nullptr : name.c_str()));
}

ProcHandle GetProcAddress(ModuleHandle module, std::string_view procName) {
    const std::string name(procName);
    return ProcHandle{reinterpret_cast<std::uintptr_t>(::GetProcAddress(ToNative<HMODULE>(module), name.c_str()))};
}

std::int32_t CallSetProcessDpiAwareness(ProcHandle proc, int awareness) {
    // Shcore's PROCESS_DPI_AWARENESS is an int-sized enum.
    using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
    return reinterpret_cast<SetProcessDpiAwarenessFn>(proc.value)(awareness);
}

RtlVersion CallRtlGetVersion(ProcHandle proc) {
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    RtlVersion version;
    version.status = reinterpret_cast<RtlGetVersionFn>(proc.value)(&info);
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber;
    return version;
}

ModuleFileName GetModuleFileName(std::uint32_t bufferChars) {
    std::wstring buffer(bufferChars, L'\0');
    const DWORD copied = ::GetModuleFileNameW(nullptr, buffer.data(), bufferChars);
    ModuleFileName result;
    result.copied = copied;
    // On a cut path Windows returns the buffer size and ends the text one earlier.
    result.path = win32::FromWide(std::wstring_view(buffer.data(), ::wcsnlen(buffer.data(), copied)));
    return result;
}

MutexResult CreateMutex(bool initialOwner, std::u16string_view name) {
    MutexResult result;
    result.handle = FromNative<KernelHandle>(::CreateMutexW(nullptr, initialOwner ? TRUE : FALSE, ToWide(name).c_str()));
    result.lastError = static_cast<std::int32_t>(::GetLastError());
    return result;
}

bool ReleaseMutex(KernelHandle mutex) {
    return ::ReleaseMutex(ToNative<HANDLE>(mutex)) != FALSE;
}

bool CloseHandle(KernelHandle handle) {
    return ::CloseHandle(ToNative<HANDLE>(handle)) != FALSE;
}

std::uint32_t GetCurrentProcessId() {
    return ::GetCurrentProcessId();
}

SessionQuery ProcessIdToSessionId(std::uint32_t processId) {
    SessionQuery query;
    DWORD session = 0;
    query.ok = ::ProcessIdToSessionId(processId, &session) != FALSE;
    query.sessionId = session;
    return query;
}

bool SetProcessDPIAware() {
    return ::SetProcessDPIAware() != FALSE;
}

}  // namespace os
