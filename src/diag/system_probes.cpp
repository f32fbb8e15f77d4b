#include "diag/system_probes.h"

#include "core/format.h"
#include "core/registry_access.h"
#include "os/system.h"
#include "os/win_constants.h"

namespace diag {

namespace {
constexpr std::uint32_t kValueBuffer = 512;
}

OsVersionInfo QueryOsVersion() {
    OsVersionInfo info;
    // ntdll is always loaded; GetVersionEx would lie to an unmanifested program.
    const os::ModuleHandle ntdll = os::GetModuleHandle(u"ntdll.dll");
    if (ntdll) {
        if (const os::ProcHandle proc = os::GetProcAddress(ntdll, "RtlGetVersion")) {
            const os::RtlVersion v = os::CallRtlGetVersion(proc);
            if (v.status == 0) {
                info.major = v.major;
                info.minor = v.minor;
                info.build = v.build;
            }
        }
    }
    if (const core::ScopedRegKey key = core::OpenKey(
            os::RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", os::KEY_READ | os::KEY_WOW64_64KEY)) {
        info.productName = core::QueryString(key.get(), u"ProductName", kValueBuffer).value_or(u"");
        info.displayVersion = core::QueryString(key.get(), u"DisplayVersion", kValueBuffer).value_or(u"");
        if (const auto ubr = core::QueryDword(key.get(), u"UBR")) info.updateRevision = core::Format(u"%lu", *ubr);
    }
    // Windows 11 still calls itself "Windows 10" in ProductName.
    if (info.major == 10 && info.build >= 22000 && info.productName.size() >= 10 &&
        info.productName.find(u"Windows 10") != std::u16string::npos)
        info.productName = u"Windows 11";
    return info;
}

std::u16string QueryCpuName() {
    std::u16string name;
    if (const core::ScopedRegKey key = core::OpenKey(
            os::RegRoot::LocalMachine, u"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", os::KEY_READ))
        name = core::QueryString(key.get(), u"ProcessorNameString", kValueBuffer).value_or(u"");
    return name.empty() ? u"unknown" : name;
}

std::u16string QueryHardwareName() {
    const core::ScopedRegKey key =
        core::OpenKey(os::RegRoot::LocalMachine, u"HARDWARE\\DESCRIPTION\\System\\BIOS", os::KEY_READ);
    if (!key) return u"unknown";
    const std::u16string maker = core::QueryString(key.get(), u"SystemManufacturer", kValueBuffer).value_or(u"");
    const std::u16string product = core::QueryString(key.get(), u"SystemProductName", kValueBuffer).value_or(u"");
    std::u16string result;
    if (!product.empty()) result = maker.empty() ? product : maker + u" " + product;
    return result.empty() ? u"unknown" : result;
}

}  // namespace diag
