// Magnification.dll test double: Wine has no Magnification API, so the e2e prefix puts this one
// into its system folder. It accepts every call and appends each one to "magnification.log"
// beside itself, so a scenario can check which matrices reached the screen. With the environment
// variable DUSKVEIL_E2E_MAG_REFUSE=<n> the first n colour effects are refused with error 87; with
// DUSKVEIL_E2E_MAG_INIT_ERROR=<code> MagInitialize fails with that last error. Built with
// DUSKVEIL_E2E_NO_COLOR_EFFECT it lacks the colour-effect export, as before Windows 8. Each line
// also goes to "magnification-calls.log" with a GetTickCount64 stamp in front, so that a scenario
// can order the calls against those of the other doubles.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HMODULE g_self;
#ifndef DUSKVEIL_E2E_NO_COLOR_EFFECT
int g_refusalsLeft = -1;  // -1: not read yet
#endif

void Record(const std::string& line) {
  wchar_t path[MAX_PATH] = {};
  if (!GetModuleFileNameW(g_self, path, MAX_PATH)) return;
  std::wstring p = path;
  p = p.substr(0, p.find_last_of(L'\\') + 1);
  if (FILE* f = _wfopen((p + L"magnification.log").c_str(), L"ab")) {
    fputs((line + "\r\n").c_str(), f);
    fclose(f);
  }
  if (FILE* f = _wfopen((p + L"magnification-calls.log").c_str(), L"ab")) {
    fprintf(f, "%llu %s\r\n", static_cast<unsigned long long>(GetTickCount64()), line.c_str());
    fclose(f);
  }
}

}  // namespace

struct MagColorEffect {
  float transform[5][5];
};

extern "C" __declspec(dllexport) BOOL WINAPI MagInitialize() {
  if (const char* code = getenv("DUSKVEIL_E2E_MAG_INIT_ERROR")) {
    Record("MagInitialize failed");
    SetLastError(static_cast<DWORD>(atoi(code)));
    return FALSE;
  }
  Record("MagInitialize");
  return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI MagUninitialize() {
  Record("MagUninitialize");
  return TRUE;
}

#ifndef DUSKVEIL_E2E_NO_COLOR_EFFECT
extern "C" __declspec(dllexport) BOOL WINAPI MagSetFullscreenColorEffect(const MagColorEffect* effect) {
  if (g_refusalsLeft < 0) {
    const char* n = getenv("DUSKVEIL_E2E_MAG_REFUSE");
    g_refusalsLeft = n ? atoi(n) : 0;
  }
  std::string line = "MagSetFullscreenColorEffect";
  for (const auto& row : effect->transform)
    for (float v : row) {
      char buf[32];
      snprintf(buf, sizeof buf, " %.3f", static_cast<double>(v));
      line += buf;
    }
  if (g_refusalsLeft > 0) {
    --g_refusalsLeft;
    Record(line + " refused");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Record(line);
  return TRUE;
}
#endif

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = self;
  return TRUE;
}
