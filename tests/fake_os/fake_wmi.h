#pragma once
// The simulated WMI provider of ROOT\WMI: built-in panels answering
// WmiMonitorBrightness and WmiMonitorBrightnessMethods, with a failure at every
// step the program takes. COM objects are counted as HandleKind::ComObject.
//
// Reset() leaves no panel (a desktop machine) and every call succeeding.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "os/win_constants.h"
#include "os/wmi.h"

namespace fake {

struct WmiPanelRecord {
    os::Variant instanceName{os::VT_BSTR, 0, u"DISPLAY\\BOE0812\\4&2a1b3c&0&UID265988_0"};
    os::Variant currentBrightness{os::VT_UI1, 50, {}};
    bool readFails = false;     // Get("CurrentBrightness") fails
    bool active = true;         // inactive panels are not in either query's results
    std::optional<os::Variant> path;  // __PATH; by default built from the instance name
    bool ignoresSets = false;   // WmiSetBrightness succeeds and changes nothing
    std::vector<std::int64_t> brightnessSet;  // "Brightness" of every WmiSetBrightness that reached it
};

// Which step fails (with WBEM_E_FAILED unless said otherwise).
struct WmiFailures {
    bool locator = false;          // CoCreateInstance (REGDB_E_CLASSNOTREG)
    bool connect = false;          // ConnectServer (WBEM_E_INVALID_NAMESPACE)
    bool blanket = false;          // CoSetProxyBlanket (E_ACCESSDENIED)
    bool brightnessQuery = false;  // ExecQuery on WmiMonitorBrightness
    bool methodsQuery = false;     // ExecQuery on WmiMonitorBrightnessMethods
    bool getObject = false;        // GetObject of the methods class
    bool getMethod = false;        // GetMethod WmiSetBrightness
    bool spawn = false;            // SpawnInstance of the in-parameters
    bool execMethod = false;       // ExecMethod
    // Next hands over this many objects of a query, then times out (WBEM_S_TIMEDOUT
    // after the whole time-out has passed on the simulated clock).
    std::optional<std::size_t> fetchTimesOutAfter;
    // Next fails outright (WBEM_E_FAILED) after this many objects.
    std::optional<std::size_t> fetchFailsAfter;
};

struct WmiCall {
    std::string operation;  // "ExecQuery", "Next", "ExecMethod", "CoSetProxyBlanket", ...
    std::u16string text;    // the resource, query, path or property name
    std::int64_t number = 0;  // flags, time-out, ...
};

// Appends a panel in the provider's order; returns its index.
std::size_t AddWmiPanel(WmiPanelRecord panel = {});
std::vector<WmiPanelRecord>& WmiPanels();
WmiFailures& WmiFailure();
const std::vector<WmiCall>& WmiCalls();
std::size_t WmiCallCount(std::string_view operation);
std::size_t WmiCallCount();
// Off: only the counts are kept, not every call (for benchmarks of millions of calls).
void RecordWmiCalls(bool record);
// The in-parameters of the last ExecMethod as put: "Timeout" and "Brightness".
std::optional<os::Variant> LastWmiInParameter(std::u16string_view name);

}  // namespace fake
