// pause_probe.exe: a plain program with a window of its own, titled and framed like any editor,
// for the end-to-end tests of pausing while a listed program is in front. It shows its window in
// front, prints "shown", and closes it when the time is up or the release file appears (then
// prints "closed").
//
//   pause_probe.exe <ms> <release-file>
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>

namespace {

LRESULT CALLBACK ProbeProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcW(w, m, wp, lp); }

void Say(const char* text) {
  fputs(text, stdout);
  fputs("\n", stdout);
  fflush(stdout);
}

void Serve() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 3) {
    fputs("usage: pause_probe <ms> <release-file>\n", stderr);
    return 64;
  }
  const ULONGLONG deadline = GetTickCount64() + wcstoul(argv[1], nullptr, 10);
  WNDCLASSW wc{};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = L"E2EPauseProbe";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"Pause probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 640,
                                480, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  SetForegroundWindow(window);
  while (GetForegroundWindow() != window) {
    if (GetTickCount64() >= deadline) return 1;
    Serve();
    Sleep(25);
  }
  Say("shown");
  while (GetTickCount64() < deadline && GetFileAttributesW(argv[2]) == INVALID_FILE_ATTRIBUTES) {
    Serve();
    Sleep(25);
  }
  DestroyWindow(window);
  Say("closed");
  return 0;
}
