#pragma once
// What the hardware test doubles share: files beside the DLL itself, a time-stamped call log,
// and a state file replaced whole so that the scenario never reads half of it.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace e2e {

inline std::wstring BesideModule(HMODULE self, const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1) + name;
}

// Appends "<GetTickCount64> <formatted text><suffix>" and CR LF.
inline void AppendStamped(const std::wstring& log, const char* suffix, const char* format, va_list args) {
  char line[1024];
  const int stamp = snprintf(line, sizeof line, "%llu ", static_cast<unsigned long long>(GetTickCount64()));
  vsnprintf(line + stamp, sizeof line - stamp, format, args);
  if (FILE* f = _wfopen(log.c_str(), L"ab")) {
    fprintf(f, "%s%s\r\n", line, suffix);
    fclose(f);
  }
}

inline void ReplaceWhole(const std::wstring& path, const std::string& content) {
  const std::wstring temp = path + L".tmp";
  FILE* f = _wfopen(temp.c_str(), L"wb");
  if (!f) return;
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
  MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace e2e
