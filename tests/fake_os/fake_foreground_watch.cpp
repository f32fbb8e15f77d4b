// Windows of other programs, the processes behind them, the shell's
// notification state and the foreground WinEvent.
#include <algorithm>
#include <limits>

#include "fake_os/fake_foreground.h"
#include "fake_os/fake_machine.h"
#include "fake_os/fake_popup.h"
#include "os/dwm.h"
#include "os/foreground_watch.h"
#include "os/monitors.h"
#include "os/win_constants.h"

namespace fake {
namespace detail {
namespace {

ForegroundWatchState& F() { return M().foregroundWatch; }

std::int64_t Overlap(const os::Rect& a, const os::Rect& b) {
    const std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

void CountForegroundCall(std::string_view name) {
    auto& calls = F().calls;
    const auto it = calls.find(name);
    if (it != calls.end()) {
        ++it->second;
    } else {
        calls.emplace(std::string(name), 1);
    }
}

}  // namespace detail

using detail::F;
using detail::M;

os::WindowHandle AddProgramWindow(std::u16string_view className, std::uint32_t processId, const os::Rect& rect,
                                  std::uint32_t style) {
    const os::WindowHandle window = AddForeignWindow(className, u"", processId);
    SetWindowRectangle(window, rect);
    SetWindowStyle(window, style);
    return window;
}

void SetWindowRectangle(os::WindowHandle window, const os::Rect& rect) {
    if (WindowRecord* r = detail::FindWindowRecord(window)) {
        r->x = rect.left;
        r->y = rect.top;
        r->width = rect.right - rect.left;
        r->height = rect.bottom - rect.top;
    }
}

void SetWindowStyle(os::WindowHandle window, std::uint32_t style) {
    if (WindowRecord* r = detail::FindWindowRecord(window)) r->style = style;
}

void SetWindowShown(os::WindowHandle window, bool visible) {
    if (WindowRecord* r = detail::FindWindowRecord(window)) r->visible = visible;
}

void SetCloaked(os::WindowHandle window, bool cloaked) {
    if (cloaked) {
        F().cloaked.insert(window.value);
    } else {
        F().cloaked.erase(window.value);
    }
}

void SetParentWindow(os::WindowHandle child, os::WindowHandle parent) { F().parents[child.value] = parent.value; }

void AddProcess(std::uint32_t processId, std::u16string_view imagePath) {
    F().processes[processId].imagePath = imagePath;
}

void RefuseOpenProcess(std::uint32_t processId, std::int32_t error) { F().processes[processId].openError = error; }
void FailImageName(std::uint32_t processId, std::int32_t error) { F().processes[processId].imageError = error; }

void SetUserNotificationState(std::int32_t hresult, std::int32_t state) {
    F().notificationResult = hresult;
    F().notificationState = state;
}

std::size_t WinEventHookCount() { return F().hooks.size(); }

void RaiseWinEvent(std::uint32_t event, os::WindowHandle window) {
    // A copy: a callback may unhook.
    const auto hooks = F().hooks;
    const WindowRecord* record = detail::FindWindowRecord(window);
    const bool ours = record != nullptr && record->processId == kOurProcessId;
    for (const auto& [id, hook] : hooks) {
        if (event < hook.eventMin || event > hook.eventMax) continue;
        if (ours && (hook.flags & os::WINEVENT_SKIPOWNPROCESS) != 0) continue;
        if (F().hooks.count(id) != 0) hook.callback(event, window, 0, 0);
    }
}

void BringToFront(os::WindowHandle window) {
    SetForeground(window);
    RaiseWinEvent(os::EVENT_SYSTEM_FOREGROUND, window);
}

std::size_t ForegroundCalls(std::string_view name) {
    const auto& calls = F().calls;
    if (name.empty()) {
        std::size_t total = 0;
        for (const auto& [call, count] : calls) total += count;
        return total;
    }
    const auto it = calls.find(name);
    return it != calls.end() ? it->second : 0;
}

void ForgetForegroundCalls() { F().calls.clear(); }

}  // namespace fake

namespace os {

using fake::detail::CountForegroundCall;
using fake::detail::F;
using fake::detail::M;

WinEventHookHandle SetWinEventHook(std::uint32_t eventMin, std::uint32_t eventMax, WinEventCallback callback,
                                   std::uint32_t flags) {
    if (callback == nullptr || eventMin > eventMax) return {};
    const WinEventHookHandle hook{fake::detail::Acquire(fake::HandleKind::WinEventHook)};
    F().hooks[hook.value] = {eventMin, eventMax, flags, callback};
    return hook;
}

bool UnhookWinEvent(WinEventHookHandle hook) {
    if (!fake::detail::Release(fake::HandleKind::WinEventHook, hook.value, "UnhookWinEvent")) return false;
    F().hooks.erase(hook.value);
    return true;
}

std::u16string GetClassName(WindowHandle window) {
    CountForegroundCall("GetClassName");
    const fake::WindowRecord* r = fake::detail::FindWindowRecord(window);
    return r != nullptr ? r->className.substr(0, 255) : std::u16string();
}

std::uint32_t GetWindowStyle(WindowHandle window) {
    CountForegroundCall("GetWindowStyle");
    const fake::WindowRecord* r = fake::detail::FindWindowRecord(window);
    return r != nullptr ? r->style : 0;
}

WindowHandle FindWindowEx(WindowHandle parent, WindowHandle childAfter, std::u16string_view className,
                          std::u16string_view title) {
    CountForegroundCall("FindWindowEx");
    bool past = !childAfter;
    for (const auto& [value, record] : M().windows) {
        if (!past) {
            past = value == childAfter.value;
            continue;
        }
        const auto parentOf = F().parents.find(value);
        if (parentOf == F().parents.end() || parentOf->second != parent.value) continue;
        if (!fake::detail::SameText(record.className, className)) continue;
        if (!title.empty() && !fake::detail::SameText(record.title, title)) continue;
        return record.handle;
    }
    return {};
}

ProcessOpen OpenProcess(std::uint32_t access, std::uint32_t processId) {
    CountForegroundCall("OpenProcess");
    const auto& processes = F().processes;
    const auto it = processes.find(processId);
    const bool ours = processId == fake::kOurProcessId;
    if (!ours && it == processes.end()) return {{}, ERROR_INVALID_PARAMETER};
    if (it != processes.end() && it->second.openError != 0) return {{}, it->second.openError};
    if (access != PROCESS_QUERY_LIMITED_INFORMATION) return {{}, ERROR_ACCESS_DENIED};
    const KernelHandle process{fake::detail::Acquire(fake::HandleKind::Kernel)};
    F().processHandles[process.value] = processId;
    return {process, 0};
}

ProcessImageName QueryFullProcessImageName(KernelHandle process, std::uint32_t flags, std::uint32_t bufferChars) {
    if (!fake::detail::CheckUse(fake::HandleKind::Kernel, process.value, "QueryFullProcessImageName"))
        return {false, {}, 6};
    const auto handle = F().processHandles.find(process.value);
    if (handle == F().processHandles.end() || flags != 0) return {false, {}, ERROR_INVALID_PARAMETER};
    const std::uint32_t processId = handle->second;
    const auto it = F().processes.find(processId);
    if (it != F().processes.end() && it->second.imageError != 0) return {false, {}, it->second.imageError};
    const std::u16string path =
        processId == fake::kOurProcessId && it == F().processes.end() ? M().executablePath : it->second.imagePath;
    constexpr std::int32_t kInsufficientBuffer = 122;
    if (path.size() + 1 > bufferChars) return {false, {}, kInsufficientBuffer};
    return {true, path, 0};
}

std::int32_t SHQueryUserNotificationState(std::int32_t& state) {
    CountForegroundCall("SHQueryUserNotificationState");
    if (F().notificationResult >= 0) state = F().notificationState;
    return F().notificationResult;
}

std::int32_t CallDwmGetWindowAttribute(ProcHandle proc, WindowHandle window, std::uint32_t attribute,
                                       std::uint32_t& value) {
    if (!fake::CheckProc(proc, u"dwmapi.dll", "DwmGetWindowAttribute", "CallDwmGetWindowAttribute")) return E_FAIL;
    CountForegroundCall("DwmGetWindowAttribute");
    if (fake::detail::FindWindowRecord(window) == nullptr || attribute != DWMWA_CLOAKED) return E_INVALIDARG;
    value = F().cloaked.count(window.value) != 0 ? 2 : 0;  // DWM_CLOAKED_SHELL
    return S_OK;
}

MonitorHandle MonitorFromWindow(WindowHandle window, std::uint32_t flags) {
    CountForegroundCall("MonitorFromWindow");
    const fake::WindowRecord* r = fake::detail::FindWindowRecord(window);
    if (r == nullptr) return {};
    const Rect rect{r->x, r->y, r->x + r->width, r->y + r->height};
    const fake::MonitorRecord* best = nullptr;
    std::int64_t most = 0;
    for (const fake::MonitorRecord& m : M().monitors) {
        const std::int64_t overlap = fake::detail::Overlap(rect, m.monitor);
        if (overlap > most) {
            most = overlap;
            best = &m;
        }
    }
    if (best != nullptr) return best->handle;
    if (flags == MONITOR_DEFAULTTONULL) return {};
    for (const fake::MonitorRecord& m : M().monitors)
        if (m.primary) return m.handle;
    return {};
}

}  // namespace os
