// e2e_driver's keyboard commands for the global hotkeys: a real key chord, and
// a combination held by another program. Part of e2e_driver (driver.cpp holds
// the command table); the same exit codes.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace e2e_keys {

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 64;

// Decimal or 0x-prefixed hexadecimal, within [0, limit].
bool ParseValue(const wchar_t* text, unsigned long limit, unsigned long& value) {
  if (text == nullptr || *text == L'\0' || *text == L'-') return false;
  wchar_t* end = nullptr;
  value = std::wcstoul(text, &end, 0);
  return end != nullptr && *end == L'\0' && value <= limit;
}

INPUT Key(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

}  // namespace

// chord <vk> [<vk>...]: every key goes down in the order given, then all come up in reverse.
int CmdChord(wchar_t** a, int extra) {
  std::vector<INPUT> inputs;
  const int count = 1 + extra;
  for (int i = 0; i < count; ++i) {
    unsigned long vk = 0;
    if (!ParseValue(a[i], 0xFE, vk) || vk == 0) return kUsage;
    inputs.push_back(Key(static_cast<WORD>(vk), false));
  }
  for (int i = count - 1; i >= 0; --i) inputs.push_back(Key(inputs[static_cast<size_t>(i)].ki.wVk, true));
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  if (sent != inputs.size()) {
    std::fwprintf(stderr, L"e2e_driver: SendInput failed, error %lu\n", GetLastError());
    return kFailed;
  }
  Sleep(30);
  return kOk;
}

// hotkey-hold <modifiers> <vk> <ms> <release-file>: holds the combination as
// another program would, until the file appears or the time is up; prints
// "held", or "refused <error>" when it is taken already.
int CmdHotkeyHold(wchar_t** a, int) {
  unsigned long modifiers = 0, vk = 0, ms = 0;
  if (!ParseValue(a[0], 0xFFFF, modifiers) || !ParseValue(a[1], 0xFE, vk) || !ParseValue(a[2], 600000, ms))
    return kUsage;
  if (!RegisterHotKey(nullptr, 1, static_cast<UINT>(modifiers), static_cast<UINT>(vk))) {
    std::printf("refused %lu\n", GetLastError());
    std::fflush(stdout);
    return kFailed;
  }
  std::printf("held\n");
  std::fflush(stdout);
  const ULONGLONG deadline = GetTickCount64() + ms;
  while (GetTickCount64() < deadline && GetFileAttributesW(a[3]) == INVALID_FILE_ATTRIBUTES) Sleep(25);
  UnregisterHotKey(nullptr, 1);
  return kOk;
}

}  // namespace e2e_keys
