// dxva2.dll test double: Wine's own monitor-configuration calls are stubs, so scenarios that need
// DDC/CI monitors put this one beside Duskveil.exe. It plays the physical monitors of every
// display monitor from "dxva2-monitors.txt" beside itself, one line per physical monitor:
//
//   <min> <current> <max> [ignore] [nocaps] [getfail] [get=<ms>] [caps=<ms>] [set=<ms>]
//
// "ignore" accepts sets without changing the value; "getfail" fails every brightness read (a
// monitor in stand-by or on another input); get/caps/set are device latencies, during which the
// other monitors answer as usual (a monitor that hangs holds back only its own callers). The file
// is read at every call, so a scenario plugs, unplugs or drifts a monitor by rewriting it;
// accepted sets are written back into it. Every call is appended to "dxva2.log" beside itself with
// a millisecond time stamp, when it returns (and a slow write also when it begins), so a scenario
// can check that opened and destroyed handles balance.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "double_files.h"

// The SDK's PHYSICAL_MONITOR, packed as the SDK packs it; its header would declare the exports
// as imports.
#pragma pack(push, 1)
struct PhysicalMonitorEntry {
  HANDLE hPhysicalMonitor;
  WCHAR szPhysicalMonitorDescription[128];
};
#pragma pack(pop)
static_assert(sizeof(PhysicalMonitorEntry) == 8 + 256, "PHYSICAL_MONITOR layout");
using LPPHYSICAL_MONITOR = PhysicalMonitorEntry*;
constexpr DWORD PHYSICAL_MONITOR_DESCRIPTION_SIZE = 128;
constexpr DWORD MC_CAPS_BRIGHTNESS = 0x2;

namespace {

HMODULE g_self;
std::mutex g_lock;
std::set<ULONG_PTR> g_open;  // handles handed out and not destroyed
ULONG_PTR g_sequence = 0;

struct Monitor {
  DWORD minimum = 0, current = 0, maximum = 100;
  bool ignore = false, nocaps = false, getfail = false;
  DWORD getMs = 0, capsMs = 0, setMs = 0;
};

std::wstring Beside(const wchar_t* name) { return e2e::BesideModule(g_self, name); }

// Calls of several threads end at once now and then; their lines are appended one at a time.
std::mutex g_logLock;

void Record(const char* format, ...) {
  std::lock_guard<std::mutex> hold(g_logLock);
  va_list args;
  va_start(args, format);
  e2e::AppendStamped(Beside(L"dxva2.log"), "", format, args);
  va_end(args);
}

std::vector<Monitor> Load() {
  std::vector<Monitor> list;
  FILE* f = _wfopen(Beside(L"dxva2-monitors.txt").c_str(), L"rb");
  if (!f) return list;
  char text[512];
  while (fgets(text, sizeof text, f)) {
    Monitor m;
    int used = 0;
    unsigned lo = 0, now = 0, hi = 0;
    if (sscanf(text, "%u %u %u%n", &lo, &now, &hi, &used) != 3) continue;
    m.minimum = lo;
    m.current = now;
    m.maximum = hi;
    for (char* word = strtok(text + used, " \t\r\n"); word; word = strtok(nullptr, " \t\r\n")) {
      if (!strcmp(word, "ignore")) m.ignore = true;
      else if (!strcmp(word, "nocaps")) m.nocaps = true;
      else if (!strcmp(word, "getfail")) m.getfail = true;
      else if (!strncmp(word, "get=", 4)) m.getMs = static_cast<DWORD>(atoi(word + 4));
      else if (!strncmp(word, "caps=", 5)) m.capsMs = static_cast<DWORD>(atoi(word + 5));
      else if (!strncmp(word, "set=", 4)) m.setMs = static_cast<DWORD>(atoi(word + 4));
    }
    list.push_back(m);
  }
  fclose(f);
  return list;
}

void Save(const std::vector<Monitor>& list) {
  std::string text;
  for (const Monitor& m : list) {
    char line[128];
    snprintf(line, sizeof line, "%lu %lu %lu%s%s%s get=%lu caps=%lu set=%lu\n", m.minimum, m.current, m.maximum,
             m.ignore ? " ignore" : "", m.nocaps ? " nocaps" : "", m.getfail ? " getfail" : "", m.getMs, m.capsMs,
             m.setMs);
    text += line;
  }
  e2e::ReplaceWhole(Beside(L"dxva2-monitors.txt"), text);
}

// Handles carry their physical index in the low byte; the rest makes each one unique.
int IndexOf(HANDLE h) {
  const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(h);
  if (g_open.count(v) == 0) return -1;
  return static_cast<int>(v & 0xFF);
}

// The monitor behind an open handle as the file has it now, taken under the lock; the lock is not
// held while the device "takes its time".
bool Find(HANDLE h, int& index, Monitor& monitor) {
  std::lock_guard<std::mutex> hold(g_lock);
  index = IndexOf(h);
  const std::vector<Monitor> list = Load();
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  monitor = list[index];
  return true;
}

}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI GetNumberOfPhysicalMonitorsFromHMONITOR(HMONITOR, LPDWORD count) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (!count) return FALSE;
  *count = static_cast<DWORD>(Load().size());
  Record("GetNumberOfPhysicalMonitorsFromHMONITOR %lu", *count);
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI GetPhysicalMonitorsFromHMONITOR(HMONITOR, DWORD size, LPPHYSICAL_MONITOR array) {
  std::lock_guard<std::mutex> hold(g_lock);
  const std::vector<Monitor> list = Load();
  if (!array || size != list.size() || size > 255) {
    Record("GetPhysicalMonitorsFromHMONITOR %lu refused", size);
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string handles;
  for (DWORD i = 0; i < size; ++i) {
    const ULONG_PTR v = ((++g_sequence) << 8) | i;
    g_open.insert(v);
    array[i].hPhysicalMonitor = reinterpret_cast<HANDLE>(v);
    swprintf(array[i].szPhysicalMonitorDescription, PHYSICAL_MONITOR_DESCRIPTION_SIZE, L"E2E Monitor %lu", i);
    char buf[32];
    snprintf(buf, sizeof buf, " %llx", static_cast<unsigned long long>(v));
    handles += buf;
  }
  Record("GetPhysicalMonitorsFromHMONITOR %lu ->%s", size, handles.c_str());
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI DestroyPhysicalMonitor(HANDLE h) {
  std::lock_guard<std::mutex> hold(g_lock);
  const bool known = g_open.erase(reinterpret_cast<ULONG_PTR>(h)) != 0;
  Record("DestroyPhysicalMonitor %llx%s", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)),
         known ? "" : " BAD");
  return known ? TRUE : FALSE;
}

