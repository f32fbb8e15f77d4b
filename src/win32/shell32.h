#pragma once
// shell32's few functions, looked up once in the shell32.dll of the system
// folder.
//
// shell32 is one of Windows' known system DLLs, but what it imports in turn is
// resolved by the loader of the machine at hand: a loader without the known-DLL
// list (Wine's) resolves a static import's dependencies, shlwapi and shcore
// among them, from the program's folder before the program's first line. Taken
// at run time, after the process has limited every load to the system folder,
// shell32 and everything behind it come from there on every loader.
#include "win32/windows_api.h"

namespace win32 {

struct Shell32Exports {
    decltype(&::SHGetFolderPathW) getFolderPath = nullptr;
    decltype(&::ShellExecuteW) shellExecute = nullptr;
    decltype(&::Shell_NotifyIconW) notifyIcon = nullptr;
    decltype(&::SHQueryUserNotificationState) queryUserNotificationState = nullptr;
};

// Loaded at the first use and kept for the life of the process, as a static
// import would be: the tray icon needs it until the last message. A missing
// library or export leaves its pointer null.
const Shell32Exports& Shell32();

}  // namespace win32
