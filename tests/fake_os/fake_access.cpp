// Screen readers, the keyboard and high contrast on the simulated machine.
#include "fake_os/fake_access.h"

#include "fake_os/fake_machine.h"
#include "os/accessibility.h"
#include "os/win_constants.h"

namespace {

fake::detail::AccessState& A() { return fake::detail::M().access; }

}  // namespace

namespace os {

std::intptr_t CallLresultFromObject(ProcHandle lresultFromObject, ProcHandle createStdAccessibleObject,
                                    WindowHandle window, std::uintptr_t wParam) {
    if (!fake::CheckProc(lresultFromObject, u"oleacc.dll", "LresultFromObject", "CallLresultFromObject") ||
        !fake::CheckProc(createStdAccessibleObject, u"oleacc.dll", "CreateStdAccessibleObject",
                         "CallLresultFromObject"))
        return E_FAIL;
    A().lresultFromObjectCalls.push_back({window, wParam});
    return A().lresultFromObjectResult;
}

void NotifyWinEvent(std::uint32_t event, WindowHandle window, std::int32_t objectId, std::int32_t childId) {
    A().winEvents.push_back({event, window, objectId, childId});
}

std::int16_t GetKeyState(int virtualKey) {
    return A().keysDown.count(virtualKey) != 0 ? static_cast<std::int16_t>(0x8000) : std::int16_t{0};
}

bool SystemParametersInfoGetHighContrast(std::uint32_t& flags) {
    ++A().highContrastQueries;
    if (A().highContrastQueryFails) return false;
    flags = A().highContrast ? HCF_HIGHCONTRASTON : 0;
    return true;
}

ColorRef GetSysColor(int index) {
    const fake::SystemColors& c = A().colors;
    switch (index) {
        case COLOR_WINDOW: return c.window;
        case COLOR_WINDOWTEXT: return c.windowText;
        case COLOR_HIGHLIGHT: return c.highlight;
        case COLOR_HIGHLIGHTTEXT: return c.highlightText;
        case COLOR_BTNFACE: return c.buttonFace;
        case COLOR_GRAYTEXT: return c.grayText;
        default: return 0;
    }
}

}  // namespace os

namespace fake {

void SetHighContrast(bool on, const SystemColors& colors) {
    A().highContrast = on;
    A().colors = on ? colors : kDefaultColors;
}
void FailHighContrastQuery(bool fail) { A().highContrastQueryFails = fail; }
int HighContrastQueries() { return A().highContrastQueries; }

void SetKeyDown(int virtualKey, bool down) {
    if (down) A().keysDown.insert(virtualKey);
    else A().keysDown.erase(virtualKey);
}

const std::vector<WinEvent>& WinEvents() { return A().winEvents; }
void ForgetWinEvents() { A().winEvents.clear(); }

void SetLresultFromObjectResult(std::intptr_t result) { A().lresultFromObjectResult = result; }
const std::vector<LresultFromObjectCall>& LresultFromObjectCalls() { return A().lresultFromObjectCalls; }

}  // namespace fake
