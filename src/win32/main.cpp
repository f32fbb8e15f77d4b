// The GUI entry point: everything after it is the core's.
#include "win32/windows_api.h"

#include <cwchar>
#include <string>

#include "app/startup.h"
#include "win32/native.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    const std::u16string text =
        commandLine != nullptr ? win32::FromWide(std::wstring_view(commandLine, std::wcslen(commandLine))) : u"";
    return app::RunDuskveil(win32::FromNative<os::ModuleHandle>(instance), text);
}
