// e2e_menu_probe.dll: loaded into the program under test by the driver (tray-menu), copies the
// items of the open menu into the driver's section and refuses to stay loaded, so the program
// runs on exactly as it would without it.
#include <windows.h>

#include <cwchar>

#include "menu_probe.h"

namespace {

void CopyMenu(MenuProbeShared& shared) {
  HMENU menu = reinterpret_cast<HMENU>(shared.menu);
  int count = GetMenuItemCount(menu);
  if (count < 0) {
    shared.status = kMenuProbeUnreadable;
    return;
  }
  uint32_t n = static_cast<uint32_t>(count) > kMenuProbeItemsMax ? kMenuProbeItemsMax : static_cast<uint32_t>(count);
  for (uint32_t i = 0; i < n; ++i) {
    MenuProbeItem& item = shared.items[i];
    MENUITEMINFOW mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
    mii.dwTypeData = item.text;
    mii.cch = kMenuProbeTextMax;
    if (!GetMenuItemInfoW(menu, i, TRUE, &mii)) {
      shared.status = kMenuProbeUnreadable;
      return;
    }
    item.text[kMenuProbeTextMax - 1] = L'\0';
    item.id = mii.wID;
    item.type = mii.fType;
    item.state = mii.fState;
  }
  shared.count = n;
  shared.status = kMenuProbeDone;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, MenuProbeSectionName(GetCurrentProcessId()).c_str());
  if (section) {
    if (auto* shared = static_cast<MenuProbeShared*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0))) {
      CopyMenu(*shared);
      UnmapViewOfFile(shared);
    }
    CloseHandle(section);
  }
  return FALSE;
}
