#pragma once
// Read-only descriptions of the machine for the start-up lines and the report.
// The displays' facts are read by the display-I/O worker (brightness/display_facts.h).
#include <cstdint>
#include <string>

namespace diag {

struct OsVersionInfo {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::u16string productName;
    std::u16string displayVersion;
    std::u16string updateRevision;
};

OsVersionInfo QueryOsVersion();
std::u16string QueryCpuName();       // never empty
std::u16string QueryHardwareName();  // never empty

}  // namespace diag
