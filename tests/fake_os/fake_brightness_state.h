#pragma once
// The simulated machine's brightness devices: the WMI provider's panels and
// live COM objects, and how often the program spoke to DDC/CI monitors.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "fake_os/fake_wmi.h"

namespace fake::detail {

enum class WmiObjectKind : std::uint8_t { Locator, Services, Enumerator, Panel, MethodsClass, InSignature, InParameters };
enum class WmiQuery : std::uint8_t { Brightness, Methods };

struct WmiObject {
    WmiObjectKind kind = WmiObjectKind::Locator;
    WmiQuery query = WmiQuery::Brightness;  // Enumerator, Panel: which class
    std::vector<std::size_t> results;       // Enumerator: panel indexes
    std::size_t position = 0;               // Enumerator: next result; Panel: the panel's index
    std::map<std::u16string, os::Variant> puts;  // InParameters
    bool blanketSet = false;                // Services
};

struct BrightnessDevices {
    std::vector<WmiPanelRecord> panels;
    WmiFailures failures;
    std::unordered_map<std::uintptr_t, WmiObject> objects;
    std::vector<WmiCall> calls;
    bool recordCalls = true;
    std::map<std::string, std::size_t, std::less<>> wmiCallCounts;
    std::map<std::u16string, os::Variant> lastInParameters;
    // DDC/CI calls by name ("GetMonitorBrightness", ...).
    std::map<std::string, std::size_t, std::less<>> ddcCalls;
};

}  // namespace fake::detail