__declspec(dllexport) BOOL WINAPI DestroyPhysicalMonitors(DWORD size, LPPHYSICAL_MONITOR array) {
  std::lock_guard<std::mutex> hold(g_lock);
  bool ok = array != nullptr;
  std::string handles;
  for (DWORD i = 0; ok && i < size; ++i) {
    const ULONG_PTR v = reinterpret_cast<ULONG_PTR>(array[i].hPhysicalMonitor);
    const bool known = g_open.erase(v) != 0;
    ok = ok && known;
    char buf[40];
    snprintf(buf, sizeof buf, " %llx%s", static_cast<unsigned long long>(v), known ? "" : "(BAD)");
    handles += buf;
  }
  Record("DestroyPhysicalMonitors %lu%s", size, handles.c_str());
  return ok ? TRUE : FALSE;
}

__declspec(dllexport) BOOL WINAPI GetMonitorCapabilities(HANDLE h, LPDWORD caps, LPDWORD temperatures) {
  int i = -1;
  Monitor m;
  if (!Find(h, i, m) || !caps || !temperatures) {
    Record("GetMonitorCapabilities %llx BAD", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)));
    return FALSE;
  }
  Sleep(m.capsMs);
  *caps = m.nocaps ? 0 : MC_CAPS_BRIGHTNESS;
  *temperatures = 0;
  Record("GetMonitorCapabilities %d", i);
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI GetMonitorBrightness(HANDLE h, LPDWORD minimum, LPDWORD current, LPDWORD maximum) {
  int i = -1;
  Monitor m;
  if (!Find(h, i, m) || !minimum || !current || !maximum) {
    Record("GetMonitorBrightness %llx BAD", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)));
    return FALSE;
  }
  Sleep(m.getMs);
  if (m.getfail) {
    Record("GetMonitorBrightness %d failed", i);
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  // The value as it is when the device answers.
  Find(h, i, m);
  *minimum = m.minimum;
  *current = m.current;
  *maximum = m.maximum;
  Record("GetMonitorBrightness %d %lu %lu %lu", i, *minimum, *current, *maximum);
  return TRUE;
}

__declspec(dllexport) BOOL WINAPI SetMonitorBrightness(HANDLE h, DWORD level) {
  int i = -1;
  Monitor m;
  if (!Find(h, i, m)) {
    Record("SetMonitorBrightness %llx %lu BAD", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(h)), level);
    return FALSE;
  }
  // A write that hangs never returns to log its end.
  if (m.setMs != 0) Record("WriteBegins %d %lu", i, level);
  Sleep(m.setMs);
  {
    // The value lands when the device has answered, on the monitor as the file has it then.
    std::lock_guard<std::mutex> hold(g_lock);
    std::vector<Monitor> list = Load();
    if (i < static_cast<int>(list.size()) && !list[i].ignore) {
      list[i].current = level;
      Save(list);
    }
  }
  Record("SetMonitorBrightness %d %lu%s", i, level, m.ignore ? " ignored" : "");
  return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = self;
  return TRUE;
}

}  // extern "C"
