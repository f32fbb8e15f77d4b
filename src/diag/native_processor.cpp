#include "diag/native_processor.h"

#include "os/sysinfo.h"
#include "os/win_constants.h"

namespace diag {

std::u16string_view ArchitectureName(std::uint16_t code) {
    switch (code) {
        case os::PROCESSOR_ARCHITECTURE_INTEL: return u"x86";
        case os::PROCESSOR_ARCHITECTURE_ARM: return u"ARM";
        case os::PROCESSOR_ARCHITECTURE_AMD64: return u"x64";
        case os::PROCESSOR_ARCHITECTURE_ARM64: return u"ARM64";
        default: return u"unknown";
    }
}

NativeProcessorInfo QueryNativeProcessor() {
    // The native view: an x64 build running on ARM64 must report ARM64.
    const os::NativeSystemInfo info = os::GetNativeSystemInfo();
    return NativeProcessorInfo{std::u16string(ArchitectureName(info.processorArchitecture)), info.numberOfProcessors};
}

}  // namespace diag
