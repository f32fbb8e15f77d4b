#pragma once
// The processor as the machine has it, not as an emulated process sees it.
#include <cstdint>
#include <string>
#include <string_view>

namespace diag {

struct NativeProcessorInfo {
    std::u16string architecture;      // "x86", "ARM", "x64", "ARM64" or "unknown"
    std::uint32_t processorCount = 0; // logical processors
};

std::u16string_view ArchitectureName(std::uint16_t code);
NativeProcessorInfo QueryNativeProcessor();

}  // namespace diag
