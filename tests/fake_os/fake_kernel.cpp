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

namespace os {

std::int32_t CoInitializeEx(std::uint32_t coinitFlags) {
    M().coInitializeCalls.push_back(coinitFlags);
    return M().coInitializeResult;
}

std::int32_t CoInitializeSecurity(std::int32_t authnServiceCount, std::uint32_t authnLevel,
                                  std::uint32_t impersonationLevel, std::uint32_t capabilities) {
    M().coSecurityCalls.push_back({authnServiceCount, authnLevel, impersonationLevel, capabilities});
    return M().coSecurityResult;
}

void CoUninitialize() { ++M().coUninitializeCount; }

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

void HoldMutex(std::u16string_view name) { M().mutexes[detail::Fold(name)].foreignHeld = true; }
const std::vector<MutexCall>& MutexCalls() { return M().mutexCalls; }

bool MutexOwned(std::u16string_view name) {
    const auto* state = FindMutex(name);
    return state != nullptr && state->ownedByUs;
}

bool MutexExists(std::u16string_view name) { return FindMutex(name) != nullptr; }
int ReleaseMutexCount() { return M().releaseMutexCount; }

}  // namespace fake
