// Starting a program through the shell.
#include "win32/windows_api.h"

#include <string>

#include "os/shell_execute.h"
#include "win32/native.h"
#include "win32/shell32.h"

using win32::ToNative;
using win32::ToWide;

namespace os {

std::intptr_t ShellExecute(WindowHandle owner, std::u16string_view verb, std::u16string_view file,
                           std::u16string_view parameters, int showCommand) {
    const std::wstring v = ToWide(verb), f = ToWide(file), p = ToWide(parameters);
    const auto shellExecute = win32::Shell32().shellExecute;
    // Without shell32 the launch fails as ShellExecute reports a lack of resources: 0.
    if (!shellExecute) return 0;
    const HINSTANCE result = shellExecute(ToNative<HWND>(owner), v.c_str(), f.c_str(),
                                          p.empty() ? nullptr : p.c_str(), nullptr, showCommand);
    return reinterpret_cast<std::intptr_t>(result);
}

}  // namespace os
