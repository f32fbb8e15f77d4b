// Libraries, their exports and the entry points the program calls through them.
#include "fake_os/fake_machine.h"
#include "os/system.h"
#include "os/win_constants.h"

namespace {

using fake::detail::Library;
using fake::detail::M;

// Windows appends ".dll" to a name without an extension.
std::u16string LibraryKey(std::u16string_view name) {
    std::u16string key = fake::detail::Fold(name);
    if (key.find(u'.') == std::u16string::npos) key += u".dll";
    return key;
}

Library* FindLibrary(std::u16string_view name) {
    auto& libraries = M().libraries;
    const auto it = libraries.find(LibraryKey(name));
    return it != libraries.end() ? &it->second : nullptr;
}

// A library removed while the program holds it stays loaded until freed.
bool Loaded(const Library& library) { return (library.present && library.alwaysLoaded) || library.loadCount > 0; }

Library& Define(std::u16string_view name, std::vector<std::string> exports) {
    Library& library = M().libraries[LibraryKey(name)];
    library.name = name;
    library.present = true;
    library.exports = std::set<std::string>(exports.begin(), exports.end());
    if (library.baseId == 0) library.baseId = fake::detail::NewId(fake::detail::Tag::ModuleBase);
    return library;
}

// The library key of a module handle the program may use, or nothing.
const std::u16string* LibraryOfModule(os::ModuleHandle module) {
    auto& m = M();
    if (fake::detail::IsOpen(fake::HandleKind::Module, module.value)) return &m.openModules.at(module.value);
    for (const auto& [key, library] : m.libraries) {
        if (library.baseId == module.value && Loaded(library)) return &key;
    }
    return nullptr;
}

}  // namespace

namespace fake::detail {

void ResetModules(Machine&) {
    Define(u"ntdll.dll", {"RtlGetVersion"}).alwaysLoaded = true;
    Define(u"Shcore.dll", {"SetProcessDpiAwareness", "GetDpiForMonitor"});
    Define(u"Magnification.dll", {"MagInitialize", "MagUninitialize", "MagSetFullscreenColorEffect"});
    Define(u"dwmapi.dll", {"DwmSetWindowAttribute", "DwmIsCompositionEnabled", "DwmGetWindowAttribute"});
    Define(u"oleacc.dll", {"LresultFromObject", "CreateStdAccessibleObject"});
    Define(u"dxva2.dll", {"GetNumberOfPhysicalMonitorsFromHMONITOR", "GetPhysicalMonitorsFromHMONITOR",
                          "DestroyPhysicalMonitors", "GetMonitorCapabilities", "GetMonitorBrightness",
                          "SetMonitorBrightness"});
}

}  // namespace fake::detail

namespace os {

LibraryLoad LoadLibraryEx(std::u16string_view fileName, std::uint32_t flags) {
    auto& m = M();
    if (fake::detail::OnProgramThread()) {
        m.threadLoadLibraryCalls.push_back({std::u16string(fileName), flags});
    } else {
        m.loadExCalls.push_back({std::u16string(fileName), flags});
        m.loadLibraryCalls.emplace_back(fileName);
    }
    Library* library = FindLibrary(fileName);
    if (library == nullptr || !library->present) return {{}, ERROR_MOD_NOT_FOUND};
    if (library->loadError != 0) return {{}, library->loadError};
    ++library->loadCount;
    const ModuleHandle module{fake::detail::Acquire(fake::HandleKind::Module)};
    m.openModules[module.value] = LibraryKey(fileName);
    return {module, 0};
}

bool SetDefaultDllDirectories(std::uint32_t flags) {
    auto& m = M();
    m.dllDirectoryCalls.push_back({flags, m.loadLibraryCalls.size(), m.regOpens.size()});
    return true;
}

bool FreeLibrary(ModuleHandle module) {
    if (!fake::detail::Release(fake::HandleKind::Module, module.value, "FreeLibrary")) return false;
    auto& m = M();
    const auto it = m.openModules.find(module.value);
    if (Library* library = FindLibrary(it->second)) --library->loadCount;
    m.openModules.erase(it);
    return true;
}

ModuleHandle GetModuleHandle(std::u16string_view moduleName) {
    auto& m = M();
    if (moduleName.empty()) return ModuleHandle{m.instance};
    const std::u16string exe = fake::detail::Fold(m.executablePath);
    const std::u16string name = fake::detail::Fold(moduleName);
    if (exe == name || (exe.size() > name.size() && exe.ends_with(u"\\" + name))) return ModuleHandle{m.instance};
    const Library* library = FindLibrary(moduleName);
    return library != nullptr && Loaded(*library) ? ModuleHandle{library->baseId} : ModuleHandle{};
}

ProcHandle GetProcAddress(ModuleHandle module, std::string_view procName) {
    auto& m = M();
    if (module.value == m.instance) return {};
    const std::u16string* key = LibraryOfModule(module);
    if (key == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Module, module.value, "GetProcAddress", "not a loaded module");
        return {};
    }
    const Library& library = m.libraries.at(*key);
    if (library.exports.count(std::string(procName)) == 0) return {};
    auto& id = m.procIds[{*key, std::string(procName)}];
    if (id == 0) id = fake::detail::NewId(fake::detail::Tag::Proc);
    return ProcHandle{id};
}

