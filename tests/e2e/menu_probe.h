// The section the driver shares with e2e_menu_probe.dll while it reads an open menu in the
// program under test. Both sides are built from this one layout.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t kMenuProbeItemsMax = 32;
constexpr uint32_t kMenuProbeTextMax = 128;
constexpr uint32_t kMenuProbeDone = 1;
constexpr uint32_t kMenuProbeUnreadable = 2;

struct MenuProbeItem {
  uint32_t id;
  uint32_t type;
  uint32_t state;
  wchar_t text[kMenuProbeTextMax];
};

struct MenuProbeShared {
  uint64_t menu;    // in: the menu handle, as MN_GETHMENU gave it
  uint32_t status;  // out: 0 untouched, kMenuProbeDone, kMenuProbeUnreadable
  uint32_t count;   // out
  MenuProbeItem items[kMenuProbeItemsMax];
};

// Named after the process that loads the probe, the one thing both sides know.
inline std::wstring MenuProbeSectionName(unsigned long pid) {
  return L"Local\\DuskveilE2EMenuProbe." + std::to_wstring(pid);
}
