// COM initialisation and named mutexes.
#include <string>

#include "fake_os/fake_machine.h"
#include "os/system.h"
#include "os/win_constants.h"

namespace {

using fake::detail::M;

fake::detail::MutexState* FindMutex(std::u16string_view name) {
    auto& mutexes = M().mutexes;
    const auto it = mutexes.find(fake::detail::Fold(name));
    return it != mutexes.end() ? &it->second : nullptr;
}

}  // namespace

namespace fake::detail {
namespace {

// COM apartments are per thread; so is the window's thread being inside a
// message another process sent it.
thread_local int t_apartmentDepth = 0;
thread_local bool t_singleThreaded = false;
thread_local int t_sentByAnotherProcess = 0;

}  // namespace

void EnterApartment(bool singleThreaded) {
    if (t_apartmentDepth++ == 0) t_singleThreaded = singleThreaded;
}

void LeaveApartment() {
    if (t_apartmentDepth > 0 && --t_apartmentDepth == 0) t_singleThreaded = false;
}

bool OutgoingComCallRefused() { return t_apartmentDepth > 0 && t_singleThreaded && t_sentByAnotherProcess > 0; }

void ResetThisThreadsApartment() {
    t_apartmentDepth = 0;
    t_singleThreaded = false;
    t_sentByAnotherProcess = 0;
}

}  // namespace fake::detail

namespace fake {

std::intptr_t SendFromAnotherProcess(os::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                     std::intptr_t lParam) {
    ++detail::t_sentByAnotherProcess;
    const std::intptr_t result = detail::SendToWindow(window, message, wParam, lParam);
    --detail::t_sentByAnotherProcess;
    return result;
}

}  // namespace fake

namespace os {

std::int32_t CoInitializeEx(std::uint32_t coinitFlags) {
    const bool sta = (coinitFlags & COINIT_APARTMENTTHREADED) != 0;
    if (fake::detail::OnProgramThread()) {
        M().threadCoInitializeCalls.push_back(coinitFlags);
        fake::detail::EnterApartment(sta);
        return S_OK;
    }
    M().coInitializeCalls.push_back(coinitFlags);
    if (M().coInitializeResult >= 0) fake::detail::EnterApartment(sta);
    return M().coInitializeResult;
}

std::int32_t CoInitializeSecurity(std::int32_t authnServiceCount, std::uint32_t authnLevel,
                                  std::uint32_t impersonationLevel, std::uint32_t capabilities) {
    M().coSecurityCalls.push_back({authnServiceCount, authnLevel, impersonationLevel, capabilities});
    return M().coSecurityResult;
}

void CoUninitialize() {
    if (fake::detail::OnProgramThread()) {
        ++M().threadCoUninitializeCount;
    } else {
        ++M().coUninitializeCount;
    }
    fake::detail::LeaveApartment();
}

MutexResult CreateMutex(bool initialOwner, std::u16string_view name) {
    auto& m = M();
    MutexResult result;
    result.handle = KernelHandle{fake::detail::Acquire(fake::HandleKind::Kernel)};
    // An unnamed mutex is always new; a named one may already exist in any process.
    const std::u16string key = name.empty() ? u"\x1F" + fake::FromUtf8(std::to_string(result.handle.value))
                                            : fake::detail::Fold(name);
    fake::detail::MutexState& state = m.mutexes[key];
    const bool existed = state.foreignHeld || state.ourHandles > 0;
    ++state.ourHandles;
    if (!existed && initialOwner) state.ownedByUs = true;
    result.lastError = existed ? ERROR_ALREADY_EXISTS : 0;
    m.mutexHandles[result.handle.value] = key;
    m.mutexCalls.push_back({initialOwner, std::u16string(name), result.handle, result.lastError});
    return result;
}

bool ReleaseMutex(KernelHandle mutex) {
    auto& m = M();
    if (!fake::detail::CheckUse(fake::HandleKind::Kernel, mutex.value, "ReleaseMutex")) return false;
    const auto it = m.mutexHandles.find(mutex.value);
    if (it == m.mutexHandles.end()) {
        fake::detail::RecordBadUse(fake::HandleKind::Kernel, mutex.value, "ReleaseMutex", "not a mutex");
        return false;
    }
    auto& state = m.mutexes[it->second];
    if (!state.ownedByUs) {
        fake::detail::RecordBadUse(fake::HandleKind::Kernel, mutex.value, "ReleaseMutex", "mutex not owned");
        return false;
    }
    state.ownedByUs = false;
    ++m.releaseMutexCount;
    return true;
}

bool CloseHandle(KernelHandle handle) {
    auto& m = M();
    if (!fake::detail::Release(fake::HandleKind::Kernel, handle.value, "CloseHandle")) return false;
    m.events.erase(handle.value);
    fake::detail::ForgetThreadHandle(handle.value);
    const auto it = m.mutexHandles.find(handle.value);
    if (it != m.mutexHandles.end()) {
        auto state = m.mutexes.find(it->second);
        // The last handle gone, the mutex is gone (abandoned if still owned).
        if (--state->second.ourHandles == 0) {
            state->second.ownedByUs = false;
            if (!state->second.foreignHeld) m.mutexes.erase(state);
        }
        m.mutexHandles.erase(it);
    }
    return true;
}

}  // namespace os

namespace fake {

void SetCoInitializeResult(std::int32_t hresult) { M().coInitializeResult = hresult; }
void SetCoInitializeSecurityResult(std::int32_t hresult) { M().coSecurityResult = hresult; }
const std::vector<std::uint32_t>& CoInitializeCalls() { return M().coInitializeCalls; }
const std::vector<CoSecurityCall>& CoInitializeSecurityCalls() { return M().coSecurityCalls; }
int CoUninitializeCount() { return M().coUninitializeCount; }
const std::vector<std::uint32_t>& ThreadCoInitializeCalls() { return M().threadCoInitializeCalls; }
int ThreadCoUninitializeCount() { return M().threadCoUninitializeCount; }

void HoldMutex(std::u16string_view name) { M().mutexes[detail::Fold(name)].foreignHeld = true; }
const std::vector<MutexCall>& MutexCalls() { return M().mutexCalls; }

bool MutexOwned(std::u16string_view name) {
    const auto* state = FindMutex(name);
    return state != nullptr && state->ownedByUs;
}

bool MutexExists(std::u16string_view name) { return FindMutex(name) != nullptr; }
int ReleaseMutexCount() { return M().releaseMutexCount; }

}  // namespace fake
