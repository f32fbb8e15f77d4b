// Window classes, windows and their simple attributes.
#include "app/window_proc.h"
#include "fake_os/fake_machine.h"
#include "os/dwm.h"
#include "os/win_constants.h"
#include "os/window.h"

namespace {

using fake::detail::M;

fake::WindowRecord* Find(os::WindowHandle window) {
    auto& windows = M().windows;
    const auto it = windows.find(window.value);
    return it != windows.end() ? &it->second : nullptr;
}

bool ClassRegistered(std::u16string_view name) {
    for (const auto& spec : M().classes) {
        if (fake::detail::SameText(spec.className, name)) return true;
    }
    return false;
}

}  // namespace

namespace fake::detail {

WindowRecord* FindWindowRecord(os::WindowHandle window) { return Find(window); }

bool IsOurWindow(os::WindowHandle window) {
    const WindowRecord* record = Find(window);
    return record != nullptr && !record->foreign;
}

std::intptr_t SendToWindow(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                           std::intptr_t lParam) {
    if (!IsOurWindow(window)) return 0;
    // A copy, so that a handler may re-route without destroying what runs.
    const WindowProcedure route = M().route;
    if (route) return route(window, message, wParam, lParam);
    return app::WindowProc(window, message, wParam, lParam);
}

}  // namespace fake::detail

namespace os {

std::uint16_t RegisterClass(const WindowClassSpec& spec) {
    auto& m = M();
    // Windows refuses a second class of the same name in one module.
    if (m.failRegisterClass || spec.className.empty() || ClassRegistered(spec.className)) return 0;
    m.classes.push_back(spec);
    return static_cast<std::uint16_t>(0xC000 + m.classes.size());
}

WindowHandle CreateWindowEx(const WindowSpec& spec) {
    auto& m = M();
    m.createCalls.push_back(spec);
    if (m.failCreateWindow || !ClassRegistered(spec.className)) return {};
    fake::WindowRecord record;
    record.handle = WindowHandle{fake::detail::NewId(fake::detail::Tag::Window)};
    record.className = spec.className;
    record.title = spec.title;
    record.exStyle = spec.exStyle;
    record.style = spec.style;
    // A popup given CW_USEDEFAULT lands at the origin with no size.
    record.x = spec.x == CW_USEDEFAULT ? 0 : spec.x;
    record.y = spec.x == CW_USEDEFAULT ? 0 : spec.y;
    record.width = spec.width == CW_USEDEFAULT ? 0 : spec.width;
    record.height = spec.width == CW_USEDEFAULT ? 0 : spec.height;
    record.processId = fake::kOurProcessId;
    record.dpi = m.defaultDpi;
    const WindowHandle window = record.handle;
    m.windows.emplace(window.value, record);
    // A procedure that answers WM_CREATE with -1 makes the creation fail.
    if (fake::detail::SendToWindow(window, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(window);
        return {};
    }
    return window;
}

bool DestroyWindow(WindowHandle window) {
    if (!fake::detail::IsOurWindow(window)) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "DestroyWindow",
                                   Find(window) != nullptr ? "window of another process" : "not a window");
        return false;
    }
    // Windows refuses to destroy a window again from inside its own WM_DESTROY.
    if (!M().destroying.insert(window.value).second) return false;
    fake::detail::SendToWindow(window, WM_DESTROY, 0, 0);
    fake::detail::ForgetWindowTimers(window);
    M().windows.erase(window.value);
    M().destroying.erase(window.value);
    return true;
}

std::intptr_t DefWindowProc(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam) {
    M().defProcCalls.push_back({window, message, wParam, lParam});
    return 0;
}

WindowHandle FindWindow(std::u16string_view className, std::u16string_view title) {
    // An empty title matches any title.
    for (const auto& [value, record] : M().windows) {
        if (fake::detail::SameText(record.className, className) &&
            (title.empty() || fake::detail::SameText(record.title, title))) {
            return record.handle;
        }
    }
    return {};
}

