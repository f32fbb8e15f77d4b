#pragma once
// A library the program loads at run time, taken from the system folder only:
// a DLL of the same name beside the executable (a repackaged zip, a planted
// file in Downloads) must never run inside Duskveil.
#include <cstdint>
#include <string_view>

#include "os/types.h"

namespace core {

// Loaded by the constructor, freed by the destructor; a missing library leaves
// the holder empty and every look-up null.
class SystemLibrary {
public:
    explicit SystemLibrary(std::u16string_view fileName);
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;
    ~SystemLibrary();

    // The export's address, null when the library or the export is missing.
    os::ProcHandle Find(std::string_view procName) const;
    explicit operator bool() const { return static_cast<bool>(module_); }
    // LoadLibraryEx's error when the library could not be loaded, else 0.
    std::int32_t loadError() const { return loadError_; }

private:
    os::ModuleHandle module_;
    std::int32_t loadError_ = 0;
};

}  // namespace core