std::int32_t CallSetProcessDpiAwareness(ProcHandle proc, int awareness) {
    if (!fake::CheckProc(proc, u"Shcore.dll", "SetProcessDpiAwareness", "CallSetProcessDpiAwareness")) return E_FAIL;
    M().dpiAwarenessCalls.push_back(awareness);
    return M().dpiAwarenessResult;
}

RtlVersion CallRtlGetVersion(ProcHandle proc) {
    if (!fake::CheckProc(proc, u"ntdll.dll", "RtlGetVersion", "CallRtlGetVersion")) return {};
    return M().rtlVersion;
}

ModuleFileName GetModuleFileName(std::uint32_t bufferChars) {
    const std::u16string& path = M().executablePath;
    if (bufferChars == 0) return {u"", 0};
    // A path that does not fit comes back cut to bufferChars - 1 characters and
    // the terminator, with the buffer's length as the result.
    if (path.size() >= bufferChars) return {path.substr(0, bufferChars - 1), bufferChars};
    return {path, static_cast<std::uint32_t>(path.size())};
}

std::uint32_t GetCurrentProcessId() { return fake::kOurProcessId; }

SessionQuery ProcessIdToSessionId(std::uint32_t processId) {
    const auto& sessions = M().processSessions;
    const auto it = sessions.find(processId);
    if (it == sessions.end()) return {true, fake::kDefaultSessionId};
    return it->second ? SessionQuery{true, *it->second} : SessionQuery{};
}

bool SetProcessDPIAware() {
    ++M().setProcessDpiAwareCalls;
    return true;
}

}  // namespace os

namespace fake {

os::ModuleHandle InstanceHandle() { return os::ModuleHandle{M().instance}; }

void SetExecutablePath(std::u16string_view path) { M().executablePath = path; }

void AddLibrary(std::u16string_view name, std::vector<std::string> exports) { Define(name, std::move(exports)); }

void RemoveLibrary(std::u16string_view name) {
    if (Library* library = FindLibrary(name)) library->present = false;
}

void SetLibraryLoadError(std::u16string_view name, std::int32_t error) {
    if (Library* library = FindLibrary(name)) library->loadError = error;
}

const std::vector<LibraryLoadExCall>& LibraryLoadExCalls() { return M().loadExCalls; }
const std::vector<LibraryLoadExCall>& ThreadLibraryLoadExCalls() { return M().threadLoadLibraryCalls; }

void RemoveExport(std::u16string_view library, std::string_view exportName) {
    if (Library* found = FindLibrary(library)) found->exports.erase(std::string(exportName));
}

bool IsLibraryLoaded(std::u16string_view name) {
    const Library* library = FindLibrary(name);
    return library != nullptr && Loaded(*library);
}

int LibraryLoadCount(std::u16string_view name) {
    const Library* library = FindLibrary(name);
    return library != nullptr ? library->loadCount : 0;
}

const std::vector<std::u16string>& LoadLibraryCalls() { return M().loadLibraryCalls; }
const std::vector<DllDirectoryCall>& DllDirectoryCalls() { return M().dllDirectoryCalls; }

std::string ProcName(os::ProcHandle proc) {
    for (const auto& [key, id] : M().procIds) {
        if (id == proc.value) return ToUtf8(M().libraries.at(key.first).name) + "!" + key.second;
    }
    return {};
}

bool CheckProc(os::ProcHandle proc, std::u16string_view library, std::string_view exportName, const char* operation) {
    const auto it = M().procIds.find({LibraryKey(library), std::string(exportName)});
    const Library* found = FindLibrary(library);
    if (it == M().procIds.end() || it->second != proc.value) {
        detail::RecordBadUse(HandleKind::Proc, proc.value, operation, "not the address of this entry point");
        return false;
    }
    if (found == nullptr || !Loaded(*found)) {
        detail::RecordBadUse(HandleKind::Proc, proc.value, operation, "its library is no longer loaded");
        return false;
    }
    return true;
}

void SetProcessSession(std::uint32_t processId, std::optional<std::uint32_t> sessionId) {
    M().processSessions[processId] = sessionId;
}

void SetDpiAwarenessResult(std::int32_t hresult) { M().dpiAwarenessResult = hresult; }
const std::vector<int>& DpiAwarenessCalls() { return M().dpiAwarenessCalls; }
int SetProcessDpiAwareCalls() { return M().setProcessDpiAwareCalls; }

void SetRtlVersion(std::int32_t status, std::uint32_t major, std::uint32_t minor, std::uint32_t build) {
    M().rtlVersion = {status, major, minor, build};
}

}  // namespace fake
