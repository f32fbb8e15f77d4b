#include "core/system_library.h"

#include "os/system.h"
#include "os/win_constants.h"

namespace core {

SystemLibrary::SystemLibrary(std::u16string_view fileName) {
    const os::LibraryLoad load = os::LoadLibraryEx(fileName, os::LOAD_LIBRARY_SEARCH_SYSTEM32);
    module_ = load.module;
    // A load that failed without saying why is a library that is not there.
    if (!module_) loadError_ = load.lastError != 0 ? load.lastError : os::ERROR_MOD_NOT_FOUND;
}

SystemLibrary::~SystemLibrary() {
    if (module_) os::FreeLibrary(module_);
}

os::ProcHandle SystemLibrary::Find(std::string_view procName) const {
    return module_ ? os::GetProcAddress(module_, procName) : os::ProcHandle{};
}

}  // namespace core
