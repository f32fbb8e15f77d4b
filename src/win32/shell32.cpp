#include "win32/shell32.h"

namespace win32 {

namespace {

template <class Fn>
Fn Export(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

Shell32Exports Load() {
    const HMODULE module = ::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    Shell32Exports exports;
    exports.getFolderPath = Export<decltype(exports.getFolderPath)>(module, "SHGetFolderPathW");
    exports.shellExecute = Export<decltype(exports.shellExecute)>(module, "ShellExecuteW");
    exports.notifyIcon = Export<decltype(exports.notifyIcon)>(module, "Shell_NotifyIconW");
    exports.queryUserNotificationState =
        Export<decltype(exports.queryUserNotificationState)>(module, "SHQueryUserNotificationState");
    return exports;
}

}  // namespace

const Shell32Exports& Shell32() {
    static const Shell32Exports exports = Load();
    return exports;
}

}  // namespace win32
