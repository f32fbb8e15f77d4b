#include "core/system_library.h"

#include "os/system.h"
#include "os/win_constants.h"

namespace core {

SystemLibrary::SystemLibrary(std::u16string_view fileName)
    : module_(os::LoadLibraryEx(fileName, os::LOAD_LIBRARY_SEARCH_SYSTEM32).module) {}

SystemLibrary::~SystemLibrary() {
    if (module_) os::FreeLibrary(module_);
}

os::ProcHandle SystemLibrary::Find(std::string_view procName) const {
    return module_ ? os::GetProcAddress(module_, procName) : os::ProcHandle{};
}

}  // namespace core
