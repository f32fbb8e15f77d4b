// A marker DLL: it does nothing but announce each load by appending the loading process's
// command line to "markers.log" beside itself. Built under the names of the libraries Duskveil
// uses (dxva2, dwmapi, msimg32, Magnification, Shcore) and planted beside Duskveil.exe, it shows
// whether the program ever takes a DLL from its own folder. Never shipped.
#include <windows.h>

#include <cstdio>
#include <string>

#include "double_files.h"

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char name[MAX_PATH] = {};
  GetModuleFileNameA(self, name, MAX_PATH);
  const std::wstring log = e2e::BesideModule(self, L"markers.log");
  if (FILE* f = _wfopen(log.c_str(), L"ab")) {
    fprintf(f, "%s loaded by %s\r\n", name, GetCommandLineA());
    fclose(f);
  }
  return TRUE;
}