std::uint32_t GetWindowProcessId(WindowHandle window) {
    fake::detail::CountForegroundCall("GetWindowProcessId");
    const fake::WindowRecord* record = Find(window);
    return record != nullptr ? record->processId : 0;
}

bool AllowSetForegroundWindow(std::uint32_t processId) {
    M().allowForegroundRequests.push_back(processId);
    return true;
}

bool SetForegroundWindow(WindowHandle window) {
    M().foregroundRequests.push_back(window);
    return Find(window) != nullptr && fake::detail::GrantForeground(window);
}

bool InvalidateRect(WindowHandle window, bool erase) {
    fake::WindowRecord* record = Find(window);
    if (record == nullptr) {
        fake::detail::RecordBadUse(fake::HandleKind::Window, window.value, "InvalidateRect", "not a window");
        return false;
    }
    ++record->invalidations;
    if (erase) ++record->erasingInvalidations;
    return true;
}

std::uint32_t GetDpiForWindow(WindowHandle window) {
    const fake::WindowRecord* record = Find(window);
    return record != nullptr ? record->dpi : 0;
}

std::int32_t CallDwmSetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t value) {
    if (!fake::CheckProc(proc, u"dwmapi.dll", "DwmSetWindowAttribute", "CallDwmSetWindowAttribute")) return E_FAIL;
    M().dwmCalls.push_back({window, attribute, value});
    return M().dwmResult;
}

bool GetCursorPos(Point& point) {
    if (M().failCursorPos) return false;
    point = M().cursor;
    return true;
}

}  // namespace os

namespace fake {

void FailRegisterClass(bool fail) { M().failRegisterClass = fail; }
void FailCreateWindow(bool fail) { M().failCreateWindow = fail; }
const std::vector<os::WindowClassSpec>& RegisteredClasses() { return M().classes; }
const WindowRecord* Window(os::WindowHandle window) { return Find(window); }

std::vector<os::WindowHandle> OurWindows() {
    std::vector<os::WindowHandle> ours;
    for (const auto& [value, record] : M().windows) {
        if (!record.foreign) ours.push_back(record.handle);
    }
    return ours;
}

std::vector<os::WindowSpec> CreateWindowCalls() { return M().createCalls; }

void RouteMessagesTo(WindowProcedure procedure) { M().route = std::move(procedure); }

os::WindowHandle AddForeignWindow(std::u16string_view className, std::u16string_view title,
                                  std::uint32_t processId) {
    WindowRecord record;
    record.handle = os::WindowHandle{detail::NewId(detail::Tag::Window)};
    record.className = className;
    record.title = title;
    record.foreign = true;
    record.visible = true;
    record.processId = processId;
    M().windows.emplace(record.handle.value, record);
    return record.handle;
}

int Invalidations(os::WindowHandle window) {
    const WindowRecord* record = Find(window);
    return record != nullptr ? record->invalidations : 0;
}

void SetWindowDpi(std::uint32_t dpi) {
    M().defaultDpi = dpi;
    for (auto& [value, record] : M().windows) record.dpi = dpi;
}

void SetWindowDpi(os::WindowHandle window, std::uint32_t dpi) {
    if (WindowRecord* record = Find(window)) record->dpi = dpi;
}

const std::vector<DwmCall>& DwmCalls() { return M().dwmCalls; }
void SetDwmResult(std::int32_t hresult) { M().dwmResult = hresult; }

void SetCursorPos(std::int32_t x, std::int32_t y) { M().cursor = {x, y}; }
void FailGetCursorPos(bool fail) { M().failCursorPos = fail; }
const std::vector<os::WindowHandle>& ForegroundRequests() { return M().foregroundRequests; }
const std::vector<std::uint32_t>& AllowForegroundRequests() { return M().allowForegroundRequests; }
const std::vector<DefWindowProcCall>& DefWindowProcCalls() { return M().defProcCalls; }

}  // namespace fake
